// The readings map of the profile read by time: register readings at every slice time, rebuilt
// from one register reading (the anchor) and the slices walked from it.
//
// Two ways to the anchor. From a register (month start or today's start): the walk goes back from
// the anchor subtracting each slice, and forward adding; an entry holds the slice that ends at its
// time. From a stored day-start record (recent days of the meters that keep them): the walk goes
// forward from the day's start; an entry holds the slice that begins at its time. Every walk asks
// each hour record it passes at most once, several hours per request.

#include <algorithm>
#include <optional>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Energy_Shared.h"
#include "model/Schzovsc_Readings.h"
#include "model/Schzovsc_SliceHours.h"
#include "platform/DateTime.h"

using slice_time::TSeconds;
using TTecEnerg = TSchZovSc::TTecEnerg;

namespace {

using energy_read::FamilyQ92;
using energy_read::SumOfTariffs;

/// Interval code of the energy at the start of the current day.
constexpr int TodayStartPeriod = 10;

struct TDateParts {
  int year = 0;  ///< two digits
  int month = 0;
  int day = 0;
};

TDateParts PartsOf(TSeconds time) {
  int year = 0, month = 0, day = 0;
  DecodeDate(slice_time::ToDateTime(time), year, month, day);
  return {year % 100, month, day};
}

TSeconds MonthStart(int twoDigitYear, int month) {
  return slice_time::ToSeconds(EncodeDate(2000 + twoDigitYear, month, 1));
}

/// What one call knows: the meter, its walk's hour records and the request forms.
struct TWalk {
  TSchZovSc& meter;
  TSchZovSc::TReadingsMap& map;
  TTecEnerg& work;
  TSliceHours& hours;
  TSeconds period;
  bool firstForm;   ///< the second command form for families 2 and up, family 7 excepted
  bool secondForm;  ///< as the first, and also for a family-7 meter with load profile
  TStepReporter* caption;
  QString& error;

