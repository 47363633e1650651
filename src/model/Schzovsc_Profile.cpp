// The load-profile read: what both ways of reading share, and the read by time, whose slices take
// their counts and readings from the readings map.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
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
using energy_read::SumOfTariffs;

/// A start whose seconds read 59 counts from the next whole minute; milliseconds are dropped.
TDateTime AdjustedStart(TDateTime start) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(start, year, month, day, hour, minute, second, ms);
  const TSeconds minuteStart = slice_time::ToSeconds(EncodeDateTime(year, month, day, hour, minute, 0, 0));
  return slice_time::ToDateTime(minuteStart + (second == 59 ? slice_time::Minute : second));
}

/// Where a meter slice can begin or end: whole periods from a day start. Other times never get
/// readings, so no walk is started for them.
bool OnSliceGrid(TSeconds time, TSeconds period) {
  return slice_time::Hour % period != 0 || (time - slice_time::DayOf(time)) % period == 0;
}

std::vector<TPowerData>& ProfileOfKind(TSchZovSc& meter, int kind) {
  return kind == 0 ? meter.CommercialProfile : kind == 1 ? meter.TechnicalProfile : meter.LossProfile;
}

}  // namespace

bool TSchZovSc::ReadProfile(int kind, TDateTime start, TDateTime end, QString& error, TStepReporter* steps) {
  if (kind < 0 || kind > LossKind) {
    error = QStringLiteral("Неверный вид профиля: ") + QString::number(kind);
    return false;
  }
  // The conversion of counts raises when the meter's ratios are unknown; the caller gets it as a
  // failure like any other, with its progress run and controls in its own hands.
  try {
    if (start != 0) start = AdjustedStart(start);
    if (!EnergyParametersFirst(error, steps)) return false;

    Say(steps, QStringLiteral("Запрос текущего времени счетчика"));
    TDateTime meterTime = 0;
    bool summer = false;
    QString timeText;
    const bool timeRead = ReadMeterTime(meterTime, summer, timeText);
    error = timeText;
    // A clock that answered with its chip fault delivered no time to count from.
    if (!timeRead) return false;
    if (timeText.contains(ClockChipErrorText())) {
      error = ClockChipErrorText();
      return false;
    }
    const TDateTime pcNow = Clock().Now();
    ClockDifference = meterTime - pcNow;
    ClockDifferenceTime = pcNow;

    std::vector<TPowerData>& profile = ProfileOfKind(*this, kind);
    profile.clear();
    bool damaged = false;

    Say(steps, QStringLiteral("Запрос даты последнего среза энергии..."));
    std::vector<TIntervalData>& days = DayEnergyFromSlices[SumOfTariffs];
    days.clear();
    TIntervalZOVSCDay dayBuffer;
    const int family = DevInfo.GetFamily();
    if (ProfileUseDayRecords != 0 && (family == 1 || family == 2)) {
      std::vector<TIntervalZOVSCDay> records;
      if (Driver->ReadEnergyByDays(Address, 0, 0, SumOfTariffs, error, records, dayBuffer) != 0) return false;
      for (const TIntervalZOVSCDay& record : records) days.emplace_back(&record);
    }

    // Every walk of the read takes the hour records received so far before it asks for more.
    TSliceHours hours(*Driver, Address, kind, slice_time::HourOf(slice_time::ToSeconds(meterTime)));
    const bool read =
        start == 0 ? ReadProfileByIndex(kind, profile, damaged, hours, error, steps)
                   : ReadProfileByTime(kind, start, end, meterTime, profile, dayBuffer, hours, error, steps);
    if (!read) return false;

    if (!IsProfileEmpty(profile) && kind != LossKind)
      ProfileReadTime[static_cast<std::size_t>(kind)] = std::floor(FirstProfileRecord(profile).Time);
    if (damaged)
      Prompt().Warn(QStringLiteral("Запрос профиля"),
                    QStringLiteral("Внимание! В профиле счетчика обнаружены поврежденные срезы!\r\n"
                                   "Весь профиль может быть недостоверным!\r\n"
                                   "Обратитесь к разработчикам счетчика!"));
    return true;
  } catch (const std::runtime_error& failure) {
    error = QString::fromUtf8(failure.what());
    return false;
  }
}

