// The load-profile read by the meter's own record numbers: hour records of the commercial and
// technical profiles (every slice with its readings), and slices of the loss profile.

#include <algorithm>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/ProfileRecords.h"
#include "driver/WireLe.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Energy_Shared.h"
#include "model/Schzovsc_Readings.h"
#include "model/Schzovsc_SliceHours.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"

using energy_read::Say;
using energy_read::Step;
using slice_time::TSeconds;

namespace {

using energy_read::FamilyQ92;
using energy_read::LossKind;

/// A record time that is no date and time: the record is skipped and reported at the end.
constexpr int DamagedRecord = 16;

/// The loss slice's CP56Time2a time of saving, whole seconds; false when it names no time.
bool LossSliceTime(const TLossSliceRec& slice, TDateTime& time) {
  const std::uint8_t* t = slice.Time;
  const int seconds = wirele::U16(t) / 1000;
  return TryEncodeDateTime(2000 + (t[6] & 0x7F), t[5] & 0x0F, t[4] & 0x1F, t[3] & 0x1F, t[2] & 0x3F, seconds,
                           0, time);
}

}  // namespace

bool TSchZovSc::ReadProfileByIndex(int kind, std::vector<TPowerData>& profile, bool& damaged,
                                   TSliceHours& hours, QString& error, TStepReporter* steps) {
  const int family = DevInfo.GetFamily();
  if (family == FamilyQ92) {
    Prompt().Warn(QStringLiteral("Предупреждение!"),
                  QStringLiteral("Запрос среза профиля по индексу не поддерживается счетчиком!"));
    return false;
  }
  const bool firstForm = family == 0 || family == 1;
  Say(steps, QStringLiteral("Запрос длины массива срезов"));
  std::uint32_t count = 0;
  if (Driver->ReadPowerSliceCount(Address, kind, error, count) != 0) return false;
  Step(steps);
  if (count == 0) return true;
  if (steps != nullptr) steps->GrowMaximum(static_cast<int>(count));

  std::uint32_t newest = 0;
  if (kind == LossKind) {
    double interval = 0;
    if (Driver->ReadLossProfileState(Address, error) != 0) return false;
    if (Driver->ReadLossSliceLastIndex(Address, error, newest) != 0) return false;
    Driver->LossProfile.LastIndex = static_cast<std::int32_t>(newest);
    if (Driver->ReadLossProfileInterval(Address, error, interval) != 0) return false;
    Driver->LossProfile.Interval = static_cast<std::int32_t>(interval);
  }

  TTecEnerg work;  // carries the readings of one slice to the next
  for (std::uint32_t j = 0; j < count; ++j) {
    Say(steps, QStringLiteral("Запрос среза № ") + QString::number(j));
    TPowerSlicesHour hour;
    TLossSliceRec loss;
    // Families 0 and 1 number their loss slices from one past the newest index.
    const std::uint32_t index = firstForm ? newest + 1 - j : newest - j;
    const auto number = static_cast<std::uint16_t>(j);
    const int result = kind == LossKind
                           ? Driver->ReadLossProfileSlice(Address, kind, index, error, loss, hour)
                       : firstForm ? Driver->ReadPowerSliceHour(Address, kind, number, error, hour)
                                   : Driver->ReadPowerSliceHourV1(Address, kind, number, error, hour);
    if (result == DamagedRecord) {
      damaged = true;
      continue;
    }
    if (result != 0) return false;
    Step(steps);
    if (kind != LossKind) {
      if (!AddHourRecordSlices(kind, static_cast<int>(j), hour, profile, work, hours, error, steps))
        return false;
      continue;
    }
    TPowerData record;
    if (!LossSliceTime(loss, record.Time)) {
      damaged = true;
      continue;
    }
    record.IntervalMinutes = static_cast<std::uint32_t>(loss.Interval);
    record.Invalid = loss.Flag & 1;
    for (int k = 0; k < 4; ++k) record.Counts[k] = wirele::U32(loss.Values + 4 * k);
    record.LossValue = loss.Value(4);
    record.SliceIndex = static_cast<std::int32_t>(index);
    AddProfileRecord(profile, record, kind, true);
  }
  return true;
}

bool TSchZovSc::AddHourRecordSlices(int kind, int number, const TPowerSlicesHour& hour,
                                    std::vector<TPowerData>& profile, TTecEnerg& work, TSliceHours& hours,
                                    QString& error, TStepReporter* steps) {
  TSeconds hourStart = 0;
  if (!slice_time::RecordHour(hour, hourStart)) return true;  // the driver refuses such records
  const int period = hour.Period();
  const TSeconds p = static_cast<TSeconds>(period) * slice_time::Minute;
  const std::uint8_t summer = (hour.Header[4] >> 7) & 1;
  const std::uint32_t carried = hour.SliceCount;  // a packed field: read by value
  const std::uint32_t slices = std::min<std::uint32_t>(carried, TPowerSlicesHour::MaxSlices);
  for (int l = static_cast<int>(slices) - 1; l >= 0; --l) {
    TPowerData record;
    const TSeconds time = hourStart + l * p;
    record.Time = slice_time::ToDateTime(time);
    record.IntervalMinutes = static_cast<std::uint32_t>(period);
    record.SummerTime = summer;
    const TTecEnerg slice = slice_entry::FromSlice(&hour, l);
    for (int k = 0; k < 4; ++k) record.Counts[k] = slice.Counts[k];
    record.Invalid = slice.Invalid ? 1 : 0;
    if (ProfileUseDayRecords != 0 && period > 0) {
      // The readings belong to the time one period before the slice's own.
      const TSeconds readingsTime = time - p;
      Say(steps, QStringLiteral("Запрос среза мощности №") + QString::number(number) +
                     QStringLiteral(" на ") + slice_time::Text(readingsTime));
      if (!ComputeSliceReadings(work, slice_time::ToDateTime(readingsTime), slice_time::ToDateTime(hourStart),
                                period, kind, hour, profile, error, &hours))
        return false;
      Step(steps);
      for (int k = 0; k < 4; ++k) record.Readings[k] = profile_readings::Rounded(work.Readings[k]);
    }
    AddProfileRecord(profile, record, kind, true);
  }
  return true;
}
