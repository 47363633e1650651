// The ЦУ6804М receive path fed arbitrary chunks as the port delivers them, some of them marked as
// discarded by a send: the bench state must stay within what the decoding can give, and the
// framing must hold no zero byte and nothing of a message already ended.
//
// Input: chunks, each a header byte (bits 0..6 the length, bit 7 discarded) and its bytes.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "bench/CUState.h"
#include "platform/Clock.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The logs stay closed; nothing is written below the program folder.
  setenv("ZOVCONF_HOME", "/dev/null/zovconf", 1);
  static int argc = 1;
  static char name[] = "fuzz_cu6804m";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TCUState bench;  // one driver for the run, as in the program: its state carries over
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t header = data[at++];
    const std::size_t length = std::min<std::size_t>(header & 0x7F, size - at);
    if (header & 0x80)
      bench.Com.OnDropped(data + at, std::int32_t(length));
    else
      bench.OnReceive(&bench.Com, data + at, std::int32_t(length));
    at += length;
  }
  if (bench.RecvBuffer.contains('\0')) std::abort();
  if (bench.LoadKind < 0 || bench.LoadKind > 2) std::abort();
  const int screens[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 19, 21};
  if (std::find(std::begin(screens), std::end(screens), bench.ScreenState) == std::end(screens)) std::abort();
  for (int place = 0; place < 3; ++place) {
    const int state = bench.PlaceState[std::size_t(place)];
    if (state != 0 && state != 18 && state != 20 && state != 22) std::abort();
    if (bench.PlacePass[std::size_t(place)] > 1) std::abort();
  }
  const int errors[] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18};
  if (std::find(std::begin(errors), std::end(errors), bench.ErrorNum) == std::end(errors)) std::abort();
  if (bench.Reactive != ((bench.PowerMode & 2) != 0) && bench.PowerMode != 0) std::abort();
  return 0;
}
