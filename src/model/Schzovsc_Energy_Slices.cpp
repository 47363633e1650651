// Day-start energies rebuilt from the commercial load profile: the days before the oldest stored
// day, read by time, and the whole list from today's day start and the hour records by number.
//
// A day's start is the next day's start minus the day's hourly sums. The profile holds the sums of
// all tariffs, so only the sum of tariffs (tariff 8) can be rebuilt.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "driver/ProfileRecords.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Energy_Shared.h"
#include "platform/DateTime.h"

using energy_read::Grow;
using energy_read::NoDataText;
using energy_read::Say;
using energy_read::SliceCaption;
using energy_read::Step;
using energy_read::THourSums;
using energy_read::UnsupportedText;

namespace {

using energy_read::SumOfTariffs;

constexpr int CommercialArray = 0;
constexpr int HoursPerDay = 24;
/// Hour records one by-time answer carries at most.
constexpr int HoursPerAnswer = 10;

/// Days since the date origin of a TDateTime holding a date at 00:00.
long long DayNumber(TDateTime date) {
  return std::llround(std::floor(date));
}

/// The hour record's hour counted from the date origin; nothing when its header is no time.
std::optional<long long> AbsoluteHour(const TPowerSlicesHour& hour) {
  TDateTime date = 0;
  if (hour.Hour() >= HoursPerDay || !TryEncodeDate(2000 + hour.YearByte(), hour.Month(), hour.Day(), date))
    return std::nullopt;
  return DayNumber(date) * HoursPerDay + hour.Hour();
}

/// The TDateTime of an hour counted from the date origin.
TDateTime HourTime(long long hour) {
  const long long day = hour >= 0 ? hour / HoursPerDay : (hour - (HoursPerDay - 1)) / HoursPerDay;
  return static_cast<TDateTime>(day) + static_cast<double>(hour - day * HoursPerDay) / HoursPerDay;
}

/// The day before `next`: its start is the next day's start minus its hourly sums, or missing in all
/// four values when the profile skipped one of its hours.
TIntervalData DayBefore(const TIntervalData& next, long long day,
                        const std::map<long long, THourSums>& hours) {
  TIntervalData start = next;
  start.Time = static_cast<TDateTime>(day);
  THourSums sums{};
  for (long long h = day * HoursPerDay; h < (day + 1) * HoursPerDay; ++h) {
    const auto found = hours.find(h);
    if (found == hours.end()) {
      TIntervalData missing(nullptr);
      missing.Time = start.Time;
      return missing;
    }
    for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += found->second[c];
  }
  energy_read::SubtractSums(start, sums);
  return start;
}

}  // namespace

bool TSchZovSc::ContinueDaysFromProfile(std::uint8_t dayCount, int& counter, QString& error,
                                        TStepReporter* steps) {
  std::vector<TIntervalData>& list = DayEnergy[SumOfTariffs];
  const int family = DevInfo.GetFamily();
  const bool firstForm = family == 0 || family == 1 || family == 7;
  TIntervalData running = list.back();
  long long settledDay = DayNumber(running.Time);
  // Hours from coveredFrom on have been asked for (or belong to settled days); the sums of the hours
  // of days not yet settled wait in `hours`.
  long long coveredFrom = settledDay * HoursPerDay;
  std::map<long long, THourSums> hours;
  std::vector<TPowerSlicesHour> answer(HoursPerAnswer);
  // The bar grows by the reads the days left take before the first is sent, and by one more for
  // each answer that stops short.
  Grow(steps, ((dayCount - counter) * HoursPerDay + HoursPerAnswer - 1) / HoursPerAnswer);
  while (counter < dayCount) {
    const long long day = settledDay - 1;
    if (coveredFrom <= day * HoursPerDay) {
      running = DayBefore(running, day, hours);
      list.push_back(running);
      ++counter;
      settledDay = day;
      hours.erase(hours.lower_bound(day * HoursPerDay), hours.end());
      continue;
    }
    // The next ten hours back. Every record of an answer is kept; an answer that stops short of the
    // hours already covered is followed by one from its newest hour on.
    const long long from = coveredFrom - HoursPerAnswer;
    for (long long ask = from; ask < coveredFrom;) {
      Say(steps, SliceCaption(counter + 1));
      int got = 0;
      const int result = firstForm
                             ? Driver->ReadPowerSlicesByTime(Address, CommercialArray, HourTime(ask), error,
                                                             answer.data(), got, HoursPerAnswer)
                             : Driver->ReadPowerSlicesByTimeV1(Address, CommercialArray, HourTime(ask), error,
                                                               answer.data(), got, HoursPerAnswer);
      Step(steps);
      if (result == 6) {
        error = NoDataText();
        return true;
      }
      if (result == 1 || result == 9) {
        error = UnsupportedText();
        return false;
      }
      if (result != 0) return false;
      long long newest = ask;
      for (int k = 0; k < std::min(got, HoursPerAnswer); ++k) {
        const std::optional<long long> hour = AbsoluteHour(answer[static_cast<std::size_t>(k)]);
        if (!hour || *hour < ask) continue;
        newest = std::max(newest, *hour);
        if (*hour < coveredFrom)
          energy_read::AddHourSlices(answer[static_cast<std::size_t>(k)], hours[*hour]);
      }
      ask = newest + 1;
      if (ask < coveredFrom) Grow(steps, 1);
    }
    coveredFrom = from;
  }
  return true;
}

