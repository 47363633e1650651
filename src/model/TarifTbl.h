#pragma once
// A meter's tariff schedule: for each of the 12 months and 7 day types (Sunday first), which of up to
// 8 tariffs applies in each of the 48 half-hours, and a list of holidays with a day schedule of their
// own. Three copies of the day schedules are kept: as read from the meter for display and reports, as
// known to be in the meter (the panel writes only the days that differ from it) and as being edited.
// The edited copy and holidays are saved to and loaded from a tariff text file (.trf).
//
// Months are 1..12 and day types 0..6 everywhere; arguments outside those ranges, or holiday indexes
// that name no entry, change nothing and give false or none.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "model/LazyValue.h"
#include "platform/Clock.h"  // TDateTime

/// Half-hour slots of a day: slot i starts i * 30 minutes after midnight.
inline constexpr int TariffSlotCount = 48;
/// One tariff byte per slot: 0..7 for tariffs 1..8 (a meter may deliver up to 15).
using TTariffBytes = std::array<std::uint8_t, TariffSlotCount>;

/// The schedule of one month and day type.
struct TDaySchedule {
  TTariffBytes Tariffs{};
  bool Present = false;  // this month and day type holds a schedule
  friend bool operator==(const TDaySchedule&, const TDaySchedule&) = default;
};
/// [month - 1][day type].
using TYearSchedule = std::array<std::array<TDaySchedule, 7>, 12>;

/// A holiday: its month and day (the year is 2005, or 2012 for 29 February so that the date exists)
/// and its day schedule.
struct THDayTarif {
  TDateTime Date = 0;
  TTariffBytes Tariffs{};
  friend bool operator==(const THDayTarif&, const THDayTarif&) = default;
};

/// The holiday record the driver and the panel exchange: month, day, 48 tariff bytes.
using THolidayRecord = std::array<std::uint8_t, 2 + TariffSlotCount>;

class TTarifTbl {
 public:
  TTarifTbl();

  // Each copy takes its room when first written: most meters of a large installation never have
  // their schedule read.
  TLazyValue<TYearSchedule> DisplayedSchedule;  // as read from the meter; reports read this copy
  TLazyValue<TYearSchedule> MeterSchedule;      // as known to be in the meter
  TLazyValue<TYearSchedule> EditedSchedule;     // as being edited; files and copies work on it
  std::vector<THDayTarif> MeterHolidays;
  std::vector<THDayTarif> EditedHolidays;
  bool HolidaysChanged = false;
  bool MeterHolidaysRead = false;
  /// A complete read from the meter, or a file load that succeeded, filled the table. Until then a
  /// write would send no day and wipe the meter's holidays, so the panel refuses it.
  bool ScheduleFilled = false;

  /// Every copy without schedules, both lists empty, every flag false.
  void Clear();

  /// From the meter the displayed copy takes the bytes, and the edited copy unless it already holds
  /// that day; otherwise only the edited copy takes them.
  bool StoreDaySchedule(int month, int dayType, const TTariffBytes& bytes, bool fromMeter);
  /// The meter copy takes the bytes unless keep is set and it already holds that day.
  bool SetMeterDaySchedule(int month, int dayType, const TTariffBytes& bytes, bool keep);
  /// Sets the tariff (1..8) of the edited day for the half-hours from start up to end (hours and
  /// minutes only; an end of 00:00 is midnight at the day's end) and marks the day present.
  bool SetTariffForPeriod(int month, int dayType, int tariff, TDateTime start, TDateTime end);

  /// The 48 bytes of that day in the edited or the meter copy, or nullptr when it holds none.
  const TTariffBytes* GetEditedDaySchedule(int month, int dayType) const;
  const TTariffBytes* GetMeterDaySchedule(int month, int dayType) const;
  bool IsDayScheduleSet(int month, int dayType) const;
  bool IsEditedDayScheduleSet(int month, int dayType) const;
  bool IsMeterDayScheduleSet(int month, int dayType) const;

  /// The 7 edited days of one month, with their present flags, overwrite those of another month.
  bool CopyMonth(int fromMonth, int toMonth);
  /// One edited day overwrites another day type of the same month.
  bool CopyDayType(int month, int fromDayType, int toDayType);

  /// A holiday read from the meter: appended to the edited list and, from the meter, to the meter
  /// list (setting MeterHolidaysRead). False for a month and day that form no date.
  bool AddHolidayFromMeter(int month, int day, const TTariffBytes& bytes, bool fromMeter);
  /// Appends an edited holiday on the date's month and day with the bytes (tariff 1 all day when
  /// bytes is nullptr). A date already in the list is refused with a warning box.
  bool AddHoliday(const TTariffBytes* bytes, TDateTime date);
  /// True when an edited holiday falls on the date's month and day.
  bool HasHoliday(TDateTime date) const;
  bool SetHolidayTariffForPeriod(int index, int tariff, TDateTime start, TDateTime end);
  const TTariffBytes* GetHolidaySchedule(int index) const;
  /// Fills the record of an edited holiday; false when the index names none.
  bool GetHolidayRecord(int index, THolidayRecord& record) const;
  bool DeleteHoliday(int index);
  bool CopyHolidaySchedule(int fromIndex, int toIndex);
  /// Both holiday lists emptied, both flags false.
  void ClearHolidays();

  /// How many of the tariffs 1..8 the displayed copy uses (with the meter's holidays once the holidays
  /// were changed), and the lowest of them (0-based) in lowestTariff; -1 when a day has no schedule.
  int CountTariffs(int& lowestTariff) const;
  /// Adds one line per run of equal tariffs of the displayed copy ("январь  воскресенье  00:00-07:00
  /// Тариф 1"); false when a day has no schedule (the lines so far stay).
  bool ListSchedule(QStringList& lines) const;

  /// Reads the edited days and holidays found in a tariff file; warning boxes name any fault and what
  /// was stored before it stays stored.
  bool LoadFromFile(const QString& fileName);
  /// Writes the edited days and holidays as a tariff file (Windows-1251, CR LF lines).
  bool SaveToFile(const QString& fileName) const;
  /// LoadFromFile on a file's bytes already read.
  bool LoadFromBytes(const QByteArray& bytes);
  /// The bytes SaveToFile writes.
  QByteArray ToFileBytes() const;

 private:
  TDaySchedule* Day(TYearSchedule& copy, int month, int dayType);
  const TDaySchedule* Day(const TYearSchedule& copy, int month, int dayType) const;
  THDayTarif* Holiday(int index);
  const THDayTarif* Holiday(int index) const;
};

/// The start of a half-hour slot as "hh:nn" ("00:00" .. "23:30").
QString TariffSlotTime(int slot);

/// Adds one day to the date in place and returns the value it had before.
TDateTime AddOneDay(TDateTime& date);

/// The date a holiday on this month and day is held on (2005, or 2012 for 29 February); false when
/// the month and day form no date.
bool HolidayDate(int month, int day, TDateTime& out);

/// Sets tariff (1..8) in the slots from start up to end (hours and minutes of the two times; an end of
/// 00:00 stands for 24:00). False for a tariff outside 1..8, which changes nothing.
bool SetTariffSlots(TTariffBytes& bytes, int tariff, TDateTime start, TDateTime end);
