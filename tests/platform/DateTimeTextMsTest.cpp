#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "platform/DateTime.h"
#include "platform/DateTimeTextMs.h"

namespace datetimetextmstest {

namespace {

const QString stampFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

std::string Text(bool withMs, TDateTime v) {
  return DateTimeToTextMs(stampFormat, withMs, v).toStdString();
}

TEST(DateTimeTextMs, AppendsMillisecondsAsThreeDigits) {
  EXPECT_EQ(Text(true, EncodeDateTime(2013, 3, 5, 14, 7, 9, 45)), "05.03.2013 14:07:09.045");
  EXPECT_EQ(Text(true, EncodeDateTime(2013, 3, 5, 14, 7, 9, 7)), "05.03.2013 14:07:09.007");
  EXPECT_EQ(Text(true, EncodeDateTime(2013, 3, 5, 14, 7, 9, 0)), "05.03.2013 14:07:09.000");
  EXPECT_EQ(Text(false, EncodeDateTime(2013, 3, 5, 14, 7, 9, 45)), "05.03.2013 14:07:09");
}

// The time stamp and its milliseconds come from one rounding: 45 ms built from a sum of parts that lands
// a hair below .045 still reads .045, and every millisecond of a second reads as itself.
TEST(DateTimeTextMs, EveryMillisecondReadsAsWritten) {
  const TDateTime day = EncodeDate(2013, 3, 5);
  for (int ms = 0; ms < 1000; ++ms) {
    const TDateTime v = day + 14 / 24.0 + 7 / 1440.0 + (9 + ms / 1000.0) / 86400.0;
    char expected[40];
    std::snprintf(expected, sizeof expected, "05.03.2013 14:07:09.%03d", ms);
    ASSERT_EQ(Text(true, v), expected);
  }
}

TEST(DateTimeTextMs, RoundingUpToMidnightMovesTheDateToo) {
  const TDateTime v = EncodeDate(2013, 3, 5) + (86400000.0 - 0.4) / 86400000.0;  // 23:59:59.9996
  EXPECT_EQ(Text(true, v), "06.03.2013 00:00:00.000");
  EXPECT_EQ(Text(false, v), "06.03.2013 00:00:00");
}

TEST(DateTimeTextMs, AValueThatIsNoDateGivesNoText) {
  EXPECT_EQ(Text(true, std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(Text(false, std::numeric_limits<double>::infinity()), "");
}

TEST(NumberToPaddedText, PadsPerPowerOfTenAndGivesThePadThriceForTooLargeValues) {
  struct TCase {
    unsigned value;
    const char* pad;
    int n;
    const char* expected;
  };
  const TCase cases[] = {
      {0, "0", 2, "000"},
      {5, "0", 2, "005"},
      {45, "0", 2, "045"},
      {99, "0", 2, "099"},
      {100, "0", 2, "100"},
      {999, "0", 2, "999"},
      {1000, "0", 2, "000"},
      {4294967295u, "0", 2, "000"},
      {5, "0", 0, "5"},
      {9, "0", 0, "9"},
      {10, "0", 0, "000"},
      {5, "ab", 1, "ab5"},
      {10, "ab", 1, "10"},
      {100, "ab", 1, "ababab"},
      {5, "", 2, "5"},
      {5, "0", -3, "5"},
      {4294967295u, "0", 10, "04294967295"},
      {7, "0", 25, "00000000000000000000000007"},  // powers of ten beyond 64 bits must not wrap
  };
  for (const TCase& c : cases)
    EXPECT_EQ(NumberToPaddedText(c.value, QString::fromLatin1(c.pad), c.n).toStdString(), c.expected)
        << c.value << " \"" << c.pad << "\" " << c.n;
}

}  // namespace

}  // namespace datetimetextmstest
