// An OMICRON verification as the operator starts it on the bench form: the engine library named in
// the settings file's "CMEngine" section, three emulated meters standing on the simulated test set's
// outputs (their readings and pulses follow what it puts out, one meter off by 3 %), "Омикрон" chosen
// and the meters bound to it, the shipped bench configuration chosen with "...", the script chosen by
// the meters, every item ticked, "Режим поверки", "Старт". Then a second run with other meters and
// another configuration.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <algorithm>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

#include "bench/Omikron.h"
#include "bench/OmikronKit.h"
#include "OmicronProtocolKit.h"
#include "OmicronSamplesKit.h"
#include "bench/verification/VerificationDbKit.h"
#include "bench/verification/VerificationMetersKit.h"
#include "model/Schzovsc_ClockHook.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1251.h"
#include "shell/CmEngineSettings.h"
#include "shell/SettingsFile.h"
#include "support/CmcMeterCoupling.h"
#include "support/AutoAdvanceClock.h"
#include "support/DuringWait.h"
#include "support/WindowInput.h"
#include "bench/verification/TelemetryReturnKit.h"

namespace omicronstartendtoendtest {

namespace {

using namespace verificationtest;

const QStringList SectionCaptions{
    QStringLiteral("Проверка стартового тока"),           QStringLiteral("Проверка отсутствия самохода"),
    QStringLiteral("Проверка измерения тока"),            QStringLiteral("Проверка измерения напряжения"),
    QStringLiteral("Проверка измерения активной энергии"), QStringLiteral("Проверка измерения реактивной энергии")};

/// The lines of a Windows-1251 text file, any line end.
QStringList FileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeWin1251(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

/// The output commands that the "set(" lines among `lines` give in the test set's command language,
/// in their order: per phase "out:v(1:k):a(A);f(F);p(P);wav(sin)" (currents "out:i(1:k)..."), with
/// harmonics "out:v(1:k):wav(sumcorr,F0, 1,H,L,Q);a(A);f(F);p(P)" (currents ",1," without the blank),
/// the plain form's phases at 0, -120 and 120 degrees plus its shift, "out:aux:def(V)". Comments and
/// section headers are skipped. The numbers are the script's own texts: the samples write them as the
/// command language does.
QStringList OutputCommandsOf(const QStringList& lines) {
  QStringList commands;
  for (const QString& line : lines) {
    if (line.contains(u'#') || line.contains(QStringLiteral("test")) || !line.startsWith(QStringLiteral("set(")))
      continue;
    const QString body = line.mid(4, line.lastIndexOf(u')') - 4);
    const QString part = body.contains(u':') ? body.section(u':', 0, 0) : QString();
    QStringList v = body.section(u':', part.isEmpty() ? 0 : 1).split(u',');
    for (QString& value : v) value = value.trimmed();
    const bool current = part.startsWith(u'i');
    const bool harmonic = part.endsWith(QStringLiteral("_harm_f"));
    if (v.size() < (part.isEmpty() ? 4 : part == QStringLiteral("aux") ? 1 : harmonic ? 13 : 9)) continue;
    const QString output = current ? QStringLiteral("out:i(1:") : QStringLiteral("out:v(1:");
    if (part == QStringLiteral("aux")) {
      commands << QStringLiteral("out:aux:def(") + v[0] + u')';
    } else if (part == QStringLiteral("u") || part == QStringLiteral("i")) {
      for (int k = 0; k < 3; ++k)
        commands << output + QString::number(k + 1) + QStringLiteral("):a(") + v[k] + QStringLiteral(");f(") +
                        v[k + 6] + QStringLiteral(");p(") + v[k + 3] + QStringLiteral(");wav(sin)");
    } else if (harmonic) {
      const QString wave = QStringLiteral("):wav(sumcorr,") + v[9] + (current ? QStringLiteral(",1,") : QStringLiteral(", 1,")) +
                           v[10] + u',' + v[11] + u',' + v[12] + u')';
      for (int k = 0; k < 3; ++k)
        commands << output + QString::number(k + 1) + wave + QStringLiteral(";a(") + v[k] + QStringLiteral(");f(") +
                        v[k + 6] + QStringLiteral(");p(") + v[k + 3] + u')';
    } else if (part.isEmpty()) {
      const double angles[3] = {0, -120, 120};
      for (int k = 0; k < 3 && k < v[3].toDouble(); ++k) {
        const QString phase = QString::number(k + 1);
        commands << QStringLiteral("out:v(1:") + phase + QStringLiteral("):a(") + v[0] + QStringLiteral(");f(50);p(") +
                        QString::number(angles[k]) + QStringLiteral(");wav(sin)");
        commands << QStringLiteral("out:i(1:") + phase + QStringLiteral("):a(") + v[1] + QStringLiteral(");f(50);p(") +
                        QString::number(angles[k] + v[2].toDouble()) + QStringLiteral(");wav(sin)");
      }
    }
  }
  return commands;
}

/// The commands of the test set that put out a voltage, a current or the auxiliary voltage.
QStringList OutputCommands(const QStringList& sent) {
  static const QRegularExpression output(QStringLiteral("^out:(v\\(|i\\(|aux:def\\()"));
  return sent.filter(output);
}

class OmicronStartEndToEnd : public TVerificationMeters {
 protected:
  explicit OmicronStartEndToEnd(const QString& library = omikrontest::SimulatorPath)
      : Library(library), Sim(library), previousLibrary_(cmengine::LibraryPath()) {}
  ~OmicronStartEndToEnd() override {
    if (TCUManage* bench = Form.ActiveBench()) bench->BoundMeters.clear();
    cmengine::SetLibraryPath(previousLibrary_);
  }
  void SetUp() override {
    TVerificationMeters::SetUp();
    ASSERT_TRUE(Sim.Usable());
    Sim("reset");
    Sim("clock manual");
    // The engine library as the program takes it at its start: from the settings file.
    QFile ini(TSettingsFile::DefaultPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(EncodeWin1251(QStringLiteral("[CMEngine]\r\nLibrary=") + Library + QStringLiteral("\r\n")));
    ini.close();
    cmengine::SetLibraryPath(QString());
    CmEngineSettingsSection().Read(TSettingsFile::Load(TSettingsFile::DefaultPath()));
    ASSERT_EQ(cmengine::LibraryPath(), Library);
    ASSERT_TRUE(omicrontest::InstallOmicronSamples(ProgramFolder()));
    // The operator acknowledges every message and declines every question; what was asked is kept.
    zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) { return Operate(box); });
    RegisterSetTimeInPoverka([] {});
    // The runs' time passes by being waited for, while no meter answer is on its way (a meter that
    // stays silent lets its wait run out); the simulated test set's clock follows it.
    RunClock.Quiet = [this] {
      return line_ == nullptr || !TDrvZOVSCTestAccess::AwaitsLine(*line_) ||
             (Pty.Quiet() && zovtest::PortSettled(line_->ComDriver(), RunClock));
    };
    RunClock.OnMove = [this](std::int64_t ns) { Sim("advance " + std::to_string(double(ns) / 1e9)); };
  }
  void TearDown() override {
    RegisterSetTimeInPoverka({});
    zovtest::Prompts().Clear();
    TVerificationMeters::TearDown();
  }

  /// How the operator answers a box.
  std::optional<TPromptAnswer> Operate(const zovtest::TPromptRecord& box) {
    if (box.kind != zovtest::TPromptKind::Box) return std::nullopt;
    // The script asks for the meters' reactive pulse outputs before the reactive energy test.
    if (box.text.contains(QStringLiteral("реактивные импульсные выходы"))) {
      for (std::size_t i = 0; i < errors_.size(); ++i)
        Coupling->Place(std::uint8_t(i + 1), int(i + 1), MeterConstant, errors_[i], true);
      return TPromptAnswer::Ok;
    }
    if (box.buttons == TPromptButtons::Ok) return TPromptAnswer::Ok;
    Questions << box.text;
    return QuestionAnswer;
  }

  /// Three meters of these identities on the meter line, placed on the test set's outputs with these
  /// errors (%), "Омикрон" chosen and the meters taken into the bench's list as the operator does.
  void MetersOnTheTestSet(const std::vector<std::vector<std::uint8_t>>& identities, const std::vector<double>& errors) {
    if (!Coupling) {
      ASSERT_NO_FATAL_FAILURE(BindWith(identities));
      MarkParamsRead();
      line_ = &static_cast<TChannelZovSc*>(Channels.Channels.front().get())->Driver;
      Coupling = std::make_unique<zovemu::TCmcMeterCoupling>(Meters, [this](const std::string& line) { return Sim(line); });
    } else {
      for (std::size_t i = 0; i < identities.size(); ++i) SetIdentity(std::uint8_t(i + 1), identities[i]);
    }
    errors_ = errors;
    for (std::size_t i = 0; i < errors.size(); ++i)
      Coupling->Place(std::uint8_t(i + 1), int(i + 1), MeterConstant, errors[i]);
    ShowWith(3);
    ASSERT_NE(BenchAs<TOmikron>(Form.ActiveBench()), nullptr);
    while (Form.SrcList->count() > 0) {
      Form.SrcList->setCurrentRow(0);
      Form.IncludeBtn->click();
    }
    ASSERT_EQ(Form.DstList->count(), int(identities.size()));
  }

  /// The operator chooses the configuration with "...", ticks these items (every item when none are
  /// named), chooses "Режим поверки" and presses "Старт".
  void StartWith(const QString& configuration, const std::vector<int>& items = {}) {
    zovtest::Prompts().QueueFile(configuration);
    Form.ButtonConf->click();
    ASSERT_EQ(Form.EditConf->text(), QFileInfo(configuration).fileName());
    for (int k = 0; k < Form.TestCheckListBox->count(); ++k)
      Form.TestCheckListBox->item(k)->setCheckState(
          items.empty() || std::find(items.begin(), items.end(), k) != items.end() ? Qt::Checked : Qt::Unchecked);
    Form.PoverkaRadioButton->setChecked(true);
    // The clock test measures with a frequency counter on a line of its own: not this run's subject.
    Form.VerificationCalls.RunClockTest = [this](bool, int, int) {
      if (ClockMeasured.Limit != 0) Form.ClockTestResults.assign(std::size_t(Form.DstList->count()), ClockMeasured);
      return true;
    };
    Form.VerificationCalls.CloseFrequencyCounter = [] {};
    Questions.clear();
    Sim("record-clear");
    TClockScope scope(RunClock);
    if (ThroughWindow) {
      Form.PageControl->setCurrentWidget(Form.SetupSheet);
      zovtest::ClickThroughWindow(*Form.StartButton);
    } else {
      Form.StartButton->click();
    }
  }

  /// The section captions the log shows, in order.
  QStringList CaptionsLogged() const {
    QStringList found;
    for (const QString& line : LogLines())
      if (SectionCaptions.contains(line)) found << line;
    return found;
  }
  /// The script file's lines as shipped beside the program.
  QStringList ScriptLines(const QString& name) { return FileLines(Shipped + QStringLiteral("/Scripts/") + name); }

  const QString Shipped = omicrontest::ShippedFolder();
  const QString Library;
  omikrontest::TSimulatorControl Sim;
  std::unique_ptr<zovemu::TCmcMeterCoupling> Coupling;
  /// The texts of the questions of the last run.
  QStringList Questions;
  /// How the operator answers every question.
  TPromptAnswer QuestionAnswer = TPromptAnswer::No;
  /// "Старт" is clicked through the window system (the form shown before the meters are bound).
  bool ThroughWindow = false;
  /// What the stand-in clock test measures on every meter; it leaves the results alone while the
  /// limit is 0.
  TClockTestResult ClockMeasured;
  zovtest::TJumpClock RunClock{45366.6};
  /// The pulse constant (imp/kWh) the emulated meters' identity gives.
  static constexpr double MeterConstant = 10000;

 private:
  std::vector<double> errors_;
  QString previousLibrary_;
  TDrvZOVSC* line_ = nullptr;
};

/// Every record of these lists of meter `q` has passed (`passed`) or failed; and there is one.
template <class Record>
void ExpectAll(const TOmicronResultLists<Record>& lists, std::size_t q, bool passed, const char* what) {
  ASSERT_GT(lists.size(), q) << what;
  EXPECT_FALSE(lists[q].empty()) << what << ", meter " << q;
  for (const Record& record : lists[q]) EXPECT_EQ(record.Passed, passed) << what << ", meter " << q;
}

TEST_F(OmicronStartEndToEnd, StartRunsTheChosenScriptJudgesEachMeterAndSwitchesTheOutputsOffLast) {
  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet({Family1(), Family1(), Family1()}, {0, 3, 0}));
  ASSERT_NO_FATAL_FAILURE(StartWith(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv"))));

  const QStringList log = LogLines();
  const std::string all = log.join(u'\n').toStdString();
  // 230 V meters of class 1: the 230 V script of class 0.5 and worse.
  EXPECT_TRUE(log.contains(QStringLiteral("Подгружаем файл Q64_230_05.csv"))) << all;
  EXPECT_EQ(CaptionsLogged(), SectionCaptions) << all;
  EXPECT_TRUE(log.contains(QStringLiteral("Скрипт закончился"))) << all;
  EXPECT_TRUE(log.contains(QStringLiteral("Конец поверки"))) << all;
  EXPECT_FALSE(log.filter(QStringLiteral("Тест не пройден")).isEmpty()) << all;
  EXPECT_FALSE(log.filter(QRegularExpression(QStringLiteral("Тест пройден"))).isEmpty()) << all;
  EXPECT_TRUE(Form.ScriptFileName.isEmpty()) << "the automatic choice is not kept for the next run";

  // The test set got the outputs the script sets, in the script's order, after the engine's own
  // set-up line.
  const QStringList sent = omikrontest::SentCommands(Sim);
  const QStringList expected =
      OutputCommandsOf({QStringLiteral("set(100, 1, 0, 3)")}) + OutputCommandsOf(ScriptLines(QStringLiteral("Q64_230_05.csv")));
  EXPECT_EQ(OutputCommands(sent).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  // The outputs go off last, just before the test set is let go.
  const QStringList calls = Sim.Record();
  const qsizetype unlock = calls.indexOf(QRegularExpression(QStringLiteral("CMDevUnlock\\(.*")));
  ASSERT_GT(unlock, 0) << calls.join(u'\n').toStdString();
  EXPECT_TRUE(calls[unlock - 1].contains(QStringLiteral(",out:off,"))) << calls[unlock - 1].toStdString();
  EXPECT_EQ(sent.last(), QStringLiteral("out:off"));

  // The meter off by 3 % fails each measurement and energy check; the exact ones pass; all of them
  // start and do not creep.
  for (std::size_t q = 0; q < 3; ++q) {
    SCOPED_TRACE(q);
    const bool exact = q != 1;
    ExpectAll(Form.AmperageResults, q, exact, "current");
    ExpectAll(Form.VoltageResults, q, exact, "voltage");
    ExpectAll(Form.FullPowerResults, q, exact, "apparent power");
    ExpectAll(Form.ActivePowerResults, q, exact, "active energy");
    ExpectAll(Form.ReactivePowerResults, q, exact, "reactive energy");
    ExpectAll(Form.FreqResults, q, true, "frequency");
    ExpectAll(Form.StartAmparageResults, q, true, "starting current");
    ExpectAll(Form.SamohodResults, q, true, "no creep");
  }
}

// The way back to telemetry mode at the end of the run (TelemetryReturnKit.h) on the test set: the
// start current's section, then the closing phase and the test set's own end, each of which takes
// the meters back.
TEST_F(OmicronStartEndToEnd, EveryMeterIsTakenBackToTelemetryWhateverFailedBeforeIt) {
  Form.resize(Form.DesignedSize());
  Form.show();
  ThroughWindow = true;
  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet({Family1(), Family1(), Family1()}, {0, 0, 0}));
  for (const telemetryreturntest::TTelemetryCase& c : telemetryreturntest::TelemetryCases) {
    SCOPED_TRACE(c.name);
    telemetryreturntest::Arm(Meters, Progress, c);
    const std::size_t shown = zovtest::Prompts().Records().size();
    ASSERT_NO_FATAL_FAILURE(StartWith(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv")), {0}));
    const std::string all = LogLines().join(u'\n').toStdString();
    ASSERT_EQ(CaptionsLogged(), QStringList{SectionCaptions[0]}) << all;
    ASSERT_TRUE(LogHas(QStringLiteral("Конец поверки"))) << all;
    telemetryreturntest::ExpectEveryMeterTried(Meters, RedLines(), gainphasetest::MeterCom, c,
                                               telemetryreturntest::WarningsSince(shown));
  }
}

// The test set refuses to switch its outputs off at the end of the run. The run's log says so in red
// with the engine's reply, and the box that comes once the run has ended (its log closed, the test
// set let go) tells it, after the reason of a stop when the run stopped.
TEST_F(OmicronStartEndToEnd, ARefusedOutputsOffIsToldInTheBoxAfterTheRun) {
  const QString refused = QStringLiteral("Ошибка при выключении выходов установки: error: failing on purpose");
  const QString stop = QStringLiteral("Не удалось установит режим поверки на счетчиках.");
  const QString meterLeft = QStringLiteral("Счетчик 1 на канале %1 остался в режиме поверки: не удалось установить "
                                           "режим телеметрии: Нет ответа от счетчика в течение времени ожидания "
                                           "ответа! (1000 мсек)")
                                .arg(gainphasetest::MeterCom);
  const struct {
    const char* name;
    /// Meter 2 refuses verification mode, which stops the run.
    bool stopAtVerificationMode;
    /// Meter 1 does not answer its way back to telemetry mode.
    bool firstSilentAtEnd;
    QString box;
  } cases[] = {
      {"a run to its end", false, false, refused},
      {"a run stopped at the meters' verification mode", true, false, stop + QStringLiteral("\n\n") + refused},
      // Each in the order it happened: the stop, the meter its end could not take back, the outputs.
      {"a stopped run that leaves meter 1 in verification mode", true, true,
       stop + QStringLiteral("\n\n") + meterLeft + QStringLiteral("\n\n") + refused},
  };
  Form.resize(Form.DesignedSize());
  Form.show();
  ThroughWindow = true;
  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet({Family1(), Family1(), Family1()}, {0, 0, 0}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    using namespace telemetryreturntest;
    if (c.stopAtVerificationMode)
      Meters.AddRule(TEmuMatch::Op(ClassParams, ModeParameter, WriteOperation).At(2).Prefix({2, 1}),
                     {TEmuReply::Answer(2)}, true);
    if (c.firstSilentAtEnd) Meters.AddRule(ModeWrite(1, true), {TEmuReply::Silence()}, true);
    QStringList warnings;
    bool logOpenAtBox = false;
    std::string heldAtBox;
    zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.kind == zovtest::TPromptKind::Box && box.caption == QStringLiteral("Предупреждение!")) {
        warnings << box.text;
        logOpenAtBox = logOpenAtBox || Form.RunLogFile != nullptr;
        heldAtBox = Sim("held?");
      }
      return Operate(box);
    });
    Sim("fail out:off");
    ASSERT_NO_FATAL_FAILURE(StartWith(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv")), {0}));
    Sim("fail");
    const std::string all = LogLines().join(u'\n').toStdString();
    EXPECT_EQ(LogHas(QStringLiteral("Конец поверки")), !c.stopAtVerificationMode) << all;
    EXPECT_EQ(RedLines().filter(refused).size(), 1) << all;
    EXPECT_TRUE(LogLines().last().endsWith(refused)) << all;
    EXPECT_EQ(warnings.join(QStringLiteral(" | ")).toStdString(), c.box.toStdString());
    EXPECT_FALSE(logOpenAtBox) << "the box came while the run's log was open";
    EXPECT_EQ(heldAtBox, "handles 0 lock 0") << "the box came before the test set was let go";
  }
  zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) { return Operate(box); });
}

// After a run of 230 V meters with the shipped configuration, the operator puts 57.7 V meters on the
// bench and chooses another configuration (other devices, stand, accreditation, database and user;
// no company, no password), the lab's 57.7 V script carrying another methodology. The second run
// takes the 57.7 V script by itself, and what it shows before the report is this run's alone.
TEST_F(OmicronStartEndToEnd, ASecondRunWithOtherMetersAndConfigurationShowsNothingOfTheFirst) {
  const QString secondConfiguration = Home.File(QStringLiteral("Стенд 2.csv"));
  {
    QFile file(secondConfiguration);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeWin1251(QStringLiteral("Device name:CMC 430\r\ndeviceFactoryNumber:KC111\r\n"
                                            "devicePoverkaDateFrom:01.02.2026\r\ndevicePoverkaDateTo:31.01.2027\r\n"
                                            "IdStend:7\r\nUniqueAccreditationRecordNumber:RA.RU.777777\r\n"
                                            "BaseName:second\r\nUserName:checker\r\n")));
  }
  {
    QStringList lines = ScriptLines(QStringLiteral("Q64_57_02.csv"));
    ASSERT_EQ(lines.indexOf(QStringLiteral("idMetodology(1)")), 2);
    lines[2] = QStringLiteral("idMetodology(2)");
    const qsizetype procedure = lines.indexOf(QRegularExpression(QStringLiteral("^verificationProcedure\\(.*")));
    ASSERT_GE(procedure, 0);
    lines[procedure] = QStringLiteral("verificationProcedure(МП 002-2026 Вторая методика)");
    QFile file(Home.File(QStringLiteral("Scripts/Q64_57_02.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeWin1251(lines.join(QStringLiteral("\r\n"))));
  }
  Form.WriteReportToDataBaseCheckBox->setChecked(true);

  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet({Family1(), Family1(), Family1()}, {0, 0, 0}));
  ASSERT_NO_FATAL_FAILURE(StartWith(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv"))));
  ASSERT_EQ(Questions.size(), 1) << LogLines().join(u'\n').toStdString();
  const QString first = Questions[0];
  ASSERT_FALSE(Form.Password.isEmpty());
  const QString firstPassword = Form.Password;

  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet({Family2(false, false), Family2(false, false), Family2(false, false)}, {0, 0, 0}));
  ASSERT_NO_FATAL_FAILURE(StartWith(secondConfiguration));

  const QStringList log = LogLines();
  const std::string all = log.join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Подгружаем файл Q64_57_02.csv"))) << all;
  EXPECT_TRUE(log.contains(QStringLiteral("Скрипт закончился"))) << all;
  const QStringList expected = OutputCommandsOf({QStringLiteral("set(100, 1, 0, 3)")}) +
                               OutputCommandsOf(FileLines(Home.File(QStringLiteral("Scripts/Q64_57_02.csv"))));
  EXPECT_EQ(OutputCommands(omikrontest::SentCommands(Sim)).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  ASSERT_EQ(Questions.size(), 1) << all;
  const QString second = Questions[0];
  const struct {
    QString label, first, second;
  } shown[] = {
      {QStringLiteral("ИМЯ БАЗЫ ДАННЫХ: "), QStringLiteral("verification"), QStringLiteral("second")},
      {QStringLiteral("ИМЯ ПОЛЬЗОВАТЕЛЯ: "), QStringLiteral("operator"), QStringLiteral("checker")},
      {QStringLiteral("НОМЕР АККРЕДИТАЦИИ ОРГАНИЗАЦИИ: "), QStringLiteral("RA.RU.000000"), QStringLiteral("RA.RU.777777")},
      {QStringLiteral("НОМЕР МЕТОДОЛОГИИ: "), QStringLiteral("1"), QStringLiteral("2")},
      {QStringLiteral("НОМЕР СТЕНДА: "), QStringLiteral("1"), QStringLiteral("7")},
      {QStringLiteral("ПРОЦЕДУРА ПОВЕРКИ: "), QStringLiteral("МП 001-2025"), QStringLiteral("МП 002-2026 Вторая методика")},
  };
  for (const auto& s : shown) {
    SCOPED_TRACE(s.label.toStdString());
    EXPECT_TRUE(first.contains(s.label + s.first)) << first.toStdString();
    EXPECT_TRUE(second.contains(s.label + s.second)) << second.toStdString();
    EXPECT_FALSE(second.contains(s.label + s.first)) << second.toStdString();
  }
  EXPECT_TRUE(second.contains(QStringLiteral("ИМЯ ОРГАНИЗАЦИИ ПОВЕРИТЕЛЯ: \r\n"))) << second.toStdString();
  EXPECT_TRUE(Form.Password.isEmpty()) << "the first file's password would reach this run's report";
  ASSERT_EQ(Form.OmicronDevices.size(), 1u);
  EXPECT_EQ(Form.OmicronDevices[0].deviceName, QStringLiteral("CMC 430"));
  for (const QString& earlier : {QStringLiteral("JA000"), QStringLiteral("JB000"), firstPassword})
    EXPECT_TRUE(log.filter(earlier).isEmpty()) << earlier.toStdString();
}

// The same three-meter run with "Записывать протоколы в базу данных" ticked and the check of the
// report's data answered Yes: each meter's protocol lands in the day's folder under its factory
// number with its own verdict, and the SQLite base gets each meter's three linked rows, whose file
// is that protocol byte for byte.
TEST_F(OmicronStartEndToEnd, ReportsGoToTheProtocolFolderAndTheDatabaseWithEachMetersVerdict) {
  TOmicronReportSettings settings = DefaultOmicronReportSettings();
  settings.ProtocolFolder = Home.File(QStringLiteral("protocols"));
  settings.DbFolder = Home.File(QStringLiteral("db"));
  settings.DbDriver = QStringLiteral("QSQLITE");
  SetOmicronReportSettings(settings);
  struct TRestore {
    ~TRestore() { ResetOmicronReportSettings(); }
  } restore;
  ASSERT_TRUE(zovtest::InstallProtocolTemplates(ProgramFolder()));
  Form.WriteReportToDataBaseCheckBox->setChecked(true);
  QuestionAnswer = TPromptAnswer::Yes;
  // Every meter's clock keeps its daily rate: only the meter off by 3 % fails.
  ClockMeasured = {1, 0.5, 0.2};

  const QStringList numbers{QStringLiteral("5600001231"), QStringLiteral("5600001232"), QStringLiteral("5600001233")};
  std::vector<std::vector<std::uint8_t>> identities;
  for (const QString& number : numbers) identities.push_back(Identity(1, 0, number));
  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet(identities, {0, 3, 0}));
  ASSERT_NO_FATAL_FAILURE(StartWith(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv"))));
  const std::string all = LogLines().join(u'\n').toStdString();
  ASSERT_EQ(Questions.size(), 1) << all;
  ASSERT_TRUE(Questions[0].contains(QStringLiteral("ИМЯ БАЗЫ ДАННЫХ: verification"))) << Questions[0].toStdString();

  const QString day = QDate(1899, 12, 30).addDays(qint64(RunClock.Now())).toString(QStringLiteral("dd_MM_yy"));
  const QString dayFolder = settings.ProtocolFolder + u'/' + day;
  EXPECT_EQ(QDir(settings.ProtocolFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{day});
  EXPECT_EQ(QDir(dayFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{numbers[0] + ".xlsx", numbers[1] + ".xlsx", numbers[2] + ".xlsx"}));

  using omicronprotocoltest::Fails;
  const QString database = settings.DbFolder + QStringLiteral("/verification.sqlite");
  QString error;
  const QJsonArray files = verificationdbtest::Sqlite3Rows(
      database, QStringLiteral("SELECT id, name, hex(file) AS file FROM files ORDER BY id"), &error);
  const QJsonArray factory = verificationdbtest::Sqlite3Rows(
      database, QStringLiteral("SELECT sn, mesto, result, file_id FROM factory_tests_result ORDER BY id"), &error);
  const QJsonArray verify = verificationdbtest::Sqlite3Rows(
      database, QStringLiteral("SELECT sn, mesto, result, file_id FROM verify_result ORDER BY id"), &error);
  ASSERT_EQ(files.size(), 3) << error.toStdString() << all;
  ASSERT_EQ(factory.size(), 3) << error.toStdString();
  ASSERT_EQ(verify.size(), 3) << error.toStdString();

  for (int q = 0; q < 3; ++q) {
    SCOPED_TRACE(q);
    const bool passed = q != 1;
    const QString path = dayFolder + u'/' + numbers[q] + QStringLiteral(".xlsx");
    omicronprotocoltest::TSheetCells cells;
    ASSERT_TRUE(cells.Read(path)) << cells.Error().toStdString();
    const QStringList texts = cells.Texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("#.Result"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.contains(QStringLiteral("НЕ ГОДЕН")), !passed) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.contains(QStringLiteral("ГОДЕН")), passed) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(numbers[q])) << texts.join(u'|').toStdString();
    // A failed result cell is red; a passed one white.
    const std::optional<TSheetCell> failed = cells.Find(Fails);
    EXPECT_EQ(failed.has_value(), !passed);
    if (failed) {
      EXPECT_EQ(cells.Fill(*failed), omicronprotocoltest::Red);
    } else {
      const std::optional<TSheetCell> conforms = cells.Find(omicronprotocoltest::Conforms);
      ASSERT_TRUE(conforms.has_value()) << texts.join(u'|').toStdString();
      EXPECT_EQ(cells.Fill(*conforms), omicronprotocoltest::White);
    }

    const QJsonObject file = files[q].toObject();
    const QJsonObject f = factory[q].toObject();
    const QJsonObject v = verify[q].toObject();
    EXPECT_EQ(file["name"].toString(), numbers[q] + QStringLiteral(".xlsx"));
    EXPECT_EQ(file["file"].toString(), QString::fromLatin1(verificationdbtest::FileBytes(path).toHex().toUpper()));
    for (const QJsonObject& row : {f, v}) {
      EXPECT_EQ(row["sn"].toString(), numbers[q]);
      EXPECT_EQ(row["mesto"].toInt(), q + 1);
      EXPECT_EQ(row["result"].toInt(), passed ? 1 : 0);
    }
    EXPECT_EQ(v["file_id"].toInt(), file["id"].toInt());
  }
  EXPECT_EQ(verificationdbtest::PythonTables(database)["foreign_key_faults"].toInt(), 0);
}

// A meter is fit only when its protocol holds a result: a run that measured nothing (only the
// defaults ticked, or only a section the script does not have) writes "НЕ ГОДЕН", says so in red for
// each meter and sends the database nothing; a run of one section that measured stays "ГОДЕН" and is
// reported.
TEST_F(OmicronStartEndToEnd, ARunThatMeasuredNothingPassesNoMeterAndReportsNothing) {
  ASSERT_TRUE(zovtest::InstallProtocolTemplates(ProgramFolder()));
  struct TRestore {
    ~TRestore() { ResetOmicronReportSettings(); }
  } restore;
  // The script of these meters without its voltage section.
  {
    const QStringList lines = ScriptLines(QStringLiteral("Q64_230_05.csv"));
    const qsizetype from = lines.indexOf(QStringLiteral("test(VoltageMeasurementError)"));
    const qsizetype to = lines.indexOf(QStringLiteral("test(PowerMeasurementError:0)"));
    ASSERT_TRUE(from > 0 && to > from);
    QFile file(Home.File(QStringLiteral("Scripts/Q64_230_05.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeWin1251((lines.mid(0, from) + lines.mid(to)).join(QStringLiteral("\r\n"))));
  }
  const struct {
    const char* name;
    std::vector<int> items;
    bool measured;
  } cases[] = {
      {"the defaults only", {7}, false},
      {"a section the script lacks", {3}, false},
      {"one section that measured", {2}, true},
  };
  const QStringList numbers{QStringLiteral("5600001241"), QStringLiteral("5600001242"), QStringLiteral("5600001243")};
  std::vector<std::vector<std::uint8_t>> identities;
  for (const QString& number : numbers) identities.push_back(Identity(1, 0, number));
  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet(identities, {0, 0, 0}));
  Form.WriteReportToDataBaseCheckBox->setChecked(true);
  QuestionAnswer = TPromptAnswer::Yes;
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOmicronReportSettings settings = DefaultOmicronReportSettings();
    settings.ProtocolFolder = Home.File(QStringLiteral("protocols%1").arg(run));
    settings.DbFolder = Home.File(QStringLiteral("db%1").arg(run));
    settings.DbDriver = QStringLiteral("QSQLITE");
    SetOmicronReportSettings(settings);
    ++run;
    ASSERT_NO_FATAL_FAILURE(StartWith(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv")), c.items));
    const std::string all = LogLines().join(u'\n').toStdString();
    EXPECT_TRUE(LogHas(QStringLiteral("Конец поверки"))) << all;

    const QString day = QDate(1899, 12, 30).addDays(qint64(RunClock.Now())).toString(QStringLiteral("dd_MM_yy"));
    const QStringList red = RedLines();
    for (int q = 0; q < 3; ++q) {
      SCOPED_TRACE(q);
      omicronprotocoltest::TSheetCells cells;
      ASSERT_TRUE(cells.Read(settings.ProtocolFolder + u'/' + day + u'/' + numbers[q] + QStringLiteral(".xlsx")))
          << cells.Error().toStdString() << all;
      const QStringList texts = cells.Texts();
      EXPECT_EQ(texts.contains(QStringLiteral("ГОДЕН")), c.measured) << texts.join(u'|').toStdString();
      EXPECT_EQ(texts.contains(QStringLiteral("НЕ ГОДЕН")), !c.measured) << texts.join(u'|').toStdString();
      EXPECT_EQ(red.filter(QStringLiteral("Ни одна проверка не выполнена: ") + Form.MeterCaptions[std::size_t(q)])
                    .size(),
                c.measured ? 0 : 1)
          << all;
    }
    QString error;
    const QJsonArray verify = verificationdbtest::Sqlite3Rows(
        settings.DbFolder + QStringLiteral("/verification.sqlite"),
        QStringLiteral("SELECT sn, result FROM verify_result ORDER BY id"), &error);
    ASSERT_EQ(verify.size(), c.measured ? 3 : 0) << error.toStdString() << all;
    for (int q = 0; q < verify.size(); ++q) {
      EXPECT_EQ(verify[q].toObject()["sn"].toString(), numbers[q]);
      EXPECT_EQ(verify[q].toObject()["result"].toInt(), 1);
    }
  }
}

// The misbehaving engine raises from CMExec on the call after a command the table names; or the
// operator presses "Отмена" at a moment of the run. Whatever the way out, the run ends the same way:
// the meters it had switched into verification mode are back in telemetry mode, then the outputs go
// off and the test set is let go, then the run's log closes, all before the box of a fault is shown;
// a fault or a cancel is in red in the run's log, the progress window is closed, and the next
// "Старт" runs to its end.
class OmicronStartWithFaultingEngine : public OmicronStartEndToEnd {
 protected:
  OmicronStartWithFaultingEngine() : OmicronStartEndToEnd(omikrontest::FaultySimulatorPath) {}

  /// The lines of the newest run log.
  QStringList LastRunLog() const {
    QStringList logs;
    QDirIterator it(ProgramPath(QStringLiteral("Поверка")), {QStringLiteral("Поверка*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) logs << it.next();
    if (logs.isEmpty()) return {};
    std::sort(logs.begin(), logs.end(), [](const QString& a, const QString& b) {
      return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    QFile file(logs.last());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")));
    lines.removeAll(QString());
    return lines;
  }
  /// The pulse-output mode each emulated meter is in: 1 verification, 0 telemetry.
  std::vector<int> MeterModes() const {
    constexpr std::uint8_t ModeParameter = 28;
    std::vector<int> modes;
    for (std::uint8_t address = 1; address <= 3; ++address)
      modes.push_back(Meters.Meter(address)->setup.params.at(ModeParameter).at(0) & 1);
    return modes;
  }
};

TEST_F(OmicronStartWithFaultingEngine, EveryWayOutLeavesTheOutputsOffAndTheTestSetReleased) {
  struct TCase {
    const char* where;
    /// The engine raises on the call after the `occurrence`-th command `after`; without it, the
    /// operator presses "Отмена" (or the application is asked to quit, `quit`) right after the log
    /// line `cancelAt`.
    const char* after;
    int occurrence;
    const char* cancelAt;
    bool quit;
    /// The run had switched the meters into verification mode.
    bool pastVerificationMode;
  };
  const TCase cases[] = {
      {"the bench preparation's outputs", "out:on", 1, nullptr, false, false},
      {"the script's first outputs", "out:on", 2, nullptr, false, true},
      {"the pulse counters of the script", "inp:count:on", 1, nullptr, false, true},
      {"a status query inside the preparation's sleep", "sys:status?", 40, nullptr, false, false},
      {"\"Отмена\" in the preparation's pause", nullptr, 0, "Ждем 10000 мc.", false, false},
      {"\"Отмена\" in a pause of the script", nullptr, 0, "Ждем 2000 мc.", false, true},
      {"\"Отмена\" in the pulse count", nullptr, 0, "inp:count:on", false, true},
      // Not a cancel: the run's pause ends early for no reason of its own and says so.
      {"a quit of the application in the preparation's pause", nullptr, 0, "Ждем 10000 мc.", true, false},
  };
  ASSERT_NO_FATAL_FAILURE(MetersOnTheTestSet({Family1(), Family1(), Family1()}, {0, 0, 0}));
  const QString configuration = ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv"));
  QString armed;
  bool quit = false;
  QStringList hooked;
  for (const TCase& c : cases) {
    const QString at = QString::fromUtf8(c.cancelAt);
    if (c.cancelAt == nullptr || hooked.contains(at)) continue;
    hooked << at;
    OnLogLine(at, [this, &armed, &quit, at](const QString&) {
      if (armed != at) return;
      armed.clear();
      if (quit)
        zovtest::QuitDuringWait();
      else
        zovtest::DuringWait([this] { Progress.PressCancel(); });
    });
  }
  const QString outputsOff = QStringLiteral("Выключение выходов установки: out:off");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.where);
    const bool fault = c.after != nullptr;
    if (fault) Sim("raise-after " + std::string(c.after) + " " + std::to_string(c.occurrence));
    armed = fault ? QString() : QString::fromUtf8(c.cancelAt);
    quit = c.quit;
    std::string outputsAtBox;
    std::string heldAtBox;
    zovtest::Prompts().Clear();
    zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.kind != zovtest::TPromptKind::Box) return std::nullopt;
      if (outputsAtBox.empty() && Sim.Record().contains(QStringLiteral("CMExec raised"))) {
        outputsAtBox = Sim("outputs?");
        heldAtBox = Sim("held?");
      }
      return Operate(box);
    });
    ASSERT_NO_FATAL_FAILURE(StartWith(configuration));
    if (c.quit) zovtest::ClearQuit();
    const std::string all = LogLines().join(u'\n').toStdString();
    const QStringList calls = Sim.Record();
    if (fault) {
      ASSERT_TRUE(calls.contains(QStringLiteral("CMExec raised"))) << calls.join(u'\n').toStdString();
      // Off and let go before the first box after the fault waited, and so after the run.
      EXPECT_EQ(outputsAtBox.substr(0, 4), "off ") << outputsAtBox;
      EXPECT_EQ(heldAtBox, "handles 0 lock 0");
      EXPECT_TRUE(LogHas(QStringLiteral("CMC engine fault on purpose"))) << all;
      const std::vector<zovtest::TPromptRecord> boxes = zovtest::Prompts().Boxes();
      EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                              [](const zovtest::TPromptRecord& box) {
                                return box.text.contains(QStringLiteral("CMC engine fault on purpose"));
                              }),
                1);
    } else {
      EXPECT_TRUE(armed.isEmpty()) << "the run never came to " << c.cancelAt;
      EXPECT_FALSE(calls.contains(QStringLiteral("CMExec raised")));
      EXPECT_TRUE(RedLines().contains(c.quit ? QStringLiteral("Ожидание прервано без отмены и без ответа")
                                             : QStringLiteral("Операция отменена пользователем!")))
          << all;
      EXPECT_FALSE(LogHas(QStringLiteral("Скрипт закончился"))) << all;
    }
    EXPECT_EQ(Sim("outputs?").substr(0, 4), "off ");
    EXPECT_EQ(Sim("held?"), "handles 0 lock 0");
    EXPECT_FALSE(Progress.Visible());
    EXPECT_EQ(Form.BenchRun, nullptr);

    // The run's log ends with its end: the meters back in telemetry mode, then the outputs off.
    const QStringList file = LastRunLog();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.last().endsWith(outputsOff)) << file.join(u'\n').toStdString();
    if (c.pastVerificationMode) {
      EXPECT_EQ(MeterModes(), (std::vector<int>{0, 0, 0}));
      ASSERT_GE(file.size(), 3);
      EXPECT_TRUE(file[file.size() - 3].endsWith(QStringLiteral("Снятие режима поверки на счетчиках...")))
          << file.join(u'\n').toStdString();
      EXPECT_TRUE(file[file.size() - 2].endsWith(QStringLiteral("На счетчиках установлен режим телеметрии")))
          << file.join(u'\n').toStdString();
    } else {
      EXPECT_TRUE(file.filter(QStringLiteral("Снятие режима поверки")).isEmpty()) << file.join(u'\n').toStdString();
      EXPECT_TRUE(file.filter(QStringLiteral("Установка режима поверки счетчиков")).isEmpty())
          << file.join(u'\n').toStdString();
    }
  }
  // The next run, the engine behaving, reaches its end.
  zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) { return Operate(box); });
  ASSERT_NO_FATAL_FAILURE(StartWith(configuration));
  EXPECT_TRUE(LogHas(QStringLiteral("Конец поверки"))) << LogLines().join(u'\n').toStdString();
  EXPECT_EQ(Sim("held?"), "handles 0 lock 0");
}

}  // namespace

}  // namespace omicronstartendtoendtest
