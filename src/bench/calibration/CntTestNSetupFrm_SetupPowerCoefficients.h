#pragma once
// The energy scale factor of one meter and phase: the power the bench measures over the count the
// chip's energy register of that phase accumulates in one 600-half-cycle window, as the meter
// firmware turns counts into energy. A zero count, a zero power (a factor of 0 would make the meter
// count nothing) and a result that is not finite, or is 0 or beyond range in single precision,
// throw the calibration's arithmetic exception.

#include <cstdint>

namespace powercoefficient {

/// (power × 2.0) / (count × 3600.0).
double Factor(double benchPower, std::int32_t count);

}  // namespace powercoefficient
