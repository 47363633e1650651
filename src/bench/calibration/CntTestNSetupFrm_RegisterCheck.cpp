// The second half of the calibration run: the ticked steps in checklist order, the bench brought
// back, then per meter a reset, the read-back of every register the steps wrote, the meter
// family's test registers and the protocol; at the end the register table and the verdict.
#include <QListWidget>
#include <bit>
#include <exception>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_CalibrationRun.h"
#include "driver/AdeRegisters.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "protocol/MeterFrame.h"
#include "platform/Prompt.h"

namespace calibration {
namespace {

struct TStepEntry {
  const char* text;
  bool (TCntTestNSetupForm::*operation)();
};

// Checklist items 1..7.
const TStepEntry Steps[] = {
    {"Настройка измерения тока и напряжения...", &TCntTestNSetupForm::SetupUI},
    {"Настройка усиления энергии...", &TCntTestNSetupForm::SetupEnergy},
    {"Настройка фазового сдвига...", &TCntTestNSetupForm::SetupPhaseOffset},
    {"Настройка нулевого смещения энергии...", &TCntTestNSetupForm::SetupNullPoint},
    {"Настройка коэффициентов мощности и энергии...", &TCntTestNSetupForm::SetupPowerCoefficients},
    {"Настройка часов счетчика...", &TCntTestNSetupForm::SetupClock},
    {"Настройка датчика температуры счетчика...", &TCntTestNSetupForm::SetupTemperature},
};
constexpr int StepCount = static_cast<int>(std::size(Steps));

}  // namespace

QString StepProgressText(int item) {
  return item >= 1 && item <= StepCount ? QString::fromUtf8(Steps[item - 1].text) : QString();
}

QString Column20(const QString& text) { return text.rightJustified(20, QLatin1Char(' ')); }

QString RegisterValueText(int code, std::uint32_t value) {
  if (IsAdeLsbRegister(code)) return FloatToStrF(double(std::bit_cast<float>(value)), ffFixed, 18, 10);
  return QString::number(static_cast<std::int32_t>(value));
}

void TCalibrationRun::RunSteps() {
  onlyClock_ = true;
  for (int k = 0; k < form_.SetupCheckListBox->count(); ++k) {
    if (!ItemChecked(k)) {
      ++position_;
      continue;
    }
    if (k != StepClock) onlyClock_ = false;
    if (k < 1 || k > StepCount) continue;
    ProgressStep(StepProgressText(k), true);
    bool goOn = false;
    try {
      goOn = steps_ ? steps_(k) : (form_.*Steps[k - 1].operation)();
    } catch (const std::exception& error) {
      // A step that broke off did not finish: its meters keep "started", and the later steps
      // would build on a half-done calibration.
      form_.LogError(QString::fromUtf8(error.what()), true);
      goOn = false;
    } catch (...) {
      form_.LogError(QStringLiteral("Неизвестная ошибка"), true);
      goOn = false;
    }
    if (!goOn) break;
  }
}

bool TCalibrationRun::BenchAfterSteps() {
  if (withoutBench_ || !highVoltage_) return true;
  ProgressStep(QStringLiteral("Сброс установки..."));
  if (bench_ == nullptr || !bench_->Reset(error_)) {
    Fail(QStringLiteral("Не удалось сбросить установку!\n") + error_);
    return false;
  }
  ProgressStep(QStringLiteral("Установка напряжения и тока..."));
  if (!form_.SetNominalOnAllPhases(true))
    form_.LogError(QStringLiteral("Не удалось установить напряжение для счетчиков без резервного питания!"), true);
  return true;
}

bool TCalibrationRun::CheckMeters() {
  WriteFailure = false;
  for (unsigned i = 0; i < MeterCount(); ++i) {
    TSchZovSc* meter = Meter(i);
    if (meter != nullptr && !CheckMeter(*meter)) return false;
  }
  return true;
}

bool TCalibrationRun::CheckMeter(TSchZovSc& meter) {
  const QString sessionFailure = QStringLiteral("Не удалось открыть сеанс обмена со счетчиком");
  LogHeader(meter);
  const TDrvZOVSC* current = channels_->GetCurrentDriver();
  if (current == nullptr || !current->IsActive()) text_ = QStringLiteral("Открытие сеанса обмена...");
  ProgressStep(text_);
  if (meter.OpenSession(error_, true) != 0) {
    channels_->EndProgress();
    Box(sessionFailure);
    form_.LogError(sessionFailure, true);
    form_.WriteCalibrationProtocol(&meter);
    return false;
  }

  ProgressStep(QStringLiteral("Сброс счетчика..."));
  QString resetText;
  const int reset = meter.Driver != nullptr ? meter.Driver->SendResetCommand(meter.Address, resetText) : 3;
  // A meter that did not restart still holds what was written since its last save, so the
  // read-back below would pass registers the meter forgets at its next restart. No answer is the
  // restart cutting the answer short.
  if (reset != drv_result::Ok && reset != drv_result::NoAnswer) {
    form_.LogError(QStringLiteral("Счетчик не выполнил сброс: ") + resetText, true);
    WriteFailure = true;
  }
  if (!Delay(5000)) {
    channels_->EndProgress();
    form_.WriteCalibrationProtocol(&meter);
    return false;
  }

  ProgressStep(QStringLiteral("Открытие сеанса обмена..."));
  if (meter.OpenSession(error_, true) != 0) {
    channels_->EndProgress();
    Box(sessionFailure);
    form_.LogError(sessionFailure, true);
    return false;
  }

  Log(QStringLiteral("Проверка настройки..."), true);
  ProgressStep(QStringLiteral("Чтение регистров настройки..."));
  for (const ADERegVal& entry : meter.AdeRegValues) {
    std::uint32_t read = 0;
    const QString name = AdeRegisterName(entry.Code);
    if (meter.Driver == nullptr || meter.Driver->ReadAdeRegister(meter.Address, entry.Code, error_, read) != 0) {
      channels_->EndProgress();
      Box(QStringLiteral("Не удалось считать регистр "));
      form_.LogError(QStringLiteral("Не удалось считать регистр ") + name, true);
      form_.WriteCalibrationProtocol(&meter);
      return false;
    }
    QString line = QStringLiteral("Регистр ") + name + QStringLiteral(" : ") + RegisterValueText(entry.Code, entry.Value);
    if (read == entry.Value) {
      Log(line);
      continue;
    }
    WriteFailure = true;
    line += QStringLiteral(" Ошибка! Не записан регистр [ считано значение ") +
            QString::number(static_cast<std::int32_t>(read)) + QStringLiteral(" ]");
    if (IsAdeLsbRegister(entry.Code)) line += QLatin1Char(' ') + FloatToStr(double(std::bit_cast<float>(read)));
    form_.LogReminder(line);
  }

  if (!onlyClock_) {
    ProgressStep(QStringLiteral("Чтение настроечных регистров..."));
    if (meter.AccessLevel != 2) {
      const QString text =
          QStringLiteral("Внимание! Требуется системный уровень доступа для проверки коэффициентов настройки счетчика.");
      channels_->EndProgress();
      form_.LogError(text, true);
      Box(text);
      form_.WriteCalibrationProtocol(&meter);
      return false;
    }
    if (!meter.ReadAdeRegistersForTest()) {
      channels_->EndProgress();
      form_.LogError(QStringLiteral("Не удалось считать настроечные регистры."), true);
      form_.WriteCalibrationProtocol(&meter);
      return false;
    }
    for (const TADERegister& reg : meter.AdeRegisters) {
      if (reg.IsWithinTolerance()) continue;
      form_.LogReminder(QStringLiteral("Регистр ") + AdeRegisterName(reg.Code) + QStringLiteral(" значение = ") +
                        FloatToStr(reg.Value) + QStringLiteral(" (требуемое = ") + FloatToStr(reg.RequiredValue) +
                        QStringLiteral(", допуск: +/-") + FloatToStr(reg.Tolerance) + QStringLiteral(")"));
    }
  }

  ProgressStep(QStringLiteral("Закрытие сеанса обмена..."));
  if (meter.CloseSession(error_, true) != 0) {
    const QString text = QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком\n") + error_;
    channels_->EndProgress();
    form_.LogError(text, true);
    Box(text);
    form_.WriteCalibrationProtocol(&meter);
    return false;
  }
  form_.WriteCalibrationProtocol(&meter);
  return true;
}

void TCalibrationRun::EndChecks() {
  if (!withoutBench_) {
    ProgressStep(QStringLiteral("Сброс установки..."));
    if (bench_ != nullptr) bench_->Reset(error_);
  }
  const QString done = QStringLiteral("Процедура настройки завершена");
  channels_->SetProgress(done, maximum_);
  Log(done);
  channels_->EndProgress();
}

void TCalibrationRun::ReportRegisters() {
  const TSchZovSc* first = Meter(0);
  const std::size_t count = first != nullptr ? first->AdeRegValues.size() : 0;
  bool equal = true;
  QString header = Column20(QStringLiteral("Имя регистра|"));
  for (unsigned i = 0; i < MeterCount(); ++i) {
    const TSchZovSc* meter = Meter(i);
    if (meter == nullptr) continue;
    header += Column20(QStringLiteral("Сч. ") + meter->DevInfo.GetExecutionCode() + QLatin1Char('|'));
    if (meter->AdeRegValues.size() != count) equal = false;
  }
  if (!equal) {
    // The table cannot be laid out side by side; a failed write found above still decides the verdict.
    Box(QStringLiteral("Кол-во регистров не равное!"));
  } else if (count != 0) {
    Log(header);
    Log(QString(80, QLatin1Char('-')));
    for (std::size_t r = 0; r < count; ++r) {
      QString row = Column20(AdeRegisterName(first->AdeRegValues[r].Code));
      for (unsigned i = 0; i < MeterCount(); ++i)
        if (const TSchZovSc* meter = Meter(i))
          row += Column20(RegisterValueText(meter->AdeRegValues[r].Code, meter->AdeRegValues[r].Value));
      Log(row);
    }
  }
  if (WriteFailure)
    Box(QStringLiteral("Не удалось записать регистры!"));
  else
    Log(QStringLiteral("Длительность процедуры настройки: ") + TimeToStr(Now() - start_));
}

}  // namespace calibration
