#pragma once
// What the energy reads of the meter object share: their texts, the optional step reporter, and
// the arithmetic that rebuilds a day start from the next day's start and the day's hourly sums.

#include <QString>
#include <array>
#include <cstdint>

#include "driver/ProfileRecords.h"
#include "driver/WireLe.h"
#include "model/IntervalData.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"

namespace energy_read {

/// Day-start records a meter stores; older days come from the load profile.
inline constexpr int StoredDayCount = 44;
/// The family whose meters may lack a load profile and then answer only some requests.
inline constexpr int FamilyQ92 = 7;
/// The tariff number of the sum over all tariffs.
inline constexpr int SumOfTariffs = 8;
/// The profile kind of the loss profile (0 commercial, 1 technical).
inline constexpr int LossKind = 2;

inline QString NoDataText() {
  return QStringLiteral("Нет данных");
}
inline QString UnsupportedText() {
  return QStringLiteral("Функция не поддерживается счетчиком");
}
inline QString SliceCaption(int number) {
  return QStringLiteral("Запрос среза №") + QString::number(number);
}

using meter_steps::Grow;
using meter_steps::Say;
using meter_steps::Step;

/// A+, A-, R+, R- summed over hours; wide enough for any number of 15-bit slice counts.
using THourSums = std::array<std::uint64_t, 4>;

/// Adds the slices of one hour record channel by channel: a count is the low 15 bits of its word,
/// and the count 0x7FFF (not recorded) adds nothing.
inline void AddHourSlices(const TPowerSlicesHour& hour, THourSums& sums) {
  const std::uint32_t slices =
      hour.SliceCount < TPowerSlicesHour::MaxSlices ? hour.SliceCount : TPowerSlicesHour::MaxSlices;
  for (std::uint32_t s = 0; s < slices; ++s)
    for (std::size_t c = 0; c < sums.size(); ++c) {
      const std::uint16_t count = wirele::U16(&hour.Slices[s * TPowerSlicesHour::SliceSize + 2 * c]) & 0x7FFF;
      if (count != 0x7FFF) sums[c] += count;
    }
}

/// The register value before the sum was counted into it: a missing value stays missing, and a sum
/// larger than the value (the profile and the register disagree) gives missing too.
inline std::uint32_t SubtractOrMissing(std::uint32_t value, std::uint64_t sum) {
  if (value == TIntervalData::Missing || sum > value) return TIntervalData::Missing;
  return static_cast<std::uint32_t>(value - sum);
}

inline void SubtractSums(TIntervalData& record, const THourSums& sums) {
  record.APlus = SubtractOrMissing(record.APlus, sums[0]);
  record.AMinus = SubtractOrMissing(record.AMinus, sums[1]);
  record.RPlus = SubtractOrMissing(record.RPlus, sums[2]);
  record.RMinus = SubtractOrMissing(record.RMinus, sums[3]);
}

}  // namespace energy_read
