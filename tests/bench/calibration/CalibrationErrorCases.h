// A table of computations that must refuse, each with the text of the error it raises.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"

struct TCalibrationErrorCase {
  const char* what;
  std::int32_t (*compute)();
  const char* text;
};

inline void ExpectCalibrationErrors(std::span<const TCalibrationErrorCase> cases) {
  for (const TCalibrationErrorCase& c : cases) {
    try {
      c.compute();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const calibration::TCalibrationError& error) {
      EXPECT_EQ(std::string(error.what()), std::string(c.text)) << c.what;
    }
  }
}
