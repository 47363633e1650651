// The tariff table's day schedules and holidays.

#include "model/TarifTbl.h"

#include <algorithm>

#include "model/CaptionTables.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"

namespace {

bool ValidMonth(int month) {
  return month >= 1 && month <= 12;
}
bool ValidDayType(int dayType) {
  return dayType >= 0 && dayType <= 6;
}

// Minutes since midnight of a time, seconds and milliseconds dropped.
int MinutesOfDay(TDateTime time) {
  int hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(time, hour, minute, second, msec);
  return hour * 60 + minute;
}

void MonthDayOf(TDateTime date, int& month, int& day) {
  int year = 0;
  DecodeDate(date, year, month, day);
}

}  // namespace

QString TariffSlotTime(int slot) {
  const int minutes = slot * 30;
  return QStringLiteral("%1:%2")
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

TDateTime AddOneDay(TDateTime& date) {
  const TDateTime previous = date;
  date += 1;
  return previous;
}

bool HolidayDate(int month, int day, TDateTime& out) {
  // Meters accept 29 February; it is held in the leap year the driver's holiday check uses, every
  // other holiday in 2005, so that any month and day a meter accepts is a date.
  const int year = month == 2 && day == 29 ? 2012 : 2005;
  return TryEncodeDate(year, month, day, out);
}

bool SetTariffSlots(TTariffBytes& bytes, int tariff, TDateTime start, TDateTime end) {
  if (tariff < 1 || tariff > 8) return false;
  const int from = MinutesOfDay(start);
  int to = MinutesOfDay(end);
  if (to == 0) to = 24 * 60;  // an end of 00:00 is midnight at the end of the day
  for (int i = 0; i < TariffSlotCount; ++i) {
    const int t = i * 30;
    if (from <= t && t < to) bytes[i] = std::uint8_t(tariff - 1);
  }
  return true;
}

TTarifTbl::TTarifTbl() {
  Clear();
}

void TTarifTbl::Clear() {
  DisplayedSchedule.Reset();
  MeterSchedule.Reset();
  EditedSchedule.Reset();
  ClearHolidays();
  ScheduleFilled = false;
}

TDaySchedule* TTarifTbl::Day(TYearSchedule& copy, int month, int dayType) {
  return ValidMonth(month) && ValidDayType(dayType) ? &copy[month - 1][dayType] : nullptr;
}

const TDaySchedule* TTarifTbl::Day(const TYearSchedule& copy, int month, int dayType) const {
  return ValidMonth(month) && ValidDayType(dayType) ? &copy[month - 1][dayType] : nullptr;
}

THDayTarif* TTarifTbl::Holiday(int index) {
  return index >= 0 && std::size_t(index) < EditedHolidays.size() ? &EditedHolidays[index] : nullptr;
}

const THDayTarif* TTarifTbl::Holiday(int index) const {
  return index >= 0 && std::size_t(index) < EditedHolidays.size() ? &EditedHolidays[index] : nullptr;
}

bool TTarifTbl::StoreDaySchedule(int month, int dayType, const TTariffBytes& bytes, bool fromMeter) {
  TDaySchedule* edited = Day(EditedSchedule.Write(), month, dayType);
  if (!edited) return false;
  if (fromMeter) DisplayedSchedule[month - 1][dayType] = {bytes, true};
  if (!(fromMeter && edited->Present)) *edited = {bytes, true};
  return true;
}

bool TTarifTbl::SetMeterDaySchedule(int month, int dayType, const TTariffBytes& bytes, bool keep) {
  TDaySchedule* day = Day(MeterSchedule.Write(), month, dayType);
  if (!day) return false;
  if (!(keep && day->Present)) *day = {bytes, true};
  return true;
}

bool TTarifTbl::SetTariffForPeriod(int month, int dayType, int tariff, TDateTime start, TDateTime end) {
  TDaySchedule* day = Day(EditedSchedule.Write(), month, dayType);
  if (!day || !SetTariffSlots(day->Tariffs, tariff, start, end)) return false;
  day->Present = true;
  return true;
}

const TTariffBytes* TTarifTbl::GetEditedDaySchedule(int month, int dayType) const {
  const TDaySchedule* day = Day(EditedSchedule, month, dayType);
  return day && day->Present ? &day->Tariffs : nullptr;
}

const TTariffBytes* TTarifTbl::GetMeterDaySchedule(int month, int dayType) const {
  const TDaySchedule* day = Day(MeterSchedule, month, dayType);
  return day && day->Present ? &day->Tariffs : nullptr;
}

bool TTarifTbl::IsDayScheduleSet(int month, int dayType) const {
  const TDaySchedule* day = Day(DisplayedSchedule, month, dayType);
  return day && day->Present;
}

bool TTarifTbl::IsEditedDayScheduleSet(int month, int dayType) const {
  return GetEditedDaySchedule(month, dayType) != nullptr;
}

bool TTarifTbl::IsMeterDayScheduleSet(int month, int dayType) const {
  return GetMeterDaySchedule(month, dayType) != nullptr;
}

bool TTarifTbl::CopyMonth(int fromMonth, int toMonth) {
  if (!ValidMonth(fromMonth) || !ValidMonth(toMonth) || fromMonth == toMonth) return false;
  EditedSchedule[toMonth - 1] = EditedSchedule[fromMonth - 1];
  return true;
}

bool TTarifTbl::CopyDayType(int month, int fromDayType, int toDayType) {
  if (!ValidMonth(month) || !ValidDayType(fromDayType) || !ValidDayType(toDayType) ||
      fromDayType == toDayType)
    return false;
  EditedSchedule[month - 1][toDayType] = EditedSchedule[month - 1][fromDayType];
  return true;
}

bool TTarifTbl::AddHolidayFromMeter(int month, int day, const TTariffBytes& bytes, bool fromMeter) {
  THDayTarif holiday;
  if (!HolidayDate(month, day, holiday.Date)) return false;
  holiday.Tariffs = bytes;
  if (fromMeter) {
    MeterHolidays.push_back(holiday);
    MeterHolidaysRead = true;
  }
  EditedHolidays.push_back(holiday);
  return true;
}

bool TTarifTbl::AddHoliday(const TTariffBytes* bytes, TDateTime date) {
  int month = 0, day = 0;
  MonthDayOf(date, month, day);
  THDayTarif holiday;
  if (!HolidayDate(month, day, holiday.Date)) return false;
  if (bytes) holiday.Tariffs = *bytes;
  if (HasHoliday(holiday.Date)) {
    Prompt().Warn(WarningCaption, QStringLiteral("Такая дата уже внесена в список!"));
    return false;
  }
  EditedHolidays.push_back(holiday);
  HolidaysChanged = true;
  return true;
}

bool TTarifTbl::HasHoliday(TDateTime date) const {
  int month = 0, day = 0;
  MonthDayOf(date, month, day);
  for (const THDayTarif& holiday : EditedHolidays) {
    int m = 0, d = 0;
    MonthDayOf(holiday.Date, m, d);
    if (m == month && d == day) return true;
  }
  return false;
}

bool TTarifTbl::SetHolidayTariffForPeriod(int index, int tariff, TDateTime start, TDateTime end) {
  THDayTarif* holiday = Holiday(index);
  if (!holiday || !SetTariffSlots(holiday->Tariffs, tariff, start, end)) return false;
  HolidaysChanged = true;
  return true;
}

const TTariffBytes* TTarifTbl::GetHolidaySchedule(int index) const {
  const THDayTarif* holiday = Holiday(index);
  return holiday ? &holiday->Tariffs : nullptr;
}

bool TTarifTbl::GetHolidayRecord(int index, THolidayRecord& record) const {
  const THDayTarif* holiday = Holiday(index);
  if (!holiday) return false;
  int month = 0, day = 0;
  MonthDayOf(holiday->Date, month, day);
  record[0] = std::uint8_t(month);
  record[1] = std::uint8_t(day);
  std::copy(holiday->Tariffs.begin(), holiday->Tariffs.end(), record.begin() + 2);
  return true;
}

bool TTarifTbl::DeleteHoliday(int index) {
  if (!Holiday(index)) return false;
  EditedHolidays.erase(EditedHolidays.begin() + index);
  HolidaysChanged = true;
  return true;
}

bool TTarifTbl::CopyHolidaySchedule(int fromIndex, int toIndex) {
  const THDayTarif* from = Holiday(fromIndex);
  THDayTarif* to = Holiday(toIndex);
  if (!from || !to || fromIndex == toIndex) return false;
  to->Tariffs = from->Tariffs;
  HolidaysChanged = true;
  return true;
}

void TTarifTbl::ClearHolidays() {
  MeterHolidays.clear();
  EditedHolidays.clear();
  HolidaysChanged = false;
  MeterHolidaysRead = false;
}