  void Say(TSeconds cursor) const {
    if (caption != nullptr)
      caption->SetText(QStringLiteral("Подсчет мощности для ") +
                       slice_time::Text(slice_time::WithoutLastSecond(cursor)));
  }
  void Store(TSeconds at, TTecEnerg entry) {
    entry.ReadingsSecond = at;
    map.Entries[at] = entry;
    work = entry;
  }
};

/// The register reading the anchor rules choose, its time and whether the meter delivered it.
bool ReadAnchor(TWalk& walk, TSeconds start, TSeconds slice, TSeconds meterTime, TSeconds end,
                TSeconds& anchor, double (&readings)[4]) {
  TSchZovSc& meter = walk.meter;
  const TDateParts m = PartsOf(meterTime), s = PartsOf(slice), e = PartsOf(end);
  TEnergyQuad quad;
  int result = 0;
  if (m.year > s.year || (m.year == s.year && m.month > s.month)) {
    // A slice of an earlier month: the start of its month, or of the next one from the 15th on.
    int sliceMonth = s.month;
    const TDateParts startParts = PartsOf(start);
    const bool startIsMonthStart =
        start == slice_time::DayOf(start) && startParts.day == 1 && startParts.year == s.year;
    if (startIsMonthStart && s.year != m.year && meter.ProfileEndOfPeriod != 0)
      sliceMonth = (m.year - s.year) * 12 + e.month;
    int month = s.day < 15 ? sliceMonth : sliceMonth + 1;
    int year = s.year;
    if (month >= 13) {
      year = s.year + 1;
      month %= 12;
      if (month == 0) month = 12;
    }
    anchor = MonthStart(year, month);
    if (e.year <= m.year && e.day != 1) {
      anchor = MonthStart(e.year, e.month);
      month = e.month;
    }
    result = meter.Driver->ReadMonthEnergy(meter.Address, static_cast<std::uint8_t>(month), SumOfTariffs, 1,
                                           walk.error, quad);
  } else if (m.day - e.day > s.day - 1) {
    anchor = MonthStart(m.year, m.month);
    result = meter.Driver->ReadMonthEnergy(meter.Address, static_cast<std::uint8_t>(m.month), SumOfTariffs, 1,
                                           walk.error, quad);
  } else {
    anchor = slice_time::DayOf(meterTime);
    result =
        meter.Driver->ReadIntervalEnergy(meter.Address, TodayStartPeriod, SumOfTariffs, walk.error, quad);
  }
  if (result == 6) {
    // No register: the walk still shows the slices, with readings not delivered.
    std::fill(std::begin(readings), std::end(readings), profile_readings::NotDelivered());
    return true;
  }
  if (result != 0) return false;
  const std::uint32_t values[4] = {quad.APlus(), quad.AMinus(), quad.RPlus(), quad.RMinus()};
  slice_entry::ReadingsOf(meter, values, readings);
  return true;
}

/// Anchor from a register; entries hold the slice ending at their time.
bool FromRegister(TWalk& walk, TSeconds start, TSeconds slice, TSeconds meterTime, TSeconds end,
                  bool& anchorReached, TDateTime& anchorTime) {
  TSeconds anchor = 0;
  double running[4] = {};
  if (!ReadAnchor(walk, start, slice, meterTime, end, anchor, running)) return false;
  if (slice <= anchor) {
    anchorReached = true;
    anchorTime = slice_time::ToDateTime(anchor);
  }
  const TSeconds p = walk.period;
  const TSeconds limit = slice - p;
  // Back from the anchor down to the slice time less one period. Every hour on the way is asked
  // from as early as the walk goes, so that one answer serves the hours before it too.
  const TSeconds earliest = slice_time::HourOf(std::min(limit, anchor) - p);
  TSeconds cursor = anchor;
  do {
    walk.Say(cursor);
    TTecEnerg entry;
    if (slice_entry::Beginning(walk.hours, cursor - p, p, walk.firstForm, entry, walk.error, earliest) != 0)
      return false;
    std::copy(std::begin(running), std::end(running), std::begin(entry.Readings));
    slice_entry::AddEnergy(walk.meter, running, entry.Counts, -1);
    walk.Store(cursor, entry);
    cursor -= p;
  } while (limit <= cursor);

  // Forward from the anchor up to the end; the first entry after the anchor always.
  for (cursor = anchor + p; cursor == anchor + p || cursor <= end; cursor += p) {
    walk.Say(cursor);
    const auto previous = walk.map.Entries.find(cursor - p);
    if (previous == walk.map.Entries.end()) {
      walk.error = QStringLiteral("Нет показаний на ") + slice_time::Text(cursor - p);
      return false;
    }
    TTecEnerg entry;
    if (slice_entry::Beginning(walk.hours, cursor - p, p, walk.secondForm, entry, walk.error) != 0)
      return false;
    std::copy(std::begin(previous->second.Readings), std::end(previous->second.Readings),
              std::begin(entry.Readings));
    slice_entry::AddEnergy(walk.meter, entry.Readings, entry.Counts, 1);
    walk.Store(cursor, entry);
  }
  return true;
}

/// Anchor from the stored day-start record of the slice's day; entries hold the slice beginning at
/// their time.
bool FromDayRecord(TWalk& walk, int dayIndex, TSeconds slice, TSeconds end, TIntervalZOVSCDay& dayBuffer) {
  TSchZovSc& meter = walk.meter;
  std::vector<TIntervalZOVSCDay> records;
  if (meter.Driver->ReadEnergyByDays(meter.Address, dayIndex, dayIndex, SumOfTariffs, walk.error, records,
                                     dayBuffer) != 0)
    return false;
  if (records.empty()) {
    walk.error = energy_read::NoDataText();
    return false;
  }
  std::vector<TIntervalData>& days = meter.DayEnergyFromSlices[SumOfTariffs];
  for (const TIntervalZOVSCDay& record : records) days.emplace_back(&record);
  const TIntervalData& first = days.front();
  const TSeconds anchor = slice_time::ToSeconds(first.Time);
  const TSeconds p = walk.period;

  // The readings of the record belong to its own time, whatever time the walk was asked for.
  TTecEnerg entry;
  if (slice_entry::Beginning(walk.hours, anchor, p, walk.firstForm, entry, walk.error) != 0) return false;
  const std::uint32_t values[4] = {first.APlus, first.AMinus, first.RPlus, first.RMinus};
  slice_entry::ReadingsOf(meter, values, entry.Readings);
  walk.Store(anchor, entry);
  if (meter.ProfileEndOfPeriod != 0 && walk.map.Entries.count(anchor - p) == 0) {
    // Slice times at the end of their period: the one just before the day start is wanted too.
    TTecEnerg before;
    if (slice_entry::Beginning(walk.hours, anchor - p, p, walk.firstForm, before, walk.error) != 0)
      return false;
    std::copy(std::begin(entry.Readings), std::end(entry.Readings), std::begin(before.Readings));
    slice_entry::AddEnergy(meter, before.Readings, before.Counts, -1);
    walk.Store(anchor - p, before);
  }

  // On to the end of the day, or of the read when that comes first, at least to the slice time.
  const TSeconds walkEnd = std::max(slice, std::min(slice_time::DayOf(anchor) + slice_time::Day, end));
  for (TSeconds cursor = anchor + p; cursor <= walkEnd; cursor += p) {
    if (walk.map.Entries.count(cursor) != 0) continue;
    walk.Say(cursor);
    const auto previous = walk.map.Entries.find(cursor - p);
    if (previous == walk.map.Entries.end()) return false;
    TTecEnerg next;
    if (slice_entry::Beginning(walk.hours, cursor, p, walk.firstForm, next, walk.error) != 0) return false;
    std::copy(std::begin(previous->second.Readings), std::end(previous->second.Readings),
              std::begin(next.Readings));
    slice_entry::AddEnergy(meter, next.Readings, previous->second.Counts, 1);
    walk.Store(cursor, next);
  }
  return true;
}

}  // namespace

