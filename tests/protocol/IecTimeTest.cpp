// Both meter time forms: CP56Time2a byte layout, text forms, the century taken from the clock, and the
// instants of the seasonal clock change.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/DateTime.h"
#include "protocol/IecTime.h"

namespace iectimetest {

namespace {

// 13:45:07.250 on Saturday 9 March 2024, winter time: 7250 = 0x1C52, day 9 with Saturday (7) above it.
constexpr std::array<std::uint8_t, 7> March9Bytes = {0x52, 0x1C, 45, 13, 9 | (7 << 5), 3, 24};

TIecTime March9() {
  return TIecTime(std::span<const std::uint8_t, 7>(March9Bytes));
}

// The wall clock stands in 2024 and the formats are the program's defaults, whatever a test set before.
class IecTimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetShortDateFormat(QStringLiteral("dd.mm.yyyy"));
    SetLongTimeFormat(QStringLiteral("h:nn:ss"));
  }

  TFakeClock clock_{EncodeDateTime(2024, 6, 15, 12, 0, 0, 0)};
  TClockScope scope_{clock_};
};

TEST(Cp56Time2a, EncodeGivesTheFieldsAndTheDayOfTheWeekSundayFirst) {
  TIecTime time;
  Cp56Time2aEncode(EncodeDateTime(2024, 3, 9, 13, 45, 7, 250), time);
  EXPECT_EQ(March9Bytes, time.Bytes);
  // 10 March 2024 is a Sunday: day of the week 1.
  Cp56Time2aEncode(EncodeDateTime(2024, 3, 10, 0, 0, 0, 0), time);
  EXPECT_EQ(1, time.Bytes[4] >> 5);
}

TEST(Cp56Time2a, EncodeKeepsEveryBitThatIsNoField) {
  TIecTime time;
  time.Bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Cp56Time2aEncode(EncodeDateTime(2024, 3, 9, 13, 45, 7, 250), time);
  EXPECT_EQ(
      (std::array<std::uint8_t, 7>{0x52, 0x1C, 0xC0 | 45, 0xE0 | 13, 9 | (7 << 5), 0xF0 | 3, 0x80 | 24}),
      time.Bytes);
  EXPECT_TRUE(time.IsSummer());
}

TEST(Cp56Time2a, DecodeRoundTripsAndReadsTheSummerBit) {
  TIecTime time = March9();
  time.Bytes[3] |= 0x80;
  TDateTime decoded = 0;
  bool summer = false;
  ASSERT_TRUE(Cp56Time2aDecode(time, decoded, summer));
  EXPECT_TRUE(summer);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 3, 9, 13, 45, 7, 250), decoded);
}

TEST(Cp56Time2a, DecodeRefusesFieldsThatAreNoDateAndKeepsTheOutput) {
  struct TCase {
    const char* What;
    std::array<std::uint8_t, 7> Bytes;
  };
  const TCase cases[] = {
      {"month 0", {0, 0, 0, 0x80, 1, 0, 24}},         {"month 13", {0, 0, 0, 0x80, 1, 13, 24}},
      {"31 February", {0, 0, 0, 0x80, 31, 2, 24}},    {"day 0", {0, 0, 0, 0x80, 0, 2, 24}},
      {"hour 24", {0, 0, 0, 0x80 | 24, 1, 1, 24}},    {"minute 60", {0, 0, 60, 0x80, 1, 1, 24}},
      {"second 60", {0x60, 0xEA, 0, 0x80, 1, 1, 24}},  // 60000 ms
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TDateTime decoded = 123.5;
    bool summer = false;
    EXPECT_FALSE(Cp56Time2aDecode(TIecTime(std::span<const std::uint8_t, 7>(c.Bytes)), decoded, summer));
    EXPECT_EQ(123.5, decoded);
    EXPECT_TRUE(summer) << "the summer flag is read even from a record that is no date";
  }
}

TEST(Cp56Time2a, TextsArePlainDecimalWithoutPadding) {
  TIecTime time = March9();
  EXPECT_EQ(QStringLiteral("2024.3.9 13:45:7.250"), Cp56Time2aToText(time));
  EXPECT_EQ(QStringLiteral("2024.3.9 13:45:7.250 зима"), Cp56Time2aToSeasonText(time));
  time.Bytes[3] |= 0x80;
  time.Bytes[0] = 0x05;  // 7173 ms -> second 7, millisecond 173
  EXPECT_EQ(QStringLiteral("2024.3.9 13:45:7.173 лето"), Cp56Time2aToSeasonText(time));
  // The uninterpreted bits do not show in the fields.
  time.Bytes[2] |= 0xC0;
  time.Bytes[5] |= 0xF0;
  time.Bytes[6] |= 0x80;
  EXPECT_EQ(QStringLiteral("2024.3.9 13:45:7.173"), Cp56Time2aToText(time));
}

