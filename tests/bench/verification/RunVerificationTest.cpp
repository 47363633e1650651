// The verification run on the bench form over the ЦУ6804М emulator and emulated meters: the order
// of its phases and of the test loop for the masks that decide it, where it stops, its log file
// closed on every way out, the run state made anew, and the bench reset sequence with its retry.
// The test procedures and protocol writers the run calls are replaced by doubles that write a
// "test: ..." line into the log, so that the log shows them in the run's order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <optional>

#include "VerificationMetersKit.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "model/CUManage.h"
#include "model/Schzovsc_ClockHook.h"
#include "platform/ProgramFolder.h"

namespace runverificationtest {

namespace {

using verificationtest::Family1;

const QString ModeStep = QStringLiteral("Установка режима поверки счетчиков...");
const QString Reset = QStringLiteral("Сброс установки...");
const QString Nominal = QStringLiteral("Установка напряжения и тока...");
const QString Clock14 = QStringLiteral("Поверка часов реального времени счетчика...");
const QString Defaults = QStringLiteral("Установка параметров счетчика по-умолчанию...");
const QString Gsm = QStringLiteral("Ожидаем 30 сек для включение модуля GSM...");
const QString DefaultsDone = QStringLiteral("Установка параметров счетчика по-умолчанию завершена");
const QString Telemetry = QStringLiteral("Снятие режима поверки на счетчиках...");
const QString Done = QStringLiteral("Процедура поверки завершена");
const QString End = QStringLiteral("Конец поверки");

std::uint32_t Bits(std::initializer_list<int> kinds) {
  std::uint32_t mask = 0;
  for (int k : kinds) mask |= 1u << k;
  return mask;
}

class VerificationRun : public verificationtest::TVerificationMeters {
 protected:
  void SetUp() override {
    TVerificationMeters::SetUp();
    RegisterSetTimeInPoverka([this] { timeSetFor_.push_back(Channels.CurrentMeter); });
    AcknowledgeWarnings();
    Form.VerificationCalls.RunTestCU6804 = [this](int kind) {
      Form.AddLog(QStringLiteral("test: 6804 %1").arg(kind), false, TCntTestNSetupForm::clWindowText);
      return kind != FailAt;
    };
    Form.VerificationCalls.RunCU7009Test = [this](int kind) {
      Form.AddLog(QStringLiteral("test: 7009 %1").arg(kind), false, TCntTestNSetupForm::clWindowText);
      return true;
    };
    Form.VerificationCalls.RunClockTest = [this](bool omicron, int a, int b) {
      Form.AddLog(QStringLiteral("test: clock %1 %2 %3").arg(omicron).arg(a).arg(b), false,
                  TCntTestNSetupForm::clWindowText);
      return true;
    };
    Form.VerificationCalls.WriteVerificationProtocol = [this](const QString& path,
                                                              const std::array<TSchZovSc*, 3>& meters) {
      Protocols.push_back({path, meters});
      Form.AddLog(QStringLiteral("test: protocol"), false, TCntTestNSetupForm::clWindowText);
      return true;
    };
  }
  void TearDown() override {
    RegisterSetTimeInPoverka({});
    zovtest::Prompts().Clear();
    TVerificationMeters::TearDown();
  }