bool TSchZovSc::ComputeReadingsMap(TReadingsMap& map, TTecEnerg& work, TDateTime start, TDateTime sliceTime,
                                   TDateTime meterTime, TDateTime end, TDateTime sliceTimeLimit, int period,
                                   int array, QString& error, TIntervalZOVSCDay& dayBuffer,
                                   bool& anchorReached, TStepReporter* caption, TDateTime& anchorTime,
                                   TSliceHours* hours) {
  (void)sliceTimeLimit;  // the walks are bounded by the slice time and the end of the read
  DayEnergyFromSlices[SumOfTariffs].clear();
  if (period < 1 || period > 60) {
    error = QStringLiteral("Неверный интервал интегрирования: ") + QString::number(period);
    return false;
  }
  const TSeconds slice = slice_time::ToSeconds(sliceTime);
  const TSeconds meterSecond = slice_time::ToSeconds(meterTime);
  const TSeconds meterDay = slice_time::DayOf(meterSecond);
  const int dayIndex = slice < meterDay ? DaysUpTo(sliceTime, slice_time::ToDateTime(meterDay)) : 0;
  const int family = DevInfo.GetFamily();
  const bool q92WithProfile = family == FamilyQ92 && DevInfo.HasLoadProfile();
  const bool firstForm = family >= 2 && family != FamilyQ92;
  std::optional<TSliceHours> own;
  TWalk walk{
      *this,
      map,
      work,
      hours != nullptr ? *hours : own.emplace(*Driver, Address, array, slice_time::HourOf(meterSecond)),
      static_cast<TSeconds>(period) * slice_time::Minute,
      firstForm,
      firstForm || q92WithProfile,
      caption,
      error};
  if (family != 0 && family != 1 && !q92WithProfile && dayIndex <= 2)
    return FromDayRecord(walk, dayIndex, slice, slice_time::ToSeconds(end), dayBuffer);
  return FromRegister(walk, slice_time::ToSeconds(start), slice, meterSecond, slice_time::ToSeconds(end),
                      anchorReached, anchorTime);
}
