// The whole program, offscreen, as a new user tries an OMICRON verification without hardware:
// zov-meter-emulator runs three family-1 meters on a pseudo-terminal that the settings file maps to
// a COM number, the same file names the simulated test set as the engine library, and the samples
// lie beside the program. The user finds the meters on an RS485 channel, opens the bench form on its
// tree node, chooses "Омикрон" and binds the meters, chooses the sample configuration with "...",
// ticks the script's sections, chooses "Режим поверки" and presses "Старт". The run log ends with
// "Конец поверки".
//
// The meters answer in their own process and time; the run's long waits (the script's pauses, the
// pulse tests' windows) pass at once: the run's clock moves by being waited for while the meter line
// has nothing in flight, and the simulated test set's clock follows it.
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "OmicronSamplesKit.h"
#include "bench/BenchProgramKit.h"
#include "bench/OmikronKit.h"
#include "bench/omicron/OmicronResults.h"
#include "bench/verification/VerificationDbKit.h"
#include "platform/Win1251.h"
#include "shell/OmicronReportSettings.h"
#include "shell/SettingsFile.h"
#include "support/AutoAdvanceClock.h"
#include "support/DocumentTools.h"
#include "support/WindowInput.h"
#include "support/WorkbookReader.h"

namespace omicronprogramendtoendtest {

namespace {

constexpr int ScriptSections = 6;
// Where a run's time goes: the start-current and the creep checks each watch the meters' pulses for
// a minute of the run's clock, reading the test set's event buffer with 2 ms pauses between reads:
// some 30 000 reads and as many moves of the test clock each, most of a run's real time. The tests
// of what a run does after its checks (its report, a close while it waits) tick the sections after
// those two.
constexpr unsigned EverySection = (1u << ScriptSections) - 1;
constexpr unsigned AfterThePulseChecks = EverySection & ~((1u << SectionStartAmparage) | (1u << SectionSamohod));

class OmicronProgramEndToEnd : public benchtest::TBenchProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Sim.Usable());
    Sim("reset");
    Sim("clock manual");
    ASSERT_NO_FATAL_FAILURE(StartEmulator(MeterCom, {"--address", "1", "--address", "2", "--address", "3", "--family",
                                                     "1:1", "--family", "2:1", "--family", "3:1", "--serial",
                                                     "1:5600000001", "--serial", "2:5600000002", "--serial",
                                                     "3:5600000003"}));
    QFile settings(TSettingsFile::DefaultPath());
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(EncodeWin1251(QStringLiteral("\r\n[CMEngine]\r\nLibrary=") + omikrontest::SimulatorPath +
                                 QStringLiteral("\r\n")));
    settings.close();
    ASSERT_TRUE(omicrontest::InstallOmicronSamples(ProgramFolder()));
  }

  void TearDown() override { ResetOmicronReportSettings(); }

  /// The user's path from finding the meters to "Старт": the sample configuration, the script's
  /// `sections` ticked (a bit per section), "Режим поверки". With `toDatabase` "Записывать протоколы
  /// в базу данных" is ticked and the check of the report's data answered Yes; every other question
  /// No. Keeps the bench form, the boxes shown and the day of the run's end.
  void RunVerification(TMainForm& form, bool toDatabase, unsigned sections = EverySection) {
    ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3));
    Bench = OpenBenchForm(form, 3, QStringLiteral("Омикрон"));
    ASSERT_NE(Bench, nullptr) << "no bench form on the tree's node";
    ASSERT_EQ(Bench->DstList->count(), 3);
    ASSERT_EQ(Bench->TestCheckListBox->count(), 8);

    zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.kind != zovtest::TPromptKind::Box) return std::nullopt;
      Boxes << box.caption + QLatin1Char('|') + box.text;
      if (box.buttons == TPromptButtons::Ok) return TPromptAnswer::Ok;
      const bool report = box.text.startsWith(QStringLiteral("ПРОВЕРЬТЕ ДАННЫЕ ДЛЯ ОТПРАВКИ"));
      if (report && OnReportConfirmed) OnReportConfirmed();
      if (box.caption.startsWith(QStringLiteral("Удаление"))) return TPromptAnswer::Yes;
      return Bench->WriteReportToDataBaseCheckBox->isChecked() && report ? TPromptAnswer::Yes : TPromptAnswer::No;
    });
    zovtest::Prompts().QueueFile(ProgramPath(QStringLiteral("Omicron/BenchConfigSample.csv")));
    Bench->ButtonConf->click();
    ASSERT_EQ(Bench->EditConf->text(), QStringLiteral("BenchConfigSample.csv"));
    Bench->UseSharePassCBox->setChecked(true);
    Bench->UserLevelComboBox->setCurrentIndex(1);
    Bench->PoverkaRadioButton->setChecked(true);
    Bench->WriteReportToDataBaseCheckBox->setChecked(toDatabase);
    for (int k = 0; k < Bench->TestCheckListBox->count(); ++k)
      Bench->TestCheckListBox->item(k)->setCheckState(k < ScriptSections && (sections >> k & 1u) ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    Sim("record-clear");

    const TDrvZOVSC* line = &form.ChannelList.Channels.back()->Driver;
    zovtest::TJumpClock clock(Clock.Now());
    clock.Quiet = [line] { return !TDrvZOVSCTestAccess::AwaitsLine(*line); };
    clock.OnMove = [this](std::int64_t ns) { Sim("advance " + std::to_string(double(ns) / 1e9)); };
    {
      TClockScope scope(clock);
      Bench->StartButton->click();
    }
    zovtest::Prompts().SetOperator({});
    RunDay = QDate(1899, 12, 30).addDays(qint64(clock.Now())).toString(QStringLiteral("dd_MM_yy"));
  }

  omikrontest::TSimulatorControl Sim{omikrontest::SimulatorPath};
  TCntTestNSetupForm* Bench = nullptr;
  /// Told when the operator confirms the report's data, before the reports go.
  std::function<void()> OnReportConfirmed;
  QStringList Boxes;
  /// The run's day as the protocols' folder names it.
  QString RunDay;
};

