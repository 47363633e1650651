// The consistent energy history of an emulated meter (see the header).

#include "support/MeterEmulatorEnergyModel.h"

#include <algorithm>

#include "support/MeterEmulatorClasses.h"

namespace zovemu {
namespace {

constexpr int SlicesPerDay = 48;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

TEmuTime CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  TEmuTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = t.minute = t.second = t.ms = 0;
  return t;
}

// Tariff 1 (index 0) by day, tariff 2 (index 1) from 23:00 to 07:00.
int TariffOf(long slice) {
  const long hour = (slice / 2) % 24;
  return hour >= 7 && hour < 23 ? 0 : 1;
}

TEmuQuad Base(int tariff) {
  TEmuQuad base{};
  for (int c = 0; c < 4; ++c) base[c] = static_cast<std::uint32_t>(100000 * (tariff + 1) + 1000 * c + 7);
  return base;
}

TEmuQuad Loss(const TEmuQuad& q) {
  const auto d = static_cast<std::uint32_t>(TEmuEnergyModel::LossDivisor);
  return {q[0] / d, q[1] / d, q[2] / d, q[3] / d};
}

}  // namespace

TEmuQuad EmuQuadMinus(const TEmuQuad& a, const TEmuQuad& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}

TEmuEnergyState::TRecord EmuEnergyRecord(const TEmuTime& date, const TEmuQuad& energy) {
  return {static_cast<std::uint8_t>(date.day), static_cast<std::uint8_t>(date.month),
          static_cast<std::uint8_t>(date.year - 2000), energy};
}

long EmuDaysFromCivil(int year, int month, int day) {
  return DaysFromCivil(year, month, day);
}

TEmuTime EmuCivilFromDays(long days) {
  return CivilFromDays(days);
}

TEmuEnergyModel::TEmuEnergyModel(const TEmuEnergyModelSetup& setup) : setup_(setup) {
  resetDay_ = DaysFromCivil(setup.now.year - 4, setup.now.month, 1);
  nowSlices_ = DayStartSlice(setup.now.year, setup.now.month, setup.now.day) + 2L * setup.now.hour;
  booked_.resize(static_cast<std::size_t>(nowSlices_) + 1);
  for (long k = 0; k < nowSlices_; ++k) {
    auto next = booked_[static_cast<std::size_t>(k)];
    TEmuQuad& tariff = next[static_cast<std::size_t>(TariffOf(k))];
    for (int c = 0; c < 4; ++c) tariff[c] += SliceCount(k, c);
    booked_[static_cast<std::size_t>(k) + 1] = next;
  }
}

std::uint16_t TEmuEnergyModel::SliceCount(long slice, int channel) {
  std::uint32_t x =
      static_cast<std::uint32_t>(slice) * 2654435761u ^ static_cast<std::uint32_t>(channel + 1) * 0x9E3779B9u;
  x ^= x >> 15;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  return static_cast<std::uint16_t>(channel == 0 ? 100 + x % 400 : 10 + x % 100);
}

long TEmuEnergyModel::DayStartSlice(int year, int month, int day) const {
  return (DaysFromCivil(year, month, day) - resetDay_) * SlicesPerDay;
}

TEmuQuad TEmuEnergyModel::At(int tariff, long slices) const {
  if (tariff == 8) {
    TEmuQuad sum{};
    for (int t = 0; t < 8; ++t) {
      const TEmuQuad one = At(t, slices);
      for (int c = 0; c < 4; ++c) sum[c] += one[c];
    }
    return sum;
  }
  TEmuQuad value = Base(tariff);
  if (tariff < 2) {
    const TEmuQuad& booked = booked_[static_cast<std::size_t>(slices)][static_cast<std::size_t>(tariff)];
    for (int c = 0; c < 4; ++c) value[c] += booked[c];
  }
  return value;
}

TEmuQuad TEmuEnergyModel::DayStart(int tariff, int daysBack) const {
  const TEmuTime& now = setup_.now;
  return At(tariff, DayStartSlice(now.year, now.month, now.day) - static_cast<long>(daysBack) * SlicesPerDay);
}

TEmuQuad TEmuEnergyModel::Current(int tariff) const {
  return At(tariff, nowSlices_);
}

