// The ЦУ7009 receive paths fed arbitrary chunks as the ports deliver them, with requests armed in
// between, and what a complete reply decodes to: a source reply completes only at exactly 54 bytes,
// a wattmeter answer only at the length asked, and decoding reads nothing outside the reply.
//
// Input: chunks, each a header byte (bits 0..5 the length, bit 6 the wattmeter's port, bit 7: arm
// a request first; for the wattmeter the next byte is the value count) and its bytes.
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bench/CU7009.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The logs stay closed; nothing is written below the program folder.
  setenv("ZOVCONF_HOME", "/dev/null/zovconf", 1);
  static int argc = 1;
  static char name[] = "fuzz_cu7009";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TCU7009 bench;  // one driver for the run, as in the program: its state carries over
  int expectedValues = 0;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t header = data[at++];
    const bool wattmeter = (header & 0x40) != 0;
    if (header & 0x80) {
      if (!wattmeter) {
        bench.ExpectSourceReply();
      } else if (at < size) {
        expectedValues = data[at++] % 8;
        bench.ExpectWattmeterReply(4 * expectedValues + 1);
      }
    }
    const std::size_t length = std::min<std::size_t>(header & 0x3F, size - at);
    if (wattmeter)
      bench.OnWattmeterReceive(&bench.Wattmeter, data + at, std::int32_t(length));
    else
      bench.OnSourceReceive(&bench.Com, data + at, std::int32_t(length));
    at += length;
  }
  if (bench.SourceReplyComplete() && !bench.SourceReply().isEmpty()) {
    if (bench.SourceReply().size() != 54) std::abort();
    int result = 0;
    if (TCU7009::ParseUnitResult(bench.SourceReply(), result)) {
      const double error = TCU7009::UnitErrorPercent(result);
      if (!std::isfinite(error) || error > 10.0000001) std::abort();
    }
  }
  const QByteArray& answer = bench.WattmeterReply();
  if (answer.size() == 4 * expectedValues + 1 && expectedValues > 0) {
    for (int k = 0; k < expectedValues; ++k) {
      const double value = TCU7009::WattmeterValue(answer, k);
      if (!(value >= 0 && value <= 429496.7295)) std::abort();
    }
  }
  return 0;
}
