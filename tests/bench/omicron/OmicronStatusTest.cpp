// The protection status of the simulated test set on the lamps of ErrorPanelOmikron and in the log:
// lasting overloads ask the operator, overheating and input overload are logged, a word with bit 31
// still shows its faults, and a test set that gives no status stops the run only when its first word
// stays away three checks in a row.
#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QPixmap>

#include "OmicronScriptKit.h"
#include "bench/BenchLamp.h"

namespace omicronstatustest {

namespace {

using omicronscripttest::TOmicronScriptForm;

class OmicronStatus : public TOmicronScriptForm {
 protected:
  std::vector<TBenchLamp*> Lamps() const {
    return {Form.OverloadU1,        Form.OverloadU2,        Form.OverloadU3,        Form.OverloadI1,
            Form.OverloadI2,        Form.OverloadI3,        Form.OverloadAUXDC,     Form.OverTempiratureU1,
            Form.OverTempiratureU2, Form.OverTempiratureU3, Form.OverTempiratureI1, Form.OverTempiratureI2,
            Form.OverTempiratureI3};
  }
  /// 'r' or 'g' per lamp in the order above ('?' for another colour).
  QString LampColours() const {
    QString colours;
    for (TBenchLamp* lamp : Lamps())
      colours += lamp->Color() == TCntTestNSetupForm::clRed     ? u'r'
                 : lamp->Color() == TCntTestNSetupForm::clGreen ? u'g'
                                                                : u'?';
    return colours;
  }
  void PaintAll(const QColor& colour) {
    for (TBenchLamp* lamp : Lamps()) lamp->SetColor(colour);
  }
  QString Log() const { return LogLines().join(u'\n'); }
};

TEST_F(OmicronStatus, TheWordsPaintTheLampsAndLogTheirFaults) {
  struct TCase {
    const char* name;
    std::vector<std::pair<int, const char*>> words;  // query, word
    const char* lamps;
    QStringList log;
    QStringList red;
  };
  const TCase cases[] = {
      {"all words 0", {}, "ggggggggggggg", {}, {}},
      {"a voltage overload first seen: no box",
       {{2, "2"}},
       "grggggggggggg",
       {"Ошибка! Перегрузка цепей напряжения.", "(2;)", "Ошибка! Перегрузка цепей напряжения.", "(2;)"},
       {"Ошибка! Перегрузка цепей напряжения.", "(2;)"}},
      {"bit 30 of the current word is AUX DC alone",
       {{3, "1073741824"}},
       "ggggggrgggggg",
       {"Ошибка! Перегрузка Aux DC.", "(1073741824;).", "Ошибка! Перегрузка Aux DC.", "(1073741824;)."},
       {"Ошибка! Перегрузка Aux DC.", "(1073741824;)."}},
      {"bit 31 does not hide bit 1",
       {{3, "2147483650"}},
       "ggggrgggggggg",
       {"Ошибка! Перегрузка цепей тока.", "(2147483650;).", "Ошибка! Перегрузка цепей тока.", "(2147483650;)."},
       {"Ошибка! Перегрузка цепей тока.", "(2147483650;)."}},
      {"overheating of current output 3 and an input overload",
       {{5, "4"}, {7, "1"}},
       "ggggggggggggr",
       {"ошибка! Перегрев цепей тока!", "(4;).", "ошибка! Перегрев цепей тока!", "(4;).", "Ошибка! Перегрузка входов!",
        "(1;).", "Ошибка! Перегрузка входов!", "(1;)."},
       {"ошибка! Перегрев цепей тока!", "(4;).", "Ошибка! Перегрузка входов!", "(1;)."}},
  };
  for (const TCase& c : cases) {
    Sim("reset");
    Sim("clock manual");
    QString error;
    ASSERT_TRUE(Omikron()->Activate(error));
    for (const auto& [query, word] : c.words) Sim("status " + std::to_string(query) + " " + word);
    Form.LogsMemo->clear();
    Form.VoltageOverloadSince = Form.CurrentOverloadSince = Form.AuxDcOverloadSince = 0;
    PaintAll(Qt::blue);
    EXPECT_TRUE(Form.CheckOmicronStatus()) << c.name;
    EXPECT_EQ(LampColours(), QString::fromLatin1(c.lamps)) << c.name;
    EXPECT_EQ(LogLines(), c.log) << c.name;
    EXPECT_EQ(RedLines(), c.red) << c.name;
  }
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

TEST_F(OmicronStatus, ALastingOverloadAsksTheOperatorEveryThreeSeconds) {
  Sim("status 2 2");
  ASSERT_TRUE(Form.CheckOmicronStatus());
  EXPECT_NE(Form.VoltageOverloadSince, 0);
  Clock.Sleep(3000);
  ASSERT_TRUE(Form.CheckOmicronStatus()) << "3000 ms are not more than 3000 ms";
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());

  Clock.Sleep(1);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  Form.LogsMemo->clear();
  ASSERT_TRUE(Form.CheckOmicronStatus());
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  const zovtest::TPromptRecord box = zovtest::Prompts().Boxes().front();
  EXPECT_EQ(box.caption, QStringLiteral("Ошибка!!!"));
  EXPECT_EQ(box.text, QStringLiteral("Ошибка! Перегрузка цепей напряжения.\n"));
  EXPECT_EQ(box.icon, TPromptIcon::Warning);
  EXPECT_EQ(Form.VoltageOverloadSince, 0) << "OK starts the period again";
  EXPECT_EQ(Log(), QStringLiteral("Ошибка! Перегрузка цепей напряжения.\nОшибка! Перегрузка цепей напряжения.\n(2;)\n"
                                  "Ошибка! Перегрузка цепей напряжения.\n(2;)"));

  // Seen again: the period starts; 3001 ms later Cancel ends the check before anything else.
  ASSERT_TRUE(Form.CheckOmicronStatus());
  Clock.Sleep(3001);
  Sim("status 4 1");
  PaintAll(Qt::blue);
  Form.LogsMemo->clear();
  zovtest::Prompts().Clear();
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Cancel);
  EXPECT_FALSE(Form.CheckOmicronStatus());
  EXPECT_EQ(Log(), QStringLiteral("Ошибка! Перегрузка цепей напряжения.")) << "only the box's red line";
  EXPECT_EQ(LampColours(), QStringLiteral("?????????????"));
}

TEST_F(OmicronStatus, ATestSetWithoutStatusIsReportedOnceAndStopsAfterThreeChecksWithoutTheFirstWord) {
  Sim("fail sys:status?(7)");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Form.CheckOmicronStatus()) << "the last word missing never stops";
  EXPECT_EQ(RedLines(), QStringList{"Установка не ответила на запрос состояния sys:status?(7)"});