TEST_F(OmicronProgramEndToEnd, ANewUserRunsAnOmicronVerificationFromStartToItsEnd) {
  const int code = RunAtTheBench([&](TMainForm& form) {
    ASSERT_NO_FATAL_FAILURE(RunVerification(form, false));

    const QString text = RunLogText();
    ASSERT_FALSE(text.isEmpty()) << Bench->LogsMemo->toPlainText().toStdString();
    const QStringList steps{QStringLiteral("Подгружаем файл Q64_230_05.csv"), QStringLiteral("Проверка стартового тока"),
                            QStringLiteral("Проверка измерения реактивной энергии"), QStringLiteral("Скрипт закончился"),
                            QStringLiteral("Процедура поверки завершена"), QStringLiteral("Конец поверки")};
    // The run's end switches the outputs off while its log is open: the log says so last.
    benchtest::ExpectStepsInOrder(text, steps, QStringLiteral("Выключение выходов установки: out:off"));
    // The meters were read at the checks, and the test set let go with its outputs off.
    EXPECT_TRUE(text.contains(QStringLiteral("Запрос данных со счетчиков.")));
    const QStringList sent = omikrontest::SentCommands(Sim);
    EXPECT_TRUE(sent.contains(QStringLiteral("out:on")));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QStringLiteral("out:off"));
    const QStringList calls = Sim.Record();
    const qsizetype unlock = calls.indexOf(QRegularExpression(QStringLiteral("CMDevUnlock\\(.*")));
    ASSERT_GT(unlock, 0) << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls[unlock - 1].contains(QStringLiteral(",out:off,"))) << calls[unlock - 1].toStdString();
  });
  EXPECT_EQ(code, 0);
  if (HasFailure()) ADD_FAILURE() << "boxes: " << Boxes.join(QStringLiteral(" / ")).toStdString();
}