void TEmuEnergyModel::Apply(TEmuMeterState& meter) const {
  const TEmuTime& now = setup_.now;
  meter.reading.clock.fixedTime = now;
  const long today = DayStartSlice(now.year, now.month, now.day);
  const long yesterday = today - SlicesPerDay;
  const long month = DayStartSlice(now.year, now.month, 1);
  const long previousMonth =
      now.month == 1 ? DayStartSlice(now.year - 1, 12, 1) : DayStartSlice(now.year, now.month - 1, 1);
  const long year = DayStartSlice(now.year, 1, 1);
  const long previousYear = DayStartSlice(now.year - 1, 1, 1);

  TEmuEnergyState& e = meter.reading.energy;
  for (int t = 0; t <= 8; ++t) {
    const auto at = [&](long slices) { return At(t, slices); };
    const TEmuQuad current = Current(t);
    // Periods 0..12 as the interval codes number them: since reset, then year, month and day pairs of
    // "during" and "at the start" for the current and the previous one.
    const std::array<TEmuQuad, 13> periods = {
        current,           EmuQuadMinus(current, at(year)),
        at(year),          EmuQuadMinus(at(year), at(previousYear)),
        at(previousYear),  EmuQuadMinus(current, at(month)),
        at(month),         EmuQuadMinus(at(month), at(previousMonth)),
        at(previousMonth), EmuQuadMinus(current, at(today)),
        at(today),         EmuQuadMinus(at(today), at(yesterday)),
        at(yesterday),
    };
    for (int p = 0; p < 13; ++p) {
      e.periods[{ClassIntrvl, p, t}] = periods[static_cast<std::size_t>(p)];
      e.periods[{ClassIntrvlLoss, p, t}] = Loss(periods[static_cast<std::size_t>(p)]);
    }
    // Month m of this year when it has begun, else of the year before; kept under 100 + m (during the
    // month) and 200 + m (at its start) as the month handler looks them up.
    for (int m = 1; m <= 12; ++m) {
      const int y = m <= now.month ? now.year : now.year - 1;
      const long start = DayStartSlice(y, m, 1);
      const long end =
          std::min(nowSlices_, m == 12 ? DayStartSlice(y + 1, 1, 1) : DayStartSlice(y, m + 1, 1));
      for (const int c : {ClassIntrvl, ClassIntrvlLoss}) {
        const bool loss = c == ClassIntrvlLoss;
        const TEmuQuad during = EmuQuadMinus(at(end), at(start));
        e.periods[{c, 100 + m, t}] = loss ? Loss(during) : during;
        e.periods[{c, 200 + m, t}] = loss ? Loss(at(start)) : at(start);
      }
    }
    auto& days = e.tariffDays[t];
    auto& lossDays = e.tariffLossDays[t];
    days.clear();
    lossDays.clear();
    const long todayNumber = DaysFromCivil(now.year, now.month, now.day);
    for (int k = 0; k < setup_.storedDays; ++k) {
      const TEmuQuad start = DayStart(t, k);
      days.push_back(EmuEnergyRecord(CivilFromDays(todayNumber - k), start));
      lossDays.push_back(EmuEnergyRecord(CivilFromDays(todayNumber - k), Loss(start)));
    }
    auto& months = e.tariffMonths[t];
    months.clear();
    for (int k = 0; k < setup_.storedMonths; ++k) {
      const int index = now.year * 12 + (now.month - 1) - k;
      const TEmuTime first{index / 12, index % 12 + 1, 1, 0, 0, 0, 0};
      months.push_back(EmuEnergyRecord(first, at(DayStartSlice(first.year, first.month, 1))));
    }
  }

  TEmuProfileState& profile = meter.archives.profile;
  profile.newestFirst = true;
  profile.recordsPerAnswer = 10;
  std::vector<TEmuHourRecord>& hours = profile.arrays[0];
  hours.clear();
  const long firstHour = today / 2 - 24L * setup_.profileDays;
  for (long hour = nowSlices_ / 2 - 1; hour >= firstHour; --hour) {
    TEmuHourRecord record;
    record.hour = CivilFromDays(resetDay_ + hour / 24);
    record.hour.hour = static_cast<int>(hour % 24);
    record.period = 30;
    for (const long slice : {2 * hour, 2 * hour + 1})
      record.slices.push_back(
          {SliceCount(slice, 0), SliceCount(slice, 1), SliceCount(slice, 2), SliceCount(slice, 3)});
    hours.push_back(record);
  }
}

}  // namespace zovemu
