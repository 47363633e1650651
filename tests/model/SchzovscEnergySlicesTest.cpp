// Day-start energies rebuilt from the commercial load profile: the days beyond the 44 a meter
// stores (profile read by time) and the whole list from today's day start and the hour records
// (ReadDayEnergiesFromSlices).

#include <functional>

#include "SchzovscEnergyKit.h"

namespace energytest {
namespace schzovscenergyslicestest {

namespace {

using zovemu::TEmuHourRecord;
using zovemu::TEmuMeterState;

constexpr std::uint32_t Missing = 0xFFFFFFFF;
const TEmuKey DayStartKey = PeriodKey;  // with the data {10, 8}

/// Drops the hour record of `hour` o'clock `daysBack` days before the meter's today.
void DropHour(TEmuMeterState& state, const zovemu::TEmuTime& now, int daysBack, int hour) {
  auto& hours = state.archives.profile.arrays[0];
  const TDateTime wanted = EncodeDate(now.year, now.month, now.day) - daysBack;
  std::erase_if(hours, [&](const TEmuHourRecord& r) {
    return r.hour.hour == hour && EncodeDate(r.hour.year, r.hour.month, r.hour.day) == wanted;
  });
}

// ---- More than the stored days: the days before continue from the profile read by time ----

using TContinuation = TEnergyLine;

// Days 44 on are rebuilt ten hours per profile read, every hour of an answer used: 79 further days
// of 24 hours take 190 reads, 16 days 39. A meter that answers fewer hours is asked again from the
// hour after the last one it sent.
TEST_F(TContinuation, DaysBeyondTheStoredOnesAreTheMetersDayStarts) {
  struct Case {
    const char* name;
    std::uint8_t family;
    bool withProfile;
    int hoursPerAnswer;
    int days;
    TEmuKey form;
    std::size_t profileReads;  // 0: not counted
  } cases[] = {
      {"family 2, second form", 2, false, 10, 123, ByTimeV1Key, 190},
      {"family 0, first form", 0, false, 10, 60, ByTimeKey, 39},
      {"family 7, first form", 7, true, 10, 60, ByTimeKey, 39},
      {"three hours per answer", 2, false, 3, 55, ByTimeV1Key, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeFamily(c.family, c.family == 7 ? Q92FactoryNumber(c.withProfile) : QStringLiteral("0123456789"));
    line_.Meter([&](TEmuMeterState& s) { s.archives.profile.recordsPerAnswer = c.hoursPerAnswer; });
    line_.Emu().ClearRequests();
    meterline::TRecordingSteps steps;
    ASSERT_TRUE(meter_.ReadDayEnergies(1 << 8, static_cast<std::uint8_t>(c.days), error_, &steps))
        << error_.toStdString();
    ASSERT_EQ(meter_.DayEnergy[8].size(), static_cast<std::size_t>(c.days));
    ExpectDayStarts(meter_.DayEnergy[8], 8);

    // Five blocks of stored days, the sixth answered "no data", then only profile reads.
    const auto frames = Frames();
    ASSERT_GT(frames.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(KeyOf(frames[i]), DaysKey);
    for (std::size_t i = 6; i < frames.size(); ++i) EXPECT_EQ(KeyOf(frames[i]), c.form) << i;
    if (c.profileReads != 0) {
      EXPECT_EQ(frames.size() - 6, c.profileReads);
    }
    EXPECT_EQ(steps.advanced, static_cast<int>(frames.size()));
    // The bar grew by every block before the first was asked, by the profile reads the days left
    // take before the first of them, and by one for each answer that stopped short.
    EXPECT_EQ(steps.grown, (c.days + 9) / 10 + static_cast<int>(frames.size() - 6));
    EXPECT_EQ(steps.texts[7], QStringLiteral("Запрос среза №45"));
  }
}

TEST_F(TContinuation, ASingleTariffEndsWithTheStoredDays) {
  EXPECT_TRUE(meter_.ReadDayEnergies(1 << 0, 123, error_));
  EXPECT_EQ(error_, NoData);
  EXPECT_EQ(meter_.DayEnergy[0].size(), 44u);
  ExpectDayStarts(meter_.DayEnergy[0], 0);
  EXPECT_EQ(CountOf(ByTimeKey) + CountOf(ByTimeV1Key), 0);
}

TEST_F(TContinuation, FewerStoredDaysOrFewerAskedNeedNoProfile) {
  struct Case {
    int stored;
    int asked;
    std::size_t kept;
  } cases[] = {{43, 123, 43}, {44, 44, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    line_.Meter([&](TEmuMeterState& s) {
      s.reading.energy.tariffDays[8].resize(static_cast<std::size_t>(c.stored));
    });
    line_.Emu().ClearRequests();
    EXPECT_TRUE(meter_.ReadDayEnergies(1 << 8, static_cast<std::uint8_t>(c.asked), error_));
    EXPECT_EQ(meter_.DayEnergy[8].size(), c.kept);
    EXPECT_EQ(CountOf(ByTimeV1Key), 0);
  }
}

// The seventh profile read answers with the code: two days (60 hours) were settled before it.
TEST_F(TContinuation, ProfileAnswersEndTheTariffTheirWay) {
  for (const TEndingAnswer& c : EndingAnswers(5)) {
    SCOPED_TRACE(c.name);
    std::vector<TEmuReply> replies(6, TEmuReply::Meter());
    replies.push_back(TEmuReply::Answer(c.code));
    line_.Emu().AddRule(TEmuMatch::Op(4, 1, 11), replies);
    EXPECT_EQ(meter_.ReadDayEnergies(1 << 8, 100, error_), c.result);
    ExpectErrorText(error_, c.error);
    ASSERT_EQ(meter_.DayEnergy[8].size(), 46u);
    ExpectDayStarts(meter_.DayEnergy[8], 8);
  }
}

TEST_F(TContinuation, AnHourOtherThanTheOneAskedFails) {
  line_.Meter([](TEmuMeterState& s) { s.archives.profile.wrongFirstHour = 100; });
  EXPECT_FALSE(meter_.ReadDayEnergies(1 << 8, 50, error_));
  EXPECT_EQ(meter_.DayEnergy[8].size(), 44u);
}

TEST_F(TContinuation, CancelDuringTheProfileRead) {
  CancelAt(ByTimeV1Key);
  EXPECT_FALSE(meter_.ReadDayEnergies(1 << 8, 50, error_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
}

// A day whose hours the profile skips cannot be rebuilt, and neither can any day before it; a
// register that is missing stays missing, and an hourly sum larger than what is left makes the
// value missing.
TEST_F(TContinuation, MissingHoursAndValues) {
  const zovemu::TEmuTime now = model_.Setup().now;
  struct Case {
    const char* name;
    std::function<void(TEmuMeterState&)> change;
    int firstMissingDay;       // from this day back all four values are missing (-1: none)
    std::array<bool, 4> lost;  // channels missing from day 44 back
  } cases[] = {
      {"skipped hour", [&](TEmuMeterState& s) { DropHour(s, now, 50, 5); }, 50, {}},
      {"missing and small registers",
       [](TEmuMeterState& s) {
         auto& oldest = s.reading.energy.tariffDays[8][43].energy;
         oldest[0] = 1;
         oldest[2] = Missing;
       },
       -1,
       {true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Meter([&](TEmuMeterState& s) {
      model_.Apply(s);
      c.change(s);
    });
    ASSERT_TRUE(meter_.ReadDayEnergies(1 << 8, 60, error_)) << error_.toStdString();
    const auto& list = meter_.DayEnergy[8];
    ASSERT_EQ(list.size(), 60u);
    for (int k = 44; k < 60; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(list[k].Time, DayDate(k));
      const TEmuQuad expected = model_.DayStart(8, k);
      for (std::size_t ch = 0; ch < 4; ++ch) {
        const bool missing = (c.firstMissingDay >= 0 && k >= c.firstMissingDay) || c.lost[ch];
        EXPECT_EQ(QuadOf(list[k])[ch], missing ? Missing : expected[ch]) << ch;
      }
    }
  }
}

// ---- ReadDayEnergiesFromSlices ----

using TFromSlices = TEnergyLine;

TEST_F(TFromSlices, SingleTariffsAreRefusedBeforeAnyRequest) {
  meter_.ParamsReadTime = 0;
  for (const int mask : {1 << 0, 1 << 7, 1 << 3 | 1 << 8}) {
    SCOPED_TRACE(mask);
    EXPECT_FALSE(meter_.ReadDayEnergiesFromSlices(mask, false, 3, error_, &steps_));
    EXPECT_EQ(error_, Unsupported);
  }
  EXPECT_EQ(line_.Emu().RequestCount(), 0u);
  EXPECT_EQ(steps_.grown, 0);
}

TEST_F(TFromSlices, ThreeDaysAreTheMetersDayStartsOneHourRecordPerRequest) {
  for (const bool loss : {false, true}) {
    SCOPED_TRACE(loss);
    line_.Emu().ClearRequests();
    meterline::TRecordingSteps steps;
    meter_.DayEnergy[8].clear();
    meter_.DayLossEnergy[8].clear();
    ASSERT_TRUE(meter_.ReadDayEnergiesFromSlices(1 << 8, loss, 3, error_, &steps)) << error_.toStdString();
    const auto& list = (loss ? meter_.DayLossEnergy : meter_.DayEnergy)[8];
    EXPECT_TRUE((loss ? meter_.DayEnergy : meter_.DayLossEnergy)[8].empty());
    ASSERT_EQ(list.size(), 3u);
    ExpectDayStarts(list, 8);

    // After the day-start read only hour records, by number from the newest: today's twelve, all of
    // yesterday's and the day before's, and the first of the third day back, which settles the day
    // before.
    const auto frames = Frames();
    const auto dayStart = std::find_if(frames.begin(), frames.end(), [](const zovemu::TEmuFrame& f) {
      return KeyOf(f) == DayStartKey && f.data == TEmuBytes{10, 8};
    });
    ASSERT_NE(dayStart, frames.end());
    const std::vector<zovemu::TEmuFrame> after(dayStart + 1, frames.end());
    ASSERT_EQ(after.size(), 12u + 2 * 24u + 1u);
    for (std::size_t j = 0; j < after.size(); ++j) {
      EXPECT_EQ(KeyOf(after[j]), HourByNumberKey);
      EXPECT_EQ(after[j].data, (TEmuBytes{static_cast<std::uint8_t>(j), 0}));
    }
    EXPECT_EQ(KeyOf(frames.front()), SliceCountKey);
    // The bar grows by its four first steps and then by the hour records the walk reads.
    EXPECT_EQ(steps.grown, 4 + static_cast<int>(after.size()));
    EXPECT_EQ(steps.position, 0);
    EXPECT_EQ(steps.advanced, 4 + static_cast<int>(after.size()));
    const std::vector<QString> firstCaptions = {
        QStringLiteral("Запрос длины массива срезов"), QStringLiteral("Запрос энергии по дням"),
        QStringLiteral("Запрос текущего времени счетчика"),
        QStringLiteral("Запрос cреза на начало текущего дня"), QStringLiteral("Запрос среза №2")};
    EXPECT_EQ(std::vector<QString>(steps.texts.begin(), steps.texts.begin() + 5), firstCaptions);
  }
}

// Hour records of today first, then yesterday from 23:00 down to 00:00, then the day before: the
// list holds today's day start, then yesterday's (today's minus all of yesterday's hourly sums)
// dated yesterday, then the day before's. Counts are the low 15 bits, and 0x7FFF counts nothing.
TEST_F(TFromSlices, TodayYesterdayAndTheDayBefore) {
  const auto hour = [](int day, int h, std::array<std::uint16_t, 4> first,
                       std::array<std::uint16_t, 4> second) {
    TEmuHourRecord r;
    r.hour = {2024, 3, day, h, 0, 0, 0};
    r.period = 30;
    r.slices = {first, second};
    return r;
  };
  std::vector<TEmuHourRecord> records = {hour(9, 1, {900, 900, 900, 900}, {900, 900, 900, 900}),
                                         hour(9, 0, {900, 900, 900, 900}, {900, 900, 900, 900})};
  for (int h = 23; h >= 0; --h)
    records.push_back(hour(8, h, {10, 0x8000 | 1, 0x7FFF, 2}, {5, 0, 0x8000 | 0x7FFF, 0}));
  records.push_back(hour(7, 23, {100, 1, 0, 0}, {0, 0, 0, 1}));
  line_.Meter([&](TEmuMeterState& s) {
    s.reading.clock.fixedTime = zovemu::TEmuTime{2024, 3, 9, 2, 30, 0, 0};
    s.archives.profile.arrays[0] = records;
    s.reading.energy.periods[{2, 10, 8}] = {10000, 2000, 3000, 4000};
  });
  ASSERT_TRUE(meter_.ReadDayEnergiesFromSlices(1 << 8, false, 3, error_)) << error_.toStdString();
  const auto& list = meter_.DayEnergy[8];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Time, EncodeDate(2024, 3, 9));
  EXPECT_EQ(QuadOf(list[0]), (TEmuQuad{10000, 2000, 3000, 4000}));
  EXPECT_EQ(list[1].Time, EncodeDate(2024, 3, 8));
  EXPECT_EQ(QuadOf(list[1]), (TEmuQuad{10000 - 24 * 15, 2000 - 24, 3000, 4000 - 24 * 2}));
  EXPECT_EQ(list[2].Time, EncodeDate(2024, 3, 7));
  EXPECT_EQ(QuadOf(list[2]), (TEmuQuad{10000 - 24 * 15 - 100, 2000 - 24 - 1, 3000, 4000 - 24 * 2 - 1}));
}

TEST_F(TFromSlices, MissingStaysMissingAndUnderflowBecomesMissing) {
  line_.Meter([](TEmuMeterState& s) {
    auto& start = s.reading.energy.periods[{2, 10, 8}];
    start[0] = 5;  // less than yesterday's A+ counts
    start[2] = Missing;
  });
  ASSERT_TRUE(meter_.ReadDayEnergiesFromSlices(1 << 8, false, 4, error_)) << error_.toStdString();
  const auto& list = meter_.DayEnergy[8];
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(QuadOf(list[0]), (TEmuQuad{5, model_.DayStart(8, 0)[1], Missing, model_.DayStart(8, 0)[3]}));
  for (int k = 1; k < 4; ++k) {
    SCOPED_TRACE(k);
    const TEmuQuad expected = model_.DayStart(8, k);
    EXPECT_EQ(QuadOf(list[k]), (TEmuQuad{Missing, expected[1], Missing, expected[3]}));
  }
}

TEST_F(TFromSlices, FailuresAndTheirTexts) {
  struct Case {
    const char* name;
    TEmuMatch match;
    std::vector<TEmuReply> replies;
    bool result;
    QString error;  // empty: the driver's text, then the closing line
    std::size_t kept;
  } cases[] = {
      {"no data in an hour record",
       TEmuMatch::Op(4, 1, 10).Prefix({5}),
       {TEmuReply::Answer(6)},
       true,
       NoData,
       1},
      {"hour records unknown",
       TEmuMatch::Op(4, 1, 10),
       {TEmuReply::Answer(1)},
       false,
       Unsupported + CannotReadDays,
       1},
      {"hour records not supported",
       TEmuMatch::Op(4, 1, 10),
       {TEmuReply::Answer(9)},
       false,
       Unsupported + CannotReadDays,
       1},
      {"record count", TEmuMatch::Op(4, 1, 7), {TEmuReply::Answer(1)}, false, QString(), 7},
      {"day start", TEmuMatch::Op(2, 1, 6), {TEmuReply::Answer(9)}, false, QString(), 0},
      {"clock chip",
       TEmuMatch::Op(5, 1, 8),
       {TEmuReply::Answer(4)},
       false,
       QStringLiteral("Ошибка обмена с микросхемой часов реального времени") + CannotReadDays,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meter_.TimeRequestKind = 0;
    meter_.DayEnergy[8].assign(7, TIntervalData());
    line_.Emu().AddRule(c.match, c.replies);
    EXPECT_EQ(meter_.ReadDayEnergiesFromSlices(1 << 8, false, 5, error_), c.result);
    ExpectErrorText(error_, c.error);
    if (c.error.isEmpty()) {
      EXPECT_TRUE(error_.endsWith(CannotReadDays)) << error_.toStdString();
      EXPECT_FALSE(error_.startsWith(Unsupported)) << error_.toStdString();
    }
    EXPECT_EQ(meter_.DayEnergy[8].size(), c.kept);
  }
}

TEST_F(TFromSlices, CancelDuringTheHourRecords) {
  CancelAt(HourByNumberKey, {3});
  EXPECT_FALSE(meter_.ReadDayEnergiesFromSlices(1 << 8, false, 5, error_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_TRUE(error_.endsWith(CannotReadDays));
}

TEST_F(TFromSlices, AFailedParameterReadEndsWithTheClosingLine) {
  meter_.ParamsReadTime = 0;
  CancelAt(TEmuMatch::Any());
  // How the parameter read reports its own failure is its business: a box, if it shows one.
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.ReadDayEnergiesFromSlices(1 << 8, false, 3, error_, &steps_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_TRUE(error_.endsWith(CannotReadDays)) << error_.toStdString();
  EXPECT_GE(steps_.grown, 19);
  EXPECT_EQ(line_.Emu().RequestCount(), 1u);
  zovtest::Prompts().Clear();
}

}  // namespace

}  // namespace schzovscenergyslicestest
}  // namespace energytest
