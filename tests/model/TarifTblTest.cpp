// The tariff table's day schedules, holidays, tariff count and schedule lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TarifTbl.h"
#include "platform/DateTime.h"
#include "support/PromptDouble.h"
#include "support/QtTexts.h"

namespace tariftbltest {

namespace {

using zovtest::Prompts;

using zovtest::Str;

TDateTime At(int hour, int minute, int second = 0) {
  return EncodeTime(hour, minute, second, 0);
}

TTariffBytes Filled(std::uint8_t value) {
  TTariffBytes bytes;
  bytes.fill(value);
  return bytes;
}

// The slots [from, to) hold `inside`, the others `outside`.
TTariffBytes Runs(int from, int to, std::uint8_t inside, std::uint8_t outside) {
  TTariffBytes bytes = Filled(outside);
  for (int i = from; i < to; ++i) bytes[i] = inside;
  return bytes;
}

// Every month and day type of the displayed copy read from the meter with these bytes.
void ReadWholeYear(TTarifTbl& table, const TTariffBytes& bytes) {
  for (int m = 1; m <= 12; ++m)
    for (int d = 0; d <= 6; ++d) table.StoreDaySchedule(m, d, bytes, true);
}

class TarifTblTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override { Prompts().CheckAllUsed(); }
  TTarifTbl table_;
};

TEST_F(TarifTblTest, SetTariffForPeriodFillsTheHalfHoursFromStartUpToEnd) {
  struct TCase {
    const char* name;
    TDateTime start, end;
    TTariffBytes expected;  // over a day that held tariff 1 (byte 0) everywhere
  } const cases[] = {
      {"07:00 to midnight", At(7, 0), At(0, 0), Runs(14, 48, 2, 0)},
      {"start equals end", At(7, 0), At(7, 0), Filled(0)},
      {"the whole day", At(0, 0), At(0, 0), Filled(2)},
      {"start after end", At(22, 0), At(6, 0), Filled(0)},
      {"a start inside a half-hour skips it", At(7, 15), At(8, 0), Runs(15, 16, 2, 0)},
      {"seconds are dropped", At(6, 59, 59), At(7, 30, 59), Runs(14, 15, 2, 0)},
      {"the date part is ignored", EncodeDateTime(2023, 5, 1, 7, 0, 0, 0),
       EncodeDateTime(2001, 1, 1, 8, 0, 0, 0), Runs(14, 16, 2, 0)},
  };
  for (const TCase& c : cases) {
    TTarifTbl table;
    ASSERT_TRUE(table.SetTariffForPeriod(4, 2, 3, c.start, c.end)) << c.name;
    ASSERT_NE(table.GetEditedDaySchedule(4, 2), nullptr)
        << c.name;  // marked present even when no byte changed
    EXPECT_EQ(*table.GetEditedDaySchedule(4, 2), c.expected) << c.name;
    EXPECT_EQ(table.GetEditedDaySchedule(4, 1), nullptr) << c.name;
  }
}

TEST_F(TarifTblTest, ArgumentsOutsideTheirRangesChangeNothing) {
  const std::pair<int, int> days[] = {{0, 0}, {13, 0}, {1, -1}, {1, 7}, {-100, 100}};
  for (const auto& [month, dayType] : days) {
    EXPECT_FALSE(table_.SetTariffForPeriod(month, dayType, 2, At(0, 0), At(0, 0))) << month << " " << dayType;
    EXPECT_FALSE(table_.StoreDaySchedule(month, dayType, Filled(1), true));
    EXPECT_FALSE(table_.SetMeterDaySchedule(month, dayType, Filled(1), false));
    EXPECT_EQ(table_.GetEditedDaySchedule(month, dayType), nullptr);
    EXPECT_EQ(table_.GetMeterDaySchedule(month, dayType), nullptr);
    EXPECT_FALSE(table_.IsDayScheduleSet(month, dayType));
  }
  for (int tariff : {0, 9, -1}) {
    EXPECT_FALSE(table_.SetTariffForPeriod(1, 0, tariff, At(0, 0), At(0, 0))) << tariff;
    TTariffBytes bytes = Filled(0);
    EXPECT_FALSE(SetTariffSlots(bytes, tariff, At(0, 0), At(0, 0)));
    EXPECT_EQ(bytes, Filled(0));
  }
  EXPECT_EQ(table_.GetEditedDaySchedule(1, 0), nullptr);  // a refused tariff does not mark the day
  EXPECT_EQ(table_.EditedSchedule, TTarifTbl().EditedSchedule);
  EXPECT_EQ(table_.MeterSchedule, TTarifTbl().MeterSchedule);
  EXPECT_EQ(table_.DisplayedSchedule, TTarifTbl().DisplayedSchedule);

  EXPECT_FALSE(table_.SetHolidayTariffForPeriod(0, 2, At(0, 0), At(0, 0)));  // no holiday yet
  THolidayRecord record{};
  EXPECT_FALSE(table_.GetHolidayRecord(0, record));
  EXPECT_EQ(table_.GetHolidaySchedule(-1), nullptr);
  EXPECT_FALSE(table_.DeleteHoliday(0));
  EXPECT_FALSE(table_.HolidaysChanged);
}

TEST_F(TarifTblTest, DaySchedulesFromTheMeterKeepAnEditedDay) {
  table_.SetTariffForPeriod(1, 0, 4, At(0, 0), At(0, 0));
  table_.StoreDaySchedule(1, 0, Filled(1), true);   // the edit survives a read from the meter
  table_.StoreDaySchedule(1, 1, Filled(1), true);   // a day not edited takes the meter's bytes
  table_.StoreDaySchedule(1, 2, Filled(5), false);  // a file or paste touches only the edited copy

  EXPECT_EQ(*table_.GetEditedDaySchedule(1, 0), Filled(3));
  EXPECT_EQ(*table_.GetEditedDaySchedule(1, 1), Filled(1));
  EXPECT_EQ(*table_.GetEditedDaySchedule(1, 2), Filled(5));
  EXPECT_TRUE(table_.IsDayScheduleSet(1, 0));
  EXPECT_FALSE(table_.IsDayScheduleSet(1, 2));
  EXPECT_EQ(table_.DisplayedSchedule[0][0].Tariffs, Filled(1));

  table_.SetMeterDaySchedule(1, 0, Filled(2), false);
  table_.SetMeterDaySchedule(1, 0, Filled(6), true);  // keep: the meter copy already holds that day
  EXPECT_EQ(*table_.GetMeterDaySchedule(1, 0), Filled(2));
  table_.SetMeterDaySchedule(1, 0, Filled(6), false);
  EXPECT_EQ(*table_.GetMeterDaySchedule(1, 0), Filled(6));
  EXPECT_EQ(table_.GetMeterDaySchedule(1, 1), nullptr);
}

TEST_F(TarifTblTest, CopiesMonthsAndDayTypesOfTheEditedCopy) {
  table_.SetTariffForPeriod(2, 3, 7, At(1, 0), At(2, 0));
  struct TCase {
    bool month;
    int a, b, c;
    bool ok;
  } const cases[] = {
      {true, 2, 5, 0, true},   {true, 2, 2, 0, false},   {true, 0, 5, 0, false},
      {true, 2, 13, 0, false}, {false, 2, 3, 6, true},   {false, 2, 3, 3, false},
      {false, 2, 3, 7, false}, {false, 2, -1, 3, false}, {false, 13, 3, 4, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.month ? table_.CopyMonth(c.a, c.b) : table_.CopyDayType(c.a, c.b, c.c), c.ok)
        << c.month << " " << c.a << " " << c.b << " " << c.c;
  const TTariffBytes expected = Runs(2, 4, 6, 0);
  EXPECT_EQ(*table_.GetEditedDaySchedule(5, 3), expected);
  EXPECT_EQ(*table_.GetEditedDaySchedule(2, 6), expected);
  EXPECT_EQ(table_.GetEditedDaySchedule(5, 2), nullptr);  // the absent days are copied absent
  table_.SetTariffForPeriod(5, 2, 1, At(0, 0), At(0, 0));
  EXPECT_TRUE(table_.CopyMonth(2, 5));
  EXPECT_EQ(table_.GetEditedDaySchedule(5, 2), nullptr);
}

TEST_F(TarifTblTest, HolidaysFallOnAMonthAndDayWhateverTheYear) {
  EXPECT_TRUE(table_.AddHoliday(nullptr, EncodeDate(2023, 5, 9)));
  EXPECT_TRUE(table_.HolidaysChanged);
  ASSERT_EQ(table_.EditedHolidays.size(), 1u);
  EXPECT_EQ(table_.EditedHolidays[0].Tariffs, Filled(0));  // tariff 1 all day
  EXPECT_EQ(table_.EditedHolidays[0].Date, EncodeDate(2005, 5, 9));
  EXPECT_TRUE(table_.HasHoliday(EncodeDate(1999, 5, 9)));

  Prompts().QueueAnswer(TPromptAnswer::Ok);
  const TTariffBytes other = Filled(4);
  EXPECT_FALSE(table_.AddHoliday(&other, EncodeDate(2030, 5, 9)));
  ASSERT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_EQ(Str(Prompts().Boxes()[0].text), "Такая дата уже внесена в список!");
  EXPECT_EQ(Str(Prompts().Boxes()[0].caption), "Предупреждение!");
  ASSERT_EQ(table_.EditedHolidays.size(), 1u);
  EXPECT_EQ(table_.EditedHolidays[0].Tariffs, Filled(0));
}

TEST_F(TarifTblTest, TwentyNinthOfFebruaryIsHeldInALeapYear) {
  const TTariffBytes bytes = Filled(2);
  EXPECT_TRUE(table_.AddHoliday(&bytes, EncodeDate(2024, 2, 29)));
  EXPECT_TRUE(table_.AddHolidayFromMeter(2, 29, bytes, true));  // meters accept the day
  EXPECT_EQ(table_.EditedHolidays[0].Date, EncodeDate(2012, 2, 29));
  EXPECT_EQ(table_.MeterHolidays.at(0).Date, EncodeDate(2012, 2, 29));
  THolidayRecord record{};
  ASSERT_TRUE(table_.GetHolidayRecord(0, record));
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(record[1], 29);
  EXPECT_EQ(record[2], 2);
  EXPECT_EQ(record[49], 2);
}

TEST_F(TarifTblTest, HolidaysFromTheMeterGoToBothListsWithoutADuplicateTest) {
  EXPECT_TRUE(table_.AddHolidayFromMeter(1, 7, Filled(1), true));
  EXPECT_TRUE(table_.AddHolidayFromMeter(1, 7, Filled(2), false));
  EXPECT_FALSE(table_.AddHolidayFromMeter(2, 30, Filled(1), true));  // no such date
  EXPECT_FALSE(table_.AddHolidayFromMeter(13, 1, Filled(1), true));
  EXPECT_EQ(table_.MeterHolidays.size(), 1u);
  EXPECT_EQ(table_.EditedHolidays.size(), 2u);
  EXPECT_TRUE(table_.MeterHolidaysRead);
  EXPECT_FALSE(table_.HolidaysChanged);

  table_.ClearHolidays();
  EXPECT_TRUE(table_.MeterHolidays.empty());
  EXPECT_TRUE(table_.EditedHolidays.empty());
  EXPECT_FALSE(table_.MeterHolidaysRead);
}

TEST_F(TarifTblTest, EditsOfHolidaysCheckTheirIndexes) {
  table_.AddHoliday(nullptr, EncodeDate(2005, 1, 1));
  table_.AddHoliday(nullptr, EncodeDate(2005, 1, 2));
  table_.HolidaysChanged = false;

  EXPECT_FALSE(table_.SetHolidayTariffForPeriod(2, 3, At(0, 0), At(0, 0)));
  EXPECT_FALSE(table_.SetHolidayTariffForPeriod(-1, 3, At(0, 0), At(0, 0)));
  EXPECT_FALSE(table_.CopyHolidaySchedule(0, 0));
  EXPECT_FALSE(table_.CopyHolidaySchedule(0, 2));
  EXPECT_FALSE(table_.DeleteHoliday(2));
  EXPECT_FALSE(table_.HolidaysChanged);

  EXPECT_TRUE(table_.SetHolidayTariffForPeriod(0, 3, At(12, 0), At(0, 0)));
  EXPECT_TRUE(table_.HolidaysChanged);
  EXPECT_EQ(*table_.GetHolidaySchedule(0), Runs(24, 48, 2, 0));
  EXPECT_TRUE(table_.CopyHolidaySchedule(0, 1));
  EXPECT_EQ(*table_.GetHolidaySchedule(1), Runs(24, 48, 2, 0));
  EXPECT_TRUE(table_.DeleteHoliday(0));
  ASSERT_EQ(table_.EditedHolidays.size(), 1u);
  EXPECT_EQ(table_.EditedHolidays[0].Date, EncodeDate(2005, 1, 2));
}

TEST_F(TarifTblTest, CountTariffsNeedsEveryDayOfTheYear) {
  int lowest = 42;
  EXPECT_EQ(table_.CountTariffs(lowest), -1);
  ReadWholeYear(table_, Filled(0));
  table_.DisplayedSchedule[11][6].Present = false;
  EXPECT_EQ(table_.CountTariffs(lowest), -1);
  EXPECT_EQ(lowest, 42);  // untouched

  struct TCase {
    const char* name;
    TTariffBytes days;
    bool holidaysChanged;
    int count, lowest;
  } const cases[] = {
      {"one tariff", Filled(0), false, 1, 0},
      {"tariffs 2 and 4", Runs(10, 20, 3, 1), false, 2, 1},
      {"bytes above 7 are ignored", Runs(10, 20, 12, 4), false, 1, 4},
      {"holidays count once changed", Runs(10, 20, 3, 1), true, 3, 1},
  };
  for (const TCase& c : cases) {
    TTarifTbl table;
    ReadWholeYear(table, c.days);
    table.AddHolidayFromMeter(3, 8, Filled(7), true);  // tariff 8 on 8 March
    table.HolidaysChanged = c.holidaysChanged;
    int low = -5;
    EXPECT_EQ(table.CountTariffs(low), c.count) << c.name;
    EXPECT_EQ(low, c.lowest) << c.name;
  }
}

TEST_F(TarifTblTest, ListScheduleWritesOneLinePerRun) {
  ReadWholeYear(table_, Filled(0));
  table_.StoreDaySchedule(3, 1, Runs(14, 42, 1, 0), true);
  table_.AddHolidayFromMeter(5, 9, Runs(0, 47, 2, 7), true);

  QStringList lines;
  ASSERT_TRUE(table_.ListSchedule(lines));
  EXPECT_EQ(lines.size(), 84 + 2);  // the March Monday has three runs; holidays are not listed yet
  EXPECT_EQ(Str(lines[0]), "январь  воскресенье  00:00-00:00 Тариф 1");
  const int monday = 2 * 7 + 1;
  EXPECT_EQ(Str(lines[monday]), "март  понедельник  00:00-07:00 Тариф 1");
  EXPECT_EQ(Str(lines[monday + 1]), "март  понедельник  07:00-21:00 Тариф 2");
  EXPECT_EQ(Str(lines[monday + 2]), "март  понедельник  21:00-00:00 Тариф 1");
  EXPECT_EQ(Str(lines.last()), "декабрь  суббота  00:00-00:00 Тариф 1");

  table_.HolidaysChanged = true;
  lines.clear();
  ASSERT_TRUE(table_.ListSchedule(lines));
  ASSERT_EQ(lines.size(), 84 + 2 + 2);
  EXPECT_EQ(Str(lines[lines.size() - 2]), "май  9  00:00-23:30 Тариф 3");
  EXPECT_EQ(Str(lines.last()), "май  9  23:30-00:00 Тариф 8");
}

TEST_F(TarifTblTest, ListScheduleStopsAtAMissingDay) {
  ReadWholeYear(table_, Filled(0));
  table_.DisplayedSchedule[0][3].Present = false;
  QStringList lines = {QStringLiteral("heading")};
  EXPECT_FALSE(table_.ListSchedule(lines));
  EXPECT_EQ(lines.size(), 1 + 3);  // the lines before the missing day stay
}

TEST_F(TarifTblTest, ClearEmptiesEveryCopy) {
  ReadWholeYear(table_, Filled(1));
  table_.SetMeterDaySchedule(1, 1, Filled(1), false);
  table_.AddHoliday(nullptr, EncodeDate(2005, 1, 1));
  table_.Clear();
  EXPECT_FALSE(table_.IsDayScheduleSet(1, 1));
  EXPECT_FALSE(table_.IsEditedDayScheduleSet(1, 1));
  EXPECT_FALSE(table_.IsMeterDayScheduleSet(1, 1));
  EXPECT_TRUE(table_.EditedHolidays.empty());
  EXPECT_FALSE(table_.HolidaysChanged);
}

// The copies take room only when written. A table never written, or cleared, must read exactly as
// an empty one through every reader, and a copy of a filled table must own its days.
TEST_F(TarifTblTest, CopiesTakeRoomWhenWrittenAndReadTheSameEitherWay) {
  auto allocated = [](const TTarifTbl& t) {
    return std::vector<bool>{t.DisplayedSchedule.Allocated(), t.MeterSchedule.Allocated(),
                             t.EditedSchedule.Allocated()};
  };
  const TTarifTbl& fresh = table_;
  int lowest = 0;
  QStringList lines;
  EXPECT_FALSE(fresh.IsDayScheduleSet(1, 0));
  EXPECT_EQ(fresh.GetEditedDaySchedule(12, 6), nullptr);
  EXPECT_EQ(fresh.GetMeterDaySchedule(12, 6), nullptr);
  EXPECT_EQ(fresh.CountTariffs(lowest), -1);
  EXPECT_FALSE(fresh.ListSchedule(lines));
  const QByteArray emptyFile = fresh.ToFileBytes();
  EXPECT_EQ(allocated(fresh), (std::vector<bool>{false, false, false}));  // reading takes no room

  table_.StoreDaySchedule(3, 2, Filled(4), true);
  EXPECT_EQ(allocated(table_), (std::vector<bool>{true, false, true}));
  TTarifTbl copy = table_;
  copy.SetTariffForPeriod(3, 2, 1, At(0, 0), At(0, 0));
  EXPECT_EQ(*table_.GetEditedDaySchedule(3, 2), Filled(4));  // the copy's edit stays its own
  EXPECT_EQ(*copy.GetEditedDaySchedule(3, 2), Filled(0));
  EXPECT_EQ(copy.DisplayedSchedule, table_.DisplayedSchedule);
  copy = TTarifTbl();
  EXPECT_EQ(allocated(copy), (std::vector<bool>{false, false, false}));

  table_.Clear();
  EXPECT_EQ(allocated(table_), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(table_.DisplayedSchedule, TYearSchedule{});
  EXPECT_EQ(table_.ToFileBytes(), emptyFile);
}

TEST(AddOneDay, AdvancesInPlaceAndReturnsThePreviousDate) {
  TDateTime date = EncodeDateTime(2012, 2, 28, 13, 30, 0, 0);
  EXPECT_EQ(AddOneDay(date), EncodeDateTime(2012, 2, 28, 13, 30, 0, 0));
  EXPECT_EQ(date, EncodeDateTime(2012, 2, 29, 13, 30, 0, 0));
}

}  // namespace

}  // namespace tariftbltest