  /// Three family-1 meters on the ЦУ6804М, read before, at the seller's level (no register check).
  void ThreeMeters() {
    ASSERT_NO_FATAL_FAILURE(BindWith({Family1(), Family1(), Family1()}));
    MarkParamsRead();
  }
  void Run(std::uint32_t mask) {
    Form.LogsMemo->clear();
    Protocols.clear();
    timeSetFor_.clear();
    Form.TestMask = mask;
    Form.RunVerification();
  }
  /// The log's lines from the verification-mode step on that belong to the order of the loop and
  /// the closing phase.
  QStringList LoopLines() const {
    static const QStringList order{ModeStep, Reset, QStringLiteral("Повторный сброс установки..."), Nominal, Clock14,
                                   Defaults, Gsm, DefaultsDone, Telemetry, Done, End};
    QStringList lines;
    bool started = false;
    for (const QString& line : LogLines()) {
      started = started || line == ModeStep;
      if (started && (order.contains(line) || line.startsWith(QStringLiteral("test: ")))) lines << line;
    }
    return lines;
  }
  /// The run logs of the program's "Поверка" folder.
  static QStringList RunLogs() {
    QStringList files;
    QDirIterator it(ProgramPath(QStringLiteral("Поверка")), {QStringLiteral("Поверка*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }
  static QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  struct TProtocol {
    QString path;
    std::array<TSchZovSc*, 3> meters;
  };
  std::vector<TProtocol> Protocols;
  int FailAt = -1;

 private:
  std::vector<TSchZovSc*> timeSetFor_;

 protected:
  const std::vector<TSchZovSc*>& TimeSetFor() const { return timeSetFor_; }
};

TEST_F(VerificationRun, TheMaskDecidesTheBenchResetsAroundEachTestAndTheClosing) {
  struct TCase {
    const char* name;
    std::uint32_t mask;
    bool noBench;
    int failAt;
    QStringList lines;
  };
  const QString t = QStringLiteral("test: 6804 %1");
  QStringList allKinds{ModeStep};
  for (int k = 0; k <= 13; ++k) allKinds << t.arg(k);
  allKinds << Telemetry << Done << QStringLiteral("test: protocol") << End;
  QStringList failing{ModeStep};
  for (int k = 0; k <= 2; ++k) failing << Reset << t.arg(k);
  failing << Reset << Nominal << Telemetry << Reset << Done << QStringLiteral("test: protocol") << End;

  const TCase cases[] = {
      // Only the clock or the defaults: the bench was never used, so no reset before them and
      // none with the nominal at the end.
      {"only 15", Bits({15}), false, -1,
       {ModeStep, Defaults, DefaultsDone, Telemetry, Reset, Done, QStringLiteral("test: protocol"), End}},
      {"only 14", Bits({14}), false, -1,
       {ModeStep, Clock14, QStringLiteral("test: clock 0 0 1"), Telemetry, Reset, Done,
        QStringLiteral("test: protocol"), End}},
      // After a bench test both come after a reset and the nominal; the defaults wait for the GSM module.
      {"14 and 15 after a bench test", Bits({0, 14, 15}), false, -1,
       {ModeStep, Reset, t.arg(0), Reset, Nominal, Clock14, QStringLiteral("test: clock 0 0 1"), Reset, Nominal,
        Defaults, Gsm, DefaultsDone, Reset, Nominal, Telemetry, Reset, Done, QStringLiteral("test: protocol"), End}},
      // A failing test ends the loop, not the run.
      {"failure at kind 2", Bits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), false, 2, failing},
      // Without a bench every kind still goes to the ЦУ6804М procedures, and no reset is asked for.
      {"no bench", Bits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), true, -1, allKinds},
  };
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.NoBenchFlag = c.noBench;
    FailAt = c.failAt;
    Emu.ClearKeys();
    Run(c.mask);
    EXPECT_EQ(LoopLines(), c.lines) << LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Form.RunLogFile, nullptr);
    EXPECT_FALSE(Progress.Visible());
    if (c.noBench) {
      EXPECT_TRUE(Keys().empty()) << "no bench operation without a bench";
    }
    // One protocol for the three meters, in bound order.
    ASSERT_EQ(Protocols.size(), 1u);
    EXPECT_EQ(Protocols[0].meters, (std::array<TSchZovSc*, 3>{&Meter(0), &Meter(1), &Meter(2)}));
    EXPECT_TRUE(Protocols[0].path.endsWith(QStringLiteral(".xlsx")));
  }
}

// The progress window's maximum is the number of items plus nine steps per meter plus eleven: the
// run's own steps never go past it, whatever the mask, and the defaults' new progress window takes
// the same maximum.
TEST_F(VerificationRun, TheProgressStaysWithinItsMaximum) {
  struct TCase {
    const char* name;
    std::uint32_t mask;
    bool noBench;
  };
  const TCase cases[] = {
      {"every item", 0xFFFF, false},
      {"every item without a bench", 0xFFFF, true},
      {"14 and 15 after a bench test", Bits({0, 14, 15}), false},
  };
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  const int maximum = Form.TestCheckListBox->count() + 9 * 3 + 11;
  int highest = 0;  // the run's own position at each line it logs
  OnLogLine(QString(), [&](const QString&) { highest = std::max(highest, Form.RunProgressPosition); });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.NoBenchFlag = c.noBench;
    highest = 0;
    Run(c.mask);
    EXPECT_TRUE(LogLines().contains(End)) << LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Form.RunProgressMaximum, maximum);
    EXPECT_EQ(Progress.Maximum(), maximum);
    EXPECT_GT(highest, 3 * 3) << "the run stepped its progress";
    EXPECT_LE(highest, maximum);
  }
  Form.NoBenchFlag = false;
}

