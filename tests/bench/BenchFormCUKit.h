// The bench form over a channel list whose ЦУ6804М object is the program's driver, its port on the
// ЦУ6804М emulator (a pseudo-terminal mapped to a COM number), on a clock that jumps to the next
// deadline once the line is quiet. Boxes go to the prompt double, progress to its double.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "bench/BenchDevices.h"
#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "comm/TimerProc.h"
#include "model/Allchannels.h"
#include "platform/ComPortMap.h"
#include "support/AutoAdvanceClock.h"
#include "support/CuBenchEmulator.h"
#include "support/ProgressViewDouble.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace benchformtest {

using zovtest::PortSettled;

/// The program's bench drivers for the channel list made after it; the built-in ones afterwards.
struct TProgramBenches {
  TProgramBenches() { InstallBenchFactory(); }
  ~TProgramBenches() { SetBenchFactory({}); }
};

class TBenchFormOnCU : public ::testing::Test {
 protected:
  static constexpr std::int32_t Com = 47;

  TBenchFormOnCU() {
    SetComPortDevicePath(Com, QString::fromStdString(Emu.Path()));
    Clock.AddQuietProbe([this, port = &Bench().Com] {
      return Emu.Idle() && Emu.PendingToDriver() == 0 && PortSettled(*port, Clock);
    });
    Bench().Com.SetPortNumber(Com);
    Channels.Progress = &Progress;
    Channels.TechnologicalMode = true;
    Form.SetChannels(&Channels);
    // The form shows the port the bench is on, as the operator set it.
    Form.ComSpinEdit->setValue(Com);
  }
  ~TBenchFormOnCU() override {
    Bench().OnStateChange = {};
    Bench().Com.SetActive(false);
    Clock.ClearProbes();
    SetComPortDevicePath(Com, QString());
  }
  void SetUp() override { zovtest::Prompts().Clear(); }
  void TearDown() override {
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
  }

  TCUState& Bench() { return *BenchAs<TCUState>(Channels.CUState.get()); }
  /// Shows the form with the bench type chosen, as the main window does.
  void ShowWith(int benchType) {
    Form.SelectUstRG.SetItemIndex(benchType);
    Form.FormShow(&Form);
  }
  /// Brings the bench on line and lets its answers arrive; the keys of that are forgotten.
  void BenchOnLine() {
    QString error;
    ASSERT_TRUE(Bench().Activate(error)) << error.toStdString();
    Settle();
    Emu.ClearKeys();
  }
  /// Lets the bench's answers in flight arrive (a wait that ends on a quiet line).
  void Settle() {
    for (int i = 0; i < 3; ++i) Bench().Delay(100);
  }
  /// The keys the bench took, once the line is quiet.
  std::vector<std::uint8_t> Keys() {
    Settle();
    return Emu.KeyBytes();
  }
  /// The boxes shown since the last call, as "icon|caption|text".
  QStringList TakeBoxes() {
    QStringList shown;
    for (const zovtest::TPromptRecord& box : zovtest::Prompts().Boxes())
      shown << QStringLiteral("%1|%2|%3").arg(static_cast<int>(box.icon)).arg(box.caption, box.text);
    zovtest::Prompts().Clear();
    return shown;
  }
  static QString Box(TPromptIcon icon, const QString& caption, const QString& text) {
    return QStringLiteral("%1|%2|%3").arg(static_cast<int>(icon)).arg(caption, text);
  }
  void ExpectBoxes(int n) {
    for (int i = 0; i < n; ++i) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  }

  zovtest::TFreshHome Home;
  zovtest::TAutoAdvanceClock Clock;
  TClockScope ClockScope{Clock};
  timer_proc::TTimerProc Timers;
  timer_proc::TTimerProcScope TimerScope{Timers};
  zovtest::TEmuClockOfTest EmuClock;
  zovemu::TCu6804Emulator Emu{EmuClock};
  TProgramBenches Benches;
  zovtest::TProgressViewDouble Progress;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

}  // namespace benchformtest
