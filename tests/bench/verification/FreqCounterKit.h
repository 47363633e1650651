// The bench form with its frequency counter on the counter emulator (a pseudo-terminal mapped to a
// COM number), on a clock that jumps to the next deadline once the counter's line is quiet.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRegularExpression>
#include <QStringList>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/ComPortMap.h"
#include "support/AutoAdvanceClock.h"
#include "support/CuBenchEmulatorCounter.h"
#include "support/TestEnvironment.h"

namespace freqcountertest {

class TFormWithCounter : public ::testing::Test {
 protected:
  static constexpr std::int32_t Com = 53;
  static constexpr std::int32_t GateTime = 10;

  TFormWithCounter() {
    SetComPortDevicePath(Com, QString::fromStdString(Counter.Path()));
    Clock.AddQuietProbe([this] { return Counter.Idle() && zovtest::PortSettled(Form.FrequencyCounterDriver, Clock); });
    Counter.SetFrequency(1, 32768.25);
    Counter.SetFrequency(2, 50);
    Form.SetChannels(&Channels);
    Form.FreqCounterPort = Com;
    Form.FreqCounterGateTime = GateTime;
  }
  ~TFormWithCounter() override {
    Form.CloseFrequencyCounter();
    Clock.ClearProbes();
    SetComPortDevicePath(Com, QString());
  }

  /// The form's log lines without their time stamps; the empty ones left by commands that end in
  /// a line feed are dropped.
  QStringList LogLines() const {
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]*\\] "));
    QStringList lines;
    for (QString line : Form.LogsMemo->toPlainText().split(QLatin1Char('\n'))) {
      line.remove(stamp);
      if (!line.isEmpty()) lines << line;
    }
    return lines;
  }
  /// Forgets what the log shows.
  void ClearLog() { Form.LogsMemo->clear(); }
  /// Lets what is in flight arrive.
  void Settle() {
    for (int i = 0; i < 3; ++i) Form.Delay(100);
  }
  /// The port opened and the counter identified, but not set up (another counter type).
  void OpenWithoutSetUp() {
    Counter.SetIdentity("FCOUNT5302,EMU,0,1.0");
    ASSERT_TRUE(Form.ConnectFrequencyCounter(false));
    ASSERT_TRUE(Form.FrequencyCounterDriver.Active());
    ASSERT_FALSE(Form.FrequencyCounterReady);
    Counter.ClearReceived();
    ClearLog();
  }

  zovtest::TFreshHome Home;
  zovtest::TAutoAdvanceClock Clock;
  TClockScope ClockScope{Clock};
  zovemu::TFreqCounterEmulator Counter;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

}  // namespace freqcountertest
