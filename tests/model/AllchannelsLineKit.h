#pragma once
// The channel list with one emulated meter on a pseudo-terminal, for the tests that talk to a line.

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <memory>

#include "AllchannelsKit.h"
#include "comm/Comdriver.h"
#include "support/AnswerHangCheck.h"
#include "support/AutoAdvanceClock.h"
#include "support/DuringWait.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/NoSleepClock.h"

namespace modeltest {

inline constexpr std::uint8_t Meter = 1;
inline constexpr std::uint8_t NoMeter = 9;  // nobody answers this address
inline constexpr int Com = 71;

using zovtest::DuringWait;

class TChannelLine : public TChannelListTest {
 protected:
  // The driver's pauses before each request only pace a real meter; the emulator needs none, and
  // a panel or editor test sends hundreds of requests. Answers and time-outs stay real, so the
  // channel's answer time-out is a hang check (AnswerHangCheckMs); a test that keeps the meter
  // silent on purpose puts the channel on the test clock (OnTestClock) or cancels the wait.
  explicit TChannelLine(bool fakeClock = false)
      : TChannelListTest(fakeClock),
        noSleep_(fakeClock ? nullptr : std::make_unique<zovtest::TNoSleepClock>()),
        noSleepScope_(noSleep_ ? std::make_unique<TClockScope>(*noSleep_) : nullptr),
        line_(emu_) {
    emu_.AddMeter(Meter);
    SetComPortDevicePath(Com, QString::fromStdString(line_.SlavePath()));
  }
  void TearDown() override {
    // The test clock's probe looks at the channel's port: it goes first, and the clock once
    // nothing waits on it any more.
    if (testClock_) testClock_->ClearProbes();
    list_.CloseAllChannels();
    testClockScope_.reset();
    testClock_.reset();
    TChannelListTest::TearDown();
  }

  TChannelZovSc* AddLineChannel(int answerTimeout = zovtest::AnswerHangCheckMs, int idleSeconds = 0) {
    TChProp p = Props(Com);
    p.AnswerTimeout = answerTimeout;
    p.RetryCount = 1;
    p.IdleTimeout = idleSeconds;
    return list_.AddChannel(p);
  }
  int Ask(std::uint8_t address) {
    QByteArray answer;
    return list_.GetCurrentDriver()->Transact(address, 3, 2, 1, 1, nullptr, 0, QStringLiteral("Запрос"),
                                              message_, answer);
  }
  int Icon() const { return tree_.Image(list_.CurrentChannel->Node); }

  /// From now on the exchanges run on a test clock that moves only while nothing is on its way on
  /// the line or in the channel's port: the meter answers inside the channel's time-out however
  /// busy the machine is, and a request the meter leaves unanswered runs its time-out out at once.
  /// Called before the channel's port opens (its threads tell the clock in force as they start);
  /// the channel stays until the test ends.
  void OnTestClock(TChannelZovSc& channel) {
    testClock_ = std::make_unique<zovtest::TAutoAdvanceClock>(TSystemClock().Now());
    testClockScope_ = std::make_unique<TClockScope>(*testClock_);
    const TComDriver& port = channel.Driver.ComDriver();
    testClock_->AddQuietProbe(
        [this, &port, clock = testClock_.get()] { return line_.Quiet() && zovtest::PortSettled(port, *clock); });
  }

  std::unique_ptr<zovtest::TNoSleepClock> noSleep_;
  std::unique_ptr<TClockScope> noSleepScope_;
  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
  QString message_;
  std::unique_ptr<zovtest::TAutoAdvanceClock> testClock_;
  std::unique_ptr<TClockScope> testClockScope_;
};

}  // namespace modeltest
