// "frequency_counter_configuration(port, seconds)" from a script line or a test-table line: the two
// settings kept on the form, a missing argument logged and the previous value kept.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextEdit>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/Sound.h"
#include "support/SoundDouble.h"
#include "support/TestEnvironment.h"

namespace frequencycounterconfigtest {

namespace {

class FrequencyCounterConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.SetChannels(&Channels);
    SetSoundPlayer(&zovtest::Sounds());
  }
  QStringList LogTexts() const {
    QStringList texts;
    for (const QString& line : Form.LogsMemo->toPlainText().split(u'\n')) {
      const qsizetype end = line.indexOf(QStringLiteral("] "));
      if (end >= 0) texts.append(line.mid(end + 2));
    }
    return texts;
  }

  zovtest::TFreshHome Home;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(FrequencyCounterConfig, ArgumentsFromScriptAndTableLines) {
  const QString title = QStringLiteral("Заполнение конфигурации частотомера");
  const QString partial = QStringLiteral("Неполные данные.");
  struct TCase {
    const char* line;
    bool fromTable;
    int port;  // before: port 1, gate time 2
    int gate;
    bool incomplete;
  };
  const TCase cases[] = {
      {"frequency_counter_configuration(3,10)", false, 3, 10, false},
      {"frequency_counter_configuration( 3, 10)", false, 3, 10, false},
      {"frequency_counter_configuration(3,10,99)", false, 3, 10, false},
      {"frequency_counter_configuration(3)", false, 3, 2, true},
      {"frequency_counter_configuration()", false, 1, 2, true},
      {"frequency_counter_configuration(", false, 1, 2, true},
      {"frequency_counter_configuration(x,y)", false, 0, 0, false},
      {"frequency_counter_configuration(3,)", false, 3, 0, false},
      // A table line: whatever stands before the keyword does not matter.
      {"230/1%;frequency_counter_configuration(4,20)", true, 4, 20, false},
      {"frequency_counter_configuration(4,20);", true, 4, 20, false},
      // The same text as a script line reads from the keyword's length on.
      {"230/1%;frequency_counter_configuration(4,20)", false, 0, 20, false},
  };
  for (const TCase& c : cases) {
    Form.FreqCounterPort = 1;
    Form.FreqCounterGateTime = 2;
    Form.LogsMemo->clear();
    Form.ParseFrequencyCounterConfig(QString::fromUtf8(c.line), c.fromTable);
    EXPECT_EQ(Form.FreqCounterPort, c.port) << c.line;
    EXPECT_EQ(Form.FreqCounterGateTime, c.gate) << c.line;
    const QStringList expected = c.incomplete ? QStringList{title, partial} : QStringList{title};
    EXPECT_EQ(LogTexts(), expected) << c.line;
  }
}

}  // namespace

}  // namespace frequencycounterconfigtest
