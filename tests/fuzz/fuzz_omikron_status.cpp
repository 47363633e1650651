// The step-status reply as the engine writes it into the reply buffer: the reader must stay inside
// the buffer and its text, and agree with the C library's "%*d%*c%d" wherever that one is defined
// (numbers that fit 32 bits); a second number of any length reads as 0 only when all its digits are.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/OmikronStatusReply.h"

namespace {

/// True when every run of digits in the text is short enough for "%d".
bool NumbersFit(const char* text) {
  std::size_t run = 0;
  for (; *text; ++text) {
    run = (*text >= '0' && *text <= '9') ? run + 1 : 0;
    if (run > 9) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the bytes given, no terminator: the reader must not look past them.
  std::vector<char> reply(data, data + size);
  const bool step = StatusReplyNamesStep(reply.data(), reply.size());

  std::vector<char> text(reply);
  text.push_back('\0');
  if (NumbersFit(text.data())) {
    int second = 0;
    const bool read = std::sscanf(text.data(), "%*d%*c%d", &second) == 1;
    if (step != (read && second != 0)) std::abort();
  }
  return 0;
}
