#pragma once
// The two binary time forms of the meters: the 6-byte form (second, minute, hour, day, month,
// year - 2000, plain binary) and the 7-byte CP56Time2a of IEC 60870-5 (TIecTime), with their
// decoding, encoding and texts, and the instants of the seasonal clock change.

#include <QString>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>

#include "platform/Clock.h"

/// CP56Time2a: bytes 0..1 milliseconds within the minute (little-endian), byte 2 minute (bits 0..5),
/// byte 3 hour (bits 0..4) and summer time (bit 7), byte 4 day (bits 0..4) and day of the week
/// (bits 5..7, Sunday = 1), byte 5 month (bits 0..3), byte 6 year within the century (bits 0..6).
/// Bits outside the fields are carried unchanged.
struct TIecTime {
  static constexpr std::size_t Size = 7;

  TIecTime() = default;
  explicit TIecTime(std::span<const std::uint8_t, Size> bytes);

  int Millisecond() const { return MsWord() % 1000; }
  int Second() const { return MsWord() / 1000; }
  int Minute() const { return Bytes[2] & 0x3F; }
  int Hour() const { return Bytes[3] & 0x1F; }
  int Day() const { return Bytes[4] & 0x1F; }
  int Month() const { return Bytes[5] & 0x0F; }
  bool IsSummer() const { return (Bytes[3] & 0x80) != 0; }
  /// The two-digit year placed in the century of the current year of the injectable clock.
  int Year() const;
  /// The date-time of the fields (with Year()); the minimum date 1.1.100 00:00 when they do not form one.
  TDateTime ToDateTime() const;

  std::array<std::uint8_t, Size> Bytes{};

 private:
  int MsWord() const { return Bytes[0] | (Bytes[1] << 8); }
};

/// The 6-byte time as it travels: second, minute, hour, day, month, year - 2000.
using TTime6 = std::array<std::uint8_t, 6>;

/// Fields year + 2000, month, day, hour, minute, second, millisecond into a date-time; the summer flag
/// is always set from the record. False (date-time unchanged) when they do not form a date and time.
bool Cp56Time2aDecode(const TIecTime& time, TDateTime& dateTime, bool& summer);
/// Writes the fields of a date-time (and its day of the week) into the record, keeping every other bit.
void Cp56Time2aEncode(TDateTime dateTime, TIecTime& time);
/// "2024.3.9 13:45:7.250": every number plain decimal without padding.
QString Cp56Time2aToText(const TIecTime& time);
/// Cp56Time2aToText, a blank and "лето" or "зима" by the summer bit.
QString Cp56Time2aToSeasonText(const TIecTime& time);

/// "24.3.9 13:45:7": the year byte as stored, every number plain decimal without padding.
QString Time6ToText(const TTime6& time);
/// The 6-byte time as a date-time (year byte + 2000); false (date-time unchanged) when the fields do
/// not form a date and time.
bool Time6Decode(const TTime6& time, TDateTime& dateTime);
/// The date-time as a 6-byte time (year modulo 100).
TTime6 Time6Encode(TDateTime dateTime);

/// 02:00 of the last Sunday of March of the date's year.
TDateTime SummerTimeStart(TDateTime date);
/// 03:00 of the last Sunday of October of the date's year.
TDateTime WinterTimeStart(TDateTime date);

/// Prefix increment of a test-bench channel code that stops at 4.
std::uint8_t& IncChannelCode(std::uint8_t& code);

/// The record's date-time in the short date and long time formats, "." and three digits of
/// milliseconds when they are not 0, then " (л)" in summer time or " (з)" (UTF-8).
void IecTimeToStream(std::ostream& stream, const TIecTime& time);
