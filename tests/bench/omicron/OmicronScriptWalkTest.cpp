// The script of an OMICRON run: its choice through the script list (or the operator's pick), and
// the walk that logs comments, runs or skips sections by the test selection and hands every command
// line to the interpreter.
#include <gtest/gtest.h>

#include "OmicronScriptKit.h"

namespace omicronscriptwalktest {

namespace {

using omicronscripttest::TOmicronScriptForm;

class OmicronScriptWalk : public TOmicronScriptForm {
 protected:
  void SetUp() override {
    TOmicronScriptForm::SetUp();
    Form.UseChosenScript = true;
  }
  bool Walk(const QStringList& script, const QString& mask) {
    Form.ScriptFileName = WriteFile(QStringLiteral("chosen.csv"), script);
    Form.OmicronTestMask = mask;
    Form.OmicronSectionsRun.clear();
    Form.LogsMemo->clear();
    return Form.RunOmicronScript();
  }
};

TEST_F(OmicronScriptWalk, SectionsRunOrSkipByTheMaskAndTheLineKinds) {
  struct TCase {
    const char* name;
    QStringList script;
    const char* mask;
    QStringList ran;
    std::vector<int> sections;
    int current;
  };
  const TCase cases[] = {
      {"lines above the first header run whatever the mask; an unticked section is skipped",
       {"amp:a", "test(StartAmparage)", "amp:b", "test(Samohod)", "amp:c"},
       "01000000",
       {"amp:a", "amp:c"},
       {1},
       1},
      {"'#' with \"test\" is a comment, \"test\" in a command makes a header",
       {"test(Samohod) # later", "amp:a", "amp:latest", "amp:b"},
       "10000000",
       {"amp:a"},
       {},
       -1},
      {"a comment holding \"test\" inside a skipped section does not end the skip",
       {"test(StartAmparage)", "amp:a", "# test of the next point", "amp:b", "test(AmparageMeasurementError)",
        "amp:c"},
       "00100000",
       {"amp:c"},
       {2},
       2},
      {"an unknown section skips whatever the mask; empty lines are nothing, a line of blanks is a command",
       {"test(Unknown)", "amp:a", "", "test(x PowerMeasurementError:1 y)", "  ", "test(PowerMeasurementError:0"},
       "11111111",
       {"  "},
       {5},
       -1},
      {"a mask shorter than the section index reads as not ticked",
       {"test(VoltageMeasurementError)", "amp:a", "test(StartAmparage)", "amp:b"},
       "1",
       {"amp:b"},
       {0},
       0},
  };
  for (const TCase& c : cases) {
    QStringList& ran = RecordScriptLines();
    ran.clear();
    EXPECT_TRUE(Walk(c.script, QString::fromLatin1(c.mask))) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(Form.OmicronSectionsRun, c.sections) << c.name;
    EXPECT_EQ(Form.CurrentSection, c.current) << c.name;
  }
}

TEST_F(OmicronScriptWalk, TheLogShowsEachLineReadTheCaptionsAndTheEnd) {
  RecordScriptLines();
  ASSERT_TRUE(Walk({"# lab", "test(AmparageMeasurementError)", "amp:a"}, "00100000"));
  EXPECT_EQ(LogLines(), (QStringList{"Начинаю считывать скрипт.", "Считали строчку <<# lab>>.",
                                     "Считали строчку <<test(AmparageMeasurementError)>>.", "Проверка измерения тока",
                                     "Считали строчку <<amp:a>>.", "Скрипт закончился"}));
}

TEST_F(OmicronScriptWalk, AStopOrACancelEndsTheScriptAtThatLine) {
  QStringList& ran = RecordScriptLines();
  Form.ErrorPanelOmikron->show();
  EXPECT_FALSE(Walk({"amp:a", "stop", "amp:b"}, "11111111"));
  EXPECT_EQ(ran, (QStringList{"amp:a", "stop"}));
  EXPECT_TRUE(Form.ErrorPanelOmikron->isHidden());
  EXPECT_TRUE(LogLinesStarting(QStringLiteral("Скрипт закончился")).isEmpty());

  ran.clear();
  Form.RunCancelled = true;
  EXPECT_FALSE(Walk({"# comment", "amp:a"}, "11111111"));
  EXPECT_TRUE(ran.isEmpty());
}

TEST_F(OmicronScriptWalk, TheListChoosesByTheMetersAndTheChoiceHoldsForThisRunOnly) {
  QStringList& ran = RecordScriptLines();
  WriteList({"Q_92_230_05:q92_230", "Q_92_57_05:q92_57", "Q_64_230_05:first", "Q_64_230_05:sub\\q64_230_05",
             "Q_64_230_02:q64_230_02", "Q_64_57_02:q64_57"});
  struct TCase {
    bool q92, high, class05;
    const char* file;
  };
  const TCase cases[] = {
      {true, true, false, "q92_230"},
      {true, false, true, "q92_57"},
      {false, true, true, "sub\\q64_230_05"},  // the later line of the key wins
      {false, true, false, "q64_230_02"},
      {false, false, true, "q64_57"},
  };
  for (const TCase& c : cases) {
    const QString name = QString::fromLatin1(c.file);
    QString relative = name;
    relative.replace(u'\\', u'/');
    WriteFile(QStringLiteral("Scripts/") + relative + QStringLiteral(".csv"), {QStringLiteral("amp:") + name});
  }
  Form.ScriptFileName.clear();
  for (const TCase& c : cases) {
    ran.clear();
    Form.UseChosenScript = false;
    Form.IsSeriesQ92 = c.q92;
    Form.IsNominal230 = c.high;
    Form.IsClass05 = c.class05;
    EXPECT_TRUE(Form.RunOmicronScript()) << c.file;
    EXPECT_EQ(ran, QStringList{QStringLiteral("amp:") + QString::fromLatin1(c.file)});
    EXPECT_EQ(LogLinesStarting(QStringLiteral("Подгружаем файл ")).constLast(),
              QStringLiteral("Подгружаем файл ") + QString::fromLatin1(c.file) + QStringLiteral(".csv"));
    EXPECT_EQ(Form.ScriptFileName, QString()) << "the next Start chooses again";
  }
}

TEST_F(OmicronScriptWalk, UnsafeOrMissingListNamesRunNothing) {
  QStringList& ran = RecordScriptLines();
  WriteFile(QStringLiteral("outside.csv"), {"amp:outside"});
  WriteFile(QStringLiteral("Scripts/ spaced.csv"), {"amp:spaced"});
  Form.UseChosenScript = false;
  Form.IsNominal230 = false;
  Form.IsSeriesQ92 = false;
  struct TCase {
    QString listLine;
    QString log;  // the last line logged
    bool red;
    QStringList ran;
  };
  const TCase cases[] = {
      {"Q_64_57_02:../outside", "Недопустимое имя скрипта: ../outside", true, {}},
      {"Q_64_57_02:sub\\..\\..\\outside", "Недопустимое имя скрипта: sub\\..\\..\\outside", true, {}},
      {"Q_64_57_02:/tmp/outside", "Недопустимое имя скрипта: /tmp/outside", true, {}},
      {"Q_64_57_02:", "Недопустимое имя скрипта: ", true, {}},
      {"Q_64_57_02:a\tb", "Недопустимое имя скрипта: a\tb", true, {}},
      {"Q_64_230_02:other", "Файл  отсутствует.", false, {}},
      {"Q_64_57_02:missing", "Нет файла скрипта", false, {}},
      {"Q_64_57_02: spaced", "Скрипт закончился", false, {"amp:spaced"}},
  };
  for (const TCase& c : cases) {
    ran.clear();
    Form.LogsMemo->clear();
    WriteList({c.listLine});
    EXPECT_EQ(Form.RunOmicronScript(), !c.ran.isEmpty()) << c.listLine.toStdString();
    EXPECT_EQ(LogLines().constLast(), c.log);
    EXPECT_EQ(RedLines().size(), c.red ? 1 : 0) << c.listLine.toStdString();
    EXPECT_EQ(ran, c.ran);
  }
  QFile::remove(Home.File(QStringLiteral("Scripts/NamesScripts.csv")));
  Form.LogsMemo->clear();
  EXPECT_FALSE(Form.RunOmicronScript());
  EXPECT_TRUE(LogLines().isEmpty()) << "no list: false without a line";
}

// The samples shipped beside the program: every key of the list names a script, and each script runs
// to its end on the test set without a line the interpreter refuses or does not know.
TEST_F(OmicronScriptWalk, TheShippedSamplesRunToTheirEnd) {
  const QString shipped = QFileInfo(QStringLiteral(ZOV_PROGRAM)).path();
  QDir().mkpath(Home.File(QStringLiteral("Scripts")));
  for (const QFileInfo& file : QDir(shipped + QStringLiteral("/Scripts")).entryInfoList({"*.csv"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(file.filePath(), Home.File(QStringLiteral("Scripts/") + file.fileName())));
  zovtest::Prompts().SetOperator([](const zovtest::TPromptRecord&) { return TPromptAnswer::Ok; });
  Form.ConfigFileName = shipped + QStringLiteral("/Omicron/BenchConfigSample.csv");
  Form.UseChosenScript = false;
  Form.OmicronTestMask = QStringLiteral("11111111");
  struct TCase {
    bool q92, high, class05;
  };
  for (const TCase& c : {TCase{true, true, true}, TCase{true, false, true}, TCase{false, true, true},
                         TCase{false, true, false}, TCase{false, false, false}}) {
    Form.LogsMemo->clear();
    Form.IsSeriesQ92 = c.q92;
    Form.IsNominal230 = c.high;
    Form.IsClass05 = c.class05;
    EXPECT_TRUE(Form.RunOmicronVerification()) << LogLines().join(u'\n').toStdString();
    EXPECT_EQ(Form.OmicronSectionsRun, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (const QString& red : RedLines())
      EXPECT_FALSE(red.startsWith(QStringLiteral("Строка скрипта"))) << red.toStdString();
    EXPECT_EQ(Form.OmicronDevices.size(), 2u);
    EXPECT_FALSE(Form.MethodologyId.isEmpty());
  }
  zovtest::Prompts().Clear();
}

}  // namespace

}  // namespace omicronscriptwalktest
