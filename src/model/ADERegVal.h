#pragma once
// One metering-chip register value of the calibration run, as the meter transfers it: a plain
// integer for most registers, the bit pattern of a float32 for the scale-factor registers.

#include <cstdint>

struct ADERegVal {
  std::int32_t Code;    ///< register code of the metering-chip request
  std::uint32_t Value;  ///< register content as transferred

  ADERegVal(std::int32_t code, std::uint32_t value) : Code(code), Value(value) {}

  bool operator==(const ADERegVal&) const = default;
};
static_assert(sizeof(ADERegVal) == 8);
