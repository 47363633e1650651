#pragma once
// One reading of the meter's register test: a metering-chip or service register read from the
// meter, with the value it should hold and how far it may stray from it. The test benches judge
// the meter's calibration by these readings.

#include <cstdint>

struct TADERegister {
  double Value = 0;          ///< as read from the meter
  double RequiredValue = 0;  ///< the value the register should hold
  double Tolerance = 0;      ///< allowed deviation either way
  std::int32_t Code = 0;     ///< register code of the metering-chip request

  /// True when RequiredValue - Tolerance <= Value <= RequiredValue + Tolerance; a value that is not
  /// a number never is.
  bool IsWithinTolerance() const {
    return Value >= RequiredValue - Tolerance && Value <= RequiredValue + Tolerance;
  }

  bool operator==(const TADERegister&) const = default;
};
