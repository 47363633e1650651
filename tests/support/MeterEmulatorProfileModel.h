#pragma once
// A meter whose load profiles and sum-of-tariffs registers come from one consumption history, so
// that readings the configurator rebuilds from slices can be checked against the meter's registers.
//
// Every 5 minutes each of the four channels (A+, A-, R+, R-) counts a few hundred pulses
// (TEmuEnergyModel::SliceCount of the 5-minute unit). A slice of P minutes (P a multiple of 5
// dividing 60) holds the sum of its units. From the first hour of the history to the hour before
// the meter's clock every hour has a record in both profiles, except (with `gaps`) some hours in
// which the meter was off: no record (a request for them is answered 6) and nothing counted. With
// `marks` some hours carry the status bit on a channel's words, or no value on a channel (0x7FFF,
// nothing counted for that channel). The registers count every pulse a slice holds, marked or not,
// and nothing before the history began. The stored day-start and month-start records and the
// period registers of tariff 8 (the sum) agree with the slices; other tariffs keep their values.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorEnergyModel.h"

namespace zovemu {

struct TEmuProfileModelSetup {
  /// The meter clock (fixed); the hour it is in holds no record yet.
  TEmuTime now{2024, 6, 12, 14, 0, 0, 0};
  /// The first hour with a record.
  TEmuTime first{2024, 3, 1, 0, 0, 0, 0};
  /// Slice periods of the commercial (array 0) and technical (array 1) profiles, minutes.
  int commercialPeriod = 30;
  int technicalPeriod = 15;
  /// Hour records one by-time answer carries at most.
  int recordsPerAnswer = 10;
  bool gaps = true;
  bool marks = true;
  /// Stored day-start records, today's first.
  int storedDays = 44;
};

class TEmuProfileModel {
 public:
  static constexpr int UnitMinutes = 5;

  /// Throws std::invalid_argument for a period that is no multiple of 5 dividing 60.
  explicit TEmuProfileModel(const TEmuProfileModelSetup& setup = {});

  /// Puts the model into a meter: the fixed clock, both averaging intervals (parameters 26 and 27),
  /// both profiles (record 0 the newest hour), the by-time answer size, the registers of tariff 8
  /// (periods 0..12, month starts and month energies) and its stored day and month records.
  void Apply(TEmuMeterState& meter) const;

  /// Tariff 8's registers A+, A-, R+, R- at a time (counted up to the last 5-minute boundary).
  TEmuQuad RegistersAt(const TEmuTime& time) const;
  /// The four words of the slice of array 0 or 1 beginning at `begin`; nothing when its hour has no
  /// record.
  std::optional<std::array<std::uint16_t, 4>> SliceWords(int array, const TEmuTime& begin) const;
  /// Whether the hour beginning at `hour` has a record.
  bool HasRecord(const TEmuTime& hour) const;
  int Period(int array) const { return array == 0 ? setup_.commercialPeriod : setup_.technicalPeriod; }
  const TEmuProfileModelSetup& Setup() const { return setup_; }

  /// The registers every channel starts the history with.
  static TEmuQuad Base();

 private:
  static long MinuteOf(const TEmuTime& time);
  bool HasRecord(long hour) const;
  bool Flagged(long hour, int channel) const;
  bool NoValue(long hour, int channel) const;
  /// The count of one channel in one 5-minute unit (0 where nothing was counted).
  std::uint32_t UnitCount(long unit, int channel) const;
  TEmuQuad AtUnit(long unit) const;
  std::array<std::uint16_t, 4> Words(int array, long beginMinute) const;

  TEmuProfileModelSetup setup_;
  long firstHour_ = 0;  ///< hours since 1970-01-01
  long nowHour_ = 0;
  /// Counts of each channel before unit firstHour_ x 12 + k, k = 0..(nowHour_ - firstHour_) x 12.
  std::vector<std::array<std::uint64_t, 4>> before_;
};

}  // namespace zovemu
