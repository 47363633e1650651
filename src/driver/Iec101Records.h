#pragma once
// What a meter sends on its two IEC 60870-5-101 channels: the poll-centre record (CONN parameter
// 16) and the class 9 objects of the per-channel settings.

#include <array>
#include <cstddef>
#include <cstdint>

/// CONN parameter 16. The read sets `Count` to 2 and `Reserved` to 0 whatever the answer; the write
/// sends all four bytes as the caller holds them.
struct TIec101PollCentres {
  static constexpr std::size_t Size = 4;
  static constexpr std::size_t OffCount = 0, OffReserved = 1, OffAddress1 = 2, OffAddress2 = 3;
  /// The addresses an answer carries at most.
  static constexpr std::size_t MaxAnswer = 2;

  std::uint8_t Count = 0;
  std::uint8_t Reserved = 0;
  std::uint8_t Address1 = 0;  ///< poll centre of IEC channel 0
  std::uint8_t Address2 = 0;  ///< poll centre of IEC channel 1

  std::array<std::uint8_t, Size> Encode() const { return {Count, Reserved, Address1, Address2}; }
};
static_assert(TIec101PollCentres::OffAddress2 + 1 == TIec101PollCentres::Size);

/// Class 9 objects of the IEC output settings.
namespace iec_object {
constexpr std::uint8_t EventMask0 = 56;  ///< + kind, IEC channel 0
constexpr std::uint8_t EventMask1 = 61;  ///< + kind, IEC channel 1
constexpr std::uint8_t PeriodicEnable0 = 66, PeriodicPeriod0 = 67;
constexpr std::uint8_t PeriodicEnable1 = 68, PeriodicPeriod1 = 69;
constexpr std::uint8_t TuModbusShortPulse = 74, TuModbusLongPulse = 75;
constexpr std::uint8_t CyclicInterval0 = 76, CyclicInterval1 = 77;
constexpr int EventKinds = 5;
/// The items of an event mask, bits 0..5.
constexpr int EventMaskItems = 6;
/// The TU pulse lengths travel in units of 20 ms.
constexpr int TuPulseUnitMs = 20;
}  // namespace iec_object

/// The class 9 object of the event activity mask of kind k (0..4) on IEC channel c: 56 + k for
/// channel 0, 61 + k for channel 1; 0 for a kind above 4 (an invalid kind).
std::uint8_t IecEventMaskObject(std::uint8_t channel, std::uint8_t kind);
