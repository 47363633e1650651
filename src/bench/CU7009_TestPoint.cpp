// One test point of the ЦУ7009: source and wattmeter set in an order that depends on whether the
// current falls, the wattmeter started, then read until it measures the power the point should give.
#include <cmath>
#include <numbers>

#include "bench/CU7009.h"
#include "model/CaptionTables.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"

namespace {

constexpr std::int64_t PowerWaitMs = 45000;

}  // namespace

double TCU7009::PointPower(int kind, std::uint8_t mask, double volts, double amps, double angle) {
  const double radians = angle * std::numbers::pi / 180;
  const float factor = float(IsActiveKind(unsigned(kind)) ? std::cos(radians) : std::sin(radians));
  float total = 0;
  for (int phase = 0; phase < 3; ++phase)
    if ((mask & (1 << phase)) && (mask & (8 << phase))) total += float(std::fabs(factor) * amps * volts);
  return total;
}

float TCU7009::PowerThreshold(int kind, std::uint8_t mask, double volts, double amps, double angle, bool newSource) {
  return float(PointPower(kind, mask, volts, amps, angle)) * (newSource ? 0.95f : 0.9f);
}

bool TCU7009::SetTestPoint(int kind, std::uint8_t mask, double volts, double amps, double angle, int& constant,
                           int meterConstant, int timeValue, int pulses, double errorLimit,
                           std::array<double, 4>& powers, QString& error, bool* powerShort) {
  if (powerShort != nullptr) *powerShort = false;
  const auto setSource = [&] {
    return SetSourceOutputs(kind, mask, volts, amps, angle, constant, meterConstant, pulses, errorLimit, error);
  };
  if (amps >= lastCurrent_) {
    if (!SetParTo7008(kind, constant, volts, amps, timeValue, mask, error)) return false;
    if (!setSource()) return false;
    if (!DelayOrCancel(3500, error)) return false;
    if (!newSource_ && lastCurrent_ == 0 && !DelayOrCancel(7000, error)) return false;
  } else {
    if (!setSource()) return false;  // still the previous point's wattmeter constant
    if (!DelayOrCancel(3500, error)) return false;
    if (!DelayOrCancel(kind >= 0 && kind <= 3 ? 5000 : 3000, error)) return false;
    if (!SetParTo7008(kind, constant, volts, amps, timeValue, mask, error)) return false;
  }
  lastCurrent_ = amps;
  if (!DelayOrCancel(newSource_ ? 7000 : 3000, error)) return false;
  if (!StartWattmeter(error)) return false;
  return WaitForTotalPower(powers, PowerThreshold(kind, mask, volts, amps, angle, newSource_), error, powerShort);
}

bool TCU7009::WaitForTotalPower(std::array<double, 4>& powers, float threshold, QString& error, bool* powerShort) {
  Log.WriteLine(QStringLiteral("Чтение мощности с ваттметра до порога суммарной мощности = ") +
                FloatToFixed(threshold, 5));
  powers[3] = 0;
  const std::int64_t start = Clock().SteadyMs();
  std::int64_t elapsed = 0;
  const int minimum = lastCurrent_ > 7 ? 3 : 2;
  for (int n = 0;; ++n) {
    if (n >= minimum && !(powers[3] < threshold)) {
      Log.WriteText(QStringLiteral("Установка успешно достигла требуемого порога суммарной мощности = ") +
                    FloatToFixed(powers[3], 5) + QStringLiteral(" за время = ") + QString::number(elapsed) +
                    QStringLiteral(" ms"));
      Log.WriteNewLine();
      return true;
    }
    Log.WriteLine(QStringLiteral("Попытка №") + QString::number(n));
    if (ReadWattmeterValues(powers.data(), 4, 60, error) != 0) {
      error = QStringLiteral("Не удалось считать мощность с ЦУ7008!");
      return false;
    }
    for (int phase = 0; phase < 3; ++phase)
      Log.WriteLine(QStringLiteral("Мощность фазы ") + PhaseLetters[std::size_t(phase)] +
                    QStringLiteral(" : ") + FloatToFixed(powers[std::size_t(phase)], 5));
    Log.WriteText(QStringLiteral("Мощность суммарная : ") + FloatToFixed(powers[3], 5));
    elapsed = Clock().SteadyMs() - start;
    if (elapsed > PowerWaitMs) break;
  }
  Log.WriteText(QStringLiteral("Установка так и не вышла на требуемый порог суммарной мощности = ") +
                FloatToFixed(threshold, 5) + QStringLiteral(" в отведенный период времени (") +
                QString::number(PowerWaitMs) + QStringLiteral(" ms)"));
  Log.WriteNewLine();
  Log.WriteText(QStringLiteral("Продолжаем с суммарной мощностью = ") + FloatToFixed(powers[3], 5));
  if (threshold / 3 > powers[3]) {
    error = QStringLiteral("Считана слишком маленькая мощность с ЦУ7008!");
    if (powerShort != nullptr) *powerShort = true;
    return false;
  }
  return true;
}