bool TSchZovSc::ReadProfileByTime(int kind, TDateTime start, TDateTime end, TDateTime meterTime,
                                  std::vector<TPowerData>& profile, TIntervalZOVSCDay& dayBuffer,
                                  TSliceHours& hours, QString& error, TStepReporter* steps) {
  // The loss profile has no slices by time.
  if (kind == LossKind) return true;
  const TSeconds first = slice_time::ToSeconds(start);
  const TSeconds last = slice_time::ToSeconds(end);
  if (steps != nullptr) {
    steps->SetMaximum(static_cast<int>(std::max<TSeconds>(0, (last - first) / slice_time::Hour)) + 1);
    steps->SetPosition(0);
  }
  const int family = DevInfo.GetFamily();
  const bool withReadings = ProfileUseDayRecords != 0 && !(family == FamilyQ92 && !DevInfo.HasLoadProfile());

  TReadingsMap map;
  TTecEnerg work;
  bool anchorReached = false;
  TDateTime anchorTime = 0;
  std::uint32_t interval = 0;
  TPowerData record;  // a slice without readings of its own keeps those of the slice before
  for (TSeconds hour = first; hour <= last; hour += slice_time::Hour) {
    if (interval == 0) {
      ReadIntegrationIntervals(error);
      interval = kind == 0 ? CommercialSliceInterval : TechnicalSliceInterval;
    }
    Say(steps, QStringLiteral("Запись мощности за час ") + slice_time::Text(hour));
    Step(steps);
    const TSeconds meterNow = slice_time::ToSeconds(Clock().Now() + ClockDifference);
    if (interval == 0) return false;
    const TSeconds period = static_cast<TSeconds>(interval) * slice_time::Minute;
    const int slices = static_cast<int>(60 / interval);
    for (int c = 0; c < slices; ++c) {
      const TSeconds at = hour + c * period + (ProfileEndOfPeriod != 0 ? period : 0);
      if (withReadings) {
        if (steps != nullptr) {
          if (at > slice_time::ToSeconds(anchorTime)) anchorReached = false;
          Say(steps, (anchorReached ? QStringLiteral("Запись текущей мощности на ")
                                    : QStringLiteral("Запрос текущей мощности на ")) +
                         slice_time::Text(at));
        }
        if (c == 0 || slice_time::DayOf(at) != slice_time::DayOf(at - period))
          dayBuffer = TIntervalZOVSCDay();
        if (map.Entries.count(at) == 0 && at <= last && OnSliceGrid(at, period) &&
            !ComputeReadingsMap(map, work, start, slice_time::ToDateTime(at), meterTime, end,
                                slice_time::ToDateTime(at + 30), static_cast<int>(interval), kind, error,
                                dayBuffer, anchorReached, steps, anchorTime, &hours))
          return false;
      }
      Step(steps);
      if (at > last) break;

      record.Time = slice_time::ToDateTime(at);
      record.IntervalMinutes = interval;
      record.SummerTime = 0;
      const auto found = map.Entries.find(at);
      if (found != map.Entries.end()) {
        const TTecEnerg& entry = found->second;
        for (int k = 0; k < 4; ++k) {
          record.Readings[k] = profile_readings::Rounded(entry.Readings[k]);
          record.Counts[k] = entry.Counts[k];
        }
        work.ChannelFlags = entry.ChannelFlags;
        record.Invalid = entry.Invalid ? 1 : 0;
      } else {
        // No slice for this time: nothing counted, and the readings stay where they were.
        for (std::uint32_t& count : record.Counts) count = 0;
        record.Invalid = 1;
      }
      if (at > meterNow) break;
      AddProfileRecord(profile, record, kind, false);
    }
  }
  return true;
}
