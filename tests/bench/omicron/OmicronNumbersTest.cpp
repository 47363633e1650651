// Numbers of script lines and test-set replies: the C library's decimal reading, wrapping in 32 bits
// instead of overflowing.
#include <gtest/gtest.h>

#include <QString>

#include <cstdint>

#include "bench/omicron/OmicronNumbers.h"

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

}  // namespace