// The same run with the reports wanted: the settings file puts the protocols and the SQLite base in
// folders of the user's. Each meter's protocol opens in LibreOffice with its factory number and the
// verdict its database rows carry, and the sqlite3 program lists three linked rows per meter whose
// file is that protocol.
TEST_F(OmicronProgramEndToEnd, TheReportsOfARunOpenInOtherProgramsAndAgreeWithTheDatabase) {
  const QString soffice = QStringLiteral("/usr/bin/soffice");
  if (!zovtest::ToolInstalled(soffice)) GTEST_SKIP() << "LibreOffice (" << soffice.toStdString() << ") is not installed";
  if (!zovtest::ToolInstalled(verificationdbtest::Sqlite3Program))
    GTEST_SKIP() << "the sqlite3 program is not installed";
  // The protocol templates lie beside the program, as installed.
  ASSERT_TRUE(zovtest::InstallProtocolTemplates(ProgramFolder()));
  const QString protocols = ProgramPath(QStringLiteral("Отчеты/Протоколы"));
  const QString databases = ProgramPath(QStringLiteral("Отчеты/База"));
  {
    QFile settings(TSettingsFile::DefaultPath());
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(EncodeWin1251(QStringLiteral("\r\n[OmicronReports]\r\nProtocolFolder=") + protocols +
                                 QStringLiteral("\r\nDbDriver=QSQLITE\r\nDbFolder=") + databases + QStringLiteral("\r\n")));
  }
  const QStringList numbers{QStringLiteral("5600000001"), QStringLiteral("5600000002"), QStringLiteral("5600000003")};
  QString runLog;
  const int code = RunAtTheBench([&](TMainForm& form) {
    ASSERT_NO_FATAL_FAILURE(RunVerification(form, true));
    runLog = Bench->LogsMemo->toPlainText();
  });
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(HasFailure()) << "boxes: " << Boxes.join(QStringLiteral(" / ")).toStdString();
  ASSERT_EQ(Boxes.filter(QStringLiteral("ИМЯ БАЗЫ ДАННЫХ: verification")).size(), 1)
      << Boxes.join(QStringLiteral(" / ")).toStdString();

  const QString dayFolder = protocols + u'/' + RunDay;
  ASSERT_EQ(QDir(dayFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{numbers[0] + ".xlsx", numbers[1] + ".xlsx", numbers[2] + ".xlsx"}))
      << dayFolder.toStdString() << "\n" << runLog.right(6000).toStdString();

  const QString database = databases + QStringLiteral("/verification.sqlite");
  QString error;
  const QJsonArray files = verificationdbtest::Sqlite3Rows(
      database, QStringLiteral("SELECT id, name, hex(file) AS file FROM files ORDER BY id"), &error);
  const QJsonArray factory = verificationdbtest::Sqlite3Rows(
      database, QStringLiteral("SELECT sn, mesto, result FROM factory_tests_result ORDER BY id"), &error);
  const QJsonArray verify = verificationdbtest::Sqlite3Rows(
      database, QStringLiteral("SELECT sn, mesto, result, file_id FROM verify_result ORDER BY id"), &error);
  ASSERT_EQ(files.size(), 3) << error.toStdString();
  ASSERT_EQ(factory.size(), 3) << error.toStdString();
  ASSERT_EQ(verify.size(), 3) << error.toStdString();

  const QString converted = ProgramPath(QStringLiteral("csv"));
  for (int q = 0; q < 3; ++q) {
    SCOPED_TRACE(numbers[q].toStdString());
    const QString protocol = dayFolder + u'/' + numbers[q] + QStringLiteral(".xlsx");
    const QString csv = zovtest::ConvertToCsv(protocol, converted, &error);
    ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(numbers[q])) << text.toStdString();
    EXPECT_FALSE(text.contains(u'#')) << "a placeholder is left: " << text.toStdString();

    const QJsonObject v = verify[q].toObject();
    const bool passed = v["result"].toInt() == 1;
    EXPECT_EQ(text.contains(QStringLiteral("\"НЕ ГОДЕН\"")), !passed) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("\"ГОДЕН\"")), passed) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("\"НЕ СООТВЕТСТВУЕТ\"")), !passed) << text.toStdString();
    for (const QJsonObject& row : {factory[q].toObject(), v}) {
      EXPECT_EQ(row["sn"].toString(), numbers[q]);
      EXPECT_EQ(row["mesto"].toInt(), q + 1);
      EXPECT_EQ(row["result"].toInt(), v["result"].toInt());
    }
    const QJsonObject f = files[q].toObject();
    EXPECT_EQ(v["file_id"].toInt(), f["id"].toInt());
    EXPECT_EQ(f["name"].toString(), numbers[q] + QStringLiteral(".xlsx"));
    EXPECT_EQ(f["file"].toString(), QString::fromLatin1(verificationdbtest::FileBytes(protocol).toHex().toUpper()));
  }
}

