// Numbers of script lines and test-set replies: the C library's decimal reading, wrapping in 32 bits
// instead of overflowing.
#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/omicron/OmicronNumbers.h"

namespace omicronnumberstest {

namespace {

TEST(AsciiToLong, ReadsLikeTheCLibraryAndWrapsIn32Bits) {
  struct TCase {
    const char* text;
    std::int32_t value;
  };
  const TCase cases[] = {
      {"  -12ab", -12},
      {"abc", 0},
      {"", 0},
      {"+7", 7},
      {" \t\n\v\f\r5", 5},
      {"4;", 4},
      {"12 34", 12},
      {"- 5", 0},  // no blank between sign and digits
      {"+-5", 0},
      {"0x1F", 0},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MIN},  // one past the top wraps to the bottom
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MAX},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967297", 1},
      {"99999999999", 1215752191},  // 99999999999 mod 2^32
      {"-99999999999", -1215752191},
      {"123456789012345678901234567890", 1312754386},  // the digits mod 2^32
  };
  for (const TCase& c : cases) EXPECT_EQ(AsciiToLong(QString::fromUtf8(c.text)), c.value) << c.text;
  // Only ASCII digits count: full-width digits and a no-break space are other characters.
  EXPECT_EQ(AsciiToLong(QStringLiteral("１２")), 0);
  EXPECT_EQ(AsciiToLong(QStringLiteral("\u00A05")), 0);
}

TEST(IntToBitArray, GivesBitsZeroTo30OfANonNegativeWordAndNothingForANegativeOne) {
  struct TCase {
    std::int32_t value;
    std::vector<int> set;
  };
  const TCase cases[] = {
      {0, {}},
      {1, {0}},
      {4, {2}},
      {0x40000002, {1, 30}},
      {INT32_MAX, [] {
         std::vector<int> all;
         for (int bit = 0; bit < 31; ++bit) all.push_back(bit);
         return all;
       }()},
      {-1, {}},
      {INT32_MIN, {}},
      {INT32_MIN | 2, {}},
  };
  for (const TCase& c : cases) {
    const std::array<bool, 32> flags = IntToBitArray(c.value);
    std::vector<int> set;
    for (int bit = 0; bit < 32; ++bit)
      if (flags[std::size_t(bit)]) set.push_back(bit);
    EXPECT_EQ(set, c.set) << c.value;
  }
}

TEST(TrimLeadingBlanks, RemovesOnlyTheBlanksAtTheStart) {
  const std::pair<const char*, const char*> cases[] = {
      {"  12", "12"}, {"12  ", "12  "}, {" 1 2", "1 2"}, {"", ""}, {"   ", ""}, {"\t 5", "\t 5"}, {"x 5", "x 5"},
  };
  for (const auto& [text, trimmed] : cases) {
    QString value = QString::fromUtf8(text);
    TrimLeadingBlanks(value);
    EXPECT_EQ(value, QString::fromUtf8(trimmed)) << text;
  }
}

}  // namespace

}  // namespace omicronnumberstest
