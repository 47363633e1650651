// The energy gain arithmetic, in the order the series' formulas are written, every division and
// the final rounding checked.
#include <cmath>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupEnergy.h"

namespace energygain {
namespace {

using calibration::CheckedDivide;
using calibration::CheckedFinite;
using calibration::RoundToInt32;

// The chip's gain registers count in 1/4096 of the uncorrected energy.
constexpr double GainUnitsQ48 = 4096.0;
// The Q56 meters' energy per bench power unit in one 600-half-cycle window.
constexpr double ScaleQ56 = 1.8;
// The Q64/Q92 window length in half line cycles (the LINCYC written for the measurement).
constexpr double WindowHalfCycles = 600.0;
// Pulse constant × 4 × this is the Q64/Q92 factor; kept in extended precision as the meters'
// scale was derived.
constexpr long double PulseScale = 1.0L / 1080000000.0L;
// Above this nominal voltage the Q48 pulse output runs at half the rate.
constexpr double HalfRateAboveVolts = 200.0;

}  // namespace

double FactorQ48(double nominalVoltage, std::int32_t apcfden) {
  const double c = nominalVoltage > HalfRateAboveVolts ? 2.0 : 1.0;
  return CheckedDivide(4.0 * apcfden * 10000.0, c * 1000.0 * 3600.0);
}

double FactorQ64Q92(std::uint32_t pulseConstant) {
  return static_cast<double>(CheckedFinite(static_cast<long double>(pulseConstant) * 4.0L * PulseScale));
}

std::int32_t GainQ48(double factor, double benchPower, std::int32_t energy) {
  return RoundToInt32((CheckedDivide(factor * benchPower, static_cast<double>(energy)) - 1.0) * GainUnitsQ48);
}

std::int32_t GainQ56(double benchPower, std::int32_t energy) { return GainQ48(ScaleQ56, benchPower, energy); }

std::int32_t GainQ64Q92(double factor, double benchPower, std::int32_t denominator, std::int32_t divider,
                        std::int32_t energy) {
  const double expected = factor * benchPower * denominator * WindowHalfCycles;
  const double measured = static_cast<double>(energy) * divider;
  return RoundToInt32(std::pow(2.0, 12) * (CheckedDivide(expected, measured) - 1.0));
}

}  // namespace energygain
