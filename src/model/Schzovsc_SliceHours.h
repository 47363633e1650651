#pragma once
// What the readings walks of the profile read share: whole-second slice times, the hour records
// of one walk (asked by time, several per answer, each hour asked at most once), and the readings
// entry built from one slice.

#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "driver/ProfileRecords.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"

class TDrvZOVSC;

namespace slice_time {

using TSeconds = std::int64_t;
inline constexpr TSeconds Minute = 60;
inline constexpr TSeconds Hour = 3600;
inline constexpr TSeconds Day = 86400;

/// The time to the nearest whole second.
TSeconds ToSeconds(TDateTime time);
TDateTime ToDateTime(TSeconds seconds);
/// The start of the hour and of the day that hold the time.
TSeconds HourOf(TSeconds seconds);
TSeconds DayOf(TSeconds seconds);
/// A time whose seconds read 59 moves on to the next whole minute.
TSeconds WithoutLastSecond(TSeconds seconds);
/// "dd.mm.yyyy hh:nn:ss"
QString Text(TSeconds seconds);
/// The hour a record's header names; false when it names no hour.
bool RecordHour(const TPowerSlicesHour& record, TSeconds& hour);

}  // namespace slice_time

/// The hour records one walk has received, and the requests that fetch the ones it lacks. A
/// by-time answer carries the records from the asked hour on; an hour lying between two records of
/// an answer without being among them, and an hour whose request was answered 6, have no record
/// and are not asked again. Hours after `lastHour` (the meter's current hour) are taken as holding
/// no record without asking.
class TSliceHours {
 public:
  using TSeconds = slice_time::TSeconds;

  TSliceHours(TDrvZOVSC& driver, std::uint8_t address, int array, TSeconds lastHour);

  /// A record the caller already holds.
  void Keep(TSeconds hour, const TPowerSlicesHour& record);
  /// The record of the hour beginning at `hour`, nullptr when the meter holds none. `secondForm`
  /// chooses the request form of a request it needs. A walk going back in time passes in `from`
  /// the earliest hour it still needs, so that one answer also brings the hours before `hour`.
  /// Returns the failing driver result (anything but 0 and 6) with its text in `error`.
  int Find(TSeconds hour, bool secondForm, const TPowerSlicesHour*& record, QString& error,
           TSeconds from = -1);

 private:
  bool Settled(TSeconds hour) const;

  TDrvZOVSC& driver_;
  std::uint8_t address_;
  int array_;
  TSeconds lastHour_;
  std::map<TSeconds, TPowerSlicesHour> records_;
  std::set<TSeconds> settled_;
  /// The most records one answer has carried so far.
  int perAnswer_ = 1;
  std::vector<TPowerSlicesHour> buffer_;
};

namespace slice_entry {

/// The entry of slice `index` of `record` (nullptr: the hour has no record, the slice is missing):
/// counts without bit 15, a word without a value counting 0; invalid when missing, flagged or
/// without a value; bit k of ChannelFlags is bit 15 of word k.
TSchZovSc::TTecEnerg FromSlice(const TPowerSlicesHour* record, int index);

/// The entry of the slice beginning at `begin` (whole seconds; period in seconds), from the walk's
/// hour records. A slice beyond the record's slices is missing.
int Beginning(TSliceHours& hours, slice_time::TSeconds begin, slice_time::TSeconds period, bool secondForm,
              TSchZovSc::TTecEnerg& entry, QString& error, slice_time::TSeconds from = -1);

/// readings[k] += sign x the energy of count k, for each channel; a not-delivered reading stays.
void AddEnergy(const TSchZovSc& meter, double (&readings)[4], const std::uint32_t (&counts)[4], int sign);

/// The four register values as readings; a value 0xFFFFFFFF the meter did not deliver.
void ReadingsOf(const TSchZovSc& meter, const std::uint32_t (&values)[4], double (&readings)[4]);

}  // namespace slice_entry
