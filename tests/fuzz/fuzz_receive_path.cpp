// The receive path of a driver that waits for an answer frame, fed arbitrary chunks as a line would
// deliver them, then the unwrapping and the answer check the transaction runs on what it collected.
// The collected answer must keep the shape the receive path promises, a finished wait must have a
// reason, and the check must give one of its codes.
//
// Input: byte 0 picks the channel (bit 0..1: 0 RS485, 1 CAN "МП", 2 CAN "ICPCON I-7530", 3 modem),
// then chunks: a length byte n and n bytes, as many as there are (a short last chunk takes what is left).
#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "comm/SyncObjects.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "protocol/DriverVocabulary.h"

/// What the fuzzer needs of the driver's insides: to start a wait without running its event loop,
/// and to look at what the receive path collected.
class TDrvZOVSCTestAccess {
 public:
  static void BeginWait(TDrvZOVSC& driver) {
    driver.answerBuffer_.clear();
    driver.rawText_.clear();
    driver.rawChecked_ = 0;
    driver.cancel_ = false;
    driver.lineDrop_ = false;
    driver.answerOverflow_ = false;
    driver.waitState_ = TDrvZOVSC::WaitFrame;
    // Far from its deadline: the time the fuzzer takes is no part of what it checks.
    driver.waitStartMs_ = Clock().SteadyMs();
    driver.waitLimitMs_ = 1 << 30;
  }
  static void EndWait(TDrvZOVSC& driver) {
    driver.StopAnswerTimer();
    driver.waitState_ = TDrvZOVSC::WaitIdle;
  }
  static int WaitState(const TDrvZOVSC& driver) { return driver.waitState_; }
  static bool LineDropped(const TDrvZOVSC& driver) { return driver.lineDrop_; }
  static bool Overflowed(const TDrvZOVSC& driver) { return driver.answerOverflow_; }
  static const QByteArray& Answer(const TDrvZOVSC& driver) { return driver.answerBuffer_; }
  static const QByteArray& Raw(const TDrvZOVSC& driver) { return driver.rawText_; }
};

namespace {

int argc = 1;
char name[] = "fuzz_receive_path";
char* argv[] = {name, nullptr};

bool HoldsModemWord(const QByteArray& raw) {
  return std::any_of(ModemResultCodes.begin(), ModemResultCodes.end(),
                     [&](const QString& word) { return raw.contains(word.toLatin1()); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log cannot be created below a file, so error entries cost no disk space.
  setenv("ZOVCONF_HOME", "/dev/null/zovconf", 1);
  static QCoreApplication app(argc, argv);
  // The events' shared lock is made on first use; used here first, it outlives the scheduler,
  // whose worker waits on it until the scheduler is destroyed at exit.
  TBrellEvent touch(false, false);
  WaitForAnyEvent({&touch}, 0);
  // The answer timer's scheduler, made after the application object and so gone before it.
  static timer_proc::TTimerProc timers;
  timer_proc::SetTimerProc(&timers);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static TDrvZOVSC driver;
  const int channel = data[0] & 3;
  const bool can = channel == 1 || channel == 2;
  const bool modem = channel == 3;
  driver.SetChannelType(can     ? TDrvZOVSC::CanChannel
                        : modem ? TDrvZOVSC::ModemChannel
                                : TDrvZOVSC::Rs485Channel);
  driver.SetCanConverterType(channel == 1 ? 0 : 1);
  driver.SetRequestCopy(QByteArray("\x01\x00\x06\x60\x00\x05\x01\x01\x00\x00", 10));

  TDrvZOVSCTestAccess::BeginWait(driver);
  std::size_t at = 1;
  while (at < size && TDrvZOVSCTestAccess::WaitState(driver) != TDrvZOVSC::WaitIdle &&
         !TDrvZOVSCTestAccess::LineDropped(driver)) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    driver.OnBytesReceived(data + at + 1, static_cast<int>(length));
    at += 1 + length;
  }
  const bool finished = TDrvZOVSCTestAccess::WaitState(driver) == TDrvZOVSC::WaitIdle;
  const bool dropped = TDrvZOVSCTestAccess::LineDropped(driver);
  const bool overflowed = TDrvZOVSCTestAccess::Overflowed(driver);
  const QByteArray answer = TDrvZOVSCTestAccess::Answer(driver);
  TDrvZOVSCTestAccess::EndWait(driver);

  // A dropped line only where a modem carries the data, and only for one of its words.
  if (dropped && (!modem || !HoldsModemWord(TDrvZOVSCTestAccess::Raw(driver)))) std::abort();
  // A wait ends by itself only with a complete frame, or with one longer than any frame can be.
  if (finished && !dropped && !overflowed && !driver.IsFrameComplete()) std::abort();
  if (answer.size() > 2 * (0x1FFF + 3) + 2 + 1) std::abort();
  if (!can && !answer.isEmpty()) {
    // Noise before the opening END is skipped and END END opens one frame.
    if (static_cast<std::uint8_t>(answer[0]) != 0xC0) std::abort();
    if (answer.size() > 1 && static_cast<std::uint8_t>(answer[1]) == 0xC0) std::abort();
  }

  QByteArray unwrapped;
  QString error;
  const bool ok = can ? TCANConvertor(channel == 1 ? 0 : 1).Decode(answer, unwrapped, error)
                      : TSLIPConvertor().Decode(answer, unwrapped, error);
  if (ok) {
    QString message;
    const int result = driver.ValidateAnswer(unwrapped, message);
    if (!((result >= 0 && result <= 13) || result == 19) || message.isEmpty()) std::abort();
  } else if (error.isEmpty()) {
    std::abort();
  }
  QCoreApplication::processEvents();
  return 0;
}
