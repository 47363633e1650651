// Counts to energy and power, the slice and date helpers, storing profile records, and how the
// profile read and its readings walks meet the meter's refusals, missing data and the user's cancel.

#include <gmock/gmock.h>

#include <array>
#include <set>
#include <stdexcept>

#include "SchzovscProfileKit.h"
#include "driver/ProfileRecords.h"
#include "model/Schzovsc_Readings.h"

namespace profiletest {
namespace schzovscreadingstest {

namespace {

using ::testing::Contains;

constexpr int Commercial = 0;

// ---- PulsesToValue, IsSliceFlagged, DaysUpTo: no meter on a line needed ----

struct TRatios {
  std::uint8_t family;
  float current, voltage;
};

TEST(TPulsesToValue, CountTimesRatiosOverThePulseConstant) {
  struct Case {
    TRatios meter;
    std::uint32_t count;
    bool averagePower;
    int minutes;
    double expected;
  } cases[] = {
      {{1, 1, 1}, 450, false, 0, 0.5},      {{1, 1, 1}, 450, true, 30, 1.0},
      {{0, 100, 10}, 5000, false, 0, 1000}, {{2, 100, 10}, 5000, true, 15, 4000},
      {{0, 1, 1}, 0, false, 0, 0},          {{0, 1, 1}, 4294967295u, false, 0, 858993.459},
      {{1, 2.5f, 4}, 900, true, 60, 10},    {{2, 1, 1}, 1, false, 0, 0.0002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TSchZovSc meter;
    meter.DevInfo.Build(0, QStringLiteral("0123456789"), c.meter.family, 0);
    meter.CurrentRatio = {c.meter.current, 1};
    meter.VoltageRatio = {c.meter.voltage, 1};
    EXPECT_NEAR(meter.PulsesToValue(c.count, c.averagePower, c.minutes), c.expected, 1e-9);
  }
}

TEST(TPulsesToValue, RaisesWithoutIdentityOrCurrentRatio) {
  TSchZovSc meter;
  meter.CurrentRatio = {1, 1};
  EXPECT_THROW(meter.PulsesToValue(0, false), std::runtime_error);  // identity empty, even for 0
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), 0, 0);
  meter.CurrentRatio = {1, 0};
  try {
    meter.PulsesToValue(5, false);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), RatiosUnknown);
  }
  // The voltage ratio's read time is not looked at: its stored value is used.
  meter.CurrentRatio = {1, 1};
  meter.VoltageRatio = {3, 0};
  EXPECT_NEAR(meter.PulsesToValue(5000, false), 3.0, 1e-12);
}

