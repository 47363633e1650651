// The energy scale factor: its worked value and bit pattern, the sign of a negative count, and the
// factors that must not reach a meter (division by zero, a zero or non-finite factor).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupPowerCoefficients.h"

namespace setuppowercoefficientsmathtest {

namespace {

using calibration::TCalibrationError;

TEST(PowerCoefficient, WorkedValueAndItsSinglePrecisionPattern) {
  EXPECT_DOUBLE_EQ(powercoefficient::Factor(1800, 1000), 0.001);
  EXPECT_EQ(calibration::SingleBits(powercoefficient::Factor(1800, 1000)), std::bit_cast<std::uint32_t>(0.001f));
  // A negative count gives a negative factor; no range applies.
  EXPECT_DOUBLE_EQ(powercoefficient::Factor(1800, -1000), -0.001);
  EXPECT_DOUBLE_EQ(powercoefficient::Factor(-1800, 1000), -0.001);
}

TEST(PowerCoefficient, FactorsThatWouldBreakTheMeterThrow) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* what;
    double power;
    std::int32_t count;
  } const cases[] = {
      {"zero count", 1800, 0},
      {"zero count and zero power", 0, 0},
      {"zero power: the meter would count nothing", 0, 1000},
      {"negative zero power", -0.0, 1000},
      {"a power that is not finite", inf, 1000},
      {"a power that is not a number", std::numeric_limits<double>::quiet_NaN(), 1000},
      {"a factor beyond single precision", 1e300, 1},
      {"a factor that is 0 in single precision", 1e-300, 1000},
  };
  for (const TCase& c : cases) EXPECT_THROW(powercoefficient::Factor(c.power, c.count), TCalibrationError) << c.what;
}

}  // namespace

}  // namespace setuppowercoefficientsmathtest
