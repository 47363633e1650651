#include <QLocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "DecimalSeparatorFixture.h"
#include "platform/NumberText.h"

namespace numbertexttest {

namespace {

struct TFloatCase {
  double value;
  TFloatFormat format;
  int precision;
  int digits;
  const char* expected;  // with "." as decimal and "," as thousands separator
};

// Reference texts from Free Pascal 3.2.2 SysUtils.FloatToStrF, run with each separator.
const TFloatCase referenceFloats[] = {
    {0.285, ffFixed, 15, 2, "0.29"},
    {2.675, ffFixed, 15, 2, "2.68"},
    {0.125, ffFixed, 15, 2, "0.13"},
    {2.5, ffFixed, 15, 0, "3"},
    {-2.5, ffFixed, 15, 0, "-3"},
    {9.995, ffFixed, 15, 2, "10.00"},
    {-0.004, ffFixed, 15, 2, "0.00"},
    {0.0, ffFixed, 15, 3, "0.000"},
    {57.7, ffFixed, 18, 2, "57.70"},
    {230.0, ffFixed, 18, 1, "230.0"},
    {5.0, ffFixed, 18, 4, "5.0000"},
    {2.999, ffFixed, 18, 2, "3.00"},
    {1e18, ffFixed, 18, 3, "1000000000000000000.000"},
    {12345678.9, ffFixed, 15, 1, "12345678.9"},
    {1e20, ffGeneral, 15, 0, "1E20"},
    {1e-10, ffGeneral, 15, 0, "1E-10"},
    {0.1 + 0.2, ffGeneral, 15, 0, "0.3"},
    {1e15, ffGeneral, 15, 0, "1E15"},
    {999999999999999.0, ffGeneral, 15, 0, "999999999999999"},
    {0.00001, ffGeneral, 15, 0, "0.00001"},
    {1.5e-7, ffGeneral, 15, 0, "1.5E-7"},
    {-0.5, ffGeneral, 15, 0, "-0.5"},
    {123.456, ffGeneral, 2, 0, "1.2E2"},
    {1234567.0, ffGeneral, 7, 10, "1234567"},
    {12345678.0, ffGeneral, 7, 10, "1.234568E7"},
    {1.0 / 3.0, ffGeneral, 15, 0, "0.333333333333333"},
    {-1.5e300, ffGeneral, 15, 0, "-1.5E300"},
    {0.0, ffGeneral, 15, 0, "0"},
    {double(0.1f), ffGeneral, 7, 10, "0.1"},
    {1234.5, ffExponent, 4, 2, "1.235E+03"},
    {0.000123, ffExponent, 3, 0, "1.23E-4"},
    {-1234.5, ffExponent, 15, 4, "-1.23450000000000E+0003"},
    {0.0, ffExponent, 4, 2, "0.000E+00"},
    {123456.789, ffNumber, 15, 2, "123,456.79"},
    {-1234567.891, ffNumber, 15, 2, "-1,234,567.89"},
    {999.999, ffNumber, 15, 2, "1,000.00"},
    {-0.001, ffNumber, 15, 2, "0.00"},
    {1234.0, ffNumber, 15, 0, "1,234"},
};

// Our own rules where Free Pascal differs or has nothing to say: significant digits capped by the
// precision, digits taken from the shortest text of the double (not its binary expansion), no "-0".
const TFloatCase ownFloats[] = {
    {12.3456, ffFixed, 4, 3, "12.350"},
    {1e25, ffFixed, 18, 2, "10000000000000000000000000.00"},
    {0.1 + 0.2, ffFixed, 18, 17, "0.30000000000000004"},
    {-0.0, ffFixed, 15, 2, "0.00"},
    {-0.0, ffGeneral, 15, 0, "0"},
    {-0.4, ffFixed, 15, 0, "0"},
    {0.5, ffFixed, 15, 0, "1"},
    {99.96, ffFixed, 3, 1, "100.0"},
    {0.000001, ffGeneral, 15, 0, "1E-6"},
    {5e-324, ffGeneral, 15, 0, "5E-324"},  // the shortest text that reads back as the smallest double
    {std::numeric_limits<double>::max(), ffGeneral, 15, 0, "1.79769313486232E308"},
    {std::numeric_limits<double>::quiet_NaN(), ffFixed, 18, 3, "NAN"},
    {std::numeric_limits<double>::infinity(), ffGeneral, 15, 0, "INF"},
    {-std::numeric_limits<double>::infinity(), ffNumber, 15, 2, "-INF"},
    {1234.5, ffExponent, 1, 0, "1E+3"},
    {0.1, ffFixed, 18, 25, "0.100000000000000000"},  // at most 18 decimals
};

struct TPatternCase {
  const char* pattern;
  double value;
  const char* expected;
};

// Reference texts from Free Pascal 3.2.2 SysUtils.FormatFloat.
const TPatternCase referencePatterns[] = {
    {"0.##", 2.5, "2.5"},
    {"0.##", 2.555, "2.56"},
    {"0.##", 12.0, "12"},
    {"0.##", 0.999, "1"},
    {"0", 2.5, "3"},
    {"0.#####", 1.0 / 3.0, "0.33333"},
    {"0.#####", 47.5, "47.5"},
    {"0.#####", -9.99999999, "-10"},
    {"0.000", -1.5, "-1.500"},
    {"00.0", 3.14159, "03.1"},
    {"#", 0.0, ""},
    {"#0.0#", 7.0, "7.0"},
    {"0", 0.0, "0"},
    {"0.##", 123456.785, "123456.79"},
    {"#.##", 0.5, ".5"},
};

// Where Free Pascal prints "-0", "-0.00" or keeps zero decimals that "#" should drop.
const TPatternCase ownPatterns[] = {
    {"0", -0.4, "0"},           {"0.##", -0.001, "0"},
    {"0.#####", 1e-7, "0"},     {"#.#", 0.04, ""},
    {"0.000", 1.0005, "1.001"}, {"0.##", 1e20, "100000000000000000000"},
    {"", 0.1 + 0.2, "0.3"},     {"0.##", std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

class FloatText : public TDecimalSeparatorTest {};
ZOV_ON_BOTH_SEPARATORS(FloatText);

TEST_P(FloatText, FloatToStrFMatchesReferenceAndOwnRules) {
  for (std::span<const TFloatCase> table :
       {std::span<const TFloatCase>(referenceFloats), std::span<const TFloatCase>(ownFloats)}) {
    for (const TFloatCase& c : table) {
      EXPECT_EQ(Str(FloatToStrF(c.value, c.format, c.precision, c.digits)), Str(Localized(c.expected)))
          << "value " << c.value << " format " << c.format << " precision " << c.precision << " digits "
          << c.digits;
    }
  }
}

TEST_P(FloatText, FormatFloatMatchesReferenceAndOwnRules) {
  for (std::span<const TPatternCase> table :
       {std::span<const TPatternCase>(referencePatterns), std::span<const TPatternCase>(ownPatterns)}) {
    for (const TPatternCase& c : table) {
      EXPECT_EQ(Str(FormatFloat(QString::fromLatin1(c.pattern), c.value)), Str(Localized(c.expected)))
          << "pattern \"" << c.pattern << "\" value " << c.value;
    }
  }
}

TEST_P(FloatText, FloatToStrIsGeneralWithFifteenDigits) {
  EXPECT_EQ(Str(FloatToStr(1.0 / 3.0)), Str(Localized("0.333333333333333")));
  EXPECT_EQ(Str(FloatToStr(123456789012345678.0)), Str(Localized("1.23456789012346E17")));
  EXPECT_EQ(Str(FloatToStr(-12.5)), Str(Localized("-12.5")));
}

TEST(FloatText, FormatFloatRefusesPatternsItDoesNotUnderstand) {
  for (const char* pattern : {"#,##0.00", "0.0.0", "0.00E+00", "0;-0", "'x'0", "0 %"})
    EXPECT_THROW(FormatFloat(QString::fromLatin1(pattern), 1.5), EConvertError) << pattern;
}

TEST(FloatText, ThousandSeparatorFollowsDecimalSeparatorUnlessSet) {
  const QChar savedDecimal = DecimalSeparator();
  SetDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(ThousandSeparator(), QChar(0x00A0));
  SetThousandSeparator(QLatin1Char(' '));
  EXPECT_EQ(Str(FloatToStrF(1234567.5, ffNumber, 15, 1)), "1 234 567,5");
  SetThousandSeparator(QChar());
  SetDecimalSeparator(QLatin1Char('.'));
  EXPECT_EQ(ThousandSeparator(), QLatin1Char(','));
  SetDecimalSeparator(savedDecimal);
}

TEST(FloatText, DefaultSeparatorIsTheSystemsPointOrComma) {
  // No test leaves its separator behind, so outside a fixture the default is in force.
  const QChar expected =
      QLocale::system().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
  EXPECT_EQ(DecimalSeparator(), expected);
}

// ---- reading floats ------------------------------------------------------------------------

struct TParseCase {
  const char* text;  // written with "." as decimal separator
  double expected;
};

const TParseCase acceptedFloats[] = {
    {"3.5", 3.5},
    {"  3.5  ", 3.5},
    {"\t-3.5", -3.5},
    {"+3.5", 3.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"0", 0.0},
    {"007", 7.0},
    {"1e3", 1000.0},
    {"1E-3", 0.001},
    {"-1.5e+2", -150.0},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"1e-400", 0.0},  // below the smallest double: it is zero, not an error
    {"123456789012345678901234567890", 1.2345678901234568e29},
};

const char* const refusedFloats[] = {
    "",
    " ",
    "abc",
    "3,500.25",
    "1 000",
    "inf",
    "nan",
    "INF",
    "-inf",
    "NaN",
    "1e400",
    "-1e400",
    "1e99999999999999999999",
    "1e",
    "e5",
    ".",
    "+",
    "-",
    "0x10",
    "1.2.3",
    "1e5.5",
    "3.5x",
    "3.5 x",
    "--1",
    "+-1",
    "1e+-2",
    "\xef\xbc\x93",  // a full-width digit
};

class FloatReading : public TDecimalSeparatorTest {};
ZOV_ON_BOTH_SEPARATORS(FloatReading);

TEST_P(FloatReading, AcceptsPlainDecimalTextWithTheSeparatorInForce) {
  for (const TParseCase& c : acceptedFloats) {
    const QString text = Localized(c.text);
    double value = -99;
    EXPECT_TRUE(TryStrToFloat(text, value)) << Str(text);
    EXPECT_EQ(value, c.expected) << Str(text);
    EXPECT_EQ(StrToFloat(text), c.expected) << Str(text);
  }
}

TEST_P(FloatReading, RefusesEverythingElseAndLeavesTheValueAlone) {
  for (const char* raw : refusedFloats) {
    for (const QString& text : {QString::fromUtf8(raw), Localized(raw)}) {
      double value = -99;
      long double extended = -99;
      EXPECT_FALSE(TryStrToFloat(text, value)) << Str(text);
      EXPECT_FALSE(TryStrToFloat(text, extended)) << Str(text);
      EXPECT_EQ(value, -99) << Str(text);
      EXPECT_THROW(StrToFloat(text), EConvertError) << Str(text);
    }
  }
}

TEST_P(FloatReading, RefusesTheOtherSeparator) {
  const QString other =
      DecimalSeparator() == QLatin1Char('.') ? QStringLiteral("3,5") : QStringLiteral("3.5");
  double value = 0;
  EXPECT_FALSE(TryStrToFloat(other, value));
}

TEST(FloatReading, ExtendedPrecisionKeepsMoreThanADouble) {
  long double value = 0;
  ASSERT_TRUE(TryTextToFloat(QStringLiteral("0;1"), QLatin1Char(';'), value));
  EXPECT_EQ(value, 0.1L);
}

// ---- reading integers ----------------------------------------------------------------------

struct TIntCase {
  const char* text;
  std::int64_t expected;
};

const TIntCase acceptedInts[] = {
    {"0", 0},
    {"123", 123},
    {"  -45  ", -45},
    {"+7", 7},
    {"$FF", 255},
    {"0x1f", 31},
    {"0XAB", 171},
    {"-$10", -16},
    {"$FFFFFFFF", -1},  // hexadecimal text is a bit pattern
    {"$80000000", std::numeric_limits<int>::min()},
    {"2147483647", std::numeric_limits<int>::max()},
    {"-2147483648", std::numeric_limits<int>::min()},
    {"-$80000000", std::numeric_limits<int>::min()},
};

const char* const refusedInts[] = {
    "",           " ",   "-",   "$",          "0x",           "1.0",        "12a",
    "1 2",        "--1", "+-1", "2147483648", "-2147483649",  "$100000000", "+$80000000",
    "-$80000001", "1e3", "x10", "$G",         "\xef\xbc\x91",
};

TEST(IntReading, AcceptsDecimalAndHexadecimalText) {
  for (const TIntCase& c : acceptedInts) {
    const QString text = QString::fromUtf8(c.text);
    int value = -99;
    EXPECT_TRUE(TryStrToInt(text, value)) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
    EXPECT_EQ(StrToInt(text), c.expected) << c.text;
    EXPECT_EQ(StrToIntDef(text, 42), c.expected) << c.text;
  }
}

TEST(IntReading, RefusesMalformedAndOverflowingText) {
  for (const char* raw : refusedInts) {
    const QString text = QString::fromUtf8(raw);
    int value = -99;
    EXPECT_FALSE(TryStrToInt(text, value)) << raw;
    EXPECT_EQ(value, -99) << raw;
    EXPECT_THROW(StrToInt(text), EConvertError) << raw;
    EXPECT_EQ(StrToIntDef(text, 42), 42) << raw;
  }
}

TEST(IntReading, SixtyFourBitLimits) {
  const TIntCase accepted[] = {
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$FFFFFFFF", 0xFFFFFFFFLL},
      {"2147483648", 2147483648LL},
  };
  for (const TIntCase& c : accepted) {
    std::int64_t value = 0;
    EXPECT_TRUE(TryStrToInt64(QString::fromLatin1(c.text), value)) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
  for (const char* text :
       {"9223372036854775808", "-9223372036854775809", "$10000000000000000", "99999999999999999999"}) {
    std::int64_t value = 5;
    EXPECT_FALSE(TryStrToInt64(QString::fromLatin1(text), value)) << text;
    EXPECT_EQ(StrToInt64Def(QString::fromLatin1(text), 5), 5) << text;
    EXPECT_THROW(StrToInt64(QString::fromLatin1(text)), EConvertError) << text;
  }
}

}  // namespace

}  // namespace numbertexttest
