#include <cmath>
#include <limits>
#include <vector>

#include "DecimalSeparatorFixture.h"
#include "platform/DateTime.h"

namespace datetimetest {

namespace {

struct TDateCase {
  int year, month, day;
  double serial;
  int dayOfWeek;  // 1 = Sunday
};

// Serial numbers and week days from Python's datetime: (date - date(1899, 12, 30)).days and
// isoweekday() % 7 + 1.
const TDateCase dates[] = {
    {1899, 12, 30, 0, 7},    {1900, 1, 1, 2, 2},         {2000, 1, 1, 36526, 7}, {2024, 3, 15, 45366, 6},
    {100, 1, 1, -657434, 6}, {9999, 12, 31, 2958465, 6}, {1900, 2, 28, 60, 4},   {1900, 3, 1, 61, 5},
    {2000, 2, 29, 36585, 3}, {2024, 2, 29, 45351, 5},    {1899, 12, 29, -1, 6},  {1600, 3, 1, -109511, 4},
    {2100, 3, 1, 73110, 2},  {1970, 1, 1, 25569, 5},     {2013, 3, 5, 41338, 3},
};

TEST(DateTime, SerialDaysAndWeekDaysMatchTheCalendar) {
  for (const TDateCase& c : dates) {
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month << "-" << c.day;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.year) << c.serial;
    EXPECT_EQ(m, c.month) << c.serial;
    EXPECT_EQ(d, c.day) << c.serial;
    EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek) << c.serial;
    EXPECT_EQ(DayOfWeek(c.serial < 0 ? c.serial - 0.75 : c.serial + 0.75), c.dayOfWeek) << c.serial;
  }
}

TEST(DateTime, InvalidPartsAreRefused) {
  const int badDates[][3] = {{2024, 2, 31}, {2023, 2, 29}, {1900, 2, 29}, {2024, 0, 1},  {2024, 13, 1},
                             {2024, 4, 31}, {2024, 1, 0},  {99, 12, 31},  {10000, 1, 1}, {2024, -1, 5}};
  for (const auto& b : badDates) {
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], out)) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_EQ(out, 123);
    EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
    EXPECT_THROW(EncodeDateTime(b[0], b[1], b[2], 0, 0, 0, 0), EConvertError);
  }
  const int badTimes[][4] = {{24, 0, 0, 0},   {0, 60, 0, 0}, {0, 0, 60, 0},
                             {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& b : badTimes) {
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeTime(b[0], b[1], b[2], b[3], out))
        << b[0] << ":" << b[1] << ":" << b[2] << "." << b[3];
    EXPECT_FALSE(TryEncodeDateTime(2024, 1, 1, b[0], b[1], b[2], b[3], out));
    EXPECT_EQ(out, 123);
    EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError);
  }
}

// Every millisecond must come back as written, however the value was put together; a value that is
// a hair below a whole millisecond must not decode as the one before (no ...999 by float error).
TEST(DateTime, DecodingRoundsToWholeMillisecondsOnce) {
  const int times[][3] = {{0, 0, 0}, {14, 7, 9}, {23, 59, 59}, {12, 0, 0}};
  for (const TDateCase& c : dates) {
    for (const auto& t : times) {
      for (int ms = 0; ms < 1000; ++ms) {
        const double sum = c.serial + (c.serial < 0 ? -1 : 1) *
                                          (t[0] / 24.0 + t[1] / 1440.0 + (t[2] + ms / 1000.0) / 86400.0);
        for (const TDateTime v : {EncodeDateTime(c.year, c.month, c.day, t[0], t[1], t[2], ms), sum}) {
          int y, mo, d, h, mi, s, z;
          DecodeDateTime(v, y, mo, d, h, mi, s, z);
          ASSERT_TRUE(y == c.year && mo == c.month && d == c.day && h == t[0] && mi == t[1] && s == t[2] &&
                      z == ms)
              << c.serial << " " << t[0] << ":" << t[1] << ":" << t[2] << "." << ms << " decoded as " << d
              << "." << mo << "." << y << " " << h << ":" << mi << ":" << s << "." << z;
        }
      }
    }
  }
}

