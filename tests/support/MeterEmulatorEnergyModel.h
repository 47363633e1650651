#pragma once
// One consumption history behind every energy answer of an emulated meter, so that what the
// configurator rebuilds from one kind of answer can be checked against another: the period and
// month registers (classes 2 and 14), the stored day and month records of each tariff, the
// day-start registers and the commercial load profile all derive from the same half-hour counts.
//
// Every half hour each of the four channels (A+, A-, R+, R-) counts a few hundred units, booked to
// tariff 1 from 07:00 to 23:00 and to tariff 2 at night; tariffs 3..8 keep their starting values.
// The meter was reset four years before `now`. The profile holds every complete hour before the
// current one, newest first, 10 records per by-time answer. Loss registers are a fiftieth of the
// energy registers.

#include <array>
#include <cstdint>
#include <vector>

#include "support/MeterEmulator.h"

namespace zovemu {

struct TEmuEnergyModelSetup {
  /// The meter clock (fixed); the current hour's slices are not booked yet.
  TEmuTime now{2024, 3, 9, 12, 0, 0, 0};
  /// Days of hour records before today (today's complete hours come on top).
  int profileDays = 130;
  /// Stored day-start records per tariff, today's first.
  int storedDays = 44;
  /// Stored month-start records per tariff, this month's first.
  int storedMonths = 36;
};

using TEmuQuad = std::array<std::uint32_t, 4>;

/// Days since 1970-01-01 of a civil date, and the date of such a day (time of day 0).
long EmuDaysFromCivil(int year, int month, int day);
TEmuTime EmuCivilFromDays(long days);
/// The registers of `a` less those of `b`, channel by channel.
TEmuQuad EmuQuadMinus(const TEmuQuad& a, const TEmuQuad& b);
/// A stored day or month record of `energy` dated `date`.
TEmuEnergyState::TRecord EmuEnergyRecord(const TEmuTime& date, const TEmuQuad& energy);

class TEmuEnergyModel {
 public:
  static constexpr int LossDivisor = 50;

  explicit TEmuEnergyModel(const TEmuEnergyModelSetup& setup = {});

  /// Puts the model into a meter: its fixed clock, the registers of classes 2 and 14, the stored
  /// records of every tariff and the commercial profile (array 0).
  void Apply(TEmuMeterState& meter) const;

  /// The registers of tariff 0..8 (8 = the sum) at the start of the day `daysBack` days before today.
  TEmuQuad DayStart(int tariff, int daysBack) const;
  /// The registers of tariff 0..8 now.
  TEmuQuad Current(int tariff) const;
  /// The count of one channel in one half hour, `slice` counted from the reset.
  static std::uint16_t SliceCount(long slice, int channel);

  const TEmuEnergyModelSetup& Setup() const { return setup_; }

 private:
  /// Registers of the tariff after `slices` half hours from the reset.
  TEmuQuad At(int tariff, long slices) const;
  /// Half hours from the reset to the start of the day.
  long DayStartSlice(int year, int month, int day) const;

  TEmuEnergyModelSetup setup_;
  long resetDay_ = 0;
  long nowSlices_ = 0;
  /// Running sums of tariffs 1 and 2 (index 0 and 1) after k half hours, k = 0..nowSlices_.
  std::vector<std::array<TEmuQuad, 2>> booked_;
};

}  // namespace zovemu
