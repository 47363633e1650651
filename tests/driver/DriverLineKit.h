#pragma once
// What the tests of the meter driver share: a fresh program folder and timer scheduler per test, a
// driver, emulated meters on a real line (pseudo-terminal, loopback TCP or CAN converter), the
// requests the meter received, the text of the logs the test produced, a clock that records the
// pauses asked for, and a way to act on the user-interface thread while the driver waits.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QString>
#include <QTcpServer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/Comdriver.h"
#include "comm/TimerProc.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "support/AutoAdvanceClock.h"
#include "support/CanConverterEmulator.h"
#include "support/LogSecrets.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/PauseWatchClock.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

namespace drvtest {

using namespace zovemu;

/// A short answer time-out keeps the tables of no-answer cases quick.
inline constexpr int ShortTa = 200;
using zovtest::Patience;
inline constexpr std::uint8_t MeterAddress = 1;

/// Runs fn on the user-interface thread as soon as it gets there (from any thread): inside the
/// driver's wait when one runs.
inline void Post(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

using zovtest::PumpUntil;

/// Every file under folder, concatenated in path order.
inline QByteArray AllFiles(const QString& folder) {
  return zovtest::LogFilesText(folder, QString());
}

/// How often needle occurs in the UTF-8 text.
inline int CountOf(const QByteArray& text, const QString& needle) {
  return static_cast<int>(QString::fromUtf8(text).count(needle));
}

/// A TCP port nobody listens on right now.
inline quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

/// The clock a driver test runs on.
enum class TTestClock {
  /// The system clock: a peer the test clock cannot see (another process, a TCP peer), or a test
  /// whose subject is the real-time path.
  Real,
  /// Stands still until the test advances it.
  Fake,
  /// Moves only while nothing can act and the test's lines are quiet (zovtest::TJumpClock): an
  /// answering meter always answers inside its time-out however busy the machine is, and a silent
  /// meter's time-out runs out at once.
  Jump,
};

/// A driver with its own program folder and timer scheduler, on the clock the test chose.
class TDriverTest : public ::testing::Test {
 protected:
  explicit TDriverTest(TTestClock clock = TTestClock::Real)
      : fake_(clock == TTestClock::Fake ? std::make_unique<TFakeClock>() : nullptr),
        jump_(clock == TTestClock::Jump ? std::make_unique<zovtest::TJumpClock>() : nullptr),
        clockScope_(fake_ ? std::make_unique<TClockScope>(*fake_)
                    : jump_ ? std::make_unique<TClockScope>(*jump_)
                            : nullptr),
        timerScope_(timers_),
        driver_(std::make_unique<TDrvZOVSC>()) {
    driver_->Timeout = ShortTa;
  }
  ~TDriverTest() override { ClearComPortOverrides(); }

  /// Closes and frees the driver before the lines and emulators of the derived fixtures go.
  void TearDown() override {
    if (jump_) jump_->ClearProbes();
    // A test's callbacks refer to its own locals, gone by now: closing must not call them.
    if (driver_) {
      driver_->OnNotify = nullptr;
      driver_->StatusControl = nullptr;
    }
    driver_.reset();
  }

  /// On the jump clock: the clock moves only while `quiet` says nothing is on its way on the
  /// test's line and the driver's port has handed over all it read. Nothing on the other clocks.
  void ClockWatchesLine(std::function<bool()> quiet) {
    if (!jump_) return;
    jump_->AddQuietProbe([this, quiet = std::move(quiet)] {
      return quiet() && zovtest::PortSettled(driver_->ComDriver(), *jump_);
    });
  }
  /// The clock the test was built on (nullptr: the system clock), to put back after a test's own.
  TClock* FixtureClock() const {
    return fake_ ? static_cast<TClock*>(fake_.get()) : jump_.get();
  }

  TDrvZOVSC& Driver() { return *driver_; }

  /// Points COM `com` at the device and the driver, of kind `kind`, at that COM number.
  void UseSerial(int kind, const std::string& device, int com) {
    SetComPortDevicePath(com, QString::fromStdString(device));
    driver_->SetChannelType(kind);
    driver_->SetComPort(com);
  }

  /// One classic transaction; the message and answer stay in message_ and answer_.
  int Ask(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object, std::uint8_t operation,
          const TEmuBytes& data = {}, std::uint8_t command = 3, const std::vector<TMaskRange>& secret = {}) {
    return driver_->Transact(address, command, protocolClass, object, operation, data.data(),
                             static_cast<int>(data.size()), QStringLiteral("Запрос для проверки"), message_,
                             answer_, secret);
  }

  /// Both logs of the test (driver and serial driver), as written so far.
  QByteArray Logs() const { return AllFiles(home_.Path() + QStringLiteral("/Log")); }

  zovtest::TFreshHome home_;
  std::unique_ptr<TFakeClock> fake_;  // outlives the scheduler that waits on it
  std::unique_ptr<zovtest::TJumpClock> jump_;  // the same
  std::unique_ptr<TClockScope> clockScope_;
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_;
  std::unique_ptr<TDrvZOVSC> driver_;
  QString message_;
  QByteArray answer_;
};

/// Meters on a pseudo-terminal, the driver on an RS485 channel over it, opened. On the jump clock
/// unless the test needs the real one (a late answer: the emulator's delays are real time and hold
/// the jump clock, so an answer held back can never be late on it).
class TSerialLineTest : public TDriverTest {
 protected:
  static constexpr int Com = 61;

  explicit TSerialLineTest(TTestClock clock = TTestClock::Jump) : TDriverTest(clock), line_(emu_) {
    emu_.AddMeter(MeterAddress);
    UseSerial(TDrvZOVSC::Rs485Channel, line_.SlavePath(), Com);
    ClockWatchesLine([this] { return line_.Quiet(); });
  }
  void SetUp() override {
    Driver().SetLogLevel(2);
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
  }

  TMeterEmulator emu_;
  TEmuPtyLine line_;
};

/// The tail of the message of every operation that succeeded.
inline const QString Done = QStringLiteral(". Операция успешно завершена!");

/// Bytes from a list.
inline TEmuBytes Bytes(std::initializer_list<int> list) {
  TEmuBytes out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

inline TEmuBytes Bytes(const QByteArray& bytes) { return TEmuBytes(bytes.begin(), bytes.end()); }

/// Wall time that stands still and sleeps that return at once, recorded; steady time and timed waits
/// are those of `steady` (the real clock when none) so that the driver's answer timer works. Lets a
/// test see every pause the driver asks for.
class TRecordingClock final : public TClock {
 public:
  explicit TRecordingClock(TDateTime now, TClock* steady = nullptr)
      : steady_(steady ? *steady : real_), now_(now) {}
  TDateTime Now() override;
  std::int64_t SteadyMs() override { return steady_.SteadyMs(); }
  std::int64_t SteadyNs() override { return steady_.SteadyNs(); }
  void Sleep(std::int64_t ms) override;
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return steady_.WaitFor(lock, cv, timeoutMs, pred);
  }
  void ThreadStarted() override { steady_.ThreadStarted(); }
  void SetNow(TDateTime now);
  /// A new wall time and an empty record of sleeps.
  void Reset(TDateTime now);
  std::vector<std::int64_t> Sleeps() const;

 private:
  TSystemClock real_;
  TClock& steady_;
  mutable std::mutex guard_;
  TDateTime now_;
  std::vector<std::int64_t> sleeps_;
};

using zovtest::TPauseWatchClock;

/// The real lines a driver reaches an emulated meter over.
enum class TLineKind { Pty, Tcp, Can };

std::string LineKindName(const ::testing::TestParamInfo<TLineKind>& info);

/// How a meter line is built: the line, the meter behind it and the driver's settings.
struct TLineSetup {
  TLineKind kind = TLineKind::Pty;
  std::uint8_t address = MeterAddress;
  int generation = 2;
  /// The COM number the pseudo-terminal (or the CAN converter's) is reached under.
  int com = 201;
  /// Generous: an answer that does not come ends a test with a failure code, not a hang. On the
  /// jump clock (a pseudo-terminal line) it is test time: a silent meter's runs out at once.
  int timeout = 3000;
  int attempts = 1;
  /// Negative: the driver's own default.
  int logLevel = 2;
};

/// One emulated meter on a real line and an active driver on the matching channel, with a program
/// folder and timer scheduler of its own. A pseudo-terminal line runs on the jump clock (its own, or
/// the one a line made before it in the same test): an answer that comes always comes in time,
/// however short the time-out and busy the machine. The TCP and CAN lines, which no probe of the
/// clock sees, stay on the clock in force.
class TMeterLine {
 public:
  explicit TMeterLine(const TLineSetup& setup);
  virtual ~TMeterLine();
  TMeterLine(const TMeterLine&) = delete;
  TMeterLine& operator=(const TMeterLine&) = delete;

  TDrvZOVSC& Drv() { return *drv_; }
  /// The line's own clock (nullptr: the system clock), to put back after a test's own.
  TClock* LineClock() const { return jump_.get(); }
  TMeterEmulator& Emu() { return emu_; }
  const TMeterEmulator& Emu() const { return emu_; }

  /// The last request's (class, object, operation, kind, data); empty when none came.
  TEmuFrame LastRequest() const;
  /// The data bytes of the last request the meter received (empty when none came).
  TEmuBytes LastData() const { return LastRequest().data; }
  std::size_t RequestCount() const { return emu_.RequestCount(); }

  /// The meter's state now, and a change to it.
  TEmuMeterState Meter() const;
  void Meter(const std::function<void(TEmuMeterState&)>& change);
  TEmuCommState Comm() const { return Meter().comm; }
  void ChangeComm(const std::function<void(TEmuCommState&)>& change);
  TEmuSetupState Setup() const { return Meter().setup; }
  void ChangeSetup(const std::function<void(TEmuSetupState&)>& change);

  /// The next request gets this answer instead of the meter's.
  void Answer(std::uint8_t code, TEmuBytes data = {});
  /// The meter's next answer to (class, object, operation) carries `code` and `data` instead.
  void Script(std::uint8_t protocolClass, std::uint8_t object, std::uint8_t operation, std::uint8_t code,
              TEmuBytes data);

  /// What the driver log gained since the line was built (or since the last call of this).
  QString TakeLog();
  /// Every file under the program folder (driver and serial logs), concatenated in path order.
  QByteArray AllLogBytes() const;
  QString LogText() const { return QString::fromUtf8(AllLogBytes()); }

  /// Closes and frees the driver, then the line.
  void Close();

 private:
  /// What the clock asks of this line; empty once the line is closed.
  struct TClockProbe {
    std::mutex mutex;
    std::function<bool()> quiet;
  };

  zovtest::TFreshHome home_;
  std::shared_ptr<TClockProbe> probe_ = std::make_shared<TClockProbe>();
  std::unique_ptr<zovtest::TJumpClock> jump_;  // outlives the scheduler that waits on it
  std::unique_ptr<TClockScope> clockScope_;
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_;
  const std::uint8_t address_;
  TMeterEmulator emu_;
  std::unique_ptr<TEmuPtyLine> pty_;
  std::unique_ptr<TEmuTcpListener> tcp_;
  std::unique_ptr<TCanConverterEmulator> can_;
  std::unique_ptr<TDrvZOVSC> drv_;
  qsizetype logSeen_ = 0;
};

/// A read whose answer has the wrong length: it fails with 19 and this message.
struct TLengthCase {
  std::size_t length;
  std::function<int(TDrvZOVSC&, QString&)> call;
  QString text;
};

/// Runs each case against an answer of its length, every byte `fill`.
void ExpectLengthTexts(TMeterLine& line, const std::vector<TLengthCase>& cases, std::uint8_t fill);

/// A test on one meter line.
class TMeterLineTest : public ::testing::Test, public TMeterLine {
 protected:
  explicit TMeterLineTest(const TLineSetup& setup) : TMeterLine(setup) {}
  using TMeterLine::Setup;  // not the testing framework's trap for a misspelt SetUp
  void SetUp() override { ASSERT_TRUE(Drv().IsActive()); }
  void TearDown() override { Close(); }

  /// The message of the last operation.
  QString message_;
};

/// The reading operations: meter 1 on a pseudo-terminal, one attempt.
class TReadingLine : public TMeterLineTest {
 public:
  static constexpr std::uint8_t Address = 1;

 protected:
  TReadingLine() : TMeterLineTest({.address = Address}) {}
};

/// The communication settings: meter 3 (of the given generation) on a pseudo-terminal or TCP.
class TCommLine : public TMeterLine {
 public:
  static constexpr std::uint8_t Address = 3;
  explicit TCommLine(TLineKind kind = TLineKind::Pty, int generation = 2)
      : TMeterLine({.kind = kind, .address = Address, .generation = generation, .com = 203}) {}
};

/// The configuration operations: meter 7 on a pseudo-terminal, two attempts with a shorter answer
/// time, the driver's default logging.
class TSetupLine : public TMeterLineTest {
 public:
  static constexpr std::uint8_t Address = 7;

 protected:
  TSetupLine()
      : TMeterLineTest({.address = Address, .com = 47, .timeout = 1000, .attempts = 2, .logLevel = -1}) {}
};

/// The configuration operations over any of the three lines: meter 5, two attempts.
class TConfigLineTest : public TMeterLineTest {
 public:
  static constexpr std::uint8_t Address = 5;

 protected:
  explicit TConfigLineTest(TLineKind kind)
      : TMeterLineTest({.kind = kind, .address = Address, .com = 71, .attempts = 2}) {}
};

/// The same fixture over each line in turn.
class TConfigLinesTest : public TConfigLineTest, public ::testing::WithParamInterface<TLineKind> {
 protected:
  TConfigLinesTest() : TConfigLineTest(GetParam()) {}
};

}  // namespace drvtest