TEST(DateTime, HalfAMillisecondBeforeMidnightIsTheNextDay) {
  const TDateTime v = 45366 + (86400000.0 - 0.4) / 86400000.0;
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(v, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 3, 16, 0, 0, 0, 0}));
  DecodeDate(v, y, mo, d);
  EXPECT_EQ(d, 16);
  EXPECT_EQ(DayOfWeek(v), 7);
  EXPECT_EQ(Str(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz"), v)), "16.03.2024 00:00:00.000");
  const TDateTime before = 45366 + (86400000.0 - 0.6) / 86400000.0;
  EXPECT_EQ(Str(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz"), before)),
            "15.03.2024 23:59:59.999");
}

// Before 30.12.1899 the integer part (towards zero) is the day and the fraction's size the time.
TEST(DateTime, NegativeValuesKeepTheDateInTheIntegerPart) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(Str(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), -1.25)), "29.12.1899 06:00");
  EXPECT_EQ(Str(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), -0.5)), "30.12.1899 12:00");
  EXPECT_EQ(Str(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz"), -1.9999999999)),
            "28.12.1899 00:00:00.000");
  EXPECT_EQ(RoundToMs(-1.9999999999), -2.0);
  EXPECT_EQ(DayOfWeek(-1.25), 6);
}

TEST(DateTime, ValuesThatAreNoDateThrow) {
  for (const double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    int y, m, d;
    EXPECT_THROW(DecodeDate(v, y, m, d), EConvertError) << v;
    EXPECT_THROW(FormatDateTime(QStringLiteral("dd"), v), EConvertError) << v;
  }
}

struct TFormatCase {
  const char* format;
  int parts[7];  // year, month, day, hour, minute, second, millisecond
  const char* expected;
};

// Reference texts from Free Pascal 3.2.2 SysUtils.FormatDateTime.
const TFormatCase referenceFormats[] = {
    {"dd.mm.yyyy hh:nn:ss", {2013, 3, 5, 14, 7, 9, 45}, "05.03.2013 14:07:09"},
    {"d.m.yy h:n:s", {2013, 3, 5, 4, 7, 9, 45}, "5.3.13 4:7:9"},
    {"z zz zzz", {2013, 3, 5, 14, 7, 9, 5}, "5 005 005"},
    {"yyyy_mm_dd_hh_nn_ss", {2024, 12, 31, 23, 59, 58, 0}, "2024_12_31_23_59_58"},
    {"yyyy.mm.dd hh.nn.ss", {2024, 1, 2, 3, 4, 5, 0}, "2024.01.02 03.04.05"},
    {"hh:mm", {2013, 3, 5, 14, 7, 9, 0}, "14:07"},
    {"h:m:s", {2013, 3, 5, 9, 8, 7, 0}, "9:8:7"},
    {"hh\"x\"mm mm", {2013, 3, 5, 14, 7, 9, 0}, "14x07 03"},
    {"mm hh", {2013, 3, 5, 14, 7, 9, 0}, "03 14"},
    {"yyy y yyyyy", {2013, 3, 5, 0, 0, 0, 0}, "2013 13 2013"},
    {"YYYY-MM-DD HH:NN", {2013, 3, 5, 14, 7, 9, 0}, "2013-03-05 14:07"},
    {"\"dd\" 'mm' dd", {2013, 3, 5, 0, 0, 0, 0}, "dd mm 05"},
    {"dd.mm.yyyy", {100, 1, 1, 0, 0, 0, 0}, "01.01.0100"},
    {"dd.mm.yyyy hh:nn:ss.zzz", {9999, 12, 31, 23, 59, 59, 999}, "31.12.9999 23:59:59.999"},
    {"hh_nn_dd_mm_yyyy", {1999, 7, 4, 0, 5, 0, 0}, "00_05_04_07_1999"},
    {"yyyy mm", {2024, 11, 30, 0, 0, 0, 0}, "2024 11"},
};

