// The tariff schedule of the meter object: the whole table read from the meter, and the name of how
// many tariffs it uses.

#include <algorithm>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"

using meter_steps::Say;
using meter_steps::Step;

namespace {

constexpr int MonthCount = 12;
/// Day types 0..6 (Sunday first) in the table; the meter counts them from 1.
constexpr int DayTypeCount = 7;
/// The meter's entry index when it has no holiday at the index asked.
constexpr std::uint8_t NoHolidayEntry = 0xFF;

}  // namespace

bool TSchZovSc::ReadTariffSchedule(QString& error, TStepReporter* steps) {
  if (DevInfo.GetFamily() == 7) return false;
  if (ChannelMissing(error)) return false;
  Tariffs.Clear();

  for (int month = 1; month <= MonthCount; ++month) {
    for (int dayType = 0; dayType < DayTypeCount; ++dayType) {
      Say(steps, QStringLiteral("Запрос тарифного расписания на ") + WeekdayNames[std::size_t(dayType)] +
                     QStringLiteral(" месяц ") + MonthNames[std::size_t(month - 1)]);
      TTariffBytes bytes{};
      if (Driver->ReadMonthTariffSchedule(Address, month, dayType + 1, error, bytes) != 0) return false;
      Step(steps);
      Tariffs.StoreDaySchedule(month, dayType, bytes, true);
      Tariffs.SetMeterDaySchedule(month, dayType, bytes, true);
    }
  }

  // The first answer tells how many holidays there are; the count is one byte, so the walk is bounded.
  std::uint32_t count = 1;
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    Say(steps, QStringLiteral("Запрос тарифного расписания на праздничные дни"));
    std::uint8_t entryIndex = NoHolidayEntry;
    std::array<std::uint8_t, 2 + TariffSlotCount> record{};
    if (Driver->ReadHolidayTariffSchedule(Address, static_cast<int>(entry), error, entryIndex, record,
                                          count) != 0)
      return false;
    Step(steps);
    if (entryIndex != NoHolidayEntry && count != 0) {
      TTariffBytes bytes{};
      std::copy(record.begin() + 2, record.end(), bytes.begin());
      Tariffs.AddHolidayFromMeter(record[0], record[1], bytes, true);
    }
    if (entry == 0 && steps) steps->GrowMaximum(static_cast<int>(count));
    Tariffs.MeterHolidaysRead = true;
  }
  Tariffs.ScheduleFilled = true;
  return true;
}

void TSchZovSc::GetTariffCountText(QString& text) const {
  int lowestTariff = 0;
  text = TariffCountName(Tariffs.CountTariffs(lowestTariff));
}
