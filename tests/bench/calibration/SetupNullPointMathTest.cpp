// The energy offset arithmetic: the worked readings of both series, the line through the two points
// giving back the zero-power count, the divider's factor, and the checks that stand in for traps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupNullPoint.h"

namespace setupnullpointmathtest {

namespace {

using calibration::TCalibrationError;

TEST(NullPointOffset, WorkedReadingsOfBothSeriesGiveMinus117) {
  EXPECT_NEAR(nullpoint::CountQ48(5000, 24060, 1000, 80), -1.0869565217, 1e-9);
  EXPECT_NEAR(nullpoint::CountQ48(5000, 24060, 1000, 80) * nullpoint::ScaleQ48, -116.711, 1e-3);
  EXPECT_EQ(nullpoint::OffsetQ48(5000, 24060, 1000, 80), -117);
  EXPECT_EQ(static_cast<std::uint32_t>(nullpoint::OffsetQ48(5000, 24060, 1000, 80)), 0xFFFFFF8Bu);
  EXPECT_NEAR(nullpoint::CountQ64(2500, 12030, 1000, 80), -32.6086956522, 1e-9);
  EXPECT_EQ(nullpoint::OffsetQ64(2500, 12030, 1000, 80, 2), -117);
  EXPECT_DOUBLE_EQ(nullpoint::ScaleQ48, 107.3741824);
  EXPECT_DOUBLE_EQ(nullpoint::ScaleQ64, 214.7483648);
}

TEST(NullPointOffset, TheLineThroughBothPointsGivesBackTheZeroPowerCount) {
  // A meter counting a × P + b per 600 half cycles, and 60 times that over 36000.
  struct TCase {
    std::int32_t a, b;
    double p1, p2;
  } const cases[] = {{5, -3, 1000, 8}, {7, 12, 1100, 4}, {3, 0, 500, 20}, {2, -40, 60, 1}, {4, 9, 8, 1100}};
  for (const TCase& c : cases) {
    const auto e1 = static_cast<std::int32_t>(c.a * c.p1 + c.b);
    const auto e2 = static_cast<std::int32_t>(60 * (c.a * c.p2 + c.b));
    EXPECT_NEAR(nullpoint::CountQ48(e1, e2, c.p1, c.p2), -c.b, 1e-9) << c.a << " " << c.b;
    EXPECT_NEAR(nullpoint::CountQ64(e1, e2, c.p1, c.p2), -60.0 * c.b, 1e-7) << c.a << " " << c.b;
  }
}

TEST(NullPointOffset, Q64IsTheQ48OffsetTimesTheDivider) {
  // With WDIV 1 (as family 7 has) both formulas agree on the same readings.
  struct TCase {
    std::int32_t e1, e2;
    double p1, p2;
  } const cases[] = {{5000, 24060, 1000, 80}, {110000, 6600300, 1100, 8.8}, {-4000, -239000, 1000, 10}};
  for (const TCase& c : cases) {
    const std::int32_t q48 = nullpoint::OffsetQ48(c.e1, c.e2, c.p1, c.p2);
    for (std::int32_t wdiv : {1, 2, 3}) {
      EXPECT_NEAR(nullpoint::OffsetQ64(c.e1, c.e2, c.p1, c.p2, wdiv),
                  nullpoint::CountQ48(c.e1, c.e2, c.p1, c.p2) * nullpoint::ScaleQ48 * wdiv, 0.5 + 1e-9)
          << c.e1 << " WDIV " << wdiv;
    }
    EXPECT_EQ(nullpoint::OffsetQ64(c.e1, c.e2, c.p1, c.p2, 1), q48) << c.e1;
  }
}

TEST(NullPointOffset, EqualPowersAndOffsetsBeyond32BitsThrow) {
  struct TCase {
    const char* what;
    std::int32_t e1, e2;
    double p1, p2;
  } const cases[] = {
      {"no load at either point", 5000, 24060, 0, 0},
      {"the same power twice", 5000, 24060, 1000, 1000},
      {"a non-finite power", 5000, 24060, std::numeric_limits<double>::infinity(), 80},
      {"an offset beyond 32 bits", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
       1e9, 1e9 + 1e-3},
  };
  for (const TCase& c : cases) {
    EXPECT_THROW(nullpoint::OffsetQ48(c.e1, c.e2, c.p1, c.p2), TCalibrationError) << c.what;
    EXPECT_THROW(nullpoint::OffsetQ64(c.e1, c.e2, c.p1, c.p2, 2), TCalibrationError) << c.what;
  }
}

TEST(NullPointOffset, AnOffsetBeyondTheChipsRegisterIsStillGiven) {
  // No range of the 12-bit register applies: a large offset comes out whole.
  const std::int32_t offset = nullpoint::OffsetQ48(0, 60 * 1000000, 1000, 80);
  EXPECT_EQ(offset, static_cast<std::int32_t>(std::nearbyint(1e9 / -920.0 * nullpoint::ScaleQ48)));
  EXPECT_LT(offset, -4096);
}

}  // namespace

}  // namespace setupnullpointmathtest