// Our own rules: a single-quoted literal between hours and "mm" keeps it minutes (Free Pascal makes it
// the month there, unlike with double quotes); month and day names are not supported and stay as written.
const TFormatCase ownFormats[] = {
    {"hh'h' mm", {2013, 3, 5, 14, 7, 9, 0}, "14h 07"},
    {"hh:nn:ss mm", {2013, 3, 5, 14, 7, 9, 0}, "14:07:09 03"},
    {"dd.mm.yyyy г.", {2013, 3, 5, 0, 0, 0, 0}, "05.03.2013 г."},
    {"dd 'open", {2013, 3, 5, 0, 0, 0, 0}, "05 open"},
    {"mmm dddd", {2013, 3, 5, 0, 0, 0, 0}, "mmm dddd"},
    {"", {2013, 3, 5, 0, 0, 0, 0}, ""},
};

TEST(DateTime, FormatDateTimeMatchesReferenceAndOwnRules) {
  for (const auto& table :
       {std::vector<TFormatCase>(std::begin(referenceFormats), std::end(referenceFormats)),
        std::vector<TFormatCase>(std::begin(ownFormats), std::end(ownFormats))}) {
    for (const TFormatCase& c : table) {
      const int* p = c.parts;
      const TDateTime v = EncodeDateTime(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
      EXPECT_EQ(Str(FormatDateTime(QString::fromUtf8(c.format), v)), c.expected) << c.format;
    }
  }
}

class DateTimeTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDate_ = ShortDateFormat();
    savedTime_ = LongTimeFormat();
  }
  void TearDown() override {
    SetShortDateFormat(savedDate_);
    SetLongTimeFormat(savedTime_);
  }

  TFakeClock clock_{EncodeDateTime(2024, 3, 15, 12, 0, 0, 0)};
  TClockScope scope_{clock_};

 private:
  QString savedDate_, savedTime_;
};

TEST_F(DateTimeTexts, DefaultFormatsAndTheMidnightRule) {
  EXPECT_EQ(Str(ShortDateFormat()), "dd.mm.yyyy");
  EXPECT_EQ(Str(LongTimeFormat()), "h:nn:ss");
  const TDateTime v = EncodeDateTime(2013, 3, 5, 4, 7, 9, 45);
  EXPECT_EQ(Str(DateTimeToStr(v)), "05.03.2013 4:07:09");
  EXPECT_EQ(Str(DateToStr(v)), "05.03.2013");
  EXPECT_EQ(Str(TimeToStr(v)), "4:07:09");
  EXPECT_EQ(Str(DateTimeToStr(EncodeDate(2013, 3, 5))), "05.03.2013");
  EXPECT_EQ(Str(DateTimeToStr(EncodeDateTime(2013, 3, 5, 0, 0, 0, 500))), "05.03.2013 0:00:00");
  SetShortDateFormat(QStringLiteral("yyyy-mm-dd"));
  SetLongTimeFormat(QStringLiteral("hh:nn"));
  EXPECT_EQ(Str(DateTimeToStr(v)), "2013-03-05 04:07");
}

TEST_F(DateTimeTexts, NowDateAndTimeComeFromTheInstalledClock) {
  clock_.SetNow(45366.75);
  EXPECT_EQ(Now(), 45366.75);
  EXPECT_EQ(Date(), 45366.0);
  EXPECT_EQ(Time(), 0.75);
}

struct TReadCase {
  const char* text;
  int parts[7];  // expected year, month, day, hour, minute, second, millisecond
};

