// The calibration run on the ЦУ6804М emulator with emulated meters on a pseudo-terminal: the run's
// log file, the RS-485 set-up, the steps' order and stop, the register check after the meter's
// reset and the register table with the verdict.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <bit>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_CalibrationRun.h"
#include "driver/ConnRecords.h"
#include "driver/CurrentValues.h"
#include "GainPhaseKit.h"
#include "driver/AdeRegisters.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/ProgramFolder.h"
#include "shell/MainWForm.h"
#include "support/WorkbookReader.h"

namespace calibrationruntest {

namespace {

using calibration::TCalibrationRun;
using gainphasetest::TMetersOnCU;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

const QString Warning = QStringLiteral("Предупреждение!");

class CalibrationRun : public TMetersOnCU {
 protected:
  /// Opens the session of bound meter `index` as a step would.
  void OpenSession(int index) {
    QString error;
    ASSERT_EQ(Meter(index).OpenSession(error, false), 0) << error.toStdString();
  }
  bool RedLineHas(const QString& text) const {
    for (const QString& line : RedLines())
      if (line.contains(text)) return true;
    return false;
  }
  bool LogHas(const QString& text) const {
    for (const QString& line : LogLines())
      if (line.contains(text)) return true;
    return false;
  }
  /// Every protocol workbook under the program's protocol folder.
  static QStringList Protocols() {
    QStringList found;
    QDirIterator it(ProgramPath(QStringLiteral("Протоколы настройки")), {QStringLiteral("*.xlsx")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  }
  QStringList BoxTexts() {
    QStringList texts;
    for (const zovtest::TPromptRecord& box : zovtest::Prompts().Boxes()) texts << box.text;
    return texts;
  }
};

// The run's log file is the record of what it wrote into the meters: a run that cannot keep one
// must say so and touch neither the bench nor the meters.
TEST_F(CalibrationRun, AnUnopenableLogFileIsShownAndNothingRuns) {
  Bind(1, 0);
  const QString folder = ProgramPath(QStringLiteral("Настройка"));
  const QString kept = folder + QStringLiteral(".kept");
  QDir().rename(folder, kept);
  {
    QFile blocker(folder);  // a file where the run's folder must be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  ExpectBoxes(1);
  int stepsRun = 0;
  calibration::RunCalibration(Form, 1u << 6, [&](int) { return ++stepsRun, true; });
  QFile::remove(folder);
  QDir().rename(kept, folder);

  const QString text = QStringLiteral("Не удалось создать файл журнала настройки: ") + folder + QStringLiteral("/");
  EXPECT_TRUE(RedLineHas(text)) << RedLines().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, Warning);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].icon, TPromptIcon::Warning);
  EXPECT_TRUE(zovtest::Prompts().Boxes()[0].text.startsWith(text));
  EXPECT_EQ(stepsRun, 0);
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Form.RunLogFile, nullptr);
}

// A channel record the meter refused must not be kept as the meter's: the next run would find it
// "already set" and never write it.
TEST_F(CalibrationRun, OnlyAChannelRecordTheMeterTookIsKept) {
  Bind(1, 0);
  TSchZovSc& meter = Meter(0);
  meter.HasCan = 1;
  meter.HasRs485 = 1;
  meter.HasTwoRs485 = 1;
  OpenSession(0);
  // Channel 1 refused (code 2), channel 2 taken.
  Meters.AddRule(TEmuMatch::Op(8, 1, 2).Prefix({conn_param::Channel1Params}).At(1), {TEmuReply::Answer(2)}, true);
  TCalibrationRun run(Form, 1u);
  EXPECT_TRUE(run.SetupRs485(meter, 9600));

  const TRs485ChannelSettings wanted = calibration::WantedChannelSettings(9600);
  EXPECT_EQ(meter.Channel1Settings.Encode(), TRs485ChannelSettings{}.Encode());
  EXPECT_EQ(meter.Channel2Settings.Encode(), wanted.Encode());
  EXPECT_EQ(wanted.Speed, 6);
  EXPECT_EQ(wanted.Format, 3);
  EXPECT_EQ(wanted.DelayAnswer, 2000);
  EXPECT_TRUE(RedLineHas(QStringLiteral("Не удалось установить параметры канала RS 485")));
  EXPECT_TRUE(LogHas(QStringLiteral("Установка скорости канала RS 485-2 9600")));
  EXPECT_FALSE(LogHas(QStringLiteral("Установка скорости канала RS 485-1")));

  // The refused channel is tried again; the one taken needs nothing.
  const QStringList before = LogLines();
  EXPECT_FALSE(run.SetupRs485(meter, 9600));
  const int redBefore = static_cast<int>(RedLines().size());
  EXPECT_GE(redBefore, 2);
  EXPECT_FALSE(LogLines().mid(before.size()).join(QLatin1Char('\n')).contains(QStringLiteral("RS 485-2")));
}

// The steps run in checklist order; a step that returns false or breaks off with an exception stops
// the later ones, and an exception is a failure, never a success.
TEST_F(CalibrationRun, AStepThatFailsOrThrowsStopsTheLaterSteps) {
  Bind(1, 0);
  struct TCase {
    const char* name;
    int stopAt;
    bool throws;
    std::vector<int> run;
  };
  const TCase cases[] = {
      {"all pass", 0, false, {1, 2, 3, 4, 5, 6, 7}},
      {"false at 3", 3, false, {1, 2, 3}},
      {"throws at 1", 1, true, {1}},
      {"throws at 5", 5, true, {1, 2, 3, 4, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    std::vector<int> run;
    TSchZovSc& meter = Meter(0);
    meter.CalibrationValues.fill(0);
    TCalibrationRun calibrationRun(Form, 0xFEu, [&](int item) {
      run.push_back(item);
      calibration::TCalibration::MarkStarted(meter, item);
      if (item == c.stopAt && c.throws) throw calibration::TCalibrationError("Сбой шага");
      if (item == c.stopAt) return false;
      calibration::TCalibration::MarkDone(meter, item);
      return true;
    });
    calibrationRun.RunSteps();
    EXPECT_EQ(run, c.run);
    if (c.throws) {
      EXPECT_TRUE(RedLineHas(QStringLiteral("Сбой шага")));
      EXPECT_EQ(meter.CalibrationValues[std::size_t(c.stopAt)], calibration::StateStarted);
    }
    EXPECT_TRUE(LogHas(calibration::StepProgressText(c.run.back())));
  }
}

// After the steps each meter is reset so that the read-back sees what it keeps; a meter that did
// not take the reset may still hold registers it never saved, so its check cannot pass.
TEST_F(CalibrationRun, TheRegisterCheckFailsAMeterThatWasNotReset) {
  struct TCase {
    const char* name;
    TEmuReply reply;
    bool failure;
  };
  const TCase cases[] = {
      {"reset answered", TEmuReply::Meter(), false},
      {"reset refused for a bad format", TEmuReply::Answer(1), true},
      {"reset refused", TEmuReply::Answer(2), true},
  };
  Bind(1, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    TSchZovSc& meter = Meter(0);
    SetReg(1, calibration::AIGAIN, 77);
    meter.AdeRegValues = {ADERegVal(calibration::AIGAIN, 77)};
    Meters.ClearRules();
    Meters.AddRule(TEmuMatch::Op(9, 38, 2).At(1), {c.reply});
    TCalibrationRun run(Form, 1u << 6);  // the clock alone: no test registers
    EXPECT_TRUE(run.CheckMeters());
    EXPECT_EQ(run.WriteFailure, c.failure);
    EXPECT_EQ(RedLineHas(QStringLiteral("Счетчик не выполнил сброс: ")), c.failure);
    EXPECT_TRUE(LogHas(QStringLiteral("Регистр ") + AdeRegisterName(calibration::AIGAIN) + QStringLiteral(" : 77")));
    zovtest::Prompts().Clear();
  }
}

// A register read back differently is a reminder line that names both values; the run goes on.
TEST_F(CalibrationRun, AMismatchNamesTheValueReadAndFailsTheVerdict) {
  Bind(1, 0);
  TSchZovSc& meter = Meter(0);
  SetReg(1, calibration::AWATTLSB, std::bit_cast<std::uint32_t>(1.25f));
  SetReg(1, calibration::AIGAIN, 5);
  meter.AdeRegValues = {ADERegVal(calibration::AWATTLSB, std::bit_cast<std::uint32_t>(1.5f)),
                        ADERegVal(calibration::AIGAIN, 5)};
  TCalibrationRun run(Form, 1u << 6);
  EXPECT_TRUE(run.CheckMeters());
  EXPECT_TRUE(run.WriteFailure);
  const QString expected = QStringLiteral("Регистр ") + AdeRegisterName(calibration::AWATTLSB) +
                           QStringLiteral(" : 1.5000000000 Ошибка! Не записан регистр [ считано значение ") +
                           QString::number(std::bit_cast<std::int32_t>(1.25f)) + QStringLiteral(" ] 1.25");
  EXPECT_TRUE(LogHas(expected)) << LogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(LogHas(QStringLiteral(" : 5")));
}

// The table lays the meters' registers side by side; when they wrote different numbers it is left
// out, but a write failure found before still decides the verdict.
TEST_F(CalibrationRun, UnequalRegisterCountsSkipTheTableButKeepTheVerdict) {
  Bind(2, 0);
  struct TCase {
    const char* name;
    std::size_t second;
    bool failure;
    QStringList boxes;
    bool table;
    bool duration;
  };
  const QString unequal = QStringLiteral("Кол-во регистров не равное!");
  const QString failed = QStringLiteral("Не удалось записать регистры!");
  const TCase cases[] = {
      {"equal, all written", 2, false, {}, true, true},
      {"equal, a write failed", 2, true, {failed}, true, false},
      {"unequal, a write failed", 1, true, {unequal, failed}, false, false},
      {"unequal, all written", 1, false, {unequal}, false, true},
      {"none written", 0, false, {}, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    zovtest::Prompts().Clear();
    Meter(0).AdeRegValues.clear();
    if (c.second != 0 || c.table) Meter(0).AdeRegValues = {ADERegVal(calibration::AIGAIN, 1), ADERegVal(calibration::AWG, 2)};
    Meter(1).AdeRegValues.assign(c.second, ADERegVal(calibration::AIGAIN, 3));
    for (int i = 0; i < int(c.boxes.size()); ++i) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    TCalibrationRun run(Form, 1u << 6);
    run.WriteFailure = c.failure;
    run.ReportRegisters();
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(LogHas(QStringLiteral("Имя регистра|")), c.table);
    EXPECT_EQ(LogHas(QString(80, QLatin1Char('-'))), c.table);
    EXPECT_EQ(LogHas(QStringLiteral("Длительность процедуры настройки: ")), c.duration);
  }
  zovtest::Prompts().Clear();
}

TEST(CalibrationRunTexts, ColumnsAndValueTexts) {
  EXPECT_EQ(calibration::Column20(QStringLiteral("Имя регистра|")), QString(7, QLatin1Char(' ')) + QStringLiteral("Имя регистра|"));
  const QString wide(25, QLatin1Char('x'));
  EXPECT_EQ(calibration::Column20(wide), wide);
  EXPECT_EQ(calibration::RegisterValueText(calibration::AIGAIN, 0xFFFFFFFFu), QStringLiteral("-1"));
  EXPECT_EQ(calibration::RegisterValueText(calibration::AWATTLSB, std::bit_cast<std::uint32_t>(1.5f)),
            QStringLiteral("1.5000000000"));
}

}  // namespace

namespace {

// A whole run as "Старт" hands it on, without a bench: the clock item alone on a Q64 meter, which
// has no clock to trim. The meter is identified, reset and checked, and the run's file keeps the log.
TEST_F(CalibrationRun, AWholeRunWithoutABenchEndsWithItsDuration) {
  Bind(1, 2);
  Form.NoBenchFlag = true;
  for (int k = 0; k < Form.SetupCheckListBox->count(); ++k)
    Form.SetupCheckListBox->item(k)->setCheckState(k == 6 ? Qt::Checked : Qt::Unchecked);
  Form.TestMask = 1u << 6;
  // The FLASH write protection is off (bit 4 of the self-diagnostics word).
  Meters.UpdateMeter(1, [](zovemu::TEmuMeterState& s) { s.reading.current.values[SelfDiagnosticsParameter - 1] = 16; });
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  TMainForm main;  // the protocol numbers and series folders are the main window's
  MainForm = &main;
  const QStringList before = Protocols();
  Emu.ClearKeys();
  Form.RunCalibration();
  MainForm = nullptr;

  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(LogHas(QStringLiteral("Обновление ПО счетчика №1 на канале 48 не производилось ...")));
  EXPECT_TRUE(LogHas(QStringLiteral("Счетчик Q64 не поддерживает настройку часов")));
  EXPECT_TRUE(LogHas(QStringLiteral("Сброс счетчика...")));
  EXPECT_TRUE(LogHas(QStringLiteral("Процедура настройки завершена")));
  EXPECT_TRUE(LogHas(QStringLiteral("Длительность процедуры настройки: ")));
  EXPECT_EQ(Meters.Meter(1)->setup.resetCommands, 1);
  EXPECT_TRUE(Keys().empty());  // no bench
  EXPECT_EQ(Form.RunLogFile, nullptr);
  EXPECT_EQ(Meter(0).CalibrationValues[0], calibration::StateNotRun);
  EXPECT_EQ(Protocols().size(), before.size() + 1);
}

}  // namespace

namespace {

/// The run logs written under the program's "Настройка" folder.
QStringList RunLogs() {
  QStringList found;
  QDirIterator it(ProgramPath(QStringLiteral("Настройка")), {QStringLiteral("*.txt")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

// "Старт" in "Режим настройки" hands the ticked items to the calibration run over the meters in
// the bound list: the bench is brought on line and reset, the run keeps its log file under
// "Настройка/<yyyy mm>/<dd>/" and shows its progress window. The clock item alone on Q64 meters,
// which have no clock to trim, keeps the run short.
TEST_F(CalibrationRun, StartInCalibrationModeRunsTheTickedItemsOverTheBoundMeters) {
  Bind(2, 2);
  Meters.UpdateMeter(1, [](zovemu::TEmuMeterState& s) { s.reading.current.values[SelfDiagnosticsParameter - 1] = 16; });
  Meters.UpdateMeter(2, [](zovemu::TEmuMeterState& s) { s.reading.current.values[SelfDiagnosticsParameter - 1] = 16; });
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  TMainForm main;
  MainForm = &main;
  Form.ComSpinEdit->setValue(Com);
  Form.NastrRadioButton->setChecked(true);
  for (int k = 0; k < Form.SetupCheckListBox->count(); ++k)
    Form.SetupCheckListBox->item(k)->setCheckState(k == 6 ? Qt::Checked : Qt::Unchecked);
  Form.PageControl->setCurrentIndex(1);
  Emu.ClearKeys();
  Form.StartButton->click();
  MainForm = nullptr;

  EXPECT_EQ(Form.WorkMode, 0);
  EXPECT_EQ(Form.TestMask, 1u << 6);
  EXPECT_EQ(Bench().BoundMeters.size(), 2u);
  EXPECT_EQ(Form.PageControl->currentIndex(), 2);
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(LogLines().value(0), QStringLiteral("Начало процедуры настройки")) << "the memo starts with the run";
  EXPECT_TRUE(LogHas(QStringLiteral("Установка напряжения = 100 В, тока = 1 А, на все фазы")));
  EXPECT_TRUE(LogHas(QStringLiteral("Счетчик 2 на канале 48")));
  EXPECT_TRUE(LogHas(QStringLiteral("Счетчик Q64 не поддерживает настройку часов")));
  EXPECT_TRUE(LogHas(QStringLiteral("Длительность процедуры настройки: ")));
  for (std::uint8_t address : {1, 2}) EXPECT_EQ(Meters.Meter(address)->setup.resetCommands, 1);
  const std::vector<std::uint8_t> keys = Keys();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), TCUState::KeyReset) << "the run resets the bench first";
  EXPECT_EQ(Progress.Caption(), QStringLiteral("Настройка счетчиков"));
  EXPECT_NE(std::find(Progress.Texts().begin(), Progress.Texts().end(), QStringLiteral("Aктивация настроечной установки...")),
            Progress.Texts().end());
  EXPECT_FALSE(Progress.Visible()) << "the run closes its window";

  // The run's own file keeps the same log.
  const QStringList logs = RunLogs();
  ASSERT_EQ(logs.size(), 1);
  EXPECT_TRUE(QFileInfo(logs[0]).absolutePath().endsWith(FormatDateTime(QStringLiteral("yyyy mm"), Now()) +
                                                         QLatin1Char('/') + FormatDateTime(QStringLiteral("dd"), Now())))
      << logs[0].toStdString();
  QFile file(logs[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Начало процедуры настройки")));
  EXPECT_TRUE(text.contains(QStringLiteral("Длительность процедуры настройки: ")));
  EXPECT_EQ(Protocols().size(), 2);
}

// Nothing ticked in "Режим настройки": the box, and neither the bench nor the meters are touched
// and no run log is begun.
TEST_F(CalibrationRun, StartWithNothingTickedInCalibrationModeRunsNothing) {
  Bind(1, 2);
  Form.NastrRadioButton->setChecked(true);
  for (int k = 0; k < Form.SetupCheckListBox->count(); ++k) Form.SetupCheckListBox->item(k)->setCheckState(Qt::Unchecked);
  // The other list's ticks belong to verification and do not count here.
  Form.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
  Form.LogsMemo->clear();
  Meters.ClearRequests();
  ExpectBoxes(1);
  Form.StartButton->click();
  EXPECT_EQ(TakeBoxes(), QStringList{Box(TPromptIcon::Warning, QStringLiteral("Настройка и поверка"),
                                         QStringLiteral("Нет отмеченных операций"))});
  EXPECT_EQ(Form.TestMask, 0u);
  EXPECT_TRUE(Form.LogsMemo->toPlainText().isEmpty());
  EXPECT_TRUE(RunLogs().isEmpty());
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(Meters.Requests().empty());
  EXPECT_TRUE(Progress.Texts().empty());
}

}  // namespace

}  // namespace calibrationruntest
