// Closed loop over the chip model: coefficients computed from its readings with the calibration's own
// formulas and constants (register counts, bench powers and pulse errors only, never the hidden errors)
// bring every residual within what a finished calibration must reach, for each family, and a reset after
// the saves keeps them. This pins the model's scales to the ones those formulas assume.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ChipRigKit.h"

namespace meteremulatorchiplooptest {

namespace {

using namespace zovemu;
using zovtest::TChipRigKit;

constexpr double KPlus = 1326.2911924324615, KMinus = KPlus / 2;
constexpr std::uint8_t PhaseMasks[3] = {0x0F, 0x17, 0x27};
constexpr std::uint32_t PulsePhases[3] = {0x04, 0x0C, 0x1C};  // COMPMODE: the pulse output from A, A+B, A+B+C

std::uint32_t bitsOf(double value) {
  return EmuChipBits(float(value));
}
std::uint32_t rounded(double value) {
  return std::uint32_t(std::int32_t(std::nearbyint(value)));
}
double shownError(double percent) {
  return std::round(percent * 1000) / 1000;
}  // the bench's display

class TLoop {
 public:
  TLoop(TChipRigKit& kit, int family) : kit_(kit), family_(family), scales_(TEmuChipScales::ForFamily(family)) {}

  void CurrentAndVoltage() {
    kit_.rig.SetSinglePhaseCurrent(true);
    if (family_ == 1) {
      kit_.Source(220, 10, 1, 0x0F);
      const TEmuChipInputs in = kit_.rig.Inputs();
      for (int k = 0; k < 3; ++k) {
        Write(ade::AIRMSLSB + k, bitsOf(in.amps[k] / kit_.Sample(ade::AIRMS + k)));
        Write(ade::AVRMSLSB + k, bitsOf(in.volts[k] / kit_.Sample(ade::AVRMS + k)));
      }
      return Save();
    }
    const bool high = scales_.nominalVolts > 200;
    kit_.Source(high ? 100 : 57, 0, 1, 0x07);
    const TEmuChipInputs in0 = kit_.rig.Inputs();
    double v0[3];
    for (int k = 0; k < 3; ++k) v0[k] = kit_.Sample(ade::AVRMS + k);
    kit_.Source(high ? 250 : 120, 5, 1, 0x0F);
    const TEmuChipInputs in1 = kit_.rig.Inputs();
    for (int k = 0; k < 3; ++k) {
      const double i1 = kit_.Sample(ade::AIRMS + k), v1 = kit_.Sample(ade::AVRMS + k);
      const double slope = (in1.volts[k] - in0.volts[k]) / (v1 - v0[k]);
      Write(ade::AVRMSOS + k, rounded((in0.volts[k] / slope - v0[k]) * 0.015625));
      Write(ade::AIRMSLSB + k, bitsOf(in1.amps[k] / i1));
    }
    for (int k = 0; k < 3; ++k) Write(ade::AVRMSLSB + k, bitsOf(in1.volts[k] / kit_.Sample(ade::AVRMS + k)));
    Save();
  }

  void EnergyGain() {
    kit_.rig.SetSinglePhaseCurrent(false);  // the operator's answer to the "Ток" box
    for (const bool reactive : {false, true}) {
      Write(ade::LINCYC, 600);
      const double k = GainFactor(reactive);
      for (int p = 0; p < 3; ++p) {
        NominalPoint(1, PhaseMasks[p], reactive);
        const double power = kit_.rig.TruePower();
        const double e = kit_.Read((reactive ? ade::AVARHR : ade::AWATTHR) + p);
        Write((reactive ? ade::AVARG : ade::AWG) + p, rounded((k * power / e - 1) * 4096));
      }
    }
    Save();
  }

  void PhaseOffset() {
    double e1[3], e05[3];
    for (const double factor : {1.0, 0.5}) {
      for (int p = 0; p < 3; ++p) {
        if (family_ <= 1) Write(ade::COMPMODE, PulsePhases[p]);
        NominalPoint(factor, PhaseMasks[p], false);
        (factor == 1 ? e1 : e05)[p] = shownError(kit_.rig.PlaceError(0));
      }
    }
    for (int p = 0; p < 3; ++p) {
      const double d = e05[p] - e1[p];
      const double a = std::asin(d / (std::sqrt(3.0) * 100.0));
      const double v = family_ <= 1 ? a * -1.0 * (d >= 0 ? KPlus : KMinus)
                                    : a * -1.0 * 57.29577951308232 * 23.14814814814815;
      Write(ade::APHCAL + p, rounded(v));
    }
    Write(ade::COMPMODE, 0x1C);
    Save();
  }

  void NullPoint() {
    if (family_ == 1) return;  // not needed for this series
    const bool q64 = family_ == 2;
    const double k = q64 ? 4.0 * 536870912 / 10000000 : 4.0 * 536870912 / (2 * 10000000);
    const double w = kit_.Read(ade::WDIV);
    for (int p = 0; p < 3; ++p) {
      Write(ade::LINCYC, 600);
      NominalPoint(1, PhaseMasks[p], false);
      const double p1 = kit_.rig.TruePower(), e1 = kit_.Read(ade::AWATTHR + p);
      kit_.Source(scales_.nominalVolts, (q64 ? 0.1 : 0.4) * 0.1, 1, PhaseMasks[p]);  // 10 % of the current
      Write(ade::LINCYC, 36000);
      const double p2 = kit_.rig.TruePower(), e2 = kit_.Read(ade::AWATTHR + p);
      const double x =
          q64 ? (e2 * p1 - e1 * p2 * 60) / (p2 - p1) : (e2 * p1 * (1.0L / 60) - e1 * p2) / (p2 - p1);
      Write(ade::AWATTOS + p, rounded(q64 ? x * k * w * 300.0f / 36000 : x * k));
    }
    Write(ade::LINCYC, 600);
    Save();
  }

