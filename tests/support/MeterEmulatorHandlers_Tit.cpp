// The meter's telemetry (TIT): class 13, object 1: the 204-byte parameter block (ops 6 and 7), the
// event buffer by pages (op 8) and its acknowledgement (op 10).

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

constexpr std::size_t BlockSize = 204;

TEmuResult ReadBlock(TEmuMeterState& meter, const TEmuFrame&) {
  const TEmuTitState& tit = meter.archives.tit;
  TEmuBytes out;
  EmuPutU16(out, tit.queueDepth);
  EmuPutU16(out, tit.scheme);
  for (const auto& quantity : tit.quantities) out.insert(out.end(), quantity.begin(), quantity.end());
  return {0, out};
}

TEmuResult WriteBlock(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != BlockSize) return {CodeBadFormat, {}};
  TEmuTitState& tit = meter.archives.tit;
  tit.queueDepth = static_cast<std::uint16_t>(request.data[0] | (request.data[1] << 8));
  tit.scheme = static_cast<std::uint16_t>(request.data[2] | (request.data[3] << 8));
  for (std::size_t q = 0; q < tit.quantities.size(); ++q)
    std::copy_n(request.data.begin() + 4 + static_cast<std::ptrdiff_t>(40 * q), 40, tit.quantities[q].begin());
  return {};
}

// The meter knows only the byte it was sent: the page starts there and names it as its first record.
TEmuResult ReadPage(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  TEmuTitState& tit = meter.archives.tit;
  const std::size_t first = request.data[0];
  std::size_t count = 0;
  if (tit.emptyPage)
    tit.emptyPage = false;
  else if (first < tit.events.size())
    count = std::min<std::size_t>(tit.events.size() - first, static_cast<std::size_t>(std::max(tit.pageSize, 0)));
  TEmuBytes out{static_cast<std::uint8_t>(count)};
  EmuPutU16(out, tit.events.size());
  EmuPutU16(out, first);
  for (std::size_t i = first; i < first + count; ++i) {
    const TEmuTitEvent& event = tit.events[i];
    out.push_back(event.param);
    const TEmuBytes stamp = EmuCp56(event.time, event.summer, false);
    out.insert(out.end(), stamp.begin(), stamp.end());
    EmuPutU16(out, event.mask);
    EmuPutF32(out, event.value);
  }
  return {0, out};
}

TEmuResult Acknowledge(TEmuMeterState& meter, const TEmuFrame&) {
  meter.archives.tit.events.clear();
  return {};
}

}  // namespace

std::array<std::array<std::uint8_t, 40>, 5> TEmuTitState::DefaultQuantities() {
  // Nominal values of phase voltage, line voltage, phase current, active and reactive power.
  const float nominal[] = {57.7f, 100.0f, 5.0f, 866.0f, 866.0f};
  std::array<std::array<std::uint8_t, 40>, 5> quantities{};
  for (std::size_t q = 0; q < quantities.size(); ++q) {
    TEmuBytes bytes;
    EmuPutF32(bytes, nominal[q]);
    EmuPutF32(bytes, nominal[q] / 100);  // sensitivity threshold
    EmuPutU16(bytes, 0x0001);            // by period
    EmuPutU16(bytes, 60);                // every minute
    for (const float share : {1.2f, 1.1f, 0.9f, 0.8f}) EmuPutF32(bytes, nominal[q] * share);
    bytes.insert(bytes.end(), {5, 10, 5, 0});
    EmuPutF32(bytes, nominal[q] * 1.5f);
    EmuPutF32(bytes, 0.0f);
    std::copy(bytes.begin(), bytes.end(), quantities[q].begin());
  }
  return quantities;
}

void EmuRegisterTitHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassTit, 1, 6}, ReadBlock);
  emulator.SetHandler({ClassTit, 1, 7}, WriteBlock);
  emulator.SetHandler({ClassTit, 1, 8}, ReadPage);
  emulator.SetHandler({ClassTit, 1, 10}, Acknowledge);
}

}  // namespace zovemu
