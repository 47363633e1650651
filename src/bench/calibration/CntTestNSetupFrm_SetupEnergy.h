#pragma once
// The energy gain of one meter and phase: the bench's power over a known load against the count the
// meter's chip accumulated in one line-cycle window, turned into the chip's gain register (the chip
// scales its energy by 1 + gain / 4096). Each series has its own scale: a factor of the meter's
// pulse-output denominator and nominal voltage (Q48), a fixed 1.8 (Q56), or the pulse constant with
// the meter's own divider and denominator (Q64, Q92). The arithmetic throws the calibration's
// arithmetic exception on a zero count or divider and on a gain beyond 32 bits.

#include <cstdint>

namespace energygain {

/// Q48: (4 × A0 × 10000) / (C × 1000 × 3600), C = 2 above 200 V nominal and 1 otherwise; A0 is the
/// pulse-output denominator of the first bound meter.
double FactorQ48(double nominalVoltage, std::int32_t apcfden);
/// Q64, Q92: pulse constant × 4 / 1 080 000 000 (the reciprocal kept in extended precision).
double FactorQ64Q92(std::uint32_t pulseConstant);

/// round(((factor × power) / energy − 1) × 4096); Q56 passes 1.8 as the factor.
std::int32_t GainQ48(double factor, double benchPower, std::int32_t energy);
std::int32_t GainQ56(double benchPower, std::int32_t energy);
/// round(4096 × ((factor × power × denominator × 600) / (energy × divider) − 1)).
std::int32_t GainQ64Q92(double factor, double benchPower, std::int32_t denominator, std::int32_t divider,
                        std::int32_t energy);

}  // namespace energygain
