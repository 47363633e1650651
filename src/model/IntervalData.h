#pragma once
// One energy record of the meter object: the moment the values refer to and the four energy
// registers A+, A-, R+, R- in the meter's units. The meter data file stores it as its 24 bytes, so
// the layout is fixed; ToBytes and FromBytes spell out the byte order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Clock.h"

struct TIntervalZOVSCDay;

struct TIntervalData {
  static constexpr std::size_t Size = 24;
  /// A register value the meter did not deliver.
  static constexpr std::uint32_t Missing = 0xFFFFFFFF;

  TDateTime Time = 0;
  std::uint32_t APlus = 0;
  std::uint32_t AMinus = 0;
  std::uint32_t RPlus = 0;
  std::uint32_t RMinus = 0;

  TIntervalData() = default;
  /// From a stored day-start record: Time is that date at 00:00 and the four values are copied in
  /// order. Without a record (null) Time stays 0 and all four values are missing. A day, month and
  /// year that form no date raise EConvertError.
  explicit TIntervalData(const TIntervalZOVSCDay* day);

  void Assign(const TIntervalData& other) { *this = other; }

  bool IsAPlusMissing() const { return APlus == Missing; }
  bool IsAMinusMissing() const { return AMinus == Missing; }
  bool IsRPlusMissing() const { return RPlus == Missing; }
  bool IsRMinusMissing() const { return RMinus == Missing; }
  /// Direction 0 A+, 1 A-, 2 R+, any other R-.
  bool IsValueMissing(int direction) const;

  /// The stored form: Time as a little-endian IEEE double, then the four values little-endian.
  std::array<std::uint8_t, Size> ToBytes() const;
  static TIntervalData FromBytes(std::span<const std::uint8_t, Size> bytes);

  bool operator==(const TIntervalData&) const = default;
};
static_assert(sizeof(TIntervalData) == TIntervalData::Size);
static_assert(offsetof(TIntervalData, Time) == 0 && offsetof(TIntervalData, APlus) == 8 &&
              offsetof(TIntervalData, AMinus) == 12 && offsetof(TIntervalData, RPlus) == 16 &&
              offsetof(TIntervalData, RMinus) == 20);

/// The stored month-start energies of one tariff, the start of the month in Time.
using TEnergMonthTarif = std::vector<TIntervalData>;
/// The stored day-start energies of one tariff, the start of the day in Time.
using TEnergDaysTarif = std::vector<TIntervalData>;
