// The clock test of family-7 meters in an OMICRON run: the relay board (zov-relay-board on loopback)
// puts the counter's input on each meter's clock output by the preset pattern, the counter emulator
// measures it; a meter beyond the pattern's six places is read by the operator.
#include <gtest/gtest.h>

#include "ClockTestKit.h"
#include "RelayBoardKit.h"

namespace relaypatternclocktest {

namespace {

using namespace clocktesttest;

class RelayPatternClock : public TClockTestMeters {};

TEST_F(RelayPatternClock, TheCoilsFollowThePresetAndTheSeventhMeterIsTypedIn) {
  relayboardtest::TRelayBoard board;
  ASSERT_NE(board.Port(), 0);
  Counter.SetFrequency(1, 1.000002);
  ASSERT_NO_FATAL_FAILURE(BindFamilies({7, 7, 7, 7, 7, 7, 7}));
  BeginRun();
  Form.IsSeriesQ92 = true;
  Form.RelayHost = Form.Q92RelayHost = QStringLiteral("127.0.0.1");
  Form.RelayPort = Form.Q92RelayPort = board.Port();
  Form.RelayOutput = 0;
  Form.Q92RelayPattern = TCntTestNSetupForm::Q92RelayPreset;
  AnswerFrequency(QStringLiteral("1,000004"));

  ASSERT_TRUE(Form.RunClockTest(true, 0, true));

  // The board's report after each switch, in order: the first meter switches the clock test's
  // output and output 1 off, then every meter sets outputs 3 to 7.
  QStringList reports;
  for (int i = 0; i < 2 + 5 * 6; ++i) reports << board.NextLine();
  EXPECT_TRUE(reports.last().endsWith(QStringLiteral("CONNECTIONS 32"))) << reports.last().toStdString();
  for (int meter = 0; meter < 6; ++meter) {
    SCOPED_TRACE(meter);
    const QString report = reports.at(1 + 5 * (meter + 1));
    ASSERT_TRUE(report.startsWith(QStringLiteral("COILS "))) << report.toStdString();
    const QString coils = report.mid(6, 9);
    EXPECT_EQ(coils.at(0), QLatin1Char('0'));
    EXPECT_EQ(coils.at(1), QLatin1Char('0'));
    for (int output = 3; output <= 7; ++output)
      EXPECT_EQ(coils.at(output) == QLatin1Char('1'),
                TCntTestNSetupForm::Q92RelayPreset[std::size_t(output - 3)][std::size_t(meter)] != 0)
          << "output " << output;
    EXPECT_DOUBLE_EQ(Form.ClockTestResults[std::size_t(meter)].Frequency, 1.000002);
    EXPECT_NEAR(Form.ClockTestResults[std::size_t(meter)].Value, 0.1728, 1e-6);
    EXPECT_FALSE(Stored(meter));
  }
  // The seventh meter: told why, no relay switched for it, the operator's reading stored.
  EXPECT_TRUE(RedLineHas(QStringLiteral("Для счетчика с индексом 6 нет схемы подключения реле частотомера")));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Stored(6));
  EXPECT_NEAR(Meter(6).ClockDailyError, 0.3456, 1e-6);
  EXPECT_EQ(Meter(6).ClockMeasureSpan, 6.0);
  EXPECT_EQ(TimerModesWritten(7), (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(LogCount(QStringLiteral("Изменяем 3-й do; Значение = ")), 6);
  // The counter, still set up, was asked six times.
  const std::vector<std::string> received = Counter.Received();
  EXPECT_EQ(std::count(received.begin(), received.end(), std::string(":FETC?")), 6);
  EXPECT_TRUE(Form.FrequencyCounterReady);
}

}  // namespace

}  // namespace relaypatternclocktest