TEST_F(VerificationRun, TheRunLogHoldsTheRunAndIsClosedOnEveryWayOut) {
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  Run(Bits({0}));
  const QStringList logs = RunLogs();
  ASSERT_EQ(logs.size(), 1);
  const TDateTime start = Form.RunStartTime;
  EXPECT_EQ(logs[0], ProgramPath(QStringLiteral("Поверка")) + QLatin1Char('/') +
                         FormatDateTime(QStringLiteral("yyyy mm"), start) + QLatin1Char('/') +
                         FormatDateTime(QStringLiteral("dd"), start) + QStringLiteral("/Поверка") +
                         FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), start) + QStringLiteral(".txt"));
  const QString text = FileText(logs[0]);
  EXPECT_TRUE(text.contains(QStringLiteral("Начало процедуры поверки")));
  EXPECT_TRUE(text.trimmed().endsWith(End)) << text.right(200).toStdString();
  EXPECT_EQ(Form.RunLogFile, nullptr);

  // A stop: the bench falls silent during its preparation; the log ends with the stop, the box is shown.
  QDir(ProgramPath(QStringLiteral("Поверка"))).removeRecursively();
  zovtest::Prompts().Clear();
  AcknowledgeWarnings();
  Emu.SetFaults({.silent = true});
  Run(Bits({0}));
  const QStringList stopped = RunLogs();
  ASSERT_EQ(stopped.size(), 1);
  const QStringList red = RedLines();
  ASSERT_FALSE(red.isEmpty());
  EXPECT_TRUE(FileText(stopped[0]).contains(red.last()));
  EXPECT_FALSE(FileText(stopped[0]).contains(End));
  EXPECT_FALSE(LogLines().contains(ModeStep)) << "nothing after the stop";
  EXPECT_EQ(Form.RunLogFile, nullptr);
  EXPECT_FALSE(Progress.Visible());
  EXPECT_TRUE(TakeBoxTexts().join(QLatin1Char(' ')).contains(red.last()));
}

