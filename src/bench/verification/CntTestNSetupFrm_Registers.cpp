// The metering-chip register check of a verification run at the system access level: before the
// tests every register of the meter family's test list is compared with its required value and
// tolerance, and the operator decides whether deviating meters are verified; after the tests the
// registers are read once more so that the protocol shows the values the meters hold.
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CntTestNSetupFrm_Identify.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "bench/verification/MeterSelection.h"
#include "driver/AdeRegisters.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"

namespace {

const QString ResetText = QStringLiteral("Сброс установки...");
const QString RegistersReadFailure = QStringLiteral("Не удалось считать настроечные регистры.");
/// The result of a session opening the operator cancelled.
constexpr int CancelledByOperator = 17;

unsigned BoundCount(const TCntTestNSetupForm& form) {
  const TCUManage* bench = form.ActiveBench();
  return bench != nullptr ? static_cast<unsigned>(bench->BoundMeters.size()) : 0u;
}

QString DeviationText(const TADERegister& reg) {
  return QStringLiteral("Регистр ") + AdeRegisterName(reg.Code) + QStringLiteral(" значение = ") + FloatToStr(reg.Value) +
         QStringLiteral(" (требуемое = ") + FloatToStr(reg.RequiredValue) + QStringLiteral(", допуск: +/-") +
         FloatToStr(reg.Tolerance) + QLatin1Char(')');
}

/// One meter's registers read and compared; `mismatch` is set by a deviation. False after the stop.
bool CheckMeterRegisters(TCntTestNSetupForm& form, TAllChannelsZovSc& channels, TSchZovSc& meter, bool& mismatch) {
  form.AddLog(verification::MeterCaption(meter), true, TCntTestNSetupForm::clGreen);
  // The progress window's Cancel stops the current channel's exchange: this meter's.
  verification::MakeMeterCurrent(channels, &meter);
  form.RunStep(QStringLiteral("Открытие канала связи..."));
  if (!channels.OpenChannel(meter.Driver)) {
    form.RunStop(TCntTestNSetupForm::SessionOpenFailure);
    return false;
  }
  form.RunStep(TCntTestNSetupForm::OpenSessionText);
  if (meter.OpenSession(form.RunErrorText, true) != 0) {
    form.RunStop(TCntTestNSetupForm::SessionOpenFailure + QLatin1Char('\n') + form.RunErrorText);
    return false;
  }
  form.RunStep(QStringLiteral("Чтение настроечных регистров..."));
  if (!meter.ReadAdeRegistersForTest()) {
    form.RunStop(RegistersReadFailure, false);
    return false;
  }
  form.RunStep(QStringLiteral("Проверка настроечных регистров..."));
  for (const TADERegister& reg : meter.AdeRegisters) {
    if (reg.IsWithinTolerance()) continue;
    form.LogReminder(DeviationText(reg));
    mismatch = true;
  }
  form.RunStep(QStringLiteral("Закрытие сеанса обмена..."));
  if (meter.CloseSession(form.RunErrorText, true) != 0) {
    form.RunStop(QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком\n") + form.RunErrorText);
    return false;
  }
  return true;
}

}  // namespace

bool TCntTestNSetupForm::CheckRegistersBeforeTests() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return false;
  if (RunHighVoltage && !NoBenchFlag) {
    // Meters of high voltage have no backup supply: they answer only with the bench at nominal.
    RunStep(ResetText);
    ResetBenchWithRetry(TFirstReset::Soft);
    RunStep(QStringLiteral("Установка напряжения и тока..."));
    if (!SetNominalOnAllPhases(true)) {
      RunStop(QStringLiteral("Не удалось установить напряжение для счетчиков без резервного питания!"));
      return false;
    }
  }
  RunStep(QStringLiteral("Установка режима телеметрии на счетчиках..."));
  if (!ReturnMetersToTelemetryMode()) LogError(QStringLiteral("Не удалось cнять режим поверки на счетчиках!"), true);

  bool mismatch = false;
  for (unsigned i = 0; i < BoundCount(*this); ++i) {
    TSchZovSc* meter = GetBoundMeter(i);
    if (meter != nullptr && !CheckMeterRegisters(*this, *channels, *meter, mismatch)) return false;
  }
  if (!mismatch) return true;

  const QString text = QStringLiteral("Внимание!\nЗначения некоторых настроечных") + QString(38, QLatin1Char(' ')) +
                       QStringLiteral("регистров не соответствуют требуемым.\n");
  LogError(text, true);
  channels->EndProgress();
  TPromptBox box;
  box.icon = TPromptIcon::Warning;
  box.buttons = TPromptButtons::YesNo;
  box.caption = QStringLiteral("Предупреждение!");
  box.text = text + QStringLiteral("Желаете продолжить поверку?");
  box.parent = this;
  if (Prompt().Box(box) == TPromptAnswer::Yes) {
    if (!RunOmicron) {
      const QString goOn = QStringLiteral("Продолжение поверки...");
      channels->BeginProgress(verification::RunCaption, goOn, RunProgressMaximum);
      channels->SetProgress(RunStepText, RunProgressPosition);
    }
    return true;
  }
  // The meters stay in telemetry mode; the bench is left reset.
  if (!NoBenchFlag) {
    if (!RunOmicron) channels->BeginProgress(verification::RunCaption, ResetText, RunProgressMaximum);
    RunStep(ResetText);
    ResetBenchWithRetry(TFirstReset::Soft);
  }
  channels->EndProgress();
  return false;
}

bool TCntTestNSetupForm::ReadRegistersAfterTests() {
  TAllChannelsZovSc* channels = GetChannels();
  for (unsigned i = 0; i < BoundCount(*this); ++i) {
    TSchZovSc* meter = GetBoundMeter(i);
    if (meter == nullptr) {
      ++RunProgressPosition;
      continue;
    }
    if (channels != nullptr) verification::MakeMeterCurrent(*channels, meter);
    RunStep(TCntTestNSetupForm::OpenSessionText);
    const int opened = meter->OpenSession(RunErrorText, true);
    if (opened != 0) {
      LogError(TCntTestNSetupForm::SessionOpenFailure + QLatin1Char('\n') + RunErrorText, true);
      if (opened == CancelledByOperator) {
        if (channels != nullptr) channels->EndProgress();
        return false;
      }
      continue;
    }
    const int port = meter->Driver != nullptr ? meter->Driver->GetComPort() : 0;
    // The last letter of "счетчикa" is a Latin "a": the line reads as in the logs of earlier runs.
    RunStep(QStringLiteral("Чтение настроечных регистров счетчикa ") + QString::number(meter->Address) +
            QStringLiteral(" на канале ") + QString::number(port) + QStringLiteral("..."));
    if (!meter->ReadAdeRegistersForTest()) LogError(RegistersReadFailure, true);
  }
  return true;
}
