#pragma once
// The energy offset of one meter and phase: the energy counts at a nominal and at a low-current
// bench point lie on a line over the bench power; the count at zero power, with its sign reversed
// and scaled to the chip's offset register, is the offset. The low-current point accumulates over
// 60 times the half cycles of the nominal one. The arithmetic throws the calibration's arithmetic
// exception when both points have the same power and on an offset beyond 32 bits.

#include <cstdint>

namespace nullpoint {

/// Half line cycles of the nominal and of the low-current point.
inline constexpr int NominalCycles = 600;
inline constexpr int LowCurrentCycles = 36000;

/// The offset register's units per count: 4 × 2^29 / (2 × 10^7) for Q48, twice that for Q64.
inline constexpr double ScaleQ48 = (4.0 * 536870912.0) / (2.0 * 10000000.0);
inline constexpr double ScaleQ64 = (4.0 * 536870912.0) / 10000000.0;

/// (E2 × P1 / 60 − E1 × P2) / (P2 − P1): −b of a count a × P + b at 600 half cycles.
double CountQ48(std::int32_t e1, std::int32_t e2, double p1, double p2);
/// (E2 × P1 − E1 × P2 × 60) / (P2 − P1): the same at 36000 half cycles (60 times it).
double CountQ64(std::int32_t e1, std::int32_t e2, double p1, double p2);
/// round(X × K), halves to even.
std::int32_t OffsetQ48(std::int32_t e1, std::int32_t e2, double p1, double p2);
/// round(X × K × WDIV × 300 / 36000), halves to even.
std::int32_t OffsetQ64(std::int32_t e1, std::int32_t e2, double p1, double p2, std::int32_t wdiv);

}  // namespace nullpoint
