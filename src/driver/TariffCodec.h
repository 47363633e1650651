#pragma once
// The tariff schedule on the wire: a day of 48 half-hour zones packed two to a byte (zone 2i in
// the low nibble of byte i, zone 2i + 1 in the high one), and the holiday answers. No I/O here.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

inline constexpr int TariffZoneCount = 48;
inline constexpr int PackedZoneSize = 24;
/// Month, day and the 48 zones one per byte.
inline constexpr int HolidayRecordSize = 50;
/// A zone holds a tariff number in one nibble.
inline constexpr std::uint8_t MaxTariffZoneValue = 15;

using THolidayRecord = std::array<std::uint8_t, HolidayRecordSize>;

/// Packs 48 zones into 24 bytes. False, with the index of the first zone above 15 in `badZone`, when
/// a zone would spill into its neighbour's nibble; `packed` is then unchanged.
bool PackTariffZones(const std::uint8_t* zones, std::uint8_t* packed, int& badZone);
/// Unpacks 24 bytes into 48 zones.
void UnpackTariffZones(const std::uint8_t* packed, std::uint8_t* zones);

/// A holiday read answer: the holiday count, and the entry when the meter has one at the index.
struct THolidayAnswer {
  std::uint32_t count = 0;
  std::uint8_t entryIndex = 0xFF;  ///< 0xFF: no entry at that index
  THolidayRecord record{};
};

/// Decodes the answer data of a holiday read (1 or 28 bytes). 0, or 19 with the error text: a wrong
/// length (nothing decoded), or an entry whose month and day are no date of a leap year (count,
/// index and record already filled).
int DecodeHolidayAnswer(const QByteArray& data, THolidayAnswer& answer, QString& error);
