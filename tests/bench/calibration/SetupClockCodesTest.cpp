// The clock code of a measured frequency: band edges on both sides of 512 Hz, saturation, and the
// tables themselves against the rule they were made by.
#include <gtest/gtest.h>

#include <cmath>

#include "bench/calibration/CntTestNSetupFrm_SetupClock.h"
#include "platform/Prepstrfloatunit.h"

namespace setupclockcodestest {

namespace {

TEST(ClockCodeForFrequency, TypedFrequenciesFallInTheirBands) {
  struct TCase {
    const char* typed;  // as the operator enters it in the value dialog
    int code;
  } const cases[] = {
      {"512,0000", 0}, {"512.0010", 0},  {"512.00001", 0}, {"512,0011", 1},  {"512.0032", 1},
      {"512.0033", 2}, {"512.0677", 30}, {"512.0678", 31}, {"512.0699", 31}, {"512.07", 31},
      {"513", 31},     {"1000000", 31},  {"511,9990", 0},  {"511,9989", 33}, {"511.9968", 33},
      {"511.9967", 34}, {"511.9323", 62}, {"511.9322", 63}, {"511.9301", 63}, {"511.93", 63},
      {"500", 63},     {"0", 63},        {"-512", 63},
  };
  for (const TCase& c : cases) {
    double f = 0;
    ASSERT_TRUE(TryStrToFloatAnySeparator(QString::fromLatin1(c.typed), &f)) << c.typed;
    EXPECT_EQ(ClockCodeForFrequency(f), c.code) << c.typed;
  }
}

TEST(ClockCodeForFrequency, EveryRowIsItsBandEdgeToFourDecimals) {
  for (int i = 0; i < 32; ++i) {
    const double step = (2.0 * i + 1.0) / 900.0;
    EXPECT_DOUBLE_EQ(ClockCodesAbove512[i].Frequency, std::round((512.0 + step) * 1e4) / 1e4) << i;
    EXPECT_DOUBLE_EQ(ClockCodesBelow512[i].Frequency, std::round((512.0 - step) * 1e4) / 1e4) << i;
    EXPECT_EQ(ClockCodesAbove512[i].Code, std::uint32_t(i));
    EXPECT_EQ(ClockCodesBelow512[i].Code, i == 0 ? 0u : std::uint32_t(32 + i));
    // Just inside each band, on both sides, the row's own code comes out.
    EXPECT_EQ(ClockCodeForFrequency(ClockCodesAbove512[i].Frequency - 1e-7), i) << i;
    EXPECT_EQ(ClockCodeForFrequency(ClockCodesBelow512[i].Frequency + 1e-7), i == 0 ? 0 : 32 + i) << i;
  }
}

}  // namespace

}  // namespace setupclockcodestest