// While the database report of a run waits for a base that another writer holds, the main window is
// enabled again. Whatever the user does there, the run holds its meters, its window and its form: a
// deletion of meter 2 or of its channel and a second "Старт" are refused, and a close through the
// window manager or with "Выход" leaves the window with one notice at a time; the run then ends with
// three records, one per meter, and a close closes the program.
TEST_F(OmicronProgramEndToEnd, ARunWaitingForItsReportRefusesWhatTheUserDoesInTheWindow) {
  struct TAct {
    const char* name;
    std::function<void(TMainForm&, TChannelZovSc&)> act;
    const char* refusal;  // the warning, "caption|text"; none for an act that is simply not taken
    bool closes = false;  // the act is the user's closes (CloseDuringRun)
  };
  const TAct acts[] = {
      {"delete meter 2",
       [](TMainForm& form, TChannelZovSc& channel) {
         form.ChannelList.CurrentChannel = &channel;
         form.ChannelList.CurrentMeter = channel.Meters[1].get();
         form.DelSchMItemClick(nullptr);
       },
       "Удаление счетчика|Счетчик 2 (Канал 46) занят работой с поверочной установкой"},
      {"delete its channel",
       [](TMainForm& form, TChannelZovSc& channel) {
         form.ChannelList.CurrentChannel = &channel;
         form.DelChannelMItemClick(nullptr);
       },
       "Удаление канала|Счетчик 1 (Канал 46) занят работой с поверочной установкой"},
      {"Старт", [this](TMainForm&, TChannelZovSc&) { Bench->StartButton->click(); }, nullptr},
      {"close",
       [](TMainForm& form, TChannelZovSc&) {
         EXPECT_EQ(benchtest::Lines(benchtest::CloseDuringRun(form)),
                   benchtest::Lines(benchtest::ClosesHeldOff(true)));
       },
       nullptr, true},
  };
  ASSERT_TRUE(zovtest::InstallProtocolTemplates(ProgramFolder()));
  const QString databases = ProgramPath(QStringLiteral("Отчеты/База"));
  {
    QFile settings(TSettingsFile::DefaultPath());
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(EncodeWin1251(QStringLiteral("\r\n[OmicronReports]\r\nProtocolFolder=") +
                                 ProgramPath(QStringLiteral("Отчеты/Протоколы")) +
                                 QStringLiteral("\r\nDbDriver=QSQLITE\r\nDbFolder=") + databases +
                                 QStringLiteral("\r\n")));
  }
  ASSERT_TRUE(QDir().mkpath(databases));
  const QString database = databases + QStringLiteral("/verification.sqlite");
  // Each act starts the program from these settings: no channel of an earlier run.
  const QByteArray settingsBytes = settingstest::ReadBytes(TSettingsFile::DefaultPath());
  for (const TAct& act : acts) {
    SCOPED_TRACE(act.name);
    QFile::remove(database);
    ASSERT_NO_FATAL_FAILURE(settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingsBytes));
    Boxes.clear();
    zovtest::Prompts().Clear();
    bool acted = false;
    QString logAtAct;
    const int code = RunAtTheBench([&](TMainForm& form) {
      {
        // Another writer holds the base from the confirmation on, until the user has acted.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second writer"));
        other.setDatabaseName(database);
        ASSERT_TRUE(other.open());
        QTimer poll;
        OnReportConfirmed = [&] {
          ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
          QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!Bench->LogsMemo->toPlainText().endsWith(QStringLiteral("Отправляем отчет."))) return;
            poll.stop();
            logAtAct = Bench->LogsMemo->toPlainText().right(200);
            act.act(form, *form.ChannelList.Channels.back());
            acted = true;
            QSqlQuery(other).exec(QStringLiteral("COMMIT"));
          });
          poll.start(1);
        };
        ASSERT_NO_FATAL_FAILURE(RunVerification(form, true, AfterThePulseChecks));
        OnReportConfirmed = nullptr;
        other.close();
      }
      QSqlDatabase::removeDatabase(QStringLiteral("second writer"));
      EXPECT_TRUE(acted) << Bench->LogsMemo->toPlainText().right(3000).toStdString();
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(form.ChannelList.Channels.back()->Meters.size(), 3u);
      EXPECT_EQ(Bench->DstList->count(), 3);
      EXPECT_FALSE(form.ChannelList.BenchRunHeld());
      EXPECT_TRUE(form.TreeViewMain->isEnabled());
      EXPECT_TRUE(Bench->StartButton->isEnabled());
      const QString log = Bench->LogsMemo->toPlainText();
      EXPECT_EQ(log.count(QStringLiteral("Конец поверки")), 1) << log.right(3000).toStdString();
      EXPECT_FALSE(log.contains(QStringLiteral("Операция отменена пользователем!")))
          << log.right(3000).toStdString();
      EXPECT_EQ(benchtest::Lines(benchtest::NoticesShown()),
                benchtest::Lines(QStringList(act.closes ? 2 : 0, benchtest::BenchRunNotice)));
      EXPECT_TRUE(zovtest::CloseThroughWindow(form));
      EXPECT_EQ(zovtest::Prompts().NoticesUp(), 0u);
    });
    EXPECT_EQ(code, 0);
    if (act.refusal != nullptr) {
      EXPECT_EQ(Boxes.filter(QString::fromUtf8(act.refusal)).size(), 1) << Boxes.join(QStringLiteral(" / ")).toStdString();
    }
    // One run's records: one per meter, at its place, with its factory number.
    {
      QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("records"));
      base.setDatabaseName(database);
      ASSERT_TRUE(base.open());
      QSqlQuery query(base);
      ASSERT_TRUE(query.exec(QStringLiteral("SELECT sn, mesto FROM verify_result ORDER BY id")));
      QStringList rows;
      while (query.next()) rows << query.value(0).toString() + u'@' + query.value(1).toString();
      EXPECT_EQ(rows, (QStringList{"5600000001@1", "5600000002@2", "5600000003@3"}))
          << "at the act: " << logAtAct.toStdString();
      base.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("records"));
  }
}

