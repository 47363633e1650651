// The script line "set_modbus(host, port, output, state)" against the relay board program: the
// fields it keeps and the switch it makes, also when arguments are missing.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>

#include "RelayBoardKit.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "support/AutoAdvanceClock.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace relayscriptlinetest {

namespace {

class RelayScriptLine : public ::testing::Test {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    Form.SetChannels(&Channels);
  }
  void TearDown() override {
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
  }
  QStringList LogLines() const {
    QStringList lines;
    for (QTextBlock block = Form.LogsMemo->document()->begin(); block.isValid(); block = block.next())
      if (!block.text().isEmpty()) lines << block.text().mid(block.text().indexOf(QStringLiteral("] ")) + 2);
    return lines;
  }

  zovtest::TJumpClock Clock;
  TClockScope ClockScope{Clock};
  zovtest::TFreshHome Home;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(RelayScriptLine, TheLineSetsTheBoardAndSwitchesWithWhatTheFieldsHold) {
  relayboardtest::TRelayBoard board;
  ASSERT_NE(board.Port(), 0);
  const QString port = QString::number(board.Port());
  struct TStep {
    QString line;
    std::int32_t output;  // the fields after the line
    bool on;
    QString coils;
    bool incomplete;
  };
  const TStep steps[] = {
      {QStringLiteral("set_modbus(127.0.0.1,%1,3,1)").arg(port), 3, true, QStringLiteral("000100000"), false},
      {QStringLiteral("set_modbus(127.0.0.1, %1, 3, 0)").arg(port), 3, false, QStringLiteral("000000000"),
       false},
      {QStringLiteral("set_modbus(127.0.0.1,%1,5,7)").arg(port), 5, true, QStringLiteral("000001000"), false},
      // Without a state the previous one (on) is used for the new output.
      {QStringLiteral("set_modbus(127.0.0.1,%1,2)").arg(port), 2, true, QStringLiteral("001001000"), true},
      // Without any argument the board, output and state of the lines before are switched again.
      {QStringLiteral("set_modbus()"), 2, true, QStringLiteral("001001000"), true},
  };
  int connection = 0;
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.line.toStdString());
    Form.LogsMemo->clear();
    Form.RelaySwitched = false;
    Form.SetModbusRelay(step.line);
    EXPECT_TRUE(Form.RelaySwitched);
    EXPECT_EQ(Form.RelayHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Form.RelayPort, board.Port());
    EXPECT_EQ(Form.RelayOutput, step.output);
    EXPECT_EQ(Form.RelayOutputOn, step.on);
    EXPECT_EQ(board.NextLine(), QStringLiteral("COILS %1 CONNECTIONS %2").arg(step.coils).arg(++connection));
    QStringList expected;
    if (step.incomplete) expected << QStringLiteral("Неполные данные.");
    expected << QStringLiteral("Реле 127.0.0.1:%1, выход %2: %3")
                    .arg(port)
                    .arg(step.output)
                    .arg(step.on ? QStringLiteral("вкл") : QStringLiteral("выкл"));
    EXPECT_EQ(LogLines(), expected);
  }
}

}  // namespace

}  // namespace relayscriptlinetest
