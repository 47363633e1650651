// The answer check with any last request and any answer, on a serial or CAN channel and with
// either CRC extent. The result must be one of the codes the check can give, the message is never
// empty, and the answer is changed at byte 1 at most.
//
// Input: byte 0 picks the case (bit 0 CAN channel, bit 1 whole-frame extent, bit 2 give the answer
// a good CRC so that the later steps are reached), byte 1 the length of the request copy, then the
// request copy, then the answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "driver/Drvzovsc.h"
#include "protocol/ZovCrc16.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log cannot be created below a file, so error entries cost no disk space.
  setenv("ZOVCONF_HOME", "/dev/null/zovconf", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool can = data[0] & 1;
  const TCrcExtent extent = (data[0] & 2) ? TCrcExtent::WholeFrame : TCrcExtent::Channel;
  const bool fixCrc = data[0] & 4;
  const std::size_t requestLength = std::min<std::size_t>(data[1], size - 2);
  const auto* request = reinterpret_cast<const char*>(data) + 2;
  QByteArray answer(request + requestLength, static_cast<qsizetype>(size - 2 - requestLength));

  static TDrvZOVSC driver;
  driver.SetChannelType(can ? TDrvZOVSC::CanChannel : 0);
  driver.SetRequestCopy(QByteArray(request, static_cast<qsizetype>(requestLength)));
  if (fixCrc && answer.size() >= 2) {
    const int from = (can && extent == TCrcExtent::Channel && answer.size() >= 3) ? 1 : 0;
    StoreCrc16(reinterpret_cast<std::uint8_t*>(answer.data()) + from,
               static_cast<std::size_t>(answer.size() - from));
  }

  const QByteArray before = answer;
  QString message;
  const int result = driver.ValidateAnswer(answer, message, extent);
  if (!((result >= 0 && result <= 13) || result == 19)) std::abort();
  if (message.isEmpty()) std::abort();
  if (answer.size() != before.size() || answer.mid(2) != before.mid(2) || answer.left(1) != before.left(1))
    std::abort();
  int command = 0;
  driver.ParseAnswerWord(answer, command);
  if (command < 0 || command > 7) std::abort();
  return 0;
}
