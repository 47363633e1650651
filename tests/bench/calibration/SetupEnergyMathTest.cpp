// The energy gain arithmetic: the Q48 voltage class at its edge, rounding of exact halves, negative
// gains as 32-bit patterns, and the checks that stand in for floating-point traps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CalibrationErrorCases.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupEnergy.h"

namespace setupenergymathtest {

namespace {

using calibration::TCalibrationError;

TEST(EnergyGainFactor, Q48HalvesTheRateOnlyAbove200Volts) {
  struct TCase {
    double volts;
    double c;
  } const cases[] = {{57.7, 1}, {100, 1}, {200, 1}, {200.0001, 2}, {220, 2}, {230, 2}};
  for (const TCase& c : cases) {
    for (std::int32_t a0 : {1000, 2731, 4095}) {
      EXPECT_DOUBLE_EQ(energygain::FactorQ48(c.volts, a0), 4.0 * a0 * 10000 / (c.c * 1000 * 3600))
          << c.volts << " V, APCFDEN " << a0;
    }
  }
}

TEST(EnergyGainFactor, Q64Q92IsThePulseConstantScaled) {
  EXPECT_DOUBLE_EQ(energygain::FactorQ64Q92(5000), 5000.0 * 4 / 1080000000.0);
  // Taken as unsigned: the top bit is a large constant, not a negative one.
  EXPECT_GT(energygain::FactorQ64Q92(0x80000000u), 0.0);
  EXPECT_EQ(energygain::FactorQ64Q92(0), 0.0);
}

TEST(EnergyGain, ExactHalvesRoundToEven) {
  // K × S / E − 1 = x / 4096 exactly in binary, so the value before rounding is exactly x.
  struct TCase {
    double beforeRounding;
    std::int32_t gain;
  } const cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {0, 0}};
  for (const TCase& c : cases) {
    const double power = 4096.0 + c.beforeRounding;
    EXPECT_EQ(energygain::GainQ48(1.0, power, 4096), c.gain) << c.beforeRounding;
    EXPECT_EQ(energygain::GainQ64Q92(1.0, power, 1, 600, 4096), c.gain) << c.beforeRounding;
  }
}

TEST(EnergyGain, AMeterThatCountsMoreGetsANegativeGainAsItsTwosComplement) {
  EXPECT_EQ(static_cast<std::uint32_t>(energygain::GainQ48(1.0, 4091.0, 4096)), 0xFFFFFFFBu);
  EXPECT_EQ(static_cast<std::uint32_t>(energygain::GainQ56(4091.0 / 1.8, 4096)), 0xFFFFFFFBu);
}

TEST(EnergyGain, EachSeriesScalesTheBenchPowerItsOwnWay) {
  // A meter whose chip counts 2 % low at the bench's power.
  const double power = 1234.5;
  const double k48 = energygain::FactorQ48(230, 2731);
  const auto count48 = static_cast<std::int32_t>(std::lround(k48 * power * 0.98));
  EXPECT_EQ(energygain::GainQ48(k48, power, count48), std::lrint((k48 * power / count48 - 1) * 4096));
  EXPECT_NEAR(energygain::GainQ48(k48, power, count48), 0.02 / 0.98 * 4096, 1.0);

  const auto count56 = static_cast<std::int32_t>(std::lround(1.8 * power * 0.98));
  EXPECT_NEAR(energygain::GainQ56(power, count56), 0.02 / 0.98 * 4096, 1.0);

  // Q64/Q92: the meter's own denominator and divider enter the expected count.
  const double k64 = energygain::FactorQ64Q92(5000);
  const std::int32_t denominator = 1800, divider = 3;
  const auto count64 = static_cast<std::int32_t>(std::lround(k64 * power * denominator * 600 / divider * 0.98));
  EXPECT_NEAR(energygain::GainQ64Q92(k64, power, denominator, divider, count64), 0.02 / 0.98 * 4096, 1.0);
}

TEST(EnergyGain, WhatWouldTrapThrowsTheCalibrationError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TCalibrationErrorCase cases[] = {
      {"Q48 zero count", [] { return energygain::GainQ48(5.5, 1000, 0); }, calibration::DivisionByZeroText},
      {"Q56 zero count", [] { return energygain::GainQ56(1000, 0); }, calibration::DivisionByZeroText},
      {"Q64 zero count", [] { return energygain::GainQ64Q92(1e-5, 1000, 1800, 3, 0); },
       calibration::DivisionByZeroText},
      {"Q64 zero divider", [] { return energygain::GainQ64Q92(1e-5, 1000, 1800, 0, 5000); },
       calibration::DivisionByZeroText},
      {"gain beyond 32 bits", [] { return energygain::GainQ48(1.0, 1e9, 1); }, calibration::OutOfInt32Text},
  };
  ExpectCalibrationErrors(cases);
  EXPECT_THROW(energygain::GainQ48(1.0, nan, 4096), TCalibrationError);
}

}  // namespace

}  // namespace setupenergymathtest
