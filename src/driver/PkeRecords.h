#pragma once
// Power-quality records as the driver hands them to its callers: one event of a deviation journal
// and one day of the daily archive.

#include <array>
#include <cstdint>
#include <span>

#include "platform/Clock.h"

/// One event of a deviation journal, 32 bytes: four doubles.
struct TEventRecPKE {
  static constexpr std::size_t Size = 32;

  TDateTime TimeBegin = 0;
  TDateTime TimeMax = 0;
  double MaxDeviation = 0;  ///< Hz for journals 1 and 2, % for the others
  TDateTime TimeEnd = 0;

  /// The 32 bytes, each double little-endian.
  std::array<std::uint8_t, Size> Encode() const;
  static TEventRecPKE Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(sizeof(TEventRecPKE) == TEventRecPKE::Size);

/// One day of the daily archive, 56 bytes: the day, the meter's operating time in it and, in element
/// p - 1, the seconds parameter p (1..10) spent out of its limit; 4 bytes of padding at the end.
struct TArhDayRecPKE {
  static constexpr std::size_t Size = 56;
  static constexpr std::size_t ParameterCount = 10;

  TDateTime DayDate = 0;
  std::uint32_t WorkTime = 0;
  std::uint32_t DeviationTime[ParameterCount] = {};

  /// The 56 bytes, fields little-endian, padding 0.
  std::array<std::uint8_t, Size> Encode() const;
  static TArhDayRecPKE Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(sizeof(TArhDayRecPKE) == TArhDayRecPKE::Size);