bool TSchZovSc::ReadDayEnergiesFromSlices(int tariffMask, bool loss, std::uint8_t dayCount, QString& error,
                                          TStepReporter* steps) {
  for (int t = 0; t < SumOfTariffs; ++t)
    if (((static_cast<unsigned>(tariffMask) >> t) & 1u) != 0) {
      error = UnsupportedText();
      return false;
    }
  const auto failed = [&error] {
    error += QStringLiteral("\r\nНевозможно считать энергию по суткам.");
    return false;
  };
  if (!ReadParametersFirst(error, steps)) return failed();
  // Four steps before the hour records; the walk grows the bar once it knows the meter's hour.
  if (steps != nullptr) {
    steps->GrowMaximum(4);
    steps->SetPosition(0);
  }
  if (((static_cast<unsigned>(tariffMask) >> SumOfTariffs) & 1u) == 0) return true;

  std::vector<TIntervalData>& list = (loss ? DayLossEnergy : DayEnergy)[SumOfTariffs];
  Say(steps, QStringLiteral("Запрос длины массива срезов"));
  Step(steps);
  std::uint32_t count = 0;
  if (Driver->ReadPowerSliceCount(Address, CommercialArray, error, count) != 0) return failed();
  Say(steps, QStringLiteral("Запрос энергии по дням"));
  Step(steps);
  list.clear();
  Say(steps, QStringLiteral("Запрос текущего времени счетчика"));
  Step(steps);
  TDateTime meterTime = 0;
  bool summer = false;
  if (!ReadMeterTime(meterTime, summer, error) || error.contains(ClockChipErrorText())) return failed();
  // The word "cреза" starts with a Latin c in this caption.
  Say(steps, QStringLiteral("Запрос cреза на начало текущего дня"));
  Step(steps);
  TEnergyQuad todayStart;
  if (Driver->ReadIntervalEnergy(Address, 10, SumOfTariffs, error, todayStart) != 0) return failed();

  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDateTime(meterTime, year, month, day, hour, minute, second, millisecond);
  TIntervalZOVSCDay today;
  today.Bytes[0] = static_cast<std::uint8_t>(day > 31 ? 1 : day);
  today.Bytes[1] = static_cast<std::uint8_t>(month > 12 ? 1 : month);
  today.Bytes[2] = static_cast<std::uint8_t>(year < 2000 ? 208 : year - 2000);
  std::copy(todayStart.Bytes.begin(), todayStart.Bytes.end(), today.Bytes.begin() + 3);
  TIntervalData running(&today);
  list.push_back(running);
  int appended = 1;
  const TDateTime todayDate = running.Time;

  // The hour records the walk reads: today's complete hours, every hour of the days before the
  // oldest, and the first hour of the day before that, which settles it. The bar grows by them
  // before the first is asked, and by one for each record past them (an hour the profile holds
  // twice, a record that is no date).
  std::int64_t granted =
      dayCount > 1 ? std::min<std::int64_t>(count, hour + HoursPerDay * (dayCount - 1) + 1) : 0;
  Grow(steps, granted);
  bool pending = false;  // `running` has taken hours of its day (running.Time) so far
  for (std::uint32_t j = 0; j < count && appended < dayCount; ++j) {
    Say(steps, SliceCaption(appended + 1));
    if (j >= granted) {
      Grow(steps, 1);
      ++granted;
    }
    Step(steps);
    TPowerSlicesHour record;
    const int result =
        Driver->GetPowerSlicesDay(Address, CommercialArray, static_cast<std::uint16_t>(j), error, record);
    if (result == 6) {
      error = NoDataText();
      return true;
    }
    if (result == 1 || result == 9) error = UnsupportedText();
    if (result != 0) return failed();
    TDateTime date = 0;
    if (!TryEncodeDate(2000 + record.YearByte(), record.Month(), record.Day(), date)) continue;
    if (date != todayDate) {
      if (pending && running.Time != date) {
        list.push_back(running);
        ++appended;
        pending = false;
      }
      THourSums sums{};
      energy_read::AddHourSlices(record, sums);
      running.Time = date;
      energy_read::SubtractSums(running, sums);
      pending = true;
    }
    if (j + 1 == count && pending) {
      list.push_back(running);
      ++appended;
      pending = false;
    }
  }
  return true;
}