  Sim("fail sys:status?(2)");
  PaintAll(Qt::blue);
  EXPECT_TRUE(Form.CheckOmicronStatus());
  EXPECT_TRUE(Form.CheckOmicronStatus());
  EXPECT_FALSE(Form.CheckOmicronStatus());
  EXPECT_EQ(RedLines(), (QStringList{"Установка не ответила на запрос состояния sys:status?(7)",
                                     "Установка не ответила на запрос состояния sys:status?(2)",
                                     "Состояние установки не удаётся прочитать: поверка остановлена"}));
  EXPECT_EQ(LampColours(), QStringLiteral("?????????????")) << "no lamp changes without a word";
  EXPECT_EQ(Commands().filter(QStringLiteral("sys:status?(3)")).size(), 4) << "a failed query ends the check";
}

TEST_F(OmicronStatus, ThePanelShowsItsLampsInTheirColours) {
  Sim("status 2 5");
  Sim("status 4 2");
  Form.ErrorPanelOmikron->resize(Form.ErrorPanelOmikron->sizeHint());
  Form.ErrorPanelOmikron->layout()->activate();
  ASSERT_TRUE(Form.CheckOmicronStatus());
  const QImage image = Form.ErrorPanelOmikron->grab().toImage();
  const auto centre = [&](TBenchLamp* lamp) {
    const QPoint at = lamp->mapTo(Form.ErrorPanelOmikron, lamp->rect().center());
    return image.pixelColor(at * image.devicePixelRatio()).rgb() & 0xFFFFFF;
  };
  EXPECT_EQ(centre(Form.OverloadU1), 0xFF0000u);
  EXPECT_EQ(centre(Form.OverloadU2), 0x008000u);
  EXPECT_EQ(centre(Form.OverloadU3), 0xFF0000u);
  EXPECT_EQ(centre(Form.OverTempiratureU2), 0xFF0000u);
  EXPECT_EQ(centre(Form.OverloadAUXDC), 0x008000u);
  for (const char* name : {"OverloadU1", "OverloadAUXDC", "OverTempiratureI3"})
    EXPECT_NE(Form.ErrorPanelOmikron->findChild<TBenchLamp*>(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace

}  // namespace omicronstatustest
