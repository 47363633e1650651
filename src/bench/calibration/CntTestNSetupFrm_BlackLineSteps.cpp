#include "bench/calibration/CntTestNSetupFrm_BlackLineSteps.h"

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace calibration {

QString PowerModeLine() {
  return QStringLiteral("Перевод установки в режим измерения мощности, время измерения - 10 с, коэффициент мощности 1");
}

QString Hex2(std::uint32_t value) {
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

bool TBlackLineSteps::Visit(TSchZovSc& meter, int step, bool mark) {
  if (mark) TCalibration::MarkStarted(meter, step);
  cal_.LogMeter(meter);
  QString message;
  if (meter.OpenSession(message, true) != 0) {
    Log(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"));
    return false;
  }
  return true;
}

bool TBlackLineSteps::Write(TSchZovSc& meter, int code, std::uint32_t value, const QString& failure,
                            bool withDriverText) {
  QString message;
  if (meter.Driver->WriteAdeRegister(meter.Address, code, value, message) == 0) return true;
  Log(withDriverText ? failure + message : failure);
  return false;
}

bool TBlackLineSteps::WriteRecorded(TSchZovSc& meter, int code, std::uint32_t value, const QString& failure) {
  if (!Write(meter, code, value, failure, false)) return false;
  meter.AdeRegValues.emplace_back(code, value);
  return true;
}

bool TBlackLineSteps::Read(TSchZovSc& meter, int code, std::int32_t& value, const QString& failure,
                           bool withDriverText) {
  QString message;
  std::uint32_t bits = 0;
  if (meter.Driver->ReadAdeRegister(meter.Address, code, message, bits) != 0) {
    Log(withDriverText ? failure + message : failure);
    return false;
  }
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool TBlackLineSteps::Save(TSchZovSc& meter) {
  Log(QStringLiteral("Сохранение параметров счетчика..."));
  QString message;
  if (meter.WriteSaveConfigRegister(message) == 0) return true;
  Log(QStringLiteral("Ошибка при записи регистров! ") + message);
  return false;
}

bool TBlackLineSteps::SetPowerFactor() {
  QString error;
  if (cal_.Bench()->SetPowerFactor(2, 1, 1.0, false, error)) return true;
  Log(QStringLiteral("Не удалось установить коэффициент!"));
  return false;
}

bool TBlackLineSteps::SetPoint(const QString& line, double volts, double voltPercent, double amperes,
                               double currentPercent, bool powerModeLine, const std::vector<ADERegVal>& modeList) {
  TCUState& bench = *cal_.Bench();
  QString error;
  if (!line.isEmpty()) Log(line);
  if (!bench.SetVoltage(error, volts, voltPercent)) {
    Log(QStringLiteral("Не удалось установить напряжение!"));
    return false;
  }
  if (!bench.SetCurrent(error, amperes, currentPercent)) {
    Log(QStringLiteral("Не удалось установить ток!"));
    return false;
  }
  if (powerModeLine) Log(PowerModeLine());
  // A cancelled wait and a failed list write end the step without a line of the step's own.
  return SetPowerFactor() && cal_.Wait(2000) && cal_.Form().WriteAdeRegisters(modeList);
}

bool TBlackLineSteps::ReadPhasePower(int phase, double& power) {
  TCUState& bench = *cal_.Bench();
  const QString letter = TCntTestNSetupForm::PhaseLetter(phase);
  if (!bench.SetPhases(PhaseCurrentMask(phase))) {
    Log(QStringLiteral("Ошибка при установке фаз!"));
    return false;
  }
  // The bench shows phase A's power first; for the next phases the reading must be a new one.
  if (phase > 0) bench.MarkPowerScreen();
  Log(QStringLiteral("Чтение с установки значение мощности по фазе ") + letter);
  if (!bench.ReadPower(power)) {
    Log(QStringLiteral("Ошибка при чтении мощности с установки!"));
    return false;
  }
  Log(QStringLiteral("Значение мощности: ") + FloatToStr(power));
  return true;
}

}  // namespace calibration
