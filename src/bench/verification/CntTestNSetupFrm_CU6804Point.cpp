// Bringing the ЦУ6804М to one test point: reset, power mode, voltage and current as a nominal and a
// percentage the bench accepts, phases, the meters' pulse mode, power factor, and for the tests the
// bench judges from the pulse outputs the meter constant and the measuring time.
#include <cmath>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CU6804Entry.h"
#include "driver/DevInfo.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace {

bool IsNoCreepKind(int kind) { return kind >= 4 && kind <= 7; }
bool IsStartCurrentKind(int kind) { return kind >= 0 && kind <= 3; }
bool IsPowerErrorKind(int kind) { return kind >= 16 && kind <= 19; }

}  // namespace

bool TCntTestNSetupForm::SetUpPointCU6804(int kind, int energyKind, double u, double du, double i, double di,
                                          std::uint8_t phaseMask, double powerFactor, int loadCode, int timeScreen,
                                          int measuringTime, QString& error) {
  TCUState* bench = CU6804();
  if (bench == nullptr) return false;
  const auto log = [this](const QString& text) { AddLog(text, false, clWindowText); };
  if (!bench->Reset(error)) return false;
  if (kind != 8 && kind != 9 && !AskBenchPowerMode(energyKind)) return false;

  // The lines name what the bench puts out, which a row's "/x" makes differ from the row's value.
  const cu6804::TEntry voltage = cu6804::Entry(cu6804::TEntryQuantity::Voltage, kind, u, du);
  if (!bench->SetVoltage(error, voltage.Nominal, voltage.Percent)) {
    log(QStringLiteral("Не удалось установить напряжение!"));
    log(QStringLiteral("Поверка закочилась с ошибкой "));
    return false;
  }
  log(QStringLiteral("Установлено напряжение U = ") + FloatToStr(voltage.Output) + QStringLiteral(" В"));
  if (kind == 9) return bench->Delay(5000);

  // A current of zero or less (or not a number) can never be scaled into the bench's window: it
  // fails here, before anything is keyed.
  const bool currentOk = IsNoCreepKind(kind) || (std::isfinite(i) && i > 0);
  const cu6804::TEntry current = cu6804::Entry(cu6804::TEntryQuantity::Current, kind, i, di);
  // No creep runs with every phase on, whatever the row's mask.
  if (IsNoCreepKind(kind)) phaseMask = 63;
  if (!currentOk || !bench->SetCurrent(error, current.Nominal, current.Percent)) {
    LogError(QStringLiteral("Не удалось установить ток!"), true);
    LogError(QStringLiteral("Поверка закочилась с ошибкой"), true);
    return false;
  }
  log(QStringLiteral("Установлен ток I = ") + FloatToStr(current.Output) + QStringLiteral(" А"));

  if (!bench->SetPhases(phaseMask)) {
    LogError(QStringLiteral("Не удалось установить фазы!"), true);
    LogError(QStringLiteral("Поверка закочилась с ошибкой "), true);
    return false;
  }
  if (kind == 8) return true;

  if (!EnterVerificationModeForTests()) return false;
  if (!bench->SetPowerFactor(loadCode, timeScreen, powerFactor, IsStartCurrentKind(kind) || IsNoCreepKind(kind),
                             error)) {
    LogError(QStringLiteral("Не удалось установить коэффициент мощности!"), true);
    LogError(QStringLiteral("Поверка закочилась с ошибкой "), true);
    return false;
  }
  log(QStringLiteral("Установлен коэффициент мощности K = ") + FloatToStr(powerFactor));
  if (IsPowerErrorKind(kind)) return true;

  QString constantError;
  const TSchZovSc* meter = GetBoundMeter(0);
  if (meter == nullptr) {
    // No meter gives the constant: nothing is keyed, the step fails as a refused constant would.
    LogError(QStringLiteral("Не удалось установить режим измерения погрешности энергии!"), true);
    LogError(QStringLiteral("Поверка закочилась с ошибкой - ") + constantError, true);
    return false;
  }
  double constant = meter->DevInfo.GetVerificationConstant(meter->DevInfo.GetFamily() == 0 && meter->WorkMode == 0);
  log(QStringLiteral("Постоянная счетчика ") + QString::number(static_cast<long long>(std::trunc(constant))));
  if (meter->WorkMode == 1 || meter->WorkMode == 2) constant = 500000;
  log(QStringLiteral("Установка режима измерения погрешности энергии."));
  log(QStringLiteral("Постоянная счетчика в режиме поверка = ") + FloatToStr(constant));
  log(QStringLiteral("Временя измерения погрешности = ") + QString::number(measuringTime));
  if (!bench->SetMeterConstant(measuringTime, constantError, constant * 0.001)) {
    LogError(QStringLiteral("Не удалось установить режим измерения погрешности энергии!"), true);
    LogError(QStringLiteral("Поверка закочилась с ошибкой - ") + constantError, true);
    return false;
  }
  log(QStringLiteral("Установлена постоянная счетчика = ") + FloatToStr(constant) +
      QStringLiteral(" Время интегрирования ") + QString::number(measuringTime));
  return true;
}
