// The consistent load profile of an emulated meter (see the header).

#include "support/MeterEmulatorProfileModel.h"

#include <algorithm>
#include <stdexcept>

#include "support/MeterEmulatorClasses.h"

namespace zovemu {
namespace {

constexpr int SumOfTariffs = 8;
constexpr long UnitsPerHour = 60 / TEmuProfileModel::UnitMinutes;

TEmuTime TimeOfMinute(long minute) {
  TEmuTime time = EmuCivilFromDays(minute / 1440);
  time.hour = static_cast<int>(minute % 1440 / 60);
  time.minute = static_cast<int>(minute % 60);
  return time;
}

}  // namespace

TEmuProfileModel::TEmuProfileModel(const TEmuProfileModelSetup& setup) : setup_(setup) {
  for (const int period : {setup.commercialPeriod, setup.technicalPeriod})
    if (period < UnitMinutes || period % UnitMinutes != 0 || 60 % period != 0)
      throw std::invalid_argument("a profile period must be a multiple of 5 minutes dividing 60");
  firstHour_ = MinuteOf(setup.first) / 60;
  nowHour_ = std::max(firstHour_, MinuteOf(setup.now) / 60);
  const long units = (nowHour_ - firstHour_) * UnitsPerHour;
  before_.resize(static_cast<std::size_t>(units) + 1);
  for (long k = 0; k < units; ++k) {
    auto next = before_[static_cast<std::size_t>(k)];
    for (int c = 0; c < 4; ++c)
      next[static_cast<std::size_t>(c)] += UnitCount(firstHour_ * UnitsPerHour + k, c);
    before_[static_cast<std::size_t>(k) + 1] = next;
  }
}

TEmuQuad TEmuProfileModel::Base() {
  return {2000000, 300000, 900000, 40000};
}

long TEmuProfileModel::MinuteOf(const TEmuTime& time) {
  return EmuDaysFromCivil(time.year, time.month, time.day) * 1440 + time.hour * 60L + time.minute;
}

bool TEmuProfileModel::HasRecord(long hour) const {
  if (hour < firstHour_ || hour >= nowHour_) return false;
  // Now and then the meter was off for an hour, once in a while for three.
  return !setup_.gaps || (hour % 89 != 7 && (hour % 331 < 100 || hour % 331 > 102));
}

bool TEmuProfileModel::HasRecord(const TEmuTime& hour) const {
  return HasRecord(MinuteOf(hour) / 60);
}

bool TEmuProfileModel::Flagged(long hour, int channel) const {
  return setup_.marks && (hour * 7 + channel * 13) % 53 == 3;
}

bool TEmuProfileModel::NoValue(long hour, int channel) const {
  return setup_.marks && (hour * 5 + channel * 11) % 61 == 9;
}

std::uint32_t TEmuProfileModel::UnitCount(long unit, int channel) const {
  const long hour = unit / UnitsPerHour;
  if (!HasRecord(hour) || NoValue(hour, channel)) return 0;
  return TEmuEnergyModel::SliceCount(unit, channel);
}

TEmuQuad TEmuProfileModel::AtUnit(long unit) const {
  const long k = std::clamp(unit - firstHour_ * UnitsPerHour, 0L, static_cast<long>(before_.size()) - 1);
  TEmuQuad value = Base();
  for (int c = 0; c < 4; ++c)
    value[static_cast<std::size_t>(c)] +=
        static_cast<std::uint32_t>(before_[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)]);
  return value;
}

TEmuQuad TEmuProfileModel::RegistersAt(const TEmuTime& time) const {
  return AtUnit(MinuteOf(time) / UnitMinutes);
}

std::array<std::uint16_t, 4> TEmuProfileModel::Words(int array, long beginMinute) const {
  const long hour = beginMinute / 60;
  const long unit = beginMinute / UnitMinutes;
  const long units = Period(array) / UnitMinutes;
  std::array<std::uint16_t, 4> words{};
  for (int c = 0; c < 4; ++c) {
    std::uint32_t sum = 0;
    for (long u = unit; u < unit + units; ++u) sum += UnitCount(u, c);
    std::uint16_t word = NoValue(hour, c) ? 0x7FFF : static_cast<std::uint16_t>(sum);
    if (Flagged(hour, c)) word = static_cast<std::uint16_t>(word | 0x8000);
    words[static_cast<std::size_t>(c)] = word;
  }
  return words;
}

