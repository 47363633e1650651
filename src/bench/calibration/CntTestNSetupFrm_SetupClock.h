#pragma once
// The meter's real-time clock trim. In clock-setting mode a meter puts out its clock signal of nominally
// 512 Hz; the deviation the operator measures becomes a 6-bit code: bits 0..4 the size of the deviation
// in steps of 1/450 Hz, bit 5 set below 512 Hz. Deviations beyond the tables take the largest code of
// their side (31 above, 63 below).

#include <array>
#include <cstdint>

/// One row of a clock code table: the upper (above 512 Hz) or lower (below) edge of the code's band.
struct TClockCodeRow {
  double Frequency;
  std::uint32_t Code;
};

/// Row i: 512 + (2i+1)/900 Hz to four decimals, code i.
extern const std::array<TClockCodeRow, 32> ClockCodesAbove512;
/// Row i: 512 - (2i+1)/900 Hz to four decimals, code 0 for row 0 and 32 + i after it.
extern const std::array<TClockCodeRow, 32> ClockCodesBelow512;

/// The clock calibration code (0..63) of a measured clock frequency in hertz. A frequency equal to a
/// row's edge belongs to the next row.
int ClockCodeForFrequency(double frequency);
