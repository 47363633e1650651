// The phase value arithmetic: the worked examples of each series, the asymmetric factor of Q48 and
// Q56 against the single one of Q64/Q92, the ends of the arcsine's range and what lies beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CalibrationErrorCases.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupPhaseOffset.h"

namespace setupphaseoffsetmathtest {

namespace {

using calibration::TCalibrationError;

// An error change of exactly 100·√3 % is the arcsine's end (the angle π/2).
const double FullChange = std::sqrt(3.0) * 100.0;

TEST(PhaseValue, ErrorChangeGivesEachSeriesItsValue) {
  struct TCase {
    double errorAt1, errorAt05;
    std::int32_t q48, q64;
  } const cases[] = {
      {0.5, 1.5, -8, -8},   {0.25, -0.75, 4, 8},  {0, 2, -15, -15},   {0.3, 0.3, 0, 0},
      {0, 0, 0, 0},         {0, FullChange, -2083, -2083},            {FullChange, 0, 1042, 2083},
      {0, 173.2, -2073, -2073},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(phaseoffset::ValueFromErrorChange(c.errorAt1, c.errorAt05), c.q48) << c.errorAt1 << " → " << c.errorAt05;
    EXPECT_EQ(phaseoffset::ValueFromErrorChangeQ64Q92(c.errorAt1, c.errorAt05), c.q64)
        << c.errorAt1 << " → " << c.errorAt05;
  }
}

TEST(PhaseValue, TheFactorsAreTheRegistersStepsPerRadian) {
  EXPECT_DOUBLE_EQ(phaseoffset::FactorPositive, phaseoffset::DegreesPerRadian * phaseoffset::StepsPerDegree);
  EXPECT_DOUBLE_EQ(phaseoffset::FactorNegative * 2, phaseoffset::FactorPositive);
  EXPECT_DOUBLE_EQ(phaseoffset::DegreesPerRadian, 180.0 / M_PI);
  EXPECT_DOUBLE_EQ(phaseoffset::StepsPerDegree, 1000000.0 / (360 * 50 * 2.4));
}

TEST(PhaseValue, EnergyRatioGivesTheQ56Value) {
  struct TCase {
    std::int32_t countAt1, countAt05;
    double powerAt1, powerAt05;
    std::int32_t value;
  } const cases[] = {
      {10000, 10100, 1, 1, -8},  // x = +0.01
      {10000, 9900, 1, 1, 4},    // x = −0.01
      {20000, 10000, 2000, 1000, 0},
      {-20000, -10000, 2000, 1000, 0},  // a reversed count: only the ratio matters
  };
  for (const TCase& c : cases)
    EXPECT_EQ(phaseoffset::ValueFromEnergyRatio(c.countAt1, c.countAt05, c.powerAt1, c.powerAt05), c.value)
        << c.countAt1 << " " << c.countAt05;
}

TEST(PhaseValue, WhatHasNoValueThrowsTheCalibrationError) {
  const TCalibrationErrorCase cases[] = {
      {"Q48 change above 173.2 %", [] { return phaseoffset::ValueFromErrorChange(0, 174); },
       calibration::AsinArgumentText},
      {"Q48 change below −173.2 %", [] { return phaseoffset::ValueFromErrorChange(100, -74); },
       calibration::AsinArgumentText},
      {"Q64 change above 173.2 %", [] { return phaseoffset::ValueFromErrorChangeQ64Q92(-100, 100); },
       calibration::AsinArgumentText},
      {"Q56 zero count at 1", [] { return phaseoffset::ValueFromEnergyRatio(0, 10000, 1000, 500); },
       calibration::DivisionByZeroText},
      {"Q56 zero power at 0.5", [] { return phaseoffset::ValueFromEnergyRatio(10000, 5000, 1000, 0); },
       calibration::DivisionByZeroText},
      {"Q56 ratio beyond √3", [] { return phaseoffset::ValueFromEnergyRatio(10000, 30000, 1, 1); },
       calibration::AsinArgumentText},
  };
  ExpectCalibrationErrors(cases);
}

}  // namespace

}  // namespace setupphaseoffsetmathtest