std::optional<std::array<std::uint16_t, 4>> TEmuProfileModel::SliceWords(int array,
                                                                         const TEmuTime& begin) const {
  const long minute = MinuteOf(begin);
  if (!HasRecord(minute / 60)) return std::nullopt;
  return Words(array, minute);
}

void TEmuProfileModel::Apply(TEmuMeterState& meter) const {
  const TEmuTime& now = setup_.now;
  meter.reading.clock.fixedTime = now;
  meter.setup.params[26] = {static_cast<std::uint8_t>(setup_.commercialPeriod)};
  meter.setup.params[27] = {static_cast<std::uint8_t>(setup_.technicalPeriod)};

  TEmuProfileState& profile = meter.archives.profile;
  profile.newestFirst = true;
  profile.recordsPerAnswer = setup_.recordsPerAnswer;
  profile.wrongFirstHour = 0;
  for (int array = 0; array < 2; ++array) {
    std::vector<TEmuHourRecord>& hours = profile.arrays[static_cast<std::size_t>(array)];
    hours.clear();
    for (long hour = nowHour_ - 1; hour >= firstHour_; --hour) {
      if (!HasRecord(hour)) continue;
      TEmuHourRecord record;
      record.hour = TimeOfMinute(hour * 60);
      record.period = static_cast<std::uint8_t>(Period(array));
      for (long minute = hour * 60; minute < hour * 60 + 60; minute += Period(array))
        record.slices.push_back(Words(array, minute));
      hours.push_back(record);
    }
  }

  // Tariff 8's registers, as the interval codes number them: since reset, then the year, month and
  // day pairs of "during" and "at the start" for the current and the previous one.
  const auto at = [this](int year, int month, int day) {
    return RegistersAt(TEmuTime{year, month, day, 0, 0, 0, 0});
  };
  const long today = EmuDaysFromCivil(now.year, now.month, now.day);
  const TEmuTime yesterdayDate = EmuCivilFromDays(today - 1);
  const TEmuQuad current = RegistersAt(now);
  const TEmuQuad year = at(now.year, 1, 1), previousYear = at(now.year - 1, 1, 1);
  const TEmuQuad month = at(now.year, now.month, 1);
  const TEmuQuad previousMonth = now.month == 1 ? at(now.year - 1, 12, 1) : at(now.year, now.month - 1, 1);
  const TEmuQuad todayStart = at(now.year, now.month, now.day);
  const TEmuQuad yesterday = at(yesterdayDate.year, yesterdayDate.month, yesterdayDate.day);
  const std::array<TEmuQuad, 13> periods = {
      current,       EmuQuadMinus(current, year),       year,       EmuQuadMinus(year, previousYear),
      previousYear,  EmuQuadMinus(current, month),      month,      EmuQuadMinus(month, previousMonth),
      previousMonth, EmuQuadMinus(current, todayStart), todayStart, EmuQuadMinus(todayStart, yesterday),
      yesterday,
  };
  TEmuEnergyState& e = meter.reading.energy;
  for (int p = 0; p < 13; ++p)
    e.periods[{ClassIntrvl, p, SumOfTariffs}] = periods[static_cast<std::size_t>(p)];
  // Month m of this year when it has begun, else of the year before (100 + m during, 200 + m at its start).
  for (int m = 1; m <= 12; ++m) {
    const int y = m <= now.month ? now.year : now.year - 1;
    const TEmuQuad start = at(y, m, 1);
    // A month not over yet counts up to now: the registers stop where the history does.
    const TEmuQuad end = m == 12 ? at(y + 1, 1, 1) : at(y, m + 1, 1);
    e.periods[{ClassIntrvl, 100 + m, SumOfTariffs}] = EmuQuadMinus(end, start);
    e.periods[{ClassIntrvl, 200 + m, SumOfTariffs}] = start;
  }
  auto& days = e.tariffDays[SumOfTariffs];
  days.clear();
  for (int k = 0; k < setup_.storedDays; ++k) {
    const TEmuTime date = EmuCivilFromDays(today - k);
    days.push_back(EmuEnergyRecord(date, at(date.year, date.month, date.day)));
  }
  auto& months = e.tariffMonths[SumOfTariffs];
  months.clear();
  for (int k = 0; k < 12; ++k) {
    const int index = now.year * 12 + (now.month - 1) - k;
    months.push_back(
        EmuEnergyRecord({index / 12, index % 12 + 1, 1, 0, 0, 0, 0}, at(index / 12, index % 12 + 1, 1)));
  }
}

}  // namespace zovemu
