// Whole-second slice times, the hour records of one readings walk, and readings entries.

#include "model/Schzovsc_SliceHours.h"

#include <algorithm>
#include <cmath>

#include "driver/Drvzovsc.h"
#include "driver/WireLe.h"
#include "model/Schzovsc_Readings.h"
#include "platform/DateTime.h"

namespace slice_time {

TSeconds ToSeconds(TDateTime time) {
  return std::llround(time * static_cast<double>(Day));
}

TDateTime ToDateTime(TSeconds seconds) {
  return static_cast<double>(seconds) / static_cast<double>(Day);
}

namespace {
TSeconds Floor(TSeconds seconds, TSeconds unit) {
  const TSeconds q = seconds / unit;
  return (seconds % unit < 0 ? q - 1 : q) * unit;
}
}  // namespace

TSeconds HourOf(TSeconds seconds) {
  return Floor(seconds, Hour);
}

TSeconds DayOf(TSeconds seconds) {
  return Floor(seconds, Day);
}

TSeconds WithoutLastSecond(TSeconds seconds) {
  return seconds - Floor(seconds, Minute) == Minute - 1 ? seconds + 1 : seconds;
}

QString Text(TSeconds seconds) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), ToDateTime(seconds));
}

bool RecordHour(const TPowerSlicesHour& record, TSeconds& hour) {
  TDateTime time = 0;
  if (!TryEncodeDateTime(2000 + record.YearByte(), record.Month(), record.Day(), record.Hour(), 0, 0, 0,
                         time))
    return false;
  hour = ToSeconds(time);
  return true;
}

}  // namespace slice_time

using slice_time::TSeconds;

namespace {
/// Hour records the driver keeps of one answer.
constexpr int AnswerCapacity = 10;
}  // namespace

TSliceHours::TSliceHours(TDrvZOVSC& driver, std::uint8_t address, int array, TSeconds lastHour)
    : driver_(driver), address_(address), array_(array), lastHour_(lastHour), buffer_(AnswerCapacity) {}

void TSliceHours::Keep(TSeconds hour, const TPowerSlicesHour& record) {
  records_[hour] = record;
  settled_.insert(hour);
}

bool TSliceHours::Settled(TSeconds hour) const {
  return hour > lastHour_ || settled_.count(hour) != 0;
}

int TSliceHours::Find(TSeconds hour, bool secondForm, const TPowerSlicesHour*& record, QString& error,
                      TSeconds from) {
  while (!Settled(hour)) {
    // Going back, ask early enough for one answer to reach `hour`, but not for hours already known.
    TSeconds ask = hour;
    if (from >= 0 && from < hour && perAnswer_ > 1) {
      ask = std::max(from, hour - (perAnswer_ - 1) * slice_time::Hour);
      while (ask < hour && Settled(ask)) ask += slice_time::Hour;
    }
    int count = 0;
    const TDateTime askTime = slice_time::ToDateTime(ask);
    const int result = secondForm ? driver_.ReadPowerSlicesByTimeV1(address_, array_, askTime, error,
                                                                    buffer_.data(), count, AnswerCapacity)
                                  : driver_.ReadPowerSlicesByTime(address_, array_, askTime, error,
                                                                  buffer_.data(), count, AnswerCapacity);
    if (result == 6) {
      settled_.insert(ask);
      continue;
    }
    if (result != 0) return result;
    TSeconds last = ask;
    for (int k = 0; k < std::min(count, AnswerCapacity); ++k) {
      const TPowerSlicesHour& got = buffer_[static_cast<std::size_t>(k)];
      TSeconds at = 0;
      if (!slice_time::RecordHour(got, at) || at < ask || at < last) continue;
      records_[at] = got;
      last = at;
    }
    perAnswer_ = std::max(perAnswer_, count);
    // Every hour from the asked one to the answer's last record is known now, with or without record.
    for (TSeconds at = ask; at <= last; at += slice_time::Hour) settled_.insert(at);
  }
  const auto found = records_.find(hour);
  record = found != records_.end() ? &found->second : nullptr;
  return 0;
}

namespace slice_entry {

TSchZovSc::TTecEnerg FromSlice(const TPowerSlicesHour* record, int index) {
  TSchZovSc::TTecEnerg entry;
  if (record == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= record->SliceCount ||
      static_cast<std::size_t>(index) >= TPowerSlicesHour::MaxSlices) {
    entry.Invalid = true;
    return entry;
  }
  const std::uint8_t* slice = record->Slices + static_cast<std::size_t>(index) * TPowerSlicesHour::SliceSize;
  for (int k = 0; k < 4; ++k) {
    const std::uint16_t word = wirele::U16(slice + 2 * k);
    if ((word & 0x8000u) != 0) {
      entry.ChannelFlags = static_cast<std::uint8_t>(entry.ChannelFlags | (1u << k));
      entry.Invalid = true;
    }
    const std::uint16_t count = word & 0x7FFFu;
    if (count == 0x7FFFu)
      entry.Invalid = true;
    else
      entry.Counts[k] = count;
  }
  return entry;
}

int Beginning(TSliceHours& hours, TSeconds begin, TSeconds period, bool secondForm,
              TSchZovSc::TTecEnerg& entry, QString& error, TSeconds from) {
  const TSeconds hour = slice_time::HourOf(begin);
  const TPowerSlicesHour* record = nullptr;
  if (const int result = hours.Find(hour, secondForm, record, error, from)) return result;
  const TSeconds offset = begin - hour;
  const int index = offset % period == 0 ? static_cast<int>(offset / period) : -1;
  entry = FromSlice(record, index);
  return 0;
}

void AddEnergy(const TSchZovSc& meter, double (&readings)[4], const std::uint32_t (&counts)[4], int sign) {
  for (int k = 0; k < 4; ++k) {
    if (profile_readings::IsNotDelivered(readings[k])) continue;
    readings[k] += sign * meter.PulsesToValue(counts[k], false);
  }
}

void ReadingsOf(const TSchZovSc& meter, const std::uint32_t (&values)[4], double (&readings)[4]) {
  for (int k = 0; k < 4; ++k)
    readings[k] =
        values[k] == 0xFFFFFFFFu ? profile_readings::NotDelivered() : meter.PulsesToValue(values[k], false);
}

}  // namespace slice_entry