TEST_F(VerificationRun, ALogThatCannotBeMadeStopsTheRunWithABox) {
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  // A file where the run's folder should be.
  QFile blocker(ProgramPath(QStringLiteral("Поверка")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Emu.ClearKeys();
  Run(Bits({0}));
  EXPECT_EQ(RedLines().size(), 1);
  EXPECT_TRUE(RedLines().value(0).startsWith(QStringLiteral("Не удалось создать файл журнала поверки: ")));
  EXPECT_EQ(TakeBoxTexts().size(), 1);
  EXPECT_TRUE(Keys().empty()) << "no run without its log";
  EXPECT_EQ(Form.RunLogFile, nullptr);
}

TEST_F(VerificationRun, MoreThanTwelveMetersAreRefusedBeforeAnythingIsDone) {
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  while (Bench().BoundMeters.size() < 13) Bench().BoundMeters.push_back(&Meter(0));
  Emu.ClearKeys();
  Meters.ClearRequests();
  Run(Bits({0}));
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Слишком много счетчиков(Больше 12).\n").trimmed()});
  EXPECT_EQ(TakeBoxTexts(), QStringList{QStringLiteral("Предупреждение!|Слишком много счетчиков(Больше 12).\n")});
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(Meters.Requests().empty());
  EXPECT_EQ(Form.RunLogFile, nullptr);
  EXPECT_FALSE(Progress.Visible());
}

TEST_F(VerificationRun, TheStartEmptiesEarlierResultsAndSizesTheStorage) {
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  for (int i = 0; i < 3; ++i) {
    TSchZovSc& m = Meter(i);
    m.TestVerdicts(5) = {{1}, 44000.5};
    m.CurrentErrors()[1] = {0.1, 0.2};
    m.EnergyErrors(3) = {0.3};
    m.FrequencyErrors() = {0.01};
    m.ClockResultTime() = 44000.25;
    m.ClockDailyError = 0.4;
    m.ClockMeasureSpan = 3600;
  }
  Form.MeterConstants = {1, 2, 3, 4, 5};
  // An earlier run's OMICRON results, for more meters than this one binds.
  Form.ResetOmicronResults(5);
  Form.FreqResults[0].push_back({});
  Form.VoltageResults[2].push_back({});
  Form.ReactivePowerResults[4].push_back({});
  // Only the clock test, which the double leaves untouched: what is left is what the start left.
  Run(Bits({14}));
  EXPECT_EQ(Form.MeterConstants.size(), 3u);
  const auto emptyFor3 = [](const auto& lists) {
    return lists.size() == 3u && std::all_of(lists.begin(), lists.end(), [](const auto& l) { return l.empty(); });
  };
  EXPECT_TRUE(emptyFor3(Form.StartAmparageResults) && emptyFor3(Form.SamohodResults) &&
              emptyFor3(Form.ActivePowerResults) && emptyFor3(Form.ReactivePowerResults) &&
              emptyFor3(Form.FullPowerResults) && emptyFor3(Form.AmperageResults) && emptyFor3(Form.VoltageResults) &&
              emptyFor3(Form.FreqResults));
  EXPECT_EQ(Form.ClockTestResults.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TSchZovSc& m = Meter(i);
    for (int v = 0; v < 8; ++v) EXPECT_TRUE(m.TestVerdicts(v).IsEmpty());
    EXPECT_TRUE(m.CurrentErrors()[1].empty());
    EXPECT_TRUE(m.EnergyErrors(3).empty());
    EXPECT_TRUE(m.FrequencyErrors().empty());
    EXPECT_EQ(m.ClockResultTime(), 0);
    EXPECT_EQ(m.ClockDailyError, 0);
    EXPECT_EQ(m.ClockMeasureSpan, 0);
  }
  // Family 1: every bound meter became current in turn for the time panel.
  EXPECT_EQ(TimeSetFor(), (std::vector<TSchZovSc*>{&Meter(0), &Meter(1), &Meter(2)}));
  EXPECT_EQ(Progress.Maximum(), Form.TestCheckListBox->count() + 9 * 3 + 11);
}

// ---- The reset sequence on a bench whose resets answer as scripted ---------------------------------

class TScriptedBench final : public TCUManage {
 public:
  std::vector<bool> Answers;  // one per reset, in order
  QStringList Calls;
  bool Activate(QString&) override { return true; }
  bool Deactivate(QString&) override { return true; }
  bool Reset(QString& error) override { return Answer(QStringLiteral("full"), error); }
  bool SoftReset(QString& error) override { return Answer(QStringLiteral("soft"), error); }
  bool Prepare(QString&) override { return true; }

 private:
  bool Answer(const QString& kind, QString& error) {
    Calls << kind;
    const bool ok = !Answers.empty() && Answers.front();
    if (!Answers.empty()) Answers.erase(Answers.begin());
    if (!ok) error = QStringLiteral("нет ответа");
    return ok;
  }
};

TEST_F(VerificationRun, TheResetSequenceRetriesOnceWithAFullResetThenPausesAndGoesOn) {
  struct TCase {
    const char* name;
    TFirstReset first;
    std::vector<bool> answers;
    QStringList calls;
    QStringList lines;
    bool paused;
  };
  const QString again = QStringLiteral("Повторный сброс установки...");
  const TCase cases[] = {
      {"soft succeeds", TFirstReset::Soft, {true}, {"soft"}, {}, false},
      {"full succeeds", TFirstReset::Full, {true}, {"full"}, {}, false},
      {"soft fails once", TFirstReset::Soft, {false, true}, {"soft", "full"}, {again}, false},
      {"both fail", TFirstReset::Soft, {false, false}, {"soft", "full"},
       {again, QStringLiteral("Не удалось сбросить установку!"), QStringLiteral("нет ответа"),
        QStringLiteral("Делаем паузу 10 сек...")},
       true},
  };
  TScriptedBench bench;
  TCUManage* previous = Channels.ActiveBench;
  Channels.ActiveBench = &bench;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    bench.Calls.clear();
    bench.Answers = c.answers;
    Form.RunErrorText.clear();
    const TDateTime before = Now();
    Form.ResetBenchWithRetry(c.first);
    EXPECT_EQ(bench.Calls, c.calls);
    EXPECT_EQ(LogLines(), c.lines);
    EXPECT_EQ(RedLines().isEmpty(), !c.paused);
    const double seconds = (Now() - before) * 24 * 3600;
    if (c.paused)
      EXPECT_NEAR(seconds, 10, 0.5);
    else
      EXPECT_LT(seconds, 0.5);
  }
  Channels.ActiveBench = previous;
}

// ---- Results -----------------------------------------------------------------------------------

TEST(VerificationRunTexts, TimesShowAsDurationDateOrBoth) {
  const TDateTime day = EncodeDate(2026, 12, 14);
  const TDateTime duration = EncodeTime(1, 2, 3, 0);
  EXPECT_EQ(verification::RunDateTimeText(duration), TimeToStr(duration));
  EXPECT_EQ(verification::RunDateTimeText(0), TimeToStr(0)) << "a run shorter than a second is a duration";
  EXPECT_EQ(verification::RunDateTimeText(day), DateToStr(day));
  EXPECT_EQ(verification::RunDateTimeText(day + duration), DateTimeToStr(day + duration));
}

TEST_F(VerificationRun, SevenMetersGetThreeProtocolsASecondApart) {
  TChannelZovSc channel;
  for (int i = 0; i < 7; ++i) channel.AddMeter(static_cast<std::uint8_t>(i + 1));
  Bench().BoundMeters.clear();
  for (int i = 0; i < 7; ++i) Bench().BoundMeters.push_back(channel.Meters[std::size_t(i)].get());
  Form.RunOmicron = false;
  Form.RunStartTime = Now() - EncodeTime(1, 2, 3, 0);
  verification::EndRun(Form, Channels);
  ASSERT_EQ(Protocols.size(), 3u);
  const auto meter = [&](int i) { return static_cast<TSchZovSc*>(Bench().BoundMeters[std::size_t(i)]); };
  EXPECT_EQ(Protocols[0].meters, (std::array<TSchZovSc*, 3>{meter(0), meter(1), meter(2)}));
  EXPECT_EQ(Protocols[2].meters, (std::array<TSchZovSc*, 3>{meter(6), nullptr, nullptr}));
  // "Поверка(yyyy.mm.dd hh.nn.ss).xlsx" in the program's day folder (no series folder is set).
  static const QRegularExpression name(QStringLiteral(R"(^Поверка\((\d{4})\.(\d\d)\.(\d\d) (\d\d)\.(\d\d)\.(\d\d)\)\.xlsx$)"));
  std::vector<TDateTime> stamps;
  for (const TProtocol& protocol : Protocols) {
    const QFileInfo file(protocol.path);
    EXPECT_EQ(file.absolutePath(), ProgramPath(QStringLiteral("Поверка")) + QLatin1Char('/') +
                                       FormatDateTime(QStringLiteral("yyyy mm"), Now()) + QLatin1Char('/') +
                                       FormatDateTime(QStringLiteral("dd"), Now()));
    const QRegularExpressionMatch m = name.match(file.fileName());
    ASSERT_TRUE(m.hasMatch()) << file.fileName().toStdString();
    stamps.push_back(EncodeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                    m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), 0));
  }
  for (std::size_t i = 1; i < stamps.size(); ++i) EXPECT_NEAR((stamps[i] - stamps[i - 1]) * 86400, 1.0, 1e-3);
  const QStringList lines = LogLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("Длительность процедуры поверки: ") + TimeToStr(EncodeTime(1, 2, 3, 0))))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines.value(lines.size() - 1), End);
  Bench().BoundMeters.clear();
}