// A close from the window manager while the run waits with its progress window up, the main window
// disabled: in a pause of the script and in a "curr_data" reading of the meters. Each close gets
// one notice that says why the window stays, none more while it is up; the run goes on to "Конец
// поверки" with no cancel in its log, and afterwards a close closes the program.
TEST_F(OmicronProgramEndToEnd, ACloseWhileTheRunWaitsGetsANoticeAndTheRunGoesOn) {
  const struct {
    const char* name;
    /// The user's moment has come, given the window and the run's log so far.
    std::function<bool(TMainForm&, const QString& log)> come;
  } moments[] = {
      {"a pause of the script",
       [](TMainForm&, const QString& log) { return log.endsWith(QStringLiteral("Ждем 2000 мc.")); }},
      {"a curr_data reading",
       [](TMainForm& form, const QString& log) {
         // The first meter's caption follows the reading's line while its session opens.
         return form.ChannelList.Channels.back()->Driver.IsBusy() &&
                log.section(u'\n', -2, -2).endsWith(QStringLiteral("Запрос данных со счетчиков."));
       }},
  };
  // Each run starts the program from these settings, and its log is the only one.
  const QByteArray settingsBytes = settingstest::ReadBytes(TSettingsFile::DefaultPath());
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.name);
    ASSERT_NO_FATAL_FAILURE(settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingsBytes));
    QDir(ProgramPath(QStringLiteral("Поверка"))).removeRecursively();
    zovtest::Prompts().Clear();
    Boxes.clear();
    QStringList closes;
    const int code = RunAtTheBench([&](TMainForm& form) {
      QTimer poll;
      poll.setInterval(1);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (Bench == nullptr || !moment.come(form, Bench->LogsMemo->toPlainText())) return;
        poll.stop();
        closes = benchtest::CloseDuringRun(form);
      });
      poll.start();
      ASSERT_NO_FATAL_FAILURE(RunVerification(form, false, AfterThePulseChecks));
      poll.stop();
      EXPECT_EQ(benchtest::Lines(closes), benchtest::Lines(benchtest::ClosesHeldOff(false)));
      EXPECT_EQ(benchtest::Lines(benchtest::NoticesShown()),
                benchtest::Lines(QStringList(2, benchtest::BenchRunNotice)));
      const QString text = RunLogText();
      EXPECT_EQ(text.count(QStringLiteral("Конец поверки")), 1) << text.right(3000).toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("Операция отменена пользователем!")))
          << text.right(3000).toStdString();
      EXPECT_TRUE(zovtest::CloseThroughWindow(form));
      EXPECT_EQ(zovtest::Prompts().NoticesUp(), 0u);
    });
    EXPECT_EQ(code, 0);
    Bench = nullptr;
    if (HasFailure()) ADD_FAILURE() << "boxes: " << Boxes.join(QStringLiteral(" / ")).toStdString();
  }
}

}  // namespace

}  // namespace omicronprogramendtoendtest
