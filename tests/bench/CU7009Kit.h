// The ЦУ7009 driver against the emulated installation: the ЦУ7006 source and the ЦУ7008 wattmeter
// on two pseudo-terminals mapped to COM numbers, on a clock that jumps to the next deadline once
// both lines are quiet. The clock in force records the driver's plain sleeps (the pauses around a
// source field) and returns from them at once, so the pauses can be checked without being waited.
#pragma once

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

#include "bench/CU7009.h"
#include "comm/TimerProc.h"
#include "platform/ComPortMap.h"
#include "support/AutoAdvanceClock.h"
#include "support/CuBenchEmulator7009.h"
#include "support/DuringWait.h"
#include "support/TestEnvironment.h"

namespace cu7009test {

constexpr std::int32_t SourceCom = 31;
constexpr std::int32_t WattmeterCom = 32;

/// The inner clock with the user-interface thread's sleeps recorded instead of slept.
class TRecordingClock final : public TClock {
 public:
  explicit TRecordingClock(TClock& inner) : inner_(inner), uiThread_(std::this_thread::get_id()) {}
  TDateTime Now() override { return inner_.Now(); }
  std::int64_t SteadyMs() override { return inner_.SteadyMs(); }
  std::int64_t SteadyNs() override { return inner_.SteadyNs(); }
  std::int64_t PauseMs(std::int64_t ms) override { return inner_.PauseMs(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    if (std::this_thread::get_id() != uiThread_) return inner_.WaitFor(lock, cv, timeoutMs, pred);
    uiWaiting_ = true;
    const bool done = inner_.WaitFor(lock, cv, timeoutMs, pred);
    uiWaiting_ = false;
    return done;
  }
  /// True while the user-interface thread is held in a timed wait (the sender's hold of a write).
  bool UiHeld() const { return uiWaiting_.load(); }
  void Sleep(std::int64_t ms) override {
    if (std::this_thread::get_id() != uiThread_) return inner_.Sleep(ms);
    std::lock_guard hold(mutex_);
    sleeps_.push_back(ms);
  }
  std::vector<std::int64_t> Sleeps() const {
    std::lock_guard hold(mutex_);
    return sleeps_;
  }
  void ClearSleeps() {
    std::lock_guard hold(mutex_);
    sleeps_.clear();
  }

 private:
  TClock& inner_;
  std::thread::id uiThread_;
  std::atomic<bool> uiWaiting_{false};
  mutable std::mutex mutex_;
  std::vector<std::int64_t> sleeps_;
};

class TCU7009Test : public ::testing::Test {
 protected:
  TCU7009Test() {
    SetComPortDevicePath(SourceCom, QString::fromStdString(emu_.SourcePath()));
    SetComPortDevicePath(WattmeterCom, QString::fromStdString(emu_.WattmeterPath()));
    auto_.AddQuietProbe([this] {
      return emu_.Idle() && emu_.PendingToDriver() == 0 && zovtest::PortSettled(bench_.Com, auto_) &&
             zovtest::PortSettled(bench_.Wattmeter, auto_);
    });
    // A field handed to the sender is on its way to the line even while the line is still quiet,
    // and the user-interface thread must get back from the sender's hold before time moves on.
    auto_.AddQuietProbe([this] { return stuckWriteExpected_ || !clock_.UiHeld(); });
    bench_.SetSourcePort(SourceCom);
    bench_.SetWattmeterPort(WattmeterCom);
  }
  ~TCU7009Test() override {
    QString error;
    bench_.Deactivate(error);
    auto_.ClearProbes();
    SetComPortDevicePath(SourceCom, QString());
    SetComPortDevicePath(WattmeterCom, QString());
  }

  /// Brings both ports on line with the logs open, and forgets what that recorded.
  void Open(bool newSource = false) {
    bench_.SetNewSource(newSource);
    bench_.Log.SetActive(true);
    QString error;
    ASSERT_TRUE(bench_.Activate(error)) << error.toStdString();
    Settle();
    emu_.ClearRecords();
    clock_.ClearSleeps();
  }
  /// Lets what is in flight arrive (waits that end on quiet lines).
  void Settle() {
    for (int i = 0; i < 3; ++i) bench_.Delay(100);
  }
  std::vector<std::string> Commands() {
    Settle();
    return emu_.SourceCommands();
  }
  std::vector<std::string> Tokens() {
    Settle();
    return emu_.WattmeterTokens();
  }
  std::int64_t Now() { return Clock().SteadyMs(); }
  /// The text of the logs whose file names contain `name` (UTF-8).
  QString LogText(const QString& name) {
    QString text;
    QDirIterator it(home_.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!path.contains(name)) continue;
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }
  /// What the ЦУ7006 port log shows in order: "OFF" and "ON" for DTR changes, "SEND n" for a write
  /// of n bytes.
  QStringList SourceLineMarks() {
    QStringList marks;
    static const QRegularExpression mark(QStringLiteral("Изменили DTR : (\\w+)|--> Отправка (\\d+) байт"));
    auto found = mark.globalMatch(LogText(QStringLiteral("CU7006")));
    while (found.hasNext()) {
      const auto match = found.next();
      marks << (match.captured(1).isEmpty() ? QStringLiteral("SEND ") + match.captured(2) : match.captured(1));
    }
    return marks;
  }
  /// Cancels the bench's wait running when the event loop next turns (the first pumping wait).
  void CancelInNextWait() {
    zovtest::DuringWait([this] { bench_.CancelWait(); });
  }

  zovtest::TFreshHome home_;
  zovtest::TAutoAdvanceClock auto_;
  TRecordingClock clock_{auto_};
  TClockScope clockScope_{clock_};
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_{timers_};
  zovtest::TEmuClockOfTest emuClock_;
  zovemu::TCu7009Emulator emu_{emuClock_};
  TCU7009 bench_;
  /// Set by a test whose write cannot finish, so that the clock may run to the sender's limit.
  std::atomic<bool> stuckWriteExpected_{false};
};

}  // namespace cu7009test
