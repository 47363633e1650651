// Meter data file bytes: loading must never crash or read out of bounds, a refused file must leave
// the meter object as it was, and whatever a load accepted must save and load back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "model/Schzovsc.h"
#include "SilentPrompt.h"

// A repeated holiday date in a file warns: the silent prompt answers it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSilentPrompt prompt;
  SetPrompt(&prompt);

  // No channel: the capability probes fail at once.
  TSchZovSc meter;
  const std::vector<std::uint8_t> before = meter.DataFileBytes();
  if (!meter.LoadDataBytes(std::span(data, size))) {
    if (meter.DataFileBytes() != before) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> written = meter.DataFileBytes();
  TSchZovSc again;
  if (!again.LoadDataBytes(written) || again.DataFileBytes() != written) std::abort();
  return 0;
}
