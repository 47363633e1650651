// The rig between the ЦУ6804М emulator and chip-model meters: the true values it feeds each phase, and what
// the bench shows with it attached (the true power, each place's pulse-output error).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/ChipRigKit.h"
#include "platform/EmuLineClient.h"
#include "support/CuBenchEmulator.h"

namespace cubenchemulatorrigtest {

namespace {

using namespace zovemu;
using zovtest::TChipRigKit;

TEST(CuBenchRig, CurrentSwitchAndPhaseMaskFeedThePhases) {
  const struct {
    bool single;
    std::uint8_t mask;
    std::array<double, 3> volts, amps;
  } cases[] = {
      {true, 0x0F, {230, 230, 230}, {5, 5, 5}},  // UA UB UC IA: IA through every circuit
      {false, 0x0F, {230, 230, 230}, {5, 0, 0}}, {false, 0x17, {230, 230, 230}, {0, 5, 0}},
      {true, 0x17, {230, 230, 230}, {0, 0, 0}},  // single-phase without IA: no current anywhere
      {false, 0x3F, {230, 230, 230}, {5, 5, 5}}, {false, 0x2C, {0, 0, 230}, {5, 0, 5}},
  };
  for (const auto& c : cases) {
    TChipRigKit kit(0);
    kit.rig.SetSinglePhaseCurrent(c.single);
    kit.Source(230, 5, 1, c.mask);
    const TEmuChipInputs in = kit.rig.Inputs();
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(in.volts[k], c.volts[k]) << int(c.mask) << " phase " << k;
      EXPECT_EQ(in.amps[k], c.amps[k]) << int(c.mask) << " phase " << k;
    }
  }
}

TEST(CuBenchRig, TrueValuesDepartFromTheKeyedOnesAndTheFactorSetsTheAngle) {
  TChipRigKit kit(0);
  kit.rig.SetSinglePhaseCurrent(false);
  kit.rig.SetDeviation(1, 0.002, -0.001);
  kit.Source(100, 5, 0.5, 0x3F, 1);  // 0.5 C: the current leads
  TEmuChipInputs in = kit.rig.Inputs();
  EXPECT_DOUBLE_EQ(in.volts[1], 100.2);
  EXPECT_DOUBLE_EQ(in.amps[1], 4.995);
  EXPECT_NEAR(in.lagDeg[0], -60, 1e-9);
  EXPECT_NEAR(kit.rig.TruePower(), 100 * 5 * 0.5 * 2 + 100.2 * 4.995 * 0.5, 1e-9);
  kit.Source(100, 5, 1, 0x3F, 0, 2);  // reactive mode, factor 1: 90 degrees
  in = kit.rig.Inputs();
  EXPECT_NEAR(in.lagDeg[2], 90, 1e-9);
  EXPECT_NEAR(kit.rig.TruePower(), 100 * 5 * 2 + 100.2 * 4.995, 1e-9);
}

std::string keysOf(const std::string& typed) {
  std::string keys;
  for (char c : typed) keys += c == '.' ? char(58) : c;
  return keys + char(61);  // ВВ
}

std::string shown(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

TEST(CuBenchRig, TheBenchShowsTheTruePowerAndEachPlacesPulseError) {
  TCu6804Emulator bench;
  TEmuChipErrors errors;
  errors.wattGain = {0.01234, -0.02, 0.003};
  TMeterEmulator meters;
  meters.AddMeter(7);
  TEmuChipBank bank(meters);
  TCuRig rig(bench);  // detaches from the bench before the bank goes
  bank.Attach(7, TEmuChipScales::ForFamily(0), errors);
  rig.SetPlace(0, bank, 7);
  rig.SetSinglePhaseCurrent(false);
  rig.SetDeviation(0, 0.002, 0);

  zovtest::TEmuLineClient line(bench.Path());
  const std::string blank = "\xA0";
  // U 57.7 at 100 %, I 5 at 100 %, factor 1, the time choice: the power screen.
  ASSERT_TRUE(line.Send(char(64) + keysOf("57.7") + keysOf("100") + char(67) + keysOf("5") + keysOf("100") +
                        char(67) + keysOf("1") + char(61)));
  const double power = 57.7 * 1.002 * 5 + 2 * 57.7 * 5;
  const std::string powerText = TCu6804Emulator::DisplayCodes(blank + shown(power) + blank);
  EXPECT_NE(line.ReadUntil([&](const std::string& got) { return got.find(powerText) != std::string::npos; })
                .find(powerText),
            std::string::npos)
      << "the power screen shows the true power " << shown(power);

  // The constant, the time, then places 1 and 2.
  ASSERT_TRUE(line.Send(std::string(1, char(61)) + keysOf("1") + keysOf("10") + "1"));
  const double expected = (bank.PulsePower(7, false) / power - 1) * 100;
  EXPECT_NEAR(expected,
              (57.7 * 1.002 * 1.01234 + 57.7 * 0.98 + 57.7 * 1.003) / (57.7 * 1.002 + 2 * 57.7) * 100 - 100,
              1e-9);
  const std::string place1 = TCu6804Emulator::DisplayCodes("C1" + blank + shown(expected));
  EXPECT_NE(line.ReadUntil([&](const std::string& got) { return got.find(place1) != std::string::npos; })
                .find(place1),
            std::string::npos)
      << "place 1 shows " << shown(expected);
  ASSERT_TRUE(line.Send("2"));
  const std::string place2 = TCu6804Emulator::DisplayCodes("C2" + blank + "0");
  EXPECT_NE(line.ReadUntil([&](const std::string& got) { return got.find(place2) != std::string::npos; })
                .find(place2),
            std::string::npos)
      << "a place without a meter shows 0";
}

}  // namespace

}  // namespace cubenchemulatorrigtest
