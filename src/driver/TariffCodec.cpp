#include "driver/TariffCodec.h"

#include "platform/DateTime.h"

bool PackTariffZones(const std::uint8_t* zones, std::uint8_t* packed, int& badZone) {
  for (int k = 0; k < TariffZoneCount; ++k) {
    if (zones[k] > MaxTariffZoneValue) {
      badZone = k;
      return false;
    }
  }
  for (int i = 0; i < PackedZoneSize; ++i)
    packed[i] = static_cast<std::uint8_t>(zones[2 * i] | (zones[2 * i + 1] << 4));
  return true;
}

void UnpackTariffZones(const std::uint8_t* packed, std::uint8_t* zones) {
  for (int i = 0; i < PackedZoneSize; ++i) {
    zones[2 * i] = packed[i] & 0x0F;
    zones[2 * i + 1] = packed[i] >> 4;
  }
}

int DecodeHolidayAnswer(const QByteArray& data, THolidayAnswer& answer, QString& error) {
  constexpr qsizetype EntrySize = 4 + PackedZoneSize;
  if (data.size() != 1 && data.size() != EntrySize) {
    error = QStringLiteral("Длина поля тарифное расписание на праздничные дни некорректна : ") +
            QString::number(static_cast<unsigned>(data.size()));
    return 19;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
  answer.count = bytes[0];
  answer.entryIndex = 0xFF;
  if (data.size() == 1) return 0;
  answer.entryIndex = bytes[1];
  answer.record[0] = bytes[2];
  answer.record[1] = bytes[3];
  UnpackTariffZones(bytes + 4, answer.record.data() + 2);
  // A holiday has no year: any day of a leap year, 29 February included, is a date.
  TDateTime date = 0;
  if (!TryEncodeDate(2012, bytes[2], bytes[3], date)) {
    error = QStringLiteral("Дата неверна! : (М.Д) ") + QString::number(bytes[2]) + QLatin1Char('.') +
            QString::number(bytes[3]);
    return 19;
  }
  return 0;
}