  void PowerCoefficients() {
    for (const bool reactive : {false, true}) {
      for (int p = 0; p < 3; ++p) {
        NominalPoint(1, PhaseMasks[p], reactive);
        const double n = kit_.Read((reactive ? ade::AVARHR : ade::AWATTHR) + p);
        Write((reactive ? ade::AVARLSB : ade::AWATTLSB) + p,
              bitsOf(kit_.rig.TruePower() * 2.0 / (n * 3600.0)));
      }
    }
    Save();
  }

  void ClockAndTemperature() {
    if (family_ != 0) return;  // the other series take neither
    Write(ade::PoverClock, 1);
    const double hz = kit_.bank.ClockOutputHz(TChipRigKit::Address);
    const int steps = std::min(31, int(std::lround(std::fabs(hz - 512) * 450)));
    Write(ade::RegCLOCK, std::uint32_t(steps | (hz < 512 ? 32 : 0)));
    Write(ade::PoverClock, 0);
    Write(ade::TEMPOS,
          std::uint32_t(std::int32_t(kit_.rig.Inputs().roomCelsius - 3.0 * kit_.Read(ade::TEMP))));
    Save();
  }

  /// The meter's nominal point of the energy steps (series Q56: 220 V, 10 A).
  void NominalPoint(double factor, std::uint8_t mask, bool reactive, int loadKind = 0) {
    const bool q56 = family_ == 1;
    kit_.Source(q56 ? 220 : scales_.nominalVolts, q56 ? 10 : scales_.nominalAmps, factor, mask, loadKind,
                reactive ? 2 : 0);
  }

 private:
  /// Counts per watt over 600 half cycles, as each series' energy step computes them from the meter.
  double GainFactor(bool reactive) {
    if (family_ == 1) return 1.8;
    if (family_ == 0)
      return 4.0 * kit_.Read(ade::APCFDEN) * 10000 / ((scales_.nominalVolts > 200 ? 2 : 1) * 1000.0 * 3600);
    const double d = kit_.Read(reactive ? ade::VARCFDEN : ade::APCFDEN);
    const double w = kit_.Read(reactive ? ade::VARDIV : ade::WDIV);
    return scales_.pulseConstant * 4 * (1 / 1080000000.0L) * d * 600 / w;
  }
  void Write(int code, std::uint32_t value) { ASSERT_TRUE(kit_.Write(code, value)) << code; }
  void Save() { ASSERT_TRUE(kit_.Save()); }

  TChipRigKit& kit_;
  int family_;
  TEmuChipScales scales_;
};

double largest(const std::array<double, 3>& values) {
  return std::max({std::fabs(values[0]), std::fabs(values[1]), std::fabs(values[2])});
}

TEST(MeterEmulatorChipLoop, TheCalibrationFormulasRemoveTheHiddenErrors) {
  for (const int family : {0, 1, 2, 7}) {
    SCOPED_TRACE("family " + std::to_string(family));
    const TEmuChipScales scales = TEmuChipScales::ForFamily(family);
    TChipRigKit kit(family, TEmuChipErrors::Drawn(40u + unsigned(family), scales), 2);
    kit.rig.SetDeviation(0, 0.003, -0.002);
    kit.rig.SetDeviation(2, -0.001, 0.001);
    kit.rig.SetRoomCelsius(21.7);
    TLoop loop(kit, family);
    loop.NominalPoint(1, 0x3F, false);
    kit.rig.SetSinglePhaseCurrent(false);
    EXPECT_GT(largest(kit.bank.Residuals(1).pulsePercent), 0.3) << "the hidden errors show before";

    loop.CurrentAndVoltage();
    loop.EnergyGain();
    loop.PhaseOffset();
    loop.NullPoint();
    loop.PowerCoefficients();
    loop.ClockAndTemperature();
    ASSERT_TRUE(kit.Reset()) << "everything above was saved";

    // RMS at the calibration point of the current and voltage step.
    kit.rig.SetSinglePhaseCurrent(true);
    kit.Source(family == 1 ? 220 : 120, family == 1 ? 10 : 5, 1, 0x0F);
    TEmuChipInputs in = kit.rig.Inputs();
    TEmuChipResiduals r = kit.bank.Residuals(1, in);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_LT(std::fabs(r.volts[k] / in.volts[k]), 0.001) << "phase " << k;
      EXPECT_LT(std::fabs(r.amps[k] / in.amps[k]), 0.001) << "phase " << k;
    }
    // Pulse and energy at the nominal point, power factor 1 and 0.5 L, reactive at 90 degrees.
    kit.rig.SetSinglePhaseCurrent(false);
    loop.NominalPoint(1, 0x3F, false);
    r = kit.bank.Residuals(1, kit.rig.Inputs());
    EXPECT_LT(largest(r.pulsePercent), 0.1);
    EXPECT_LT(largest(r.wattLsbPercent), 0.1);
    EXPECT_LT(std::fabs(kit.rig.PlaceError(0)), 0.1) << "the bench's place shows it too";
    loop.NominalPoint(0.5, 0x3F, false);
    EXPECT_LT(largest(kit.bank.Residuals(1, kit.rig.Inputs()).pulsePercent), 0.25);
    loop.NominalPoint(1, 0x3F, true);
    EXPECT_LT(largest(kit.bank.Residuals(1, kit.rig.Inputs()).varLsbPercent), 0.1);
    if (family == 0) {
      EXPECT_LT(std::fabs(r.clockPpm), 2.5);
      EXPECT_LT(std::fabs(r.tempCelsius), 1.0);
    }
  }
}

}  // namespace

}  // namespace meteremulatorchiplooptest
