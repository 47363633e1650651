#pragma once
// The readings map of the profile read and the small helpers on profile lists and readings that
// the profile read, its readings walks and the load-profile panel share.

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "model/PowerData.h"
#include "model/Schzovsc.h"

/// Slice time in whole seconds from the date origin → the readings of that time. One profile read
/// owns it for one call.
struct TSchZovSc::TReadingsMap {
  std::map<std::int64_t, TSchZovSc::TTecEnerg> Entries;
};

/// True when the list holds no record.
inline bool IsProfileEmpty(const std::vector<TPowerData>& list) {
  return list.empty();
}
/// The first record of a list that is not empty.
inline const TPowerData& FirstProfileRecord(const std::vector<TPowerData>& list) {
  return list.front();
}

namespace profile_readings {

/// A reading the meter did not deliver: all eight bytes 0xFF (shown "----").
inline double NotDelivered() {
  return std::bit_cast<double>(~std::uint64_t{0});
}
inline bool IsNotDelivered(double reading) {
  return std::bit_cast<std::uint64_t>(reading) == ~std::uint64_t{0};
}
/// The reading brought to the nearest multiple of 0.00001; the not-delivered marker stays as it is.
inline double Rounded(double reading) {
  if (IsNotDelivered(reading)) return reading;
  return std::round(reading * 100000.0) / 100000.0;
}

}  // namespace profile_readings