TEST_F(VerificationRun, TheOmicronEndReportsOnlyConfirmedWholeNumbersAndSavedProtocols) {
  struct TCase {
    const char* name;
    bool box;
    const char* standId;
    std::optional<TPromptAnswer> answer;
    int writerFailsAt;
    std::vector<int> reported;  // places
    bool refusedNumber;
  };
  const TCase cases[] = {
      {"box off", false, "12", std::nullopt, -1, {}, false},
      {"stand id not a number", true, "12a", std::nullopt, -1, {}, true},
      {"answered No", true, "12", TPromptAnswer::No, -1, {}, false},
      {"answered Yes", true, "12", TPromptAnswer::Yes, -1, {1, 2, 3}, false},
      {"writer fails for the second meter", true, "12", TPromptAnswer::Yes, 1, {1, 3}, false},
  };
  ASSERT_NO_FATAL_FAILURE(ThreeMeters());
  const QString secret = QStringLiteral("Db-S3cret");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    zovtest::Prompts().Clear();
    AcknowledgeWarnings();
    std::vector<TDataForSQL> reports;
    int written = 0;
    Form.VerificationCalls.WriteOmicronProtocol = [&](TSchZovSc*, int index) {
      if (index == c.writerFailsAt) return false;
      ++written;
      Form.ProtocolFileName = QStringLiteral("P%1.xlsx").arg(index);
      Form.ProtocolFilePath = Home.File(Form.ProtocolFileName);
      Form.ProtocolPassed = index != 2;
      Form.ProtocolMeasured = true;
      QFile file(Form.ProtocolFilePath);
      return file.open(QIODevice::WriteOnly);
    };
    Form.VerificationCalls.SendVerificationReport = [&](const TDataForSQL& record) {
      reports.push_back(record);
      return true;
    };
    Form.RunOmicron = true;
    Form.WriteReportToDataBaseCheckBox->setChecked(c.box);
    Form.IdStend = QString::fromUtf8(c.standId);
    Form.MethodologyId = QStringLiteral("7");
    Form.Password = secret;
    Form.TimeZoneOffset = 0;
    Form.RunStartTime = Now();
    Form.VerificationStartTime = Now();
    if (c.answer) zovtest::Prompts().QueueAnswer(*c.answer);
    verification::EndRun(Form, Channels);

    EXPECT_EQ(Form.TimeZoneOffset, 360);
    EXPECT_EQ(written, c.writerFailsAt < 0 ? 3 : 2) << "every meter gets its protocol";
    std::vector<int> places;
    for (const TDataForSQL& r : reports) {
      places.push_back(r.mesto);
      EXPECT_EQ(r.name, QStringLiteral("P%1.xlsx").arg(r.mesto - 1)) << "the record is this meter's";
      EXPECT_EQ(r.result, r.mesto != 3);
      EXPECT_EQ(r.stand_id, 12);
      EXPECT_EQ(r.methodology_id, 7);
      EXPECT_EQ(r.offset, 360);
      EXPECT_EQ(r.password, secret);
    }
    EXPECT_EQ(places, c.reported);
    const QStringList lines = LogLines();
    EXPECT_FALSE(Form.LogsMemo->toPlainText().contains(secret));
    EXPECT_EQ(lines.count(QStringLiteral("password = ***")), qsizetype(c.reported.size()));
    EXPECT_EQ(lines.contains(QStringLiteral("Выбрано отчет не отправлять в базу данных.")), !c.box);
    EXPECT_EQ(RedLines().contains(
                  QStringLiteral("Отчет в базу данных не отправлен: номер стенда или методологии не является числом")),
              c.refusedNumber);
    EXPECT_EQ(RedLines().filter(QStringLiteral("Протокол поверки не записан")).size(), c.writerFailsAt < 0 ? 0 : 1);
    EXPECT_EQ(lines.value(lines.size() - 1), End);
  }
}

}  // namespace

}  // namespace runverificationtest
