#pragma once
// The phase calibration value of one meter and phase. Switching the load from power factor 1 to
// 0.5 inductive shows the meter's phase error as a change of its accuracy; the arcsine of that
// change is the angle, scaled into steps of the chip's phase register. Q48 and Q56 scale the angle
// of a negative change by half the factor of a positive one; Q64 and Q92 use one factor for both. The arithmetic
// throws the calibration's arithmetic exception where there is no arcsine or a divisor is zero.

#include <cstdint>

namespace phaseoffset {

/// Steps per radian of a positive change, and of a negative one (Q48, Q56).
inline constexpr double FactorPositive = 1326.2911924324615;
inline constexpr double FactorNegative = 663.1455962162307;
/// Q64, Q92: degrees per radian and register steps per degree.
inline constexpr double DegreesPerRadian = 57.29577951308232;
inline constexpr double StepsPerDegree = 23.14814814814815;

/// Q48: from the bench's errors (percent) at power factor 1 and at 0.5.
std::int32_t ValueFromErrorChange(double errorAt1, double errorAt05);
/// Q56: from the meter's energy counts and the bench's powers at power factor 1 and at 0.5.
std::int32_t ValueFromEnergyRatio(std::int32_t countAt1, std::int32_t countAt05, double powerAt1, double powerAt05);
/// Q64, Q92: from the bench's errors, one factor for both signs.
std::int32_t ValueFromErrorChangeQ64Q92(double errorAt1, double errorAt05);

}  // namespace phaseoffset
