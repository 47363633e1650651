// The tariff schedule read of the meter object against an emulated meter: the 84 day schedules with
// the meter's day types counted from 1, the holiday walk, progress, failures, and the tariff-count text.

#include <algorithm>
#include <numeric>

#include "SchzovscOpsKit.h"
#include "driver/DriverCatalogueTexts.h"
#include "platform/DateTime.h"

namespace schops {
namespace schzovsctarifftest {

namespace {

const TEmuKey MonthKey{9, 35, 7};
const TEmuKey HolidayKey{9, 36, 9};

TEmuMatch MonthRequest(int month, int meterDayType) {
  return Match(MonthKey).Prefix(
      {2, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(meterDayType)});
}
TEmuMatch HolidayRequest(int entry) {
  return Match(HolidayKey).Prefix({2, static_cast<std::uint8_t>(entry)});
}

/// The tariff (0..3) of half-hour `zone` in the emulated meter's schedule of a month and its own day
/// type 1..7: neighbouring day types differ, so a schedule filed under the wrong day type shows.
std::uint8_t MeterZone(int month, int meterDayType, int zone) {
  return static_cast<std::uint8_t>((month + 2 * meterDayType + zone / 12) % 4);
}

/// Two zones to a byte, the earlier in the low nibble, as the meter keeps them.
std::array<std::uint8_t, 24> Packed(const TTariffBytes& zones) {
  std::array<std::uint8_t, 24> packed{};
  for (std::size_t i = 0; i < packed.size(); ++i)
    packed[i] = static_cast<std::uint8_t>(zones[2 * i] | zones[2 * i + 1] << 4);
  return packed;
}

TTariffBytes MeterDay(int month, int meterDayType) {
  TTariffBytes zones{};
  for (int z = 0; z < TariffSlotCount; ++z) zones[std::size_t(z)] = MeterZone(month, meterDayType, z);
  return zones;
}

/// A holiday with tariff 2 from 08:00 and tariff 1 otherwise.
struct THolidayCase {
  int month, day;
  TDateTime date;  // where the table files it
};

TTariffBytes HolidayZones() {
  TTariffBytes zones{};
  for (int z = 16; z < TariffSlotCount; ++z) zones[std::size_t(z)] = 1;
  return zones;
}

class TSchTariffRead : public TMeterOps {
 protected:
  void SetUp() override {
    TMeterOps::SetUp();
    Family(2);
    line_.Meter([](zovemu::TEmuMeterState& state) {
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 7; ++d)
          state.setup.months[{std::uint8_t(m), std::uint8_t(d)}] = Packed(MeterDay(m, d));
    });
  }
  void SetHolidays(const std::vector<THolidayCase>& holidays) {
    line_.Meter([&](zovemu::TEmuMeterState& state) {
      state.setup.holidays.clear();
      for (const THolidayCase& h : holidays)
        state.setup.holidays.push_back({std::uint8_t(h.month), std::uint8_t(h.day), Packed(HolidayZones())});
    });
  }
  /// Something in the table that a read must clear (or, for family 7, leave).
  void FillTableBefore() {
    TTariffBytes sevens{};
    sevens.fill(7);
    meter_.Tariffs.StoreDaySchedule(12, 6, sevens, true);
    meter_.Tariffs.AddHolidayFromMeter(3, 8, sevens, true);
  }
  void ExpectDayFromMeter(int month, int dayType) const {
    const TTariffBytes expected = MeterDay(month, dayType + 1);
    const TTarifTbl& t = meter_.Tariffs;
    EXPECT_TRUE(t.DisplayedSchedule[std::size_t(month - 1)][std::size_t(dayType)].Present);
    EXPECT_EQ(t.DisplayedSchedule[std::size_t(month - 1)][std::size_t(dayType)].Tariffs, expected)
        << "month " << month << " day type " << dayType;
    ASSERT_NE(t.GetMeterDaySchedule(month, dayType), nullptr);
    EXPECT_EQ(*t.GetMeterDaySchedule(month, dayType), expected);
    ASSERT_NE(t.GetEditedDaySchedule(month, dayType), nullptr);
    EXPECT_EQ(*t.GetEditedDaySchedule(month, dayType), expected);
  }
  std::vector<int> HolidayEntriesAsked() const {
    std::vector<int> entries;
    for (const TEmuRecord& r : line_.Emu().Requests())
      if (TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == HolidayKey)
        entries.push_back(r.frame.data.at(1));
    return entries;
  }
};

struct THolidaysCase {
  const char* name;
  std::vector<THolidayCase> holidays;
};

class TSchTariffHolidays : public TSchTariffRead, public ::testing::WithParamInterface<THolidaysCase> {};

TEST_P(TSchTariffHolidays, ReadsEveryDayIntoAllThreeCopiesAndEachHoliday) {
  const THolidaysCase c = GetParam();
  const int n = static_cast<int>(c.holidays.size());
  SetHolidays(c.holidays);
  FillTableBefore();
  ASSERT_TRUE(meter_.ReadTariffSchedule(error_, &steps_)) << error_.toStdString();

  for (int m = 1; m <= 12; ++m)
    for (int d = 0; d < 7; ++d) ExpectDayFromMeter(m, d);
  EXPECT_EQ(CountOf(MonthKey), 84);
  std::vector<int> entries(std::size_t(std::max(n, 1)));
  std::iota(entries.begin(), entries.end(), 0);
  EXPECT_EQ(HolidayEntriesAsked(), entries);

  const TTarifTbl& t = meter_.Tariffs;
  ASSERT_EQ(t.MeterHolidays.size(), std::size_t(n));
  ASSERT_EQ(t.EditedHolidays.size(), std::size_t(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(t.MeterHolidays[std::size_t(i)].Date, c.holidays[std::size_t(i)].date) << "holiday " << i;
    EXPECT_EQ(t.MeterHolidays[std::size_t(i)].Tariffs, HolidayZones()) << "holiday " << i;
    EXPECT_EQ(t.EditedHolidays[std::size_t(i)], t.MeterHolidays[std::size_t(i)]);
  }
  EXPECT_TRUE(t.MeterHolidaysRead);

  // 84 day schedules and one step per holiday request; the bar learns the holiday count from the first
  // answer.
  EXPECT_EQ(steps_.advanced, 84 + std::max(n, 1));
  EXPECT_EQ(steps_.grown, n);
  ASSERT_EQ(steps_.texts.size(), std::size_t(84 + std::max(n, 1)));
  EXPECT_EQ(steps_.texts.front(), QStringLiteral("Запрос тарифного расписания на воскресенье месяц январь"));
  EXPECT_EQ(steps_.texts[83], QStringLiteral("Запрос тарифного расписания на суббота месяц декабрь"));
  EXPECT_EQ(steps_.texts.back(), QStringLiteral("Запрос тарифного расписания на праздничные дни"));
}

INSTANTIATE_TEST_SUITE_P(Lists, TSchTariffHolidays,
                         ::testing::Values(THolidaysCase{"None", {}},
                                           THolidaysCase{"Three",
                                                         {{1, 7, EncodeDate(2005, 1, 7)},
                                                          {5, 9, EncodeDate(2005, 5, 9)},
                                                          {12, 31, EncodeDate(2005, 12, 31)}}},
                                           THolidaysCase{"TwentyNinthOfFebruary",
                                                         {{2, 29, EncodeDate(2012, 2, 29)}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TSchTariffRead, AHolidayEntryTheMeterDoesNotHaveIsSkipped) {
  SetHolidays({{1, 7, 0}, {5, 9, 0}, {12, 31, 0}});
  line_.Emu().AddRule(HolidayRequest(1), {TEmuReply::Answer(0, {3})});  // count 3, no entry at index 1
  ASSERT_TRUE(meter_.ReadTariffSchedule(error_, &steps_)) << error_.toStdString();
  ASSERT_EQ(meter_.Tariffs.MeterHolidays.size(), 2u);
  EXPECT_EQ(meter_.Tariffs.MeterHolidays[1].Date, EncodeDate(2005, 12, 31));
  EXPECT_EQ(HolidayEntriesAsked(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(steps_.advanced, 87);
}

TEST_F(TSchTariffRead, AFamilySevenMeterIsRefusedWithoutARequestOrAText) {
  Family(7);
  FillTableBefore();
  EXPECT_FALSE(meter_.ReadTariffSchedule(error_, &steps_));
  EXPECT_TRUE(error_.isEmpty());
  EXPECT_EQ(Requests(), 0);
  EXPECT_TRUE(meter_.Tariffs.IsDayScheduleSet(12, 6));
  EXPECT_EQ(meter_.Tariffs.MeterHolidays.size(), 1u);
  EXPECT_EQ(steps_.advanced, 0);
}

TEST_F(TSchTariffRead, AMeterWithoutAChannelIsRefusedAndKeepsItsTable) {
  FillTableBefore();
  TSchZovSc orphan;
  orphan.Tariffs = meter_.Tariffs;
  EXPECT_FALSE(orphan.ReadTariffSchedule(error_, &steps_));
  EXPECT_EQ(error_, TBaseSchZovSc::ChannelMissingText());
  EXPECT_TRUE(orphan.Tariffs.IsDayScheduleSet(12, 6));
  EXPECT_EQ(steps_.advanced, 0);
}

struct TStopCase {
  const char* name;
  TEmuMatch at;
  bool cancel;
  int requestsSent;
  int daysRead;  // day schedules in the table afterwards, in reading order
  int holidaysRead;
  int grown;
};

class TSchTariffStop : public TSchTariffRead, public ::testing::WithParamInterface<TStopCase> {};

TEST_P(TSchTariffStop, AFailedRequestEndsTheReadWithWhatWasReadSoFar) {
  const TStopCase c = GetParam();
  SetHolidays({{1, 7, 0}, {5, 9, 0}, {12, 31, 0}});
  FillTableBefore();
  if (c.cancel)
    CancelAt(c.at);
  else
    AnswerCode(c.at, 1);
  EXPECT_FALSE(meter_.ReadTariffSchedule(error_, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(Cancelled(), c.cancel) << error_.toStdString();
  EXPECT_EQ(Requests(), c.requestsSent);
  EXPECT_EQ(steps_.advanced, c.requestsSent - 1);
  EXPECT_EQ(steps_.grown, c.grown);
  for (int i = 0; i < 84; ++i) {
    const int month = 1 + i / 7;
    const int dayType = i % 7;
    if (i < c.daysRead)
      ExpectDayFromMeter(month, dayType);
    else
      EXPECT_FALSE(meter_.Tariffs.IsDayScheduleSet(month, dayType))
          << "month " << month << " day type " << dayType;
  }
  EXPECT_EQ(meter_.Tariffs.MeterHolidays.size(), std::size_t(c.holidaysRead));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TSchTariffStop,
    ::testing::Values(TStopCase{"MarchMondayRefused", MonthRequest(3, 2), false, 16, 15, 0, 0},
                      TStopCase{"JuneWednesdayCancelled", MonthRequest(6, 4), true, 39, 38, 0, 0},
                      TStopCase{"FirstHolidayRefused", HolidayRequest(0), false, 85, 84, 0, 0},
                      TStopCase{"SecondHolidayCancelled", HolidayRequest(1), true, 86, 84, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TSchTariffRead, TheTariffCountTextNamesHowManyTariffsTheScheduleUses) {
  QString text;
  meter_.GetTariffCountText(text);
  EXPECT_EQ(text, QStringLiteral("не определен"));

  ASSERT_TRUE(meter_.ReadTariffSchedule(error_)) << error_.toStdString();
  meter_.GetTariffCountText(text);
  EXPECT_EQ(text, QStringLiteral("четырехтарифный"));

  // One day without a schedule makes the count unknown.
  meter_.Tariffs.DisplayedSchedule[4][3].Present = false;
  meter_.GetTariffCountText(text);
  EXPECT_EQ(text, QStringLiteral("не определен"));

  line_.Meter([](zovemu::TEmuMeterState& state) { state.setup.months.clear(); });  // all tariff 1
  ASSERT_TRUE(meter_.ReadTariffSchedule(error_)) << error_.toStdString();
  meter_.GetTariffCountText(text);
  EXPECT_EQ(text, QStringLiteral("однотарифный"));
}

}  // namespace

}  // namespace schzovsctarifftest
}  // namespace schops