TEST_F(IecTimeFixture, YearTakesTheCenturyOfTheClock) {
  TIecTime time;
  time.Bytes[6] = 5;
  EXPECT_EQ(2005, time.Year());
  time.Bytes[6] = 99;
  EXPECT_EQ(2099, time.Year());
  clock_.SetNow(EncodeDate(2101, 1, 1));
  EXPECT_EQ(2199, time.Year());
}

TEST_F(IecTimeFixture, ToDateTimeGivesTheMinimumDateForFieldsThatAreNoDate) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 3, 9, 13, 45, 7, 250), March9().ToDateTime());
  TIecTime february31 = March9();
  february31.Bytes[4] = 31;
  february31.Bytes[5] = 2;
  EXPECT_DOUBLE_EQ(EncodeDate(100, 1, 1), february31.ToDateTime());
}

TEST_F(IecTimeFixture, StreamTextUsesTheShortDateAndLongTimeFormats) {
  struct TCase {
    std::array<std::uint8_t, 7> Bytes;
    const char* Text;
  };
  const TCase cases[] = {
      {March9Bytes, "09.03.2024 13:45:07.250 (з)"},
      {{0x58, 0x1B, 45, 0x80 | 13, 9, 3, 24}, "09.03.2024 13:45:07 (л)"},  // 7000 ms: no milliseconds shown
      {{0x05, 0x00, 0, 0, 9, 3, 24}, "09.03.2024 0:00:00.005 (з)"},
      {{0x00, 0x00, 0, 0, 9, 3, 24}, "09.03.2024 (з)"},  // the standard text leaves out midnight
  };
  for (const TCase& c : cases) {
    std::ostringstream text;
    IecTimeToStream(text, TIecTime(std::span<const std::uint8_t, 7>(c.Bytes)));
    EXPECT_EQ(c.Text, text.str());
  }
}

TEST(Time6, TextShowsTheBytesAsStored) {
  EXPECT_EQ(QStringLiteral("24.3.9 7:5:0"), Time6ToText(TTime6{0, 5, 7, 9, 3, 24}));
  EXPECT_EQ(QStringLiteral("0.13.0 255:0:61"), Time6ToText(TTime6{61, 0, 255, 0, 13, 0}));
}

TEST(Time6, DecodeAndEncodeRoundTrip) {
  TDateTime decoded = 0;
  ASSERT_TRUE(Time6Decode(TTime6{30, 20, 10, 5, 3, 12}, decoded));
  EXPECT_DOUBLE_EQ(EncodeDateTime(2012, 3, 5, 10, 20, 30, 0), decoded);
  EXPECT_EQ((TTime6{30, 20, 10, 5, 3, 12}), Time6Encode(decoded));
  decoded = 7;
  EXPECT_FALSE(Time6Decode(TTime6{0, 0, 0, 31, 4, 24}, decoded));
  EXPECT_EQ(7, decoded);
}

TEST(SeasonChange, LastSundaysOfMarchAndOctober) {
  struct TCase {
    TDateTime Date;
    TDateTime Summer;
    TDateTime Winter;
  };
  const TDateTime summer2024 = EncodeDateTime(2024, 3, 31, 2, 0, 0, 0);  // 31 March 2024 is a Sunday
  const TDateTime winter2024 = EncodeDateTime(2024, 10, 27, 3, 0, 0, 0);
  const TCase cases[] = {
      {EncodeDate(2024, 1, 1), summer2024, winter2024},
      {EncodeDateTime(2024, 3, 31, 23, 59, 0, 0), summer2024, winter2024},
      {EncodeDate(2024, 12, 31), summer2024, winter2024},
      // 2021: 31 October is itself the last Sunday, 31 March a Wednesday.
      {EncodeDate(2021, 7, 1), EncodeDateTime(2021, 3, 28, 2, 0, 0, 0),
       EncodeDateTime(2021, 10, 31, 3, 0, 0, 0)},
  };
  for (const TCase& c : cases) {
    EXPECT_DOUBLE_EQ(c.Summer, SummerTimeStart(c.Date));
    EXPECT_DOUBLE_EQ(c.Winter, WinterTimeStart(c.Date));
  }
}

TEST(ChannelCode, IncrementStopsAtFour) {
  std::uint8_t code = 0;
  EXPECT_EQ(&code, &IncChannelCode(code));
  EXPECT_EQ(1, code);
  code = 3;
  EXPECT_EQ(4, IncChannelCode(code));
  EXPECT_EQ(4, IncChannelCode(code));
}

}  // namespace

}  // namespace iectimetest
