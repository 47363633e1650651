// What the reports read from the tariff table: the number of tariffs in use and the schedule as lines.

#include <bitset>

#include "driver/DriverCatalogueTexts.h"  // MonthNames, WeekdayNames
#include "model/TarifTbl.h"
#include "platform/DateTime.h"

namespace {

// One line per run of equal tariffs; the last run ends at "00:00", the end of the day.
void ListRuns(const QString& heading, const TTariffBytes& bytes, QStringList& lines) {
  int runStart = 0;
  for (int slot = 1; slot <= TariffSlotCount; ++slot) {
    if (slot < TariffSlotCount && bytes[slot] == bytes[runStart]) continue;
    const QString end = slot < TariffSlotCount ? TariffSlotTime(slot) : QStringLiteral("00:00");
    lines << heading + QStringLiteral("  ") + TariffSlotTime(runStart) + QLatin1Char('-') + end +
                 QStringLiteral(" Тариф ") + QString::number(int(bytes[runStart]) + 1);
    runStart = slot;
  }
}

void NoteTariffs(const TTariffBytes& bytes, std::bitset<8>& used) {
  // A meter may deliver values up to 15; only tariffs 1..8 (bytes 0..7) are counted.
  for (std::uint8_t b : bytes)
    if (b < 8) used.set(b);
}

}  // namespace

int TTarifTbl::CountTariffs(int& lowestTariff) const {
  std::bitset<8> used;
  for (const auto& month : DisplayedSchedule)
    for (const TDaySchedule& day : month) {
      if (!day.Present) return -1;
      NoteTariffs(day.Tariffs, used);
    }
  // The holiday days count once holidays were edited or loaded, as the panel shows them.
  if (HolidaysChanged)
    for (const THDayTarif& holiday : MeterHolidays) NoteTariffs(holiday.Tariffs, used);
  for (int t = 0; t < 8; ++t)
    if (used.test(t)) {
      lowestTariff = t;
      break;
    }
  return int(used.count());
}

bool TTarifTbl::ListSchedule(QStringList& lines) const {
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < 7; ++d) {
      const TDaySchedule& day = DisplayedSchedule[m][d];
      if (!day.Present) return false;
      ListRuns(MonthNames[m] + QStringLiteral("  ") + WeekdayNames[d], day.Tariffs, lines);
    }
  if (HolidaysChanged)
    for (const THDayTarif& holiday : MeterHolidays) {
      int year = 0, month = 0, dayOfMonth = 0;
      DecodeDate(holiday.Date, year, month, dayOfMonth);
      ListRuns(MonthNames[month - 1] + QStringLiteral("  ") + QString::number(dayOfMonth), holiday.Tariffs,
               lines);
    }
  return true;
}
