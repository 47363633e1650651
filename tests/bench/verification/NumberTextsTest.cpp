// Numbers as text for the test set, the protocols and the instruments' replies: the general form with a
// chosen separator, the reading of a number at the start of a text, the whole-text check of a reply,
// and the digit value.
#include <gtest/gtest.h>

#include <cmath>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "platform/NumberText.h"
#include "support/DecimalSeparatorScope.h"

namespace numbertextstest {

namespace {

/// Restores the program's decimal separator.
using zovtest::TSeparatorScope;

TEST(FormatNumber, TheGeneralFormWithTheSeparatorAskedForWhateverTheProgramUses) {
  struct TCase {
    double Value;
    const char* Point;  // the text with '.'; the ',' text differs only in the separator
  };
  const TCase cases[] = {
      {230, "230"},
      {57.7, "57.7"},
      {-0.25, "-0.25"},
      {0, "0"},
      {0.0001, "0.0001"},
      {0.000001, "1E-6"},
      {1e20, "1E20"},
      // Too small a fraction for 15 digits: the integer alone, without a separator.
      {123456789012.0001, "123456789012"},
      {1.0 / 3.0, "0.333333333333333"},
      // An exponent text keeps its fraction although the value has none.
      {1.5e20, "1.5E20"},
      {-2.25e-7, "-2.25E-7"},
  };
  for (const QChar programSeparator : {QChar(u','), QChar(u'.')}) {
    TSeparatorScope scope(programSeparator);
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.Point << " with the program's '" << char(programSeparator.unicode()) << "'");
      const QString point = QString::fromLatin1(c.Point);
      EXPECT_EQ(TCntTestNSetupForm::FormatNumber(c.Value, true), point);
      EXPECT_EQ(TCntTestNSetupForm::FormatNumber(c.Value, false), QString(point).replace(u'.', u','));
    }
  }
}

TEST(FormatNumber, EveryTextReadsBackAsItsValue) {
  for (const double value : {230.0, 57.7, -0.25, 0.000001, 1.5e20, -2.25e-7, 32768.25, 1.0 / 3.0}) {
    for (const bool point : {true, false}) {
      const QString text = TCntTestNSetupForm::FormatNumber(value, point);
      EXPECT_NEAR(TCntTestNSetupForm::ParseNumber(text), value, std::abs(value) * 1e-14)
          << text.toStdString();
    }
  }
}

TEST(ParseNumber, ReadsTheNumberAtTheStartAndStopsWhereItEnds) {
  struct TCase {
    const char* Text;
    double Value;
  };
  const TCase cases[] = {
      // The forms the test set and the counter send.
      {"+1.000E+006", 1000000},
      {"-12.5", -12.5},
      {"50", 50},
      {"1.5e+3", 1500},
      {"15e+02", 1500},
      {"2.5E+1", 25},
      {"+3.27682500E+004\n", 32768.25},
      // A character that cannot go on ends the number instead of counting as a digit.
      {"1,5", 1.5},
      {"12 ", 12},
      {"25E+1", 250},
      {"1.5e3", 1500},
      {"1.5e-3", 0.0015},
      {"7Hz", 7},
      {"1.2.3", 1.2},
      {"1,5.3", 1.5},
      {"1.5e", 1.5},
      {"1.5E+", 1.5},
      {"1.5E+x", 1.5},
      {".5", 0.5},
      {"5.", 5},
      {"  \t7.25", 7.25},
      // No number at all, or none a double holds.
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"-", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"E5", 0},
      {"1e400", 0},
      {"1e-400", 0},
  };
  for (const TCase& c : cases) {
    const QString text = QString::fromLatin1(c.Text);
    EXPECT_DOUBLE_EQ(TCntTestNSetupForm::ParseNumber(text), c.Value) << '"' << c.Text << '"';
  }
}

TEST(TryParseNumber, OneNumberWithOnlyBlanksAndLineEndsAround) {
  struct TCase {
    const char* Text;
    bool Read;
    double Value;
  };
  const TCase cases[] = {
      {"+3.27682500E+004\n", true, 32768.25},
      {"\r\n 50 \t\r\n", true, 50},
      {"-12.5\r", true, -12.5},
      {"1,5", true, 1.5},
      {"32768,000", true, 32768},
      {"", false, 0},
      {" \r\n", false, 0},
      {"12 13", false, 0},
      {"12x", false, 0},
      {"x12", false, 0},
      {"1.5e", false, 0},
      {"1.2.3", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e400", false, 0},
      {"ERROR\n", false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Text << '"');
    double value = -7;
    EXPECT_EQ(TryParseNumber(QString::fromLatin1(c.Text), value), c.Read);
    EXPECT_DOUBLE_EQ(value, c.Read ? c.Value : -7) << "a text that is no number leaves the value";
  }
}

TEST(DigitValue, OnlyTheAsciiDigitsOneToNineCount) {
  const std::pair<QChar, int> cases[] = {{u'0', 0},
                                         {u'1', 1},
                                         {u'5', 5},
                                         {u'9', 9},
                                         {u'a', 0},
                                         {u' ', 0},
                                         {u'-', 0},
                                         {u'.', 0},
                                         {u'/', 0},
                                         {u':', 0},
                                         {QChar(0x0663), 0} /* Arabic-Indic three */,
                                         {QChar(0xFF13), 0} /* full-width three */};
  for (const auto& [c, value] : cases)
    EXPECT_EQ(DigitValue(c), value) << "U+" << std::hex << int(c.unicode());
}

}  // namespace

}  // namespace numbertextstest