TEST(TSliceHelpers, AStatusBitOnAnyWordFlagsTheSlice) {
  struct Case {
    std::array<std::uint16_t, 4> words;
    bool flagged;
  } cases[] = {
      {{0, 0, 0, 0x8000}, true},
      {{0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}, false},
      {{0x8001, 2, 3, 4}, true},
      {{1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    std::uint8_t bytes[8];
    for (int k = 0; k < 4; ++k) {
      bytes[2 * k] = static_cast<std::uint8_t>(c.words[static_cast<std::size_t>(k)]);
      bytes[2 * k + 1] = static_cast<std::uint8_t>(c.words[static_cast<std::size_t>(k)] >> 8);
    }
    EXPECT_EQ(TSchZovSc::IsSliceFlagged(bytes), c.flagged);
  }
}

TEST(TSliceHelpers, DaysUpToRoundsUp) {
  const TDateTime day = At(2024, 3, 1);
  struct Case {
    TDateTime from, to;
    int days;
  } cases[] = {
      {day, day, 0},
      {day + 1, day, 0},
      {day, day + 0.5, 1},
      {day, day + 1, 1},
      {day, day + 1 + 1.0 / 86400, 2},
      {day, day + 0.5 / 86400000, 0},
      {At(2024, 2, 28, 10), At(2024, 3, 1, 0), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSchZovSc::DaysUpTo(c.from, c.to), c.days) << Text(c.to).toStdString();
}

TEST(TSliceHelpers, ProfileListHelpers) {
  std::vector<TPowerData> list;
  EXPECT_TRUE(IsProfileEmpty(list));
  list.resize(2);
  list[0].Time = 5;
  EXPECT_FALSE(IsProfileEmpty(list));
  EXPECT_EQ(FirstProfileRecord(list).Time, 5);
}

// ---- AddProfileRecord ----

class TAddProfileRecord : public ::testing::Test {
 protected:
  TAddProfileRecord() {
    meter_.DevInfo.Build(0, QStringLiteral("0123456789"), 0, 0);
    meter_.CurrentRatio = {10, 1};
    meter_.VoltageRatio = {2, 1};
  }
  static TPowerData Record(TDateTime time, std::uint8_t summer, std::uint32_t interval, std::uint32_t count,
                           std::int32_t index = 0) {
    TPowerData r;
    r.Time = time;
    r.SummerTime = summer;
    r.IntervalMinutes = interval;
    r.Counts[0] = count;
    r.SliceIndex = index;
    return r;
  }
  TSchZovSc meter_;
};

TEST_F(TAddProfileRecord, ReplacesTheSameTimeAndSeasonElseInsertsInOrder) {
  const TDateTime t = At(2024, 6, 1, 10);
  struct Case {
    const char* name;
    TPowerData record;
    std::vector<std::uint32_t> countsAfter;  // Counts[0] of the list in order
  } cases[] = {
      {"same time and season: replaced", Record(t + Minutes(30), 0, 30, 9), {1, 9, 3}},
      {"same time within a millisecond: replaced",
       Record(t + Minutes(30) + 0.4 / 86400000, 0, 30, 9),
       {1, 9, 3}},
      {"same time, other season: before it", Record(t + Minutes(30), 1, 30, 9), {1, 9, 2, 3}},
      {"between two: before the later", Record(t + Minutes(45), 0, 15, 9), {1, 2, 9, 3}},
      {"after all: at the end", Record(t + Minutes(120), 0, 30, 9), {1, 2, 3, 9}},
      {"before all: first", Record(t - Minutes(30), 0, 30, 9), {9, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TPowerData> list;
    for (const auto& r :
         {Record(t, 0, 30, 1), Record(t + Minutes(30), 0, 30, 2), Record(t + Minutes(60), 0, 30, 3)}) {
      TPowerData copy = r;
      meter_.AddProfileRecord(list, copy, Commercial, true);
    }
    TPowerData record = c.record;
    meter_.AddProfileRecord(list, record, Commercial, false);
    std::vector<std::uint32_t> counts;
    for (const TPowerData& r : list) counts.push_back(r.Counts[0]);
    EXPECT_EQ(counts, c.countsAfter);
  }
}

TEST_F(TAddProfileRecord, LossRecordsGoInIndexOrder) {
  std::vector<TPowerData> list;
  for (const std::int32_t index : {3, 7, 5}) {
    TPowerData r = Record(At(2024, 6, 1) + index, 0, 30, static_cast<std::uint32_t>(index), index);
    meter_.AddProfileRecord(list, r, 2, false);
  }
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].SliceIndex, 3);
  EXPECT_EQ(list[1].SliceIndex, 5);
  EXPECT_EQ(list[2].SliceIndex, 7);
}

// The energy of a slice is its count converted, whatever its period (60 div N is 0 above 60).
TEST_F(TAddProfileRecord, EnergyIsTheCountConvertedForAnyPeriod) {
  for (const std::uint32_t interval : {1u, 15u, 45u, 60u, 90u}) {
    SCOPED_TRACE(interval);
    std::vector<TPowerData> list;
    TPowerData record = Record(At(2024, 6, 1), 0, interval, 2500);
    record.Counts[3] = 5;
    meter_.AddProfileRecord(list, record, Commercial, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0].Energies[0], 10.0);
    EXPECT_DOUBLE_EQ(list[0].Energies[3], 0.02);
  }
  std::vector<TPowerData> list;
  TPowerData none = Record(At(2024, 6, 1), 0, 0, 2500);
  meter_.AddProfileRecord(list, none, Commercial, true);
  EXPECT_TRUE(list.empty());
  TPowerData loss = Record(At(2024, 6, 1), 0, 0, 2500);
  meter_.AddProfileRecord(list, loss, 2, true);
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(TAddProfileRecord, RaisesWithoutRatios) {
  meter_.CurrentRatio = {10, 0};
  std::vector<TPowerData> list;
  TPowerData record = Record(At(2024, 6, 1), 0, 30, 1);
  EXPECT_THROW(meter_.AddProfileRecord(list, record, Commercial, true), std::runtime_error);
}

// ---- The profile read meeting failures ----

using TProfileFaults = TProfileLine;

TEST_F(TProfileFaults, UnknownRatiosEndTheReadWithTheirText) {
  struct Case {
    const char* name;
    TDateTime start, end;
  } cases[] = {{"by time", At(2024, 6, 12, 10), At(2024, 6, 12, 12)}, {"by number", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeMeter(0);
    meter_.CurrentRatio.Clear();
    bool read = true;
    EXPECT_NO_THROW(read = meter_.ReadProfile(Commercial, c.start, c.end, error_, &steps_));
    EXPECT_FALSE(read);
    EXPECT_EQ(error_, RatiosUnknown);
  }
}

// A clock that answers 4 delivered no time: nothing is anchored on it.
TEST_F(TProfileFaults, AClockChipFaultEndsTheRead) {
  BeMeter(0);
  line_.Meter([](zovemu::TEmuMeterState& s) { s.reading.clock.refuseTimeReads = 4; });
  EXPECT_FALSE(meter_.ReadProfile(Commercial, At(2024, 6, 12, 10), At(2024, 6, 12, 12), error_));
  EXPECT_EQ(error_, TSchZovSc::ClockChipErrorText());
  EXPECT_EQ(CountOf(ByTimeKey) + CountOf(MonthRegisterKey) + CountOf(PeriodRegisterKey), 0);
}

// A register the meter has no data for: the slices still come, their readings not delivered.
TEST_F(TProfileFaults, AMissingRegisterLeavesTheReadingsNotDelivered) {
  BeMeter(0);
  line_.Emu().AddRule(TEmuMatch::Op(2, 1, 6), {TEmuReply::Answer(6)});
  ASSERT_TRUE(meter_.ReadProfile(Commercial, At(2024, 6, 11, 20), At(2024, 6, 12, 4), error_))
      << error_.toStdString();
  const auto& list = meter_.CommercialProfile;
  ASSERT_EQ(list.size(), 17u);
  for (const TPowerData& record : list) {
    for (const double reading : record.Readings) EXPECT_TRUE(profile_readings::IsNotDelivered(reading));
    const TExpectedSlice slice = SliceAt(Commercial, record.Time - Minutes(30));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(record.Counts[k], slice.counts[k]);
  }
}

// An hour the meter answers 6 for: its slices are missing, the readings carry over unchanged.
TEST_F(TProfileFaults, AnHourWithoutDataGivesMissingSlices) {
  BeMeter(0);
  // 12.06.2024 02:00 (hour, day, month, year).
  line_.Emu().AddRule(TEmuMatch::Op(4, 1, 8).Prefix({2, 12, 6, 24}), {TEmuReply::Answer(6)}, true);
  line_.Meter([](zovemu::TEmuMeterState& s) { s.archives.profile.recordsPerAnswer = 1; });
  ASSERT_TRUE(meter_.ReadProfile(Commercial, At(2024, 6, 12, 0), At(2024, 6, 12, 6), error_))
      << error_.toStdString();
  const auto& list = meter_.CommercialProfile;
  ASSERT_EQ(list.size(), 13u);
  // The slices ending at 02:30 and 03:00 lie in the hour of 02:00.
  for (const std::size_t i : {std::size_t{5}, std::size_t{6}}) {
    SCOPED_TRACE(Text(list[i].Time).toStdString());
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(list[i].Counts[k], 0u);
      EXPECT_EQ(list[i].Readings[k], list[4].Readings[k]);
    }
    EXPECT_EQ(list[i].Invalid, 1);
  }
}

TEST_F(TProfileFaults, AFailingRequestEndsTheReadWithItsText) {
  struct Case {
    const char* name;
    TEmuMatch match;
    TDateTime start;
  } cases[] = {
      {"slice request", TEmuMatch::Op(4, 1, 8), At(2024, 6, 12, 0)},
      {"register request", TEmuMatch::Op(2, 1, 6), At(2024, 6, 12, 0)},
      {"hour record by number", TEmuMatch::Op(4, 1, 6), 0},
      {"day record of a readings walk", TEmuMatch::Op(2, 1, 9), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeMeter(0);
    line_.Emu().ClearRules();
    line_.Emu().AddRule(c.match, {TEmuReply::Answer(5)});
    error_.clear();
    EXPECT_FALSE(meter_.ReadProfile(Commercial, c.start, c.start == 0 ? 0 : At(2024, 6, 12, 6), error_));
    EXPECT_FALSE(error_.isEmpty());
    EXPECT_EQ(line_.Emu().PendingRules(), 0u);
  }
}

TEST_F(TProfileFaults, CancelInTheMiddleEndsTheRead) {
  struct Case {
    const char* name;
    TEmuMatch match;
    TDateTime start;
  } cases[] = {
      {"by time, slice request", TEmuMatch::Op(4, 1, 8), At(2024, 6, 11, 0)},
      {"by number, day record", TEmuMatch::Op(2, 1, 9), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeMeter(0);
    CancelAt(c.match);
    EXPECT_FALSE(
        meter_.ReadProfile(Commercial, c.start, c.start == 0 ? 0 : At(2024, 6, 12, 6), error_, &steps_));
    EXPECT_TRUE(error_.contains(QStringLiteral("Операция отменена пользователем!"))) << error_.toStdString();
    line_.Emu().SetObserver({});
    line_.Emu().ClearRules();
  }
}

// ---- Progress ----

TEST_F(TProfileFaults, TheReadByTimeCountsHoursAndSlices) {
  BeMeter(0);
  ASSERT_TRUE(meter_.ReadProfile(Commercial, At(2024, 6, 12, 10), At(2024, 6, 12, 12), error_, &steps_));
  EXPECT_EQ(steps_.maximum, 3);
  EXPECT_EQ(steps_.position, 0);
  // Three hours of two slices, each hour and each slice one step; the 12:30 slice lies past the end.
  EXPECT_EQ(steps_.advanced, 3 + 6);
  const auto& texts = steps_.texts;
  EXPECT_EQ(texts.front(), QStringLiteral("Запрос текущего времени счетчика"));
  EXPECT_THAT(texts, Contains(QStringLiteral("Запись мощности за час 12.06.2024 11:00:00")));
  EXPECT_THAT(texts, Contains(QStringLiteral("Подсчет мощности для 12.06.2024 00:00:00")));
  EXPECT_THAT(texts, Contains(QStringLiteral("Запрос текущей мощности на 12.06.2024 10:00:00")));
}

TEST_F(TProfileFaults, TheReadByNumberGrowsTheBarByTheRecordCount) {
  TEmuProfileModelSetup setup;
  setup.now = {2024, 6, 12, 3, 0, 0, 0};
  setup.first = {2024, 6, 12, 0, 0, 0, 0};
  setup.commercialPeriod = 30;
  Load(setup);
  BeMeter(0);
  ASSERT_TRUE(meter_.ReadProfile(Commercial, 0, 0, error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(steps_.grown, 3);
  // The length, each record, each slice.
  EXPECT_EQ(steps_.advanced, 1 + 3 + 6);
  const auto& texts = steps_.texts;
  EXPECT_THAT(texts, Contains(QStringLiteral("Запрос длины массива срезов")));
  EXPECT_THAT(texts, Contains(QStringLiteral("Запрос среза № 2")));
  EXPECT_THAT(texts, Contains(QStringLiteral("Запрос среза мощности №0 на 12.06.2024 02:00:00")));
}

// ---- The readings of one slice (read by number) ----

/// A day record read that does not deliver: refused with 6 (no text of its own asked for) or
/// answered without a record.
struct TDayRecordFault {
  const char* name;
  TEmuReply reply;
  QString error;
};
const TDayRecordFault DayRecordFaults[] = {
    {"answered 6", TEmuReply::Answer(6), QString()},
    {"no record", TEmuReply::Answer(0, {}), QStringLiteral("Нет данных")},
};

class TSliceReadings : public TProfileLine {
 protected:
  TSliceReadings() {
    BeMeter(0);
    // The computer's clock stands years after the meter's: the days count back from the meter's.
    meter_.ClockDifference = MeterNow() - Clock().Now();
    meter_.ClockDifferenceTime = Clock().Now();
  }
  /// The hour record the meter holds for the hour beginning at `hour`.
  TPowerSlicesHour HourRecord(TDateTime hour) {
    TPowerSlicesHour record;
    int count = 0;
    EXPECT_EQ(line_.Drv().ReadPowerSlicesByTime(meterline::MeterAddress, 0, hour, error_, &record, count, 1),
              0);
    line_.Emu().ClearRequests();
    return record;
  }
  /// The readings work_ holds are the meter's registers at `time`.
  void ExpectReadingsAt(TDateTime time) {
    const auto registers = model_->RegistersAt(EmuTimeOf(time));
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(work_.Readings[k], Value(registers[static_cast<std::size_t>(k)]), 1e-5);
  }
  TSchZovSc::TTecEnerg work_;
  std::vector<TPowerData> profile_{1};
};

TEST_F(TSliceReadings, AtTheDayRecordsOwnTimeTheyAreItsReading) {
  TEmuProfileModelSetup setup;
  setup.now = {2024, 6, 12, 0, 0, 0, 0};
  Load(setup);
  // The meter's time ten seconds before its midnight.
  meter_.ClockDifference = MeterNow() - 10.0 / 86400 - Clock().Now();
  meter_.ClockDifferenceTime = Clock().Now();
  const TDateTime sliceTime = At(2024, 6, 11, 0);
  const TPowerSlicesHour hour = HourRecord(sliceTime);
  ASSERT_TRUE(meter_.ComputeSliceReadings(work_, sliceTime, sliceTime, 30, 0, hour, profile_, error_))
      << error_.toStdString();
  ExpectReadingsAt(sliceTime);
  EXPECT_EQ(DataOf(DaysKey), (std::vector<zovemu::TEmuBytes>{{1, 1, 8}}));
  EXPECT_EQ(CountOf(ByTimeKey), 0);
  ASSERT_EQ(meter_.DayEnergyFromSlices[8].size(), 1u);
  EXPECT_EQ(meter_.DayEnergyFromSlices[8][0].Time, At(2024, 6, 11));
}

TEST_F(TSliceReadings, TheDayRecordReadMustDeliver) {
  for (const TDayRecordFault& c : DayRecordFaults) {
    SCOPED_TRACE(c.name);
    line_.Emu().AddRule(TEmuMatch::Op(2, 1, 9), {c.reply});
    const TDateTime sliceTime = At(2024, 6, 12, 10);
    const TPowerSlicesHour hour = HourRecord(sliceTime);
    error_.clear();
    EXPECT_FALSE(meter_.ComputeSliceReadings(work_, sliceTime, sliceTime, 30, 0, hour, profile_, error_));
    if (!c.error.isEmpty()) {
      EXPECT_EQ(error_, c.error);
    }
    EXPECT_EQ(CountOf(ByTimeKey), 0);
  }
}

// The slice before the next slice time within the record at hand: no slice request at all.
TEST_F(TSliceReadings, TheNextSlicesReadingsLessOneSliceNeedNoRequest) {
  TEmuProfileModelSetup setup;
  setup.commercialPeriod = 15;
  Load(setup);
  const TDateTime hourStart = At(2024, 6, 12, 10);
  const TPowerSlicesHour hour = HourRecord(hourStart);
  ASSERT_TRUE(
      meter_.ComputeSliceReadings(work_, hourStart + Minutes(45), hourStart, 15, 0, hour, profile_, error_));
  const int walked = CountOf(ByTimeKey);
  EXPECT_GT(walked, 0);
  for (const int quarter : {2, 1, 0}) {
    SCOPED_TRACE(quarter);
    const TDateTime sliceTime = hourStart + Minutes(15 * quarter);
    line_.Emu().ClearRequests();
    ASSERT_TRUE(meter_.ComputeSliceReadings(work_, sliceTime, hourStart, 15, 0, hour, profile_, error_));
    EXPECT_EQ(CountOf(ByTimeKey), 0);
    ExpectReadingsAt(sliceTime);
  }
}

// ---- The readings map, called as the profile read calls it ----

class TReadingsMap : public TProfileLine {
 protected:
  bool Compute(TDateTime sliceTime, TDateTime end, TDateTime start = 0) {
    return meter_.ComputeReadingsMap(map_, work_, start == 0 ? sliceTime : start, sliceTime, MeterNow(), end,
                                     sliceTime + 30.0 / 86400, 30, 0, error_, day_, reached_, nullptr,
                                     anchor_);
  }
  TSchZovSc::TReadingsMap map_;
  TSchZovSc::TTecEnerg work_;
  TIntervalZOVSCDay day_;
  bool reached_ = false;
  TDateTime anchor_ = 0;
};

TEST_F(TReadingsMap, ASliceTimeAtTheAnchorSetsTheAnchor) {
  BeMeter(0);
  ASSERT_TRUE(Compute(At(2024, 6, 12), At(2024, 6, 12, 10))) << error_.toStdString();
  EXPECT_TRUE(reached_);
  EXPECT_EQ(anchor_, At(2024, 6, 12));
  reached_ = false;
  anchor_ = 7;
  ASSERT_TRUE(Compute(At(2024, 6, 12, 1), At(2024, 6, 12, 10), At(2024, 6, 12, 1)));
  EXPECT_FALSE(reached_);
  EXPECT_EQ(anchor_, 7);
}

TEST_F(TReadingsMap, TheDayRecordOfRecentDaysMustDeliver) {
  BeMeter(2);
  for (const TDayRecordFault& c : DayRecordFaults) {
    SCOPED_TRACE(c.name);
    line_.Emu().ClearRules();
    line_.Emu().AddRule(TEmuMatch::Op(2, 1, 9), {c.reply});
    error_.clear();
    EXPECT_FALSE(Compute(At(2024, 6, 11, 10), At(2024, 6, 12, 10)));
    if (!c.error.isEmpty()) {
      EXPECT_EQ(error_, c.error);
    }
    // Yesterday: day record 1.
    EXPECT_EQ(DataOf(DaysKey).back(), (zovemu::TEmuBytes{1, 1, 8}));
  }
}

// A walk from a register back to the slice time asks each hour once, several hours per request.
TEST_F(TReadingsMap, AWalkBackAsksEachHourOnce) {
  BeMeter(0);
  ASSERT_TRUE(Compute(At(2024, 6, 10), At(2024, 6, 12))) << error_.toStdString();
  const auto asked = DataOf(ByTimeKey);
  std::set<zovemu::TEmuBytes> distinct(asked.begin(), asked.end());
  EXPECT_EQ(distinct.size(), asked.size());
  // Two days back and the hour before: 49 hours in about five answers of ten.
  EXPECT_LE(asked.size(), 8u);
}

// ---- Averaging intervals ----

TEST_F(TProfileFaults, AFailedIntervalReadIsShownInItsOwnBox) {
  struct Case {
    const char* name;
    std::uint8_t object;
    QString text;
  } cases[] = {
      {"commercial", 26, QStringLiteral("Не удалось запросить интервал интегрирования сом.: ")},
      {"technical", 27, QStringLiteral("Не удалось запросить интервал интегрирования тех.: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeMeter(0);
    meter_.CommercialSliceInterval = 7;
    meter_.TechnicalSliceInterval = 7;
    line_.Emu().ClearRules();
    line_.Emu().AddRule(TEmuMatch::Op(9, c.object, 1), {TEmuReply::Answer(5)});
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    meter_.ReadIntegrationIntervals(error_);
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Обмен данных"));
    EXPECT_TRUE(boxes[0].text.startsWith(c.text)) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].text, c.text + error_);
    EXPECT_EQ(meter_.TechnicalSliceInterval, 7u);
  }
}

TEST_F(TProfileFaults, IntervalsOfBothProfilesAndTheLossProfile) {
  BeMeter(0);
  line_.Meter([](zovemu::TEmuMeterState& s) { s.reading.lossProfile.interval = 20; });
  meter_.ReadIntegrationIntervals(error_);
  EXPECT_EQ(meter_.CommercialSliceInterval, 30u);
  EXPECT_EQ(meter_.TechnicalSliceInterval, 15u);
  EXPECT_EQ(line_.Drv().LossProfile.Interval, 20);
  // Without a loss function the interval read fails silently, leaving the caller's text alone.
  line_.Meter([](zovemu::TEmuMeterState& s) { s.reading.energy.lossFunction = false; });
  meter_.ReadIntegrationIntervals(error_);
  EXPECT_FALSE(error_.contains(QStringLiteral("LOSS"))) << error_.toStdString();
  EXPECT_EQ(line_.Drv().LossProfile.Interval, 20);
  EXPECT_EQ(CountOf({9, 27, 1}), 2);
}

}  // namespace

}  // namespace schzovscreadingstest
}  // namespace profiletest
