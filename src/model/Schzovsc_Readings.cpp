// Pulse counts to energy and power, small slice and date helpers, and the readings of one slice
// for the profile read by record number.

#include "model/Schzovsc_Readings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "driver/ProfileRecords.h"
#include "driver/WireLe.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Energy_Shared.h"
#include "model/Schzovsc_SliceHours.h"

using slice_time::TSeconds;

namespace {

using energy_read::FamilyQ92;
using energy_read::SumOfTariffs;

/// The meter's present time as far as the program knows it: the computer's clock moved by the
/// measured clock difference. The day records count back from the meter's day, not the computer's.
TDateTime MeterNow(const TSchZovSc& meter) {
  TDateTime now = Clock().Now();
  if (meter.ClockDifferenceTime != 0 && meter.ClockDifference != TSchZovSc::NotMeasuredClockDifference())
    now += meter.ClockDifference;
  return now;
}

void ValuesOf(const TIntervalData& record, std::uint32_t (&values)[4]) {
  values[0] = record.APlus;
  values[1] = record.AMinus;
  values[2] = record.RPlus;
  values[3] = record.RMinus;
}

}  // namespace

double TSchZovSc::PulsesToValue(std::uint32_t count, bool averagePower, int minutes) const {
  if (DevInfo.IsEmpty() || CurrentRatio.IsEmpty())
    throw std::runtime_error("Нет информации о коэффициентах или типе счетчика!");
  long double value = static_cast<long double>(count) * static_cast<long double>(CurrentRatio.Value) *
                      static_cast<long double>(VoltageRatio.Value) /
                      static_cast<long double>(DevInfo.GetPulseConstant());
  // A period of no minutes has no average power; the energy stays as it is.
  if (averagePower && minutes > 0) value *= 60.0L / static_cast<long double>(static_cast<unsigned>(minutes));
  return static_cast<double>(value);
}

bool TSchZovSc::IsSliceFlagged(const std::uint8_t* slice) {
  for (int k = 0; k < 4; ++k)
    if ((wirele::U16(slice + 2 * k) & 0x8000u) != 0) return true;
  return false;
}

int TSchZovSc::DaysUpTo(TDateTime from, TDateTime to) {
  // Whole milliseconds, so that exactly one day is one day and not a rounding error more.
  const long long ms = std::llround((to - from) * static_cast<double>(MsPerDay));
  if (ms < 1) return 0;
  return static_cast<int>((ms + MsPerDay - 1) / MsPerDay);
}

bool TSchZovSc::ComputeSliceReadings(TTecEnerg& work, TDateTime sliceTime, TDateTime hourStart, int period,
                                     int array, const TPowerSlicesHour& hour,
                                     const std::vector<TPowerData>& profile, QString& error,
                                     TSliceHours* hours) {
  std::vector<TIntervalData>& days = DayEnergyFromSlices[SumOfTariffs];
  days.clear();
  const TTecEnerg before = work;
  const TSeconds slice = slice_time::ToSeconds(sliceTime);
  const TDateTime now = MeterNow(*this);
  const int dayIndex = sliceTime < now ? DaysUpTo(sliceTime, now) : 0;

  std::vector<TIntervalZOVSCDay> records;
  TIntervalZOVSCDay last;
  if (Driver->ReadEnergyByDays(Address, dayIndex, dayIndex, SumOfTariffs, error, records, last) != 0)
    return false;
  if (records.empty()) {
    error = energy_read::NoDataText();
    return false;
  }
  for (const TIntervalZOVSCDay& record : records) days.emplace_back(&record);

  for (int k = 0; k < 4; ++k) {
    work.Counts[k] = 0;
    work.Readings[k] = 0;
  }
  work.Invalid = false;
  work.ReadingsSecond = -1;
  const TSeconds dayStart = slice_time::ToSeconds(days.front().Time);
  // A day record after the slice (the clocks disagree) gives nothing to count from.
  if (slice < dayStart || ProfileUseDayRecords != 1) return true;
  std::uint32_t values[4];
  ValuesOf(days.front(), values);
  slice_entry::ReadingsOf(*this, values, work.Readings);
  work.ReadingsSecond = slice;
  if (slice == dayStart) return true;

  const TSeconds p = static_cast<TSeconds>(period) * slice_time::Minute;
  if (p <= 0) return true;
  const TSeconds hourAt = slice_time::ToSeconds(hourStart);
  // The readings at the next slice time less the energy of the slice in between, when that slice is
  // in the record at hand: no request needed.
  if (!IsProfileEmpty(profile) && before.ReadingsSecond == slice + p && slice >= hourAt &&
      (slice - hourAt) % p == 0 && (slice - hourAt) / p < static_cast<TSeconds>(hour.SliceCount)) {
    const TTecEnerg between = slice_entry::FromSlice(&hour, static_cast<int>((slice - hourAt) / p));
    std::copy(std::begin(before.Readings), std::end(before.Readings), std::begin(work.Readings));
    slice_entry::AddEnergy(*this, work.Readings, between.Counts, -1);
    std::copy(std::begin(between.Counts), std::end(between.Counts), std::begin(work.Counts));
    work.Invalid = before.Invalid;
    return true;
  }

  // Otherwise every slice from the day start that begins before the slice time.
  const int family = DevInfo.GetFamily();
  const bool secondForm = family >= 2 && family != FamilyQ92;
  std::optional<TSliceHours> own;
  TSliceHours& known =
      hours != nullptr ? *hours
                       : own.emplace(*Driver, Address, array, slice_time::HourOf(slice_time::ToSeconds(now)));
  known.Keep(hourAt, hour);
  for (TSeconds t = dayStart; t < slice; t += p) {
    TTecEnerg entry;
    if (slice_entry::Beginning(known, t, p, secondForm, entry, error) != 0) return false;
    slice_entry::AddEnergy(*this, work.Readings, entry.Counts, 1);
    std::copy(std::begin(entry.Counts), std::end(entry.Counts), std::begin(work.Counts));
    // A missing hour adds nothing: the readings are as good as the slices they were built from.
    work.Invalid = work.Invalid || entry.Invalid;
  }
  return true;
}