TEST_F(DateTimeTexts, ReadsDatesAndTimesInTheShortDateOrder) {
  // The clock stands in 2024: two-digit years lie within 50 years of it, a missing year is 2024.
  const TReadCase accepted[] = {
      {"05.03.2013 14:07:09", {2013, 3, 5, 14, 7, 9, 0}},
      {"5.3.2013", {2013, 3, 5, 0, 0, 0, 0}},
      {"  05.03.2013   14:07  ", {2013, 3, 5, 14, 7, 0, 0}},
      {"05.03.2013 14:07:09.045", {2013, 3, 5, 14, 7, 9, 45}},
      {"05.03.2013 14:07:09,5", {2013, 3, 5, 14, 7, 9, 500}},
      {"05.03.13", {2013, 3, 5, 0, 0, 0, 0}},
      {"05.03.80", {1980, 3, 5, 0, 0, 0, 0}},
      {"05.03.73", {2073, 3, 5, 0, 0, 0, 0}},
      {"05.03", {2024, 3, 5, 0, 0, 0, 0}},
      {"29.02.2024 23:59:59", {2024, 2, 29, 23, 59, 59, 0}},
      {"01.01.0100", {100, 1, 1, 0, 0, 0, 0}},
  };
  for (const TReadCase& c : accepted) {
    TDateTime v = -1;
    ASSERT_TRUE(TryStrToDateTime(QString::fromLatin1(c.text), v)) << c.text;
    const int* p = c.parts;
    EXPECT_EQ(v, EncodeDateTime(p[0], p[1], p[2], p[3], p[4], p[5], p[6])) << c.text;
  }
  TDateTime v = -1;
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("14:07"), v));  // a time alone is a time on day 0
  EXPECT_EQ(v, EncodeTime(14, 7, 0, 0));

  const char* const refused[] = {"31.02.2024",
                                 "29.02.2023",
                                 "05.03.2013 25:00",
                                 "05.03.2013 14:60",
                                 "05-03-2013",
                                 "",
                                 "abc",
                                 "05.03.2013x",
                                 "05.03.2013 14",
                                 "1.2.3.4",
                                 "05.03.20130",
                                 "05.03.2013 14:07:09.1234",
                                 "05.03.2013 14:07:",
                                 "05..2013",
                                 "5",
                                 "05.03.2013 14:07 x"};
  for (const char* text : refused) {
    TDateTime out = -1;
    EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(text), out)) << text;
    EXPECT_EQ(out, -1) << text;
  }
}

TEST_F(DateTimeTexts, DateAloneAndTimeAlone) {
  TDateTime v = -1;
  EXPECT_TRUE(TryStrToDate(QStringLiteral("15.03.2024"), v));
  EXPECT_EQ(v, 45366.0);
  EXPECT_FALSE(TryStrToDate(QStringLiteral("15.03.2024 10:00"), v));
  EXPECT_FALSE(TryStrToDate(QStringLiteral("10:00"), v));
  EXPECT_TRUE(TryStrToTime(QStringLiteral(" 9:05:01 "), v));
  EXPECT_EQ(v, EncodeTime(9, 5, 1, 0));
  EXPECT_FALSE(TryStrToTime(QStringLiteral("15.03.2024"), v));
  EXPECT_FALSE(TryStrToTime(QStringLiteral("9"), v));
}

TEST_F(DateTimeTexts, ReadingFollowsTheShortDateFormat) {
  SetShortDateFormat(QStringLiteral("yyyy-mm-dd"));
  TDateTime v = -1;
  EXPECT_TRUE(TryStrToDateTime(QStringLiteral("2024-03-15 12:30"), v));
  EXPECT_EQ(v, EncodeDateTime(2024, 3, 15, 12, 30, 0, 0));
  EXPECT_FALSE(TryStrToDate(QStringLiteral("15.03.2024"), v));
  SetShortDateFormat(QStringLiteral("mm/dd/yyyy"));
  EXPECT_TRUE(TryStrToDate(QStringLiteral("03/15/2024"), v));
  EXPECT_EQ(v, 45366.0);
}

}  // namespace

}  // namespace datetimetest
