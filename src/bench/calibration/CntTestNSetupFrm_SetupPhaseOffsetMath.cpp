// The phase value arithmetic, in the order the series' formulas are written, the arcsine and the
// division checked before they are taken and the rounding checked against 32 bits.
#include <cmath>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupPhaseOffset.h"

namespace phaseoffset {
namespace {

using calibration::CheckedAsin;
using calibration::CheckedDivide;
using calibration::RoundToInt32;

// The errors are in percent; at power factor 0.5 a phase error of a radians changes them by
// sin(a) × √3 × 100.
double AngleOfErrorChange(double change) { return CheckedAsin(CheckedDivide(change, std::sqrt(3.0) * 100.0)); }

// A lagging (negative) correction takes the register half the steps of a leading one.
double SignedFactor(double change) { return change >= 0 ? FactorPositive : FactorNegative; }

}  // namespace

std::int32_t ValueFromErrorChange(double errorAt1, double errorAt05) {
  const double change = errorAt05 - errorAt1;
  return RoundToInt32(AngleOfErrorChange(change) * (-1.0) * SignedFactor(change));
}

std::int32_t ValueFromEnergyRatio(std::int32_t countAt1, std::int32_t countAt05, double powerAt1, double powerAt05) {
  const double g = countAt1 * powerAt05;
  const double x = CheckedDivide(countAt05 * powerAt1 - g, g);
  return RoundToInt32(CheckedAsin(x / std::sqrt(3.0)) * (-1.0) * SignedFactor(x));
}

std::int32_t ValueFromErrorChangeQ64Q92(double errorAt1, double errorAt05) {
  const double change = errorAt05 - errorAt1;
  return RoundToInt32(AngleOfErrorChange(change) * (-1.0) * DegreesPerRadian * StepsPerDegree);
}

}  // namespace phaseoffset
