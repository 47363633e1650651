// "Старт": the kind of run and its mask taken from the form, the meters bound, the bench's ports
// set, the timer resolution held, and the run handed on; and the nominal voltage and current on
// all phases with which a run feeds meters that have no supply of their own.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QPlainTextEdit>

#include "bench/BenchDevices.h"
#include "bench/BenchRunGuard.h"
#include "bench/CU7009.h"
#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Omikron.h"
#include "model/ADERegTests.h"
#include "model/Allchannels.h"
#include "platform/Prompt.h"
#include "platform/TimePeriod.h"

namespace {

constexpr std::uint8_t AllSixPhases = 0x3F;  // voltages A, B, C and currents A, B, C
constexpr int VoltageErrorKind = 9;

}  // namespace

void TCntTestNSetupForm::CheckRegisterTestFiles() {
  for (const TAdeRegTestsLoad& load : LoadAdeRegisterTests()) {
    if (load.Outcome == TAdeRegTestsOutcome::Missing) {
      // The bench staff get a file to adjust; a failed write changes nothing for the run.
      WriteAdeRegisterTestsXml(load.Path, *load.Table);
    } else if (load.Outcome == TAdeRegTestsOutcome::Unusable) {
      UnusableRegisterTestFiles << QFileInfo(load.Path).fileName();
    }
  }
}

void TCntTestNSetupForm::StartButtonClick() {
  // A run under way holds the form: a second one would run inside it.
  if (BenchRun != nullptr) return;
  TAllChannelsZovSc* channels = GetChannels();
  const bool technological = channels != nullptr && channels->TechnologicalMode;
  // Calibration rewrites the meters' chip registers: only the technological mode may start it,
  // whatever state the mode buttons were left in.
  if (NastrRadioButton->isChecked() && !technological) {
    LogError(QStringLiteral("Настройка счетчиков выполняется только в технологическом режиме"), true);
    return;
  }

  UnusableRegisterTestFiles.clear();
  CheckRegisterTestFiles();

  WorkMode = PoverkaRadioButton->isChecked() ? 2 : PSIRadioButton->isChecked() ? 1 : 0;

  QListWidget* list = NastrRadioButton->isChecked() ? SetupCheckListBox : TestCheckListBox;
  TestMaskText.clear();
  TestMask = 0;
  for (int i = 0; i < list->count(); ++i) {
    const bool checked = list->item(i)->checkState() == Qt::Checked;
    TestMaskText += checked ? QLatin1Char('1') : QLatin1Char('0');
    if (checked && i < 32) TestMask |= std::uint32_t{1} << i;
  }
  if (TestMask == 0) {
    Prompt().Warn(QStringLiteral("Настройка и поверка"), QStringLiteral("Нет отмеченных операций"), this);
    return;
  }

  TCUManage* bench = ActiveBench();
  TOmikron* omikron = BenchAs<TOmikron>(bench);
  if (omikron != nullptr) {
    OmicronTestMask = TestMaskText;
    UseChosenScript = !ScriptFileName.isEmpty() && QFileInfo(ScriptFileName).isFile();
  }

  if (!BindMetersToBench() || bench == nullptr) return;
  // From here to the run's last line the run holds the form, the window and its meters; its end
  // lets the test set go on every way out.
  TBenchRunGuard run(*this, *bench, NastrRadioButton->isChecked() ? nullptr : omikron);

  PageControl->setCurrentIndex(std::min(PageControl->currentIndex() + 1, PageControl->count() - 1));
  LogsMemo->clear();
  // Shown after the clearing, so that the operator sees them with the run.
  for (const QString& file : UnusableRegisterTestFiles)
    LogError(QStringLiteral("Файл ") + file +
                 QStringLiteral(" не прочитан: проверка регистров идёт по встроенной таблице, файл оставлен без изменений"),
             true);

  bench->Log.SetActive(CUDebugCheckBox->isChecked());
  GiveBenchFormPorts(*bench);

  const TTimePeriod period(1);
  if (period.Result() != 0) {
    LogError(QStringLiteral("Не удалость установить разрешение системного таймера в 1 мс"), true);
    return;
  }
  if (NastrRadioButton->isChecked()) return RunCalibration();
  RunVerification();
}

void TCntTestNSetupForm::GiveBenchFormPorts(TCUManage& bench) {
  SetBenchPortNumber(bench.Com, ComSpinEdit->value());
  if (TCU7009* cu7009 = BenchAs<TCU7009>(&bench)) {
    cu7009->SetWattmeterPort(ComCU7008->value());
    cu7009->SetSourceSpeedItem(FSpeedCh_CU7006->currentIndex() == 0 ? 0 : 1);
    cu7009->SetWattmeterSpeedItem(FSpeedCh_CU7008->currentIndex() == 0 ? 0 : 1);
    cu7009->SetNewSource(FNewCU7006->isChecked());
  }
}

bool TCntTestNSetupForm::SetNominalOnAllPhases(bool highVoltage) {
  const double volts = highVoltage ? 200 : 100;
  const double amperes = 1;
  AddLog(QStringLiteral("Установка напряжения = ") + QString::number(volts) + QStringLiteral(" В, тока = ") +
             QString::number(amperes) + QStringLiteral(" А, на все фазы"),
         false, clWindowText);
  TCUManage* bench = ActiveBench();
  QString error;
  if (TCUState* cu = BenchAs<TCUState>(bench)) {
    if (!cu->SetVoltage(error, volts, 100)) {
      AddLog(QStringLiteral("Не удалось установить напряжение!"), false, clWindowText);
      return false;
    }
    if (!cu->SetCurrent(error, amperes, 100)) {
      AddLog(QStringLiteral("Не удалось установить ток!"), false, clWindowText);
      return false;
    }
    if (!cu->SetPhases(AllSixPhases)) {
      AddLog(QStringLiteral("Ошибка при установке фаз!"), false, clWindowText);
      return false;
    }
    return cu->Delay(5000);
  }
  if (TCU7009* cu7009 = BenchAs<TCU7009>(bench)) {
    if (!cu7009->SetVoltageCurrent(VoltageErrorKind, AllSixPhases, volts, amperes, 0, error)) {
      AddLog(QStringLiteral("Не удалось установить напряжение и ток!"), false, clWindowText);
      return false;
    }
    return cu7009->Delay(15000);
  }
  return true;
}
