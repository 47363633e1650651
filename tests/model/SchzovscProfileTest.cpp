// The load-profile read against a meter whose slices and registers agree: every slice's readings
// are the meter's registers at the slice's time, its counts those of the slice the read names, in
// both ways of reading, whatever the answer size and with or without a label.

#include "SchzovscProfileKit.h"

namespace profiletest {
namespace schzovscprofiletest {

namespace {

constexpr int Commercial = 0;

enum class TPath { Register, DayRecord };

struct TByTimeCase {
  const char* name;
  std::uint8_t family;
  TDateTime start, end;
  TPath path;
  /// The register request the anchor rule makes: (2,1,7) month m, or (2,1,6) today's start.
  TEmuKey registerKey;
  zovemu::TEmuBytes registerData;
  std::vector<int> periods;
  std::vector<bool> endOfPeriod;
};

class TProfileByTime : public TProfileLine {
 protected:
  /// Reads the commercial profile and checks every record against the meter.
  void ReadAndCheck(const TByTimeCase& c, int period, bool endOfPeriod, TSeen& seen, bool label = true) {
    line_.Emu().ClearRequests();
    meter_.ProfileEndOfPeriod = endOfPeriod ? 1 : 0;
    ASSERT_TRUE(meter_.ReadProfile(Commercial, c.start, c.end, error_, label ? &steps_ : nullptr))
        << error_.toStdString();
    const std::vector<TPowerData>& list = meter_.CommercialProfile;
    std::vector<TDateTime> times;
    for (TDateTime t = c.start + (endOfPeriod ? Minutes(period) : 0);
         t < c.end + Minutes(1) / 120 && t < MeterNow() + Minutes(1) / 120; t += Minutes(period))
      times.push_back(t);
    ASSERT_EQ(list.size(), times.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_TRUE(SameTime(list[i].Time, times[i])) << Text(list[i].Time).toStdString();
      EXPECT_EQ(list[i].IntervalMinutes, static_cast<std::uint32_t>(period));
      // A register anchor's entries hold the slice ending at their time, a day record's the one
      // beginning at it.
      const TDateTime begin = c.path == TPath::Register ? times[i] - Minutes(period) : times[i];
      ExpectRecord(list[i], Commercial, times[i], begin, seen);
    }
    if (c.path == TPath::Register) {
      EXPECT_EQ(DataOf(c.registerKey), std::vector<zovemu::TEmuBytes>{c.registerData});
    } else {
      EXPECT_TRUE(DataOf(MonthRegisterKey).empty());
      EXPECT_TRUE(DataOf(PeriodRegisterKey).empty());
      EXPECT_FALSE(DataOf(DaysKey).empty());
    }
    EXPECT_EQ(meter_.ProfileReadTime[0], std::floor(times.front()));
  }
};

// The meter's clock stands at 12.06.2024 14:00; its history begins on 30.11.2023.
TEST_F(TProfileByTime, EverySliceShowsTheMetersRegistersAtItsTime) {
  const TByTimeCase cases[] = {
      {"earlier month before the 15th: that month's start",
       0,
       At(2024, 4, 3),
       At(2024, 4, 5),
       TPath::Register,
       MonthRegisterKey,
       {4, 8, 1},
       {60, 30, 15},
       {false, true}},
      {"earlier month from the 15th, end on the 1st: the next month's start, walking back",
       0,
       At(2024, 4, 29),
       At(2024, 5, 1),
       TPath::Register,
       MonthRegisterKey,
       {5, 8, 1},
       {60, 30, 15},
       {false, true}},
      {"end not on a 1st: the start of the end's month",
       1,
       At(2024, 3, 10),
       At(2024, 4, 2),
       TPath::Register,
       MonthRegisterKey,
       {4, 8, 1},
       {60},
       {false}},
      {"the year before from a month's start, end of period: the meter's January",
       0,
       At(2023, 12, 1),
       At(2024, 1, 1),
       TPath::Register,
       MonthRegisterKey,
       {1, 8, 1},
       {60},
       {true}},
      {"the meter's month far from the end: its start",
       0,
       At(2024, 6, 2),
       At(2024, 6, 4),
       TPath::Register,
       MonthRegisterKey,
       {6, 8, 1},
       {60, 30, 15},
       {false, true}},
      {"close to the meter's day: today's start",
       0,
       At(2024, 6, 10),
       At(2024, 6, 12, 14),
       TPath::Register,
       PeriodRegisterKey,
       {10, 8},
       {60, 30, 15},
       {false, true}},
      {"family 7 with load profile, today's start",
       7,
       At(2024, 6, 11, 6),
       At(2024, 6, 12, 14),
       TPath::Register,
       PeriodRegisterKey,
       {10, 8},
       {30},
       {false, true}},
      {"family 2, days stored: from midnight",
       2,
       At(2024, 6, 11),
       At(2024, 6, 12, 14),
       TPath::DayRecord,
       {},
       {},
       {60, 30, 15},
       {false, true}},
      {"family 2, days stored: from 10:00",
       2,
       At(2024, 6, 12, 10),
       At(2024, 6, 12, 14),
       TPath::DayRecord,
       {},
       {},
       {60, 30, 15},
       {false, true}},
      {"family 2, older days: today's start",
       2,
       At(2024, 6, 8),
       At(2024, 6, 12, 14),
       TPath::Register,
       PeriodRegisterKey,
       {10, 8},
       {30},
       {false}},
  };
  TSeen seen;
  for (const TByTimeCase& c : cases)
    for (const int period : c.periods)
      for (const bool endOfPeriod : c.endOfPeriod) {
        SCOPED_TRACE(std::string(c.name) + ", period " + std::to_string(period) +
                     (endOfPeriod ? ", end of period" : ""));
        TEmuProfileModelSetup setup;
        setup.first = {2023, 11, 30, 0, 0, 0, 0};
        setup.commercialPeriod = period;
        Load(setup);
        BeMeter(c.family, c.family == 7 ? Q92FactoryNumber(true) : QStringLiteral("0123456789"));
        ReadAndCheck(c, period, endOfPeriod, seen);
        if (HasFatalFailure()) return;
      }
  // The reads went through every kind of slice the meter keeps.
  EXPECT_GT(seen.missing, 0);
  EXPECT_GT(seen.flagged, 0);
  EXPECT_GT(seen.noValue, 0);
}

// The same read gives the same profile whatever the answer size and with or without a label; a
// month of hourly slices takes a tenth of the slice requests with ten hour records per answer.
TEST_F(TProfileByTime, AnswerSizeAndLabelChangeNothing) {
  const TByTimeCase cases[] = {
      {"register anchor",
       0,
       At(2024, 6, 10, 10),
       At(2024, 6, 12, 14),
       TPath::Register,
       PeriodRegisterKey,
       {10, 8},
       {15},
       {true}},
      {"day record anchor",
       2,
       At(2024, 6, 11, 10),
       At(2024, 6, 12, 14),
       TPath::DayRecord,
       {},
       {},
       {30},
       {false}},
  };
  for (const TByTimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<TPowerData>> profiles;
    std::vector<int> sliceRequests;
    for (const int perAnswer : {1, 10})
      for (const bool label : {false, true}) {
        TEmuProfileModelSetup setup;
        setup.commercialPeriod = c.periods[0];
        setup.recordsPerAnswer = perAnswer;
        Load(setup);
        BeMeter(c.family);
        TSeen seen;
        ReadAndCheck(c, c.periods[0], c.endOfPeriod[0], seen, label);
        if (HasFatalFailure()) return;
        profiles.push_back(meter_.CommercialProfile);
        sliceRequests.push_back(CountOf(ByTimeKey) + CountOf(ByTimeV1Key));
      }
    for (std::size_t i = 1; i < profiles.size(); ++i) ExpectSameProfile(profiles[0], profiles[i]);
    EXPECT_EQ(sliceRequests[0], sliceRequests[1]);
    EXPECT_LT(sliceRequests[2] * 4, sliceRequests[0]);
  }
}

TEST_F(TProfileByTime, StartsOnTheMinuteAfterASecond59) {
  struct Case {
    const char* name;
    TEmuTime now, first;
    TDateTime start, end, firstSlice;
  } cases[] = {
      {"10:14:59",
       {2024, 6, 12, 14, 0, 0, 0},
       {2024, 6, 10, 0, 0, 0, 0},
       At(2024, 6, 12, 10, 14, 59),
       At(2024, 6, 12, 11),
       At(2024, 6, 12, 10, 15)},
      {"31.01 23:59:59",
       {2024, 2, 1, 3, 0, 0, 0},
       {2024, 1, 30, 0, 0, 0, 0},
       At(2024, 1, 31, 23, 59, 59),
       At(2024, 2, 1, 1),
       At(2024, 2, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEmuProfileModelSetup setup;
    setup.now = c.now;
    setup.first = c.first;
    setup.commercialPeriod = 15;
    Load(setup);
    BeMeter(0);
    ASSERT_TRUE(meter_.ReadProfile(Commercial, c.start, c.end, error_)) << error_.toStdString();
    const auto& list = meter_.CommercialProfile;
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(SameTime(list.front().Time, c.firstSlice)) << Text(list.front().Time).toStdString();
    TSeen seen;
    for (const TPowerData& record : list)
      ExpectRecord(record, Commercial, record.Time, record.Time - Minutes(15), seen);
  }
}

TEST_F(TProfileByTime, AStartAfterTheEndReadsNothing) {
  BeMeter(0);
  meter_.ProfileReadTime[0] = At(2020, 1, 1);
  meter_.CommercialProfile.resize(3);
  ASSERT_TRUE(meter_.ReadProfile(Commercial, At(2024, 6, 12, 10), At(2024, 6, 12, 9), error_, &steps_));
  EXPECT_TRUE(meter_.CommercialProfile.empty());
  EXPECT_EQ(meter_.ProfileReadTime[0], At(2020, 1, 1));
  EXPECT_EQ(CountOf(ByTimeKey), 0);
  EXPECT_EQ(CountOf(MonthRegisterKey) + CountOf(PeriodRegisterKey), 0);
}

TEST_F(TProfileByTime, TheLossProfileHasNoSlicesByTime) {
  BeMeter(0);
  meter_.LossProfile.resize(2);
  ASSERT_TRUE(meter_.ReadProfile(2, At(2024, 6, 12, 10), At(2024, 6, 12, 12), error_));
  EXPECT_TRUE(meter_.LossProfile.empty());
  EXPECT_EQ(CountOf(ByTimeKey) + CountOf({17, 1, 5}), 0);
}

// The technical profile walks its own array with its own period.
TEST_F(TProfileByTime, TheTechnicalProfileHasItsOwnSlices) {
  TEmuProfileModelSetup setup;
  setup.technicalPeriod = 15;
  setup.commercialPeriod = 60;
  Load(setup);
  BeMeter(0);
  ASSERT_TRUE(meter_.ReadProfile(1, At(2024, 6, 11, 20), At(2024, 6, 12, 2), error_)) << error_.toStdString();
  const auto& list = meter_.TechnicalProfile;
  ASSERT_EQ(list.size(), 25u);
  TSeen seen;
  for (const TPowerData& record : list) {
    EXPECT_EQ(record.IntervalMinutes, 15u);
    ExpectRecord(record, 1, record.Time, record.Time - Minutes(15), seen);
  }
  EXPECT_GT(CountOf({4, 2, 8}), 0);
  EXPECT_EQ(CountOf(ByTimeKey), 0);
  EXPECT_GT(meter_.ProfileReadTime[1], 0);
}

// ---- By record number ----

class TProfileByIndex : public TProfileLine {
 protected:
  /// A short history: six hours from midnight (with a status bit and a word without value), the
  /// first slice's readings on the day before.
  void LoadShort(int period, int perAnswer = 10) {
    TEmuProfileModelSetup setup;
    setup.now = {2024, 6, 10, 6, 0, 0, 0};
    setup.first = {2024, 6, 10, 0, 0, 0, 0};
    setup.commercialPeriod = period;
    setup.technicalPeriod = period;
    setup.recordsPerAnswer = perAnswer;
    setup.gaps = false;
    Load(setup);
  }
  /// Every record of the commercial list in the order read: the newest hour first, each hour from
  /// its last slice to its first; readings at one period before the slice's time.
  void ExpectAsTheMeterHolds(int period, TSeen& seen, int kind = Commercial) {
    const auto hours = line_.Meter().archives.profile.arrays[static_cast<std::size_t>(kind)];
    const auto& list = kind == Commercial ? meter_.CommercialProfile : meter_.TechnicalProfile;
    const std::size_t perHour = static_cast<std::size_t>(60 / period);
    ASSERT_EQ(list.size(), hours.size() * perHour);
    std::size_t i = 0;
    for (const zovemu::TEmuHourRecord& hour : hours)
      for (int l = static_cast<int>(perHour) - 1; l >= 0; --l, ++i) {
        const TDateTime time = DateTimeOf(hour.hour) + Minutes(l * period);
        ASSERT_TRUE(SameTime(list[i].Time, time)) << Text(list[i].Time).toStdString();
        EXPECT_EQ(list[i].IntervalMinutes, static_cast<std::uint32_t>(period));
        ExpectRecord(list[i], kind, time - Minutes(period), time, seen);
      }
  }
};

TEST_F(TProfileByIndex, EverySliceShowsTheRegistersOnePeriodBeforeIt) {
  struct Case {
    std::uint8_t family;
    int period;
    int kind;
    TEmuKey form;
  } cases[] = {{0, 60, 0, ByNumberKey}, {0, 30, 0, ByNumberKey},   {0, 15, 0, ByNumberKey},
               {1, 30, 0, ByNumberKey}, {2, 15, 0, ByNumberV1Key}, {0, 15, 1, {4, 2, 6}},
               {2, 30, 1, {4, 2, 10}}};
  TSeen seen;
  for (const Case& c : cases) {
    SCOPED_TRACE("family " + std::to_string(c.family) + ", period " + std::to_string(c.period) + ", kind " +
                 std::to_string(c.kind));
    LoadShort(c.period);
    BeMeter(c.family);
    line_.Emu().ClearRequests();
    ASSERT_TRUE(meter_.ReadProfile(c.kind, 0, 0, error_, &steps_)) << error_.toStdString();
    ExpectAsTheMeterHolds(c.period, seen, c.kind);
    EXPECT_EQ(CountOf(c.form), 6);
    EXPECT_EQ(meter_.ProfileReadTime[static_cast<std::size_t>(c.kind)], At(2024, 6, 10));
  }
  EXPECT_GT(seen.flagged, 0);
  EXPECT_GT(seen.noValue, 0);
}

TEST_F(TProfileByIndex, AnswerSizeAndLabelChangeNothing) {
  std::vector<std::vector<TPowerData>> profiles;
  for (const int perAnswer : {1, 10})
    for (const bool label : {false, true}) {
      SCOPED_TRACE(std::to_string(perAnswer) + (label ? " with label" : ""));
      LoadShort(15, perAnswer);
      BeMeter(0);
      ASSERT_TRUE(meter_.ReadProfile(Commercial, 0, 0, error_, label ? &steps_ : nullptr))
          << error_.toStdString();
      TSeen seen;
      ExpectAsTheMeterHolds(15, seen);
      profiles.push_back(meter_.CommercialProfile);
    }
  for (std::size_t i = 1; i < profiles.size(); ++i) ExpectSameProfile(profiles[0], profiles[i]);
}

TEST_F(TProfileByIndex, ADamagedRecordIsSkippedAndReportedOnce) {
  TEmuProfileModelSetup setup;
  setup.now = {2024, 6, 12, 4, 0, 0, 0};
  setup.first = {2024, 6, 11, 8, 0, 0, 0};
  setup.commercialPeriod = 60;
  setup.gaps = false;
  Load(setup);
  BeMeter(0);
  meter_.ProfileUseDayRecords = 0;  // the readings are not the point here
  // Record 5 names the 13th month.
  zovemu::TEmuBytes damaged{3, 11, 13, 24, 60, 1, 0, 2, 0, 3, 0, 4, 0};
  line_.Emu().AddRule(TEmuMatch::Op(4, 1, 6).Prefix({5, 0}), {TEmuReply::Answer(0, damaged)});
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  ASSERT_TRUE(meter_.ReadProfile(Commercial, 0, 0, error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(CountOf(ByNumberKey), 20);
  const auto& list = meter_.CommercialProfile;
  ASSERT_EQ(list.size(), 19u);
  const auto hours = line_.Meter().archives.profile.arrays[0];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const zovemu::TEmuHourRecord& hour = hours[i < 5 ? i : i + 1];
    EXPECT_TRUE(SameTime(list[i].Time, DateTimeOf(hour.hour)));
    const TExpectedSlice slice = SliceAt(Commercial, DateTimeOf(hour.hour));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(list[i].Counts[k], slice.counts[k]);
  }
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос профиля"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Внимание! В профиле счетчика обнаружены поврежденные срезы!\r\n"
                                          "Весь профиль может быть недостоверным!\r\n"
                                          "Обратитесь к разработчикам счетчика!"));
}

TEST_F(TProfileByIndex, FamilySevenRefusesWithTheListCleared) {
  BeMeter(7, Q92FactoryNumber(true));
  meter_.CommercialProfile.resize(4);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.ReadProfile(Commercial, 0, 0, error_));
  EXPECT_TRUE(meter_.CommercialProfile.empty());
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Предупреждение!"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Запрос среза профиля по индексу не поддерживается счетчиком!"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(CountOf({4, 1, 7}), 0);
}

TEST_F(TProfileByIndex, AnEmptyArrayEndsTheReadAtOnce) {
  line_.Meter([](zovemu::TEmuMeterState& s) { s.archives.profile.arrays[0].clear(); });
  BeMeter(0);
  ASSERT_TRUE(meter_.ReadProfile(Commercial, 0, 0, error_));
  EXPECT_TRUE(meter_.CommercialProfile.empty());
  EXPECT_EQ(CountOf(ByNumberKey), 0);
  EXPECT_EQ(CountOf(DaysKey), 0);
}

// Loss slices come newest first; families 0 and 1 number them from one past the newest index.
TEST_F(TProfileByIndex, LossSlicesCarryTheirIndexTimeAndValues) {
  struct Case {
    std::uint8_t family;
    std::uint32_t lastIndex;
    std::int32_t newestRead;
  } cases[] = {{2, 4, 4}, {0, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    line_.Meter([&](zovemu::TEmuMeterState& s) {
      s.reading.lossProfile.sliceCount = 5;
      s.reading.lossProfile.lastIndex = c.lastIndex;
      s.reading.lossProfile.interval = 30;
    });
    BeMeter(c.family);
    ASSERT_TRUE(meter_.ReadProfile(2, 0, 0, error_)) << error_.toStdString();
    EXPECT_EQ(line_.Drv().LossProfile.LastIndex, static_cast<std::int32_t>(c.lastIndex));
    EXPECT_EQ(line_.Drv().LossProfile.Interval, 30);
    const auto& list = meter_.LossProfile;
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t j = 0; j < list.size(); ++j) {
      const std::int32_t index = c.newestRead - static_cast<std::int32_t>(j);
      EXPECT_EQ(list[j].SliceIndex, index);
      // The emulated meter saves slice i at 01.03.2024 00:00 + i x 30 minutes.
      EXPECT_TRUE(SameTime(list[j].Time, At(2024, 3, 1) + Minutes(30 * index)));
      EXPECT_EQ(list[j].IntervalMinutes, 30u);
      EXPECT_EQ(list[j].Invalid, index % 2);
      const float first = 0.5f * static_cast<float>(index + 1);
      EXPECT_EQ(list[j].Counts[0], std::bit_cast<std::uint32_t>(first));
      EXPECT_FLOAT_EQ(list[j].LossValue, 0.0125f);
    }
    EXPECT_EQ(meter_.ProfileReadTime[0], 0);
    EXPECT_EQ(meter_.ProfileReadTime[1], 0);
  }
}

}  // namespace

}  // namespace schzovscprofiletest
}  // namespace profiletest
