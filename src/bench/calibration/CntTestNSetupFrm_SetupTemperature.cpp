// Step 7, the temperature sensor: the operator enters the room temperature once, and each bound
// meter gets the offset that makes its chip's reading match it, saved at once. Unlike the other
// steps every line of this one, failures included, is black and silent.
#include "bench/calibration/CntTestNSetupFrm_SetupTemperature.h"

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

using namespace calibration;

std::int32_t TemperatureOffset(double roomTemperature, std::int32_t reading) {
  // Three degrees per unit of the reading.
  return TruncToInt32(roomTemperature - 3.0 * static_cast<double>(reading));
}

QString TemperatureOffsetText(std::int32_t offset) {
  const auto bits = static_cast<std::uint32_t>(offset);
  return QString::number(bits) + QStringLiteral(" 0x") +
         QStringLiteral("%1").arg(bits, 2, 16, QLatin1Char('0')).toUpper();
}

namespace {

/// The offset of one meter, written and saved; false after the failure's (black) line.
bool SetupMeterTemperature(TCalibration& cal, TSchZovSc& meter, double roomTemperature) {
  TCalibration::MarkStarted(meter, StepTemperature);
  cal.LogMeter(meter);
  QString error;
  if (meter.ChannelMissing(error) || meter.OpenSession(error, true) != 0) {
    cal.Log(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"));
    return false;
  }
  std::uint32_t raw = 0;
  if (meter.Driver->ReadAdeRegister(meter.Address, TEMP, error, raw) != 0) {
    cal.Log(QStringLiteral("Не удалось считать температурный коэффициент : ") + error);
    return false;
  }
  const auto reading = static_cast<std::int32_t>(raw);
  cal.Log(QStringLiteral("Температурный коэффициент : ") + QString::number(reading));
  cal.Log(QStringLiteral("Температура введенная оператором ") + FloatToStr(roomTemperature));

  std::int32_t offset = 0;
  if (const std::optional<QString> failure =
          ComputationError([&] { offset = TemperatureOffset(roomTemperature, reading); })) {
    cal.Log(*failure);
    return false;
  }
  cal.Log(QStringLiteral("Запись в счетчик калибровочного коэффициента = ") + TemperatureOffsetText(offset));
  const auto value = static_cast<std::uint32_t>(offset);
  if (meter.Driver->WriteAdeRegister(meter.Address, TEMPOS, value, error) != 0) {
    cal.Log(QStringLiteral("Ошибка при записи регистров!"));
    return false;
  }
  meter.AdeRegValues.emplace_back(TEMPOS, value);

  cal.Log(QStringLiteral("Сохранение параметров счетчика..."));
  if (meter.WriteSaveConfigRegister(error) != 0) {
    cal.Log(QStringLiteral("Ошибка при записи регистров! ") + error);
    return false;
  }
  TCalibration::MarkDone(meter, StepTemperature);
  return true;
}

}  // namespace

bool TCntTestNSetupForm::SetupTemperature() {
  TCalibration cal(*this);
  const int family = cal.Family();
  if (cal.Variant() != TCalibrationVariant::Q48) {
    cal.Log(NotNeededText(family));
    return true;
  }
  return SetupTemperatureQ48();
}

bool TCntTestNSetupForm::SetupTemperatureQ48() {
  TCalibration cal(*this);
  double roomTemperature = 0;
  const QString proposed = QStringLiteral("23") + DecimalSeparator() + QStringLiteral("0");
  if (!cal.AskValue(QStringLiteral("Введите значение температуры в помещении:"), proposed, roomTemperature))
    return false;
  for (unsigned i = 0; i < cal.MeterCount(); ++i) {
    TSchZovSc* meter = cal.Meter(i);
    if (meter == nullptr || !SetupMeterTemperature(cal, *meter, roomTemperature)) return false;
  }
  cal.Log(QStringLiteral("Настройка завершена "));
  return true;
}
