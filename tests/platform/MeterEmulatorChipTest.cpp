// The chip model behind an emulated meter's register requests: what each calibration register does to
// the readings, what a save and a reset keep, and that a meter without a model answers as before.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ChipRigKit.h"

namespace meteremulatorchiptest {

namespace {

using namespace zovemu;
using zovtest::TChipRigKit;

TEST(MeterEmulatorChip, RegistersReadBackThe32BitsWritten) {
  TChipRigKit kit(0);
  const struct {
    int code;
    std::uint32_t value;
  } cases[] = {{ade::AWG, 0xFFFFF123u},      {ade::AVRMSOS + 2, 0x12345678u}, {ade::APHCAL + 1, 0xFFFFFFF8u},
               {ade::AWATTOS, 0x00008000u},  {ade::AWATTLSB, 0x3A83126Fu},    {ade::TEMPOS, 0xFFFFFFFEu},
               {ade::RegCLOCK, 0x00000021u}, {ade::LINCYC, 0x00008CA0u},      {ade::WDIV, 0x80000001u}};
  for (const auto& c : cases) {
    ASSERT_TRUE(kit.Write(c.code, c.value)) << c.code;
    EXPECT_EQ(std::uint32_t(kit.Read(c.code)), c.value) << c.code;
  }
}

TEST(MeterEmulatorChip, GainRegistersScaleByOnePlusXOver4096Of12Bits) {
  const struct {
    int gain, reading;
  } registers[] = {{ade::AVRMSGAIN + 1, ade::AVRMS + 1},
                   {ade::AIGAIN, ade::AIRMS},
                   {ade::AWG + 2, ade::AWATTHR + 2},
                   {ade::AVARG, ade::AVARHR}};
  const struct {
    std::uint32_t x;
    double factor;
  } values[] = {{410, 1 + 410 / 4096.0},
                {std::uint32_t(-410), 1 - 410 / 4096.0},
                {0xFFF, 1 - 1 / 4096.0},
                {0x1000, 1.0} /* only 12 bits count */};
  for (const auto& r : registers) {
    for (const auto& v : values) {
      TChipRigKit kit(0);
      // Factor 1 in the reactive mode: the current lags by 90 degrees, so the reactive register counts too;
      // the active one counts at 45 degrees.
      kit.Source(57.7, 5, r.reading == ade::AVARHR ? 1.0 : 0.70710678, 0x3F, 0,
                 r.reading == ade::AVARHR ? 2 : 0);
      const double before = kit.Read(r.reading);
      ASSERT_TRUE(kit.Write(r.gain, v.x));
      EXPECT_NEAR(kit.Read(r.reading) / before, v.factor, 2e-4) << r.gain << " x " << v.x;
    }
  }
}

TEST(MeterEmulatorChip, VoltageOffsetMoves64CountsAUnit) {
  for (const std::uint32_t units : {1u, std::uint32_t(-1), 5u, 0xFFFu}) {
    TChipRigKit kit(0);
    kit.Source(100, 0);
    const std::int32_t before = kit.Read(ade::AVRMS);
    ASSERT_TRUE(kit.Write(ade::AVRMSOS, units));
    EXPECT_EQ(kit.Read(ade::AVRMS) - before, 64 * EmuChipSigned(units, 12)) << units;
  }
}

TEST(MeterEmulatorChip, PhaseCalibrationShiftsTheCurrentBySignAndFamily) {
  // 2.4 us a unit at 50 Hz is 0.0432 degrees; families 0 and 1 take twice that for positive values.
  const struct {
    int family;
    std::int32_t value;
    double shiftDeg;
  } cases[] = {{0, 10, 0.864}, {0, -10, -0.432}, {1, 10, 0.864}, {1, -20, -0.864},
               {2, 10, 0.432}, {2, -10, -0.432}, {7, 20, 0.864}, {7, 0, 0}};
  for (const auto& c : cases) {
    TChipRigKit kit(c.family);
    kit.Source(57.7, 5, 0.5);
    ASSERT_TRUE(kit.Write(ade::LINCYC, 36000));
    ASSERT_TRUE(kit.Write(ade::APHCAL, std::uint32_t(c.value)));
    const double angle = std::atan2(kit.Read(ade::AVARHR), kit.Read(ade::AWATTHR)) * 180 / std::numbers::pi;
    EXPECT_NEAR(angle, 60 - c.shiftDeg, 0.01) << "family " << c.family << " value " << c.value;
  }
}

TEST(MeterEmulatorChip, PowerOffsetAddsCountsBeforeTheDivider) {
  // 107.3741824 units make one count over 600 half cycles, before WDIV (family 2 divides by 2).
  const struct {
    int family;
    std::int32_t offset;
    int counts;
  } cases[] = {{0, 1074, 600}, {0, -537, -300}, {2, 1074, 300}, {7, 1074, 600}};
  for (const auto& c : cases) {
    TChipRigKit kit(c.family);
    kit.Source(57.7, 0);
    ASSERT_TRUE(kit.Write(ade::LINCYC, 36000));
    ASSERT_TRUE(kit.Write(ade::AWATTOS + 1, std::uint32_t(c.offset)));
    EXPECT_EQ(kit.Read(ade::AWATTHR + 1), c.counts) << "family " << c.family;
  }
}

TEST(MeterEmulatorChip, EnergyIsOneLineCycleAccumulationOverTheDivider) {
  TChipRigKit kit(2);  // WDIV 2
  kit.Source(57, 1);
  const double at600 = kit.Read(ade::AWATTHR);
  ASSERT_TRUE(kit.Write(ade::LINCYC, 1200));
  EXPECT_NEAR(kit.Read(ade::AWATTHR) / at600, 2, 1e-3);
  ASSERT_TRUE(kit.Write(ade::WDIV, 4));
  EXPECT_NEAR(kit.Read(ade::AWATTHR) / at600, 1, 1e-3);
}

TEST(MeterEmulatorChip, ResetLosesWritesSinceTheLastSaveButKeepsTheClockCode) {
  TChipRigKit kit(0);
  ASSERT_TRUE(kit.Write(ade::AWG, 100));
  ASSERT_TRUE(kit.Save());
  ASSERT_TRUE(kit.Write(ade::AWG, 200));
  ASSERT_TRUE(kit.Write(ade::AVRMSLSB, 0x3F800000));
  ASSERT_TRUE(kit.Write(ade::PoverClock, 1));
  ASSERT_TRUE(kit.Write(ade::RegCLOCK, 37));
  ASSERT_TRUE(kit.Reset());
  EXPECT_EQ(kit.Read(ade::AWG), 100);
  EXPECT_NE(kit.Read(ade::AVRMSLSB), 0x3F800000) << "the unsaved scale factor is gone";
  EXPECT_EQ(kit.Read(ade::RegCLOCK), 37) << "the clock code is kept as soon as it is written";
  EXPECT_EQ(kit.Read(ade::PoverClock), 0) << "a reset meter works";
  // A second reset without a save changes nothing.
  ASSERT_TRUE(kit.Reset());
  EXPECT_EQ(kit.Read(ade::AWG), 100);
  EXPECT_EQ(kit.Read(ade::RegCLOCK), 37);
}

TEST(MeterEmulatorChip, AMeterWithoutAModelAnswersFromItsPlainRegisters) {
  TChipRigKit kit(0);
  kit.meters.AddMeter(2);
  const TEmuBytes read = EmuBuildRequest(2, 3, 10, ade::AIRMS, 1, {2});
  TEmuSlipReader reader;
  TEmuBytes line;
  for (const TEmuAction& action : kit.meters.Handle(read, 1))
    line.insert(line.end(), action.bytes.begin(), action.bytes.end());
  const auto frames = reader.Feed(line.data(), line.size());
  TEmuBytes answer;
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_TRUE(EmuSlipDecode(frames[0], answer));
  ASSERT_EQ(answer.size(), 15u);
  EXPECT_EQ(answer[9] | answer[10] << 8, ade::AIRMS * 1000);
  EXPECT_FALSE(kit.bank.HasModel(2));
}

TEST(MeterEmulatorChip, ClockOutputInSettingModeAndTheTrimmedResidual) {
  const struct { double ppm; } cases[] = {{30}, {-30}, {1}, {-59.9}};
  for (const auto& c : cases) {
    TEmuChipErrors errors;
    errors.clockPpm = c.ppm;
    TChipRigKit kit(0, errors);
    EXPECT_EQ(kit.bank.ClockOutputHz(1), 0) << "no clock output in working mode";
    ASSERT_TRUE(kit.Write(ade::PoverClock, 1));
    const double hz = kit.bank.ClockOutputHz(1);
    EXPECT_NEAR(hz, 512 * (1 + c.ppm * 1e-6), 1e-9);
    // The nearest step of 1/450 Hz, bit 5 when below 512 Hz.
    const int steps = int(std::lround(std::fabs(hz - 512) * 450));
    ASSERT_TRUE(kit.Write(ade::RegCLOCK, std::uint32_t(steps | (hz < 512 ? 32 : 0))));
    EXPECT_LT(std::fabs(kit.bank.Residuals(1).clockPpm), 2.2) << c.ppm;
    if (steps > 0) {
      EXPECT_GT(std::fabs(kit.bank.Residuals(1).clockPpm - c.ppm), 2.0) << "the code trims";
    }
  }
}

TEST(MeterEmulatorChip, TemperatureIsThreeDegreesAUnitPlusTheOffset) {
  for (const double error : {7.4, -9.9, 0.0}) {
    TEmuChipErrors errors;
    errors.tempCelsius = error;
    TChipRigKit kit(0, errors);
    kit.rig.SetRoomCelsius(21.6);
    EXPECT_NEAR(kit.bank.Residuals(1).tempCelsius, error, 1.5) << "uncalibrated";
    ASSERT_TRUE(kit.Write(ade::TEMPOS, std::uint32_t(std::int32_t(21.6 - 3.0 * kit.Read(ade::TEMP)))));
    EXPECT_LT(std::fabs(kit.bank.Residuals(1).tempCelsius), 1.0) << error;
  }
}

}  // namespace

}  // namespace meteremulatorchiptest
