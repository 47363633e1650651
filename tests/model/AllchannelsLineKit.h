#pragma once
// The channel list with one emulated meter on a pseudo-terminal, for the tests that talk to a line.

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

#include "AllchannelsKit.h"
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
  // a panel or editor test sends hundreds of requests. Answers and time-outs stay real.
  explicit TChannelLine(bool fakeClock = false)
      : TChannelListTest(fakeClock),
        noSleep_(fakeClock ? nullptr : std::make_unique<zovtest::TNoSleepClock>()),
        noSleepScope_(noSleep_ ? std::make_unique<TClockScope>(*noSleep_) : nullptr),
        line_(emu_) {
    emu_.AddMeter(Meter);
    SetComPortDevicePath(Com, QString::fromStdString(line_.SlavePath()));
  }
  void TearDown() override {
    list_.CloseAllChannels();
    TChannelListTest::TearDown();
  }

  TChannelZovSc* AddLineChannel(int answerTimeout = 3000, int idleSeconds = 0) {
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

  std::unique_ptr<zovtest::TNoSleepClock> noSleep_;
  std::unique_ptr<TClockScope> noSleepScope_;
  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
  QString message_;
};

}  // namespace modeltest
