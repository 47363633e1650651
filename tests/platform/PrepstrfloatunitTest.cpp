#include <limits>

#include "DecimalSeparatorFixture.h"
#include "platform/Prepstrfloatunit.h"

namespace prepstrfloatunittest {

namespace {

class AnySeparator : public TDecimalSeparatorTest {};
ZOV_ON_BOTH_SEPARATORS(AnySeparator);

TEST_P(AnySeparator, NormalizingPutsTheSeparatorInForceAndKeepsTheLength) {
  const char* const texts[][2] = {
      // text, result written with "." for the separator in force
      {"12.5", "12.5"}, {"12,5", "12.5"}, {"1.2,3", "1.2.3"},
      {"abc", "abc"},   {"", ""},         {" -0,25e3 ", " -0.25e3 "},
  };
  for (const auto& t : texts) {
    const QString expected = QString::fromLatin1(t[1]).replace(QLatin1Char('.'), DecimalSeparator());
    EXPECT_EQ(Str(NormalizeDecimalSeparator(QString::fromLatin1(t[0]))), Str(expected)) << t[0];
  }
}

TEST_P(AnySeparator, ReadsPointAndCommaAlike) {
  const std::pair<const char*, double> accepted[] = {
      {"3,5", 3.5}, {"3.5", 3.5}, {"  3,5  ", 3.5}, {"-0.25", -0.25}, {"1,5e2", 150.0}, {"7", 7.0},
  };
  for (const auto& [text, expected] : accepted) {
    double value = -99;
    EXPECT_TRUE(TryStrToFloatAnySeparator(QString::fromLatin1(text), &value)) << text;
    EXPECT_EQ(value, expected) << text;
    EXPECT_EQ(StrToFloatAnySeparator(QString::fromLatin1(text)), static_cast<long double>(expected)) << text;
  }
  EXPECT_TRUE(TryStrToFloatAnySeparator(QStringLiteral("1.5"), nullptr));
  EXPECT_EQ(StrToFloatAnySeparator(QStringLiteral("0,1")), 0.1L);  // extended precision, not a double's 0.1
}

TEST_P(AnySeparator, RefusesTextThatIsNoNumber) {
  for (const char* text :
       {"3,500.25", "", "abc", "1 000", "inf", "nan", "-INF", "1e400", "1.2.3", "3,5 V", "0x10"}) {
    double value = -99;
    EXPECT_FALSE(TryStrToFloatAnySeparator(QString::fromLatin1(text), &value)) << text;
    EXPECT_EQ(value, -99) << text;
    EXPECT_FALSE(TryStrToFloatAnySeparator(QString::fromLatin1(text), nullptr)) << text;
    EXPECT_THROW(StrToFloatAnySeparator(QString::fromLatin1(text)), EConvertError) << text;
  }
}

TEST_P(AnySeparator, TrimmedTextDropsOnlyFractionZeros) {
  struct TCase {
    int digits;
    double value;
    const char* expected;  // "." stands for the separator in force
  };
  const TCase cases[] = {
      {3, 12.5, "12.5"},
      {3, 12.0, "12"},
      {3, 0.0, "0"},
      {3, -0.25, "-0.25"},
      {3, 100.0, "100"},
      {2, 2.999, "3"},
      {2, 10.0, "10"},
      {0, 100.0, "100"},  // no separator, so the integer zeros stay
      {0, 2.5, "3"},
      {2, -0.001, "0"},  // rounds to zero: no "-0"
      {3, -0.0, "0"},
      {4, 1.23456, "1.2346"},
      {2, 0.285, "0.29"},  // a halfway value as written rounds away from zero
      {2, 1000.5, "1000.5"},
      {3, 1e18, "1000000000000000000"},  // fixed notation even this large
      {2, 1.5e20, "150000000000000000000"},
      {3, std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {3, std::numeric_limits<double>::infinity(), "INF"},
      {3, -std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const TCase& c : cases) {
    const QString expected = QString::fromLatin1(c.expected).replace(QLatin1Char('.'), DecimalSeparator());
    EXPECT_EQ(Str(FloatToTrimmedText(c.digits, c.value)), Str(expected)) << c.digits << " " << c.value;
  }
}

}  // namespace

}  // namespace prepstrfloatunittest
