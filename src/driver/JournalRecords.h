#pragma once
// The state of one event journal as the meter reports it (class 3, ops 9 and 11).

#include <array>
#include <cstdint>
#include <span>

#pragma pack(push, 1)
/// 5 bytes on the wire: index of the current record, number of records (both 16-bit little-endian)
/// and the state byte, whose bit 0 is the state of the newest record.
struct TCondEventArh {
  static constexpr std::size_t Size = 5;

  std::uint16_t CurrentIndex = 0;
  std::uint16_t RecordCount = 0;
  std::uint8_t State = 0;

  /// The state from its 5 wire bytes.
  static TCondEventArh Decode(std::span<const std::uint8_t, Size> bytes);
  /// The 5 wire bytes.
  std::array<std::uint8_t, Size> Encode() const;

  friend bool operator==(const TCondEventArh&, const TCondEventArh&) = default;
};
#pragma pack(pop)
static_assert(sizeof(TCondEventArh) == TCondEventArh::Size);
