// Step 6, the meter clock: each bound meter is switched into clock-setting mode, the operator
// measures its clock output and types the frequency in, the code of the deviation goes into
// RegCLOCK, the meter returns to working mode and takes the computer's time. Nothing is saved with
// SAVECFG: the meter keeps RegCLOCK at once.
//
// A meter left in clock-setting mode does not keep time, so once it is switched in, every failure
// before it is switched back first tries once, quietly, to switch it back, and only then logs.
#include <QString>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupClock.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"

using namespace calibration;

namespace {

const QString ToWorkModeLine = QStringLiteral("Переключение в рабочий режим");
const QString ToWorkModeFailure = QStringLiteral("Ошибка при переключении в рабочий режим!");

/// One attempt to put the meter back into working mode; its outcome is not reported.
void TryWorkMode(TSchZovSc& meter) {
  QString ignored;
  if (!meter.ChannelMissing(ignored)) meter.Driver->WriteAdeRegister(meter.Address, PoverClock, 0, ignored);
}

/// The meter's session once more (it may have ended it while the operator measured); on failure
/// the meter is tried back into working mode before the line is logged.
bool ReopenSession(TCalibration& cal, TSchZovSc& meter) {
  QString message;
  if (meter.OpenSession(message, true) == 0) return true;
  TryWorkMode(meter);
  cal.Fail(TCntTestNSetupForm::SessionOpenFailure);
  return false;
}

/// Working mode again, logged; a failure is the step's failure (this write was the attempt).
bool BackToWorkMode(TCalibration& cal, TSchZovSc& meter) {
  return cal.Write(meter, TWrite{.Code = PoverClock, .Value = 0, .Line = ToWorkModeLine,
                                 .Failure = ToWorkModeFailure, .Record = false});
}

/// The clock of one meter; false after the failure's line.
bool SetupMeterClock(TCalibration& cal, TSchZovSc& meter) {
  TCalibration::MarkStarted(meter, StepClock);
  cal.LogMeter(meter);
  if (!cal.OpenSession(meter)) return false;
  if (!cal.Write(meter, TWrite{.Code = PoverClock, .Value = 1,
                               .Line = QStringLiteral("Переключение в режим установки часов"),
                               .Failure = QStringLiteral("Ошибка при переключении в режим установки часов!"),
                               .Record = false}))
    return false;

  double frequency = 0;
  const QString proposed = QStringLiteral("512") + DecimalSeparator() + QStringLiteral("0000");
  if (!cal.AskValue(QStringLiteral("Введите значение частоты :"), proposed, frequency)) {
    if (!ReopenSession(cal, meter) || !BackToWorkMode(cal, meter)) return false;
    cal.Fail(QStringLiteral("Установка часов отменена"));
    return false;
  }
  cal.Log(QStringLiteral("Частота ") + FloatToStr(frequency));
  if (!ReopenSession(cal, meter)) return false;

  const int code = ClockCodeForFrequency(frequency);
  cal.Log(QStringLiteral("Запись в счетчик калибровочного коэффициента = ") +
          QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
  QString error;
  if (meter.ChannelMissing(error) ||
      meter.Driver->WriteAdeRegister(meter.Address, RegCLOCK, static_cast<std::uint32_t>(code), error) != 0) {
    TryWorkMode(meter);
    cal.Fail(QStringLiteral("Ошибка при записи регистров!"));
    return false;
  }
  meter.AdeRegValues.emplace_back(RegCLOCK, static_cast<std::uint32_t>(code));

  if (!BackToWorkMode(cal, meter)) return false;
  cal.Log(QStringLiteral("Установка текущего времени компьютера на счетчик"));
  if (!meter.SetMeterTimeAuto(Clock().Now(), error)) {
    cal.Fail(QStringLiteral("Ошибка при установки времени счечтика!"));
    return false;
  }
  TCalibration::MarkDone(meter, StepClock);
  return true;
}

}  // namespace

bool TCntTestNSetupForm::SetupClock() {
  TCalibration cal(*this);
  switch (cal.Family()) {
    case 1:
      return SetupClockQ56();
    case 2:
      cal.Log(QStringLiteral("Счетчик Q64 не поддерживает настройку часов "));
      return true;
    case 7:
      cal.Log(QStringLiteral("Счетчик Q92 не поддерживает настройку часов "));
      return true;
    default:
      return SetupClockQ48();
  }
}

bool TCntTestNSetupForm::SetupClockQ56() {
  TCalibration(*this).Log(NotNeededText(1));
  return true;
}

bool TCntTestNSetupForm::SetupClockQ48() {
  TCalibration cal(*this);
  for (unsigned i = 0; i < cal.MeterCount(); ++i) {
    TSchZovSc* meter = cal.Meter(i);
    if (meter == nullptr || !SetupMeterClock(cal, *meter)) return false;
  }
  cal.Log(QStringLiteral("Настройка завершена "));
  return true;
}
