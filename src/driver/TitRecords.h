#pragma once
// Telemetry (TIT) records: the settings of one averaged quantity and one event of the event buffer.

#include <array>
#include <cstdint>
#include <span>

/// One quantity's telemetry settings, 40 bytes as they travel in the parameter block.
struct TTitParameters {
  static constexpr std::size_t Size = 40;

  float NominalValue = 0;
  float SenseThreshold = 0;
  std::uint16_t AlgorithmMask = 0;  ///< bit 0 by period, 1..4 threshold crossings, 5 deviation, 6 low-pass filter
  std::uint16_t EventTimeInterval = 0;  ///< fixation period, s
  float UpperLimitValue = 0;
  float UpperNormalValue = 0;
  float LowerNormalValue = 0;
  float LowerLimitValue = 0;
  std::uint8_t RelativeDeviation = 0;       ///< %
  std::uint8_t HysteresisNominalValue = 0;  ///< 0.1 %
  std::uint8_t TimeAverage = 0;             ///< 0.2 s, used while bit 6 of AlgorithmMask is clear
  std::uint8_t TimeAverageLong = 0;         ///< s, used while bit 6 is set
  float ValidHeightThreshold = 0;
  float ValidLowThreshold = 0;

  /// The 40 bytes, little-endian.
  std::array<std::uint8_t, Size> Encode() const;
  static TTitParameters Decode(std::span<const std::uint8_t, Size> bytes);

  friend bool operator==(const TTitParameters&, const TTitParameters&) = default;
};
static_assert(sizeof(TTitParameters) == TTitParameters::Size);

#pragma pack(push, 1)
/// One event of the event buffer, 14 bytes: the parameter (event source), the CP56Time2a time, the
/// event mask and the value.
struct TEventTitRec {
  static constexpr std::size_t Size = 14;

  std::uint8_t Param = 0;
  std::uint8_t Time[7] = {};
  std::uint16_t Mask = 0;
  float Value = 0;

  /// The 14 bytes, little-endian.
  std::array<std::uint8_t, Size> Encode() const;
  static TEventTitRec Decode(std::span<const std::uint8_t, Size> bytes);
};
#pragma pack(pop)
static_assert(sizeof(TEventTitRec) == TEventTitRec::Size);
