#pragma once
// One load-profile slice of the meter object, 144 bytes, and the 112-byte slice of the older
// layout that older meter data files hold. Both layouts are stored byte for byte, so their sizes and
// offsets are fixed here; ToBytes and FromBytes spell out the byte order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Clock.h"

/// A slice of the older layout: the first 112 bytes of TPowerData with the four further values as
/// 32-bit unsigned.
struct TOldPowerData {
  static constexpr std::size_t Size = 112;

  TDateTime Time = 0;
  std::uint32_t IntervalMinutes = 0;
  std::uint8_t SummerTime = 0;
  std::uint8_t Invalid = 0;
  std::uint8_t Padding1[2] = {};
  std::uint32_t Counts[4] = {};
  double Energies[4] = {};
  double Readings[4] = {};
  std::uint32_t OldCounters[4] = {};

  static TOldPowerData FromBytes(std::span<const std::uint8_t, Size> bytes);
  std::array<std::uint8_t, Size> ToBytes() const;
};
static_assert(sizeof(TOldPowerData) == TOldPowerData::Size);
static_assert(offsetof(TOldPowerData, Counts) == 16 && offsetof(TOldPowerData, Energies) == 32 &&
              offsetof(TOldPowerData, Readings) == 64 && offsetof(TOldPowerData, OldCounters) == 96);

struct TPowerData {
  static constexpr std::size_t Size = 144;
  /// A pulse count the meter did not deliver.
  static constexpr std::uint32_t Missing = 0xFFFFFFFF;

  TDateTime Time = 0;                 ///< slice time
  std::uint32_t IntervalMinutes = 0;  ///< integration period of the slice
  std::uint8_t SummerTime = 0;        ///< 1 summer time ("лето"), 0 winter time ("зима")
  std::uint8_t Invalid = 0;           ///< 1 = incomplete or not valid ("Неполный")
  std::uint8_t Padding1[2] = {};
  std::uint32_t Counts[4] = {};  ///< pulse counts A+, A-, R+, R-
  double Energies[4] = {};       ///< the counts as physical values
  double Readings[4] = {};       ///< register readings of the four channels at the slice
  double OldCounters[4] = {};    ///< four further values (32-bit in the older layout)
  float LossValue = 0;           ///< value of a loss-profile slice
  std::uint8_t Padding2[4] = {};
  std::int32_t SliceIndex = 0;  ///< number of a loss-profile slice in the meter
  std::uint8_t Padding3[4] = {};

  /// All 144 bytes zero.
  TPowerData() = default;

  /// Takes a slice of the older layout: its 112 bytes over the first 112 of this record, the four
  /// further values converted to double; LossValue, SliceIndex and the padding after them stay.
  void AssignRawSlice(const TOldPowerData& old);
  void Assign(const TPowerData& other) { *this = other; }

  bool IsChannel1Missing() const { return Counts[0] == Missing; }
  bool IsChannel2Missing() const { return Counts[1] == Missing; }
  bool IsChannel3Missing() const { return Counts[2] == Missing; }
  bool IsChannel4Missing() const { return Counts[3] == Missing; }

  /// The stored form, every multi-byte field little-endian, doubles and floats as IEEE 754.
  std::array<std::uint8_t, Size> ToBytes() const;
  static TPowerData FromBytes(std::span<const std::uint8_t, Size> bytes);
};
static_assert(sizeof(TPowerData) == TPowerData::Size);
static_assert(offsetof(TPowerData, Time) == 0 && offsetof(TPowerData, IntervalMinutes) == 8 &&
              offsetof(TPowerData, SummerTime) == 12 && offsetof(TPowerData, Invalid) == 13 &&
              offsetof(TPowerData, Padding1) == 14 && offsetof(TPowerData, Counts) == 16 &&
              offsetof(TPowerData, Energies) == 32 && offsetof(TPowerData, Readings) == 64 &&
              offsetof(TPowerData, OldCounters) == 96 && offsetof(TPowerData, LossValue) == 128 &&
              offsetof(TPowerData, Padding2) == 132 && offsetof(TPowerData, SliceIndex) == 136 &&
              offsetof(TPowerData, Padding3) == 140);
