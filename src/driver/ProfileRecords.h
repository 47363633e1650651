#pragma once
// Load-profile records as the driver hands them to its callers: one hour record of the commercial or
// technical profile, and one slice of the loss profile.

#include <array>
#include <cstdint>
#include <span>

#pragma pack(push, 1)
/// One hour record, 489 bytes without gaps: the 5-byte header as it travels (hour, day, month,
/// year - 2000, period byte: bits 0-6 the slice period in minutes, bit 7 a flag kept with the record),
/// room for 60 slices of four 16-bit words, and the number of slices the answer carried.
struct TPowerSlicesHour {
  static constexpr std::size_t HeaderSize = 5;
  static constexpr std::size_t SliceSize = 8;
  static constexpr std::size_t MaxSlices = 60;
  static constexpr std::size_t Size = HeaderSize + SliceSize * MaxSlices + 4;

  std::uint8_t Header[HeaderSize] = {};
  std::uint8_t Slices[SliceSize * MaxSlices] = {};
  std::uint32_t SliceCount = 0;

  int Hour() const { return Header[0]; }
  int Day() const { return Header[1]; }
  int Month() const { return Header[2]; }
  int YearByte() const { return Header[3]; }
  /// The slice period in minutes (the flag bit left out).
  int Period() const { return Header[4] & 0x7F; }

  /// The 489 bytes, the slice count little-endian.
  std::array<std::uint8_t, Size> Encode() const;
  static TPowerSlicesHour Decode(std::span<const std::uint8_t, Size> bytes);
};
#pragma pack(pop)
static_assert(sizeof(TPowerSlicesHour) == TPowerSlicesHour::Size && TPowerSlicesHour::Size == 489);

/// One loss-profile slice, 32 bytes: the four loss energies and the asymmetry loss coefficient (five
/// float32 as they travel), the CP56Time2a time of saving, the flag byte (bit 0: the slice counts the
/// asymmetry coefficient) and the integration interval in minutes.
struct TLossSliceRec {
  static constexpr std::size_t ValuesSize = 20;
  static constexpr std::size_t TimeSize = 7;
  static constexpr std::size_t Size = 32;

  std::uint8_t Values[ValuesSize] = {};
  std::uint8_t Time[TimeSize] = {};
  std::uint8_t Flag = 0;
  std::int32_t Interval = 0;

  /// Value k (0..4) of the slice.
  float Value(int k) const;

  /// The 32 bytes, the interval little-endian.
  std::array<std::uint8_t, Size> Encode() const;
  static TLossSliceRec Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(sizeof(TLossSliceRec) == TLossSliceRec::Size);
