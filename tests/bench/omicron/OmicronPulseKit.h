// The bench form on the simulated CMC test set for the pulse tests: "Омикрон" chosen, the test set
// connected through the program's driver, meters bound (their pulse outputs on the simulator's binary
// inputs through the meter coupling), and a clock on which time passes only by being waited for, the
// simulator's manual clock moving with it. So a pulse loop of a minute runs in well under a second,
// and every deadline is met exactly.
#pragma once

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <memory>
#include <string>

#include "bench/BenchFormLog.h"
#include "BenchFormCUKit.h"
#include "OmikronKit.h"
#include "bench/BenchDevices.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Omikron.h"
#include "comm/TimerProc.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "support/CmcMeterCoupling.h"
#include "support/DuringWait.h"
#include "support/AutoAdvanceClock.h"
#include "support/MeterEmulator.h"
#include "support/ProgressViewDouble.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace omicronpulsetest {

class TOmicronForm : public ::testing::Test {
 protected:
  TOmicronForm() : previousLibrary_(cmengine::LibraryPath()) {
    cmengine::SetLibraryPath(omikrontest::SimulatorPath);
    Channels.Progress = &Progress;
    Form.SetChannels(&Channels);
  }
  ~TOmicronForm() override {
    if (TOmikron* omikron = Omikron()) {
      omikron->BoundMeters.clear();
      omikron->Release();
    }
    Channels.Channels.clear();
    Clock.OnMove = nullptr;
    cmengine::SetLibraryPath(previousLibrary_);
  }
  void SetUp() override {
    ASSERT_TRUE(Sim.Usable()) << omikrontest::SimulatorPath.toStdString();
    Sim("reset");
    Sim("clock manual");
    zovtest::Prompts().Clear();
    Form.SelectUstRG.SetItemIndex(3);
    Form.FormShow(&Form);
    ASSERT_NE(Omikron(), nullptr);
    QString error;
    ASSERT_TRUE(Omikron()->Prepare(error)) << error.toStdString();
    ASSERT_TRUE(Omikron()->Activate(error)) << error.toStdString();
    Sim("record-clear");
  }
  void TearDown() override {
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
  }

  TOmikron* Omikron() { return BenchAs<TOmikron>(Form.ActiveBench()); }

  /// `count` meters on a channel of their own (never opened: the pulse tests do not talk to them),
  /// bound to the test set in address order; the run state made for them as a run does.
  void Bind(int count) {
    auto channel = std::make_unique<TChannelZovSc>();
    for (int i = 0; i < count; ++i) Omikron()->BoundMeters.push_back(channel->AddMeter(std::uint8_t(i + 1)));
    Channels.Channels.push_back(std::move(channel));
    Form.ResetOmicronResults(count);
    Form.FirstMeterHalf = true;
    Form.RunCancelled = false;
  }
  /// Every phase at `volts` and `amps`, the current lagging by `lagDeg`, the outputs on; the form's
  /// output state as the output commands leave it.
  void Outputs(double volts, double amps, double lagDeg) {
    for (int k = 1; k <= 3; ++k) {
      ASSERT_TRUE(Form.SendOmicronCommand(QStringLiteral("out:v(1:%1):a(%2);p(0);f(50)").arg(k).arg(volts)));
      ASSERT_TRUE(Form.SendOmicronCommand(QStringLiteral("out:i(1:%1):a(%2);p(%3);f(50)").arg(k).arg(amps).arg(-lagDeg)));
      Form.OutVoltage[std::size_t(k - 1)] = volts;
      Form.OutVoltageAngle[std::size_t(k - 1)] = 0;
      Form.OutCurrent[std::size_t(k - 1)] = amps;
      Form.OutCurrentAngle[std::size_t(k - 1)] = -lagDeg;
    }
    ASSERT_TRUE(Form.SendOmicronCommand(QStringLiteral("out:on")));
  }
  /// The script's "imp", "acc_imp" and "time".
  void PulseTest(int pulses, double limitPercent, std::int32_t timeMs) {
    Form.NominalValues[43] = float(pulses);
    Form.AccuracyValues.Limits[10] = float(limitPercent);
    Form.AccuracyValues.Time = timeMs;
  }

  /// The commands the test set got since the last clear, as sent.
  QStringList Commands() { return omikrontest::SentCommands(Sim); }
  QStringList LogLines() const { return benchformtest::LogLines(Form); }
  QStringList RedLines() const { return benchformtest::LogLines(Form, true); }
  /// Runs `action` on the user-interface thread after each move of the clock (inside the pauses of a
  /// polling loop), before time moves again, until it returns true or another action (or none, an
  /// empty one) takes its place.
  void AfterEachMove(std::function<bool()> action) {
    std::lock_guard hold(afterMoveMutex_);
    afterMove_ = action ? std::make_shared<std::function<bool()>>(std::move(action)) : nullptr;
  }

  omikrontest::TSimulatorControl Sim{omikrontest::SimulatorPath};
  zovtest::TFreshHome Home;
  zovtest::TJumpClock Clock;
  const bool clockFollowed_ = [this] {
    Clock.OnMove = [this](std::int64_t ns) {
      Sim("advance " + std::to_string(double(ns) / 1e9));
      std::shared_ptr<std::function<bool()>> action;
      {
        std::lock_guard hold(afterMoveMutex_);
        action = afterMove_;
      }
      // Posted before the waits that the move ends are woken: it runs before they go on, and the
      // clock cannot move again until it has run.
      if (action)
        zovtest::DuringWait([this, action] {
          {
            std::lock_guard hold(afterMoveMutex_);
            if (afterMove_ != action) return;
          }
          if (!(*action)()) return;
          std::lock_guard hold(afterMoveMutex_);
          if (afterMove_ == action) afterMove_.reset();
        });
    };
    return true;
  }();
  TClockScope ClockScope{Clock};
  timer_proc::TTimerProc Timers;
  timer_proc::TTimerProcScope TimerScope{Timers};
  benchformtest::TProgramBenches Benches;
  zovtest::TProgressViewDouble Progress;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
  zovemu::TMeterEmulator Meters;
  zovemu::TCmcMeterCoupling Coupling{Meters, [this](const std::string& line) { return Sim(line); }};

 private:
  QString previousLibrary_;
  std::mutex afterMoveMutex_;
  std::shared_ptr<std::function<bool()>> afterMove_;
};

}  // namespace omicronpulsetest
