#include "support/MeterEmulatorChip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace zovemu {
namespace {

constexpr double OffsetUnitsPerCount = 107.3741824;  // WATTOS/VAROS units per count over 600 half cycles
constexpr double DegreesPerPhaseStep = 360.0 * 50 * 2.4e-6;
constexpr double ClockHz = 512, ClockStepHz = 1.0 / 450;

double gainOf(std::uint32_t reg) {
  return 1 + EmuChipSigned(reg, 12) / 4096.0;
}

double divider(std::uint32_t reg) {
  return reg == 0 ? 1.0 : double(reg);
}

/// The current's shift (degrees of lag removed) that a PHCAL value makes.
double phaseShiftDeg(int family, std::int32_t value) {
  const bool doublePositive = family == 0 || family == 1;
  return value * DegreesPerPhaseStep * (value > 0 && doublePositive ? 2 : 1);
}

/// The chip's temperature register: 3 degrees a unit around its own zero.
double tempReading(double celsius) {
  return std::round(celsius / 3) - 8;
}

double percentOf(double measured, double truth) {
  return truth == 0 ? 0 : (measured / truth - 1) * 100;
}

}  // namespace

std::int32_t EmuChipSigned(std::uint32_t value, int bits) {
  const std::uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  std::uint32_t low = value & mask;
  if (bits < 32 && (low & (1u << (bits - 1)))) low |= ~mask;
  return std::int32_t(low);
}

float EmuChipFloat(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t EmuChipBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEmuChipModel::TEmuChipModel(const TEmuChipScales& scales, const TEmuChipErrors& errors, unsigned noiseSeed)
    : scales_(scales), errors_(errors), noiseSource_(noiseSeed) {}

void TEmuChipModel::Factory(TEmuAdeRegisters& regs) const {
  for (int code = ade::AVRMSGAIN; code <= ade::APHCAL + 2; ++code) regs[std::size_t(code)] = 0;
  const bool q48Modes = scales_.family == 0 || scales_.family == 1;
  regs[ade::COMPMODE] = 0x1C;
  regs[ade::LCYCMODE] = q48Modes ? 0x78 : 0xF8;
  regs[ade::LINCYC] = 600;
  regs[ade::WDIV] = regs[ade::VARDIV] = scales_.wdiv;
  regs[ade::APCFNUM] = regs[ade::VARCFNUM] = 0;
  regs[ade::APCFDEN] = regs[ade::VARCFDEN] = scales_.apcfden;
  // The factory scale factors are those of a chip without errors.
  const float energyLsb = float(divider(scales_.wdiv) / (1800 * scales_.energyCounts));
  for (int k = 0; k < 3; ++k) {
    regs[std::size_t(ade::AWATTLSB + k)] = regs[std::size_t(ade::AVARLSB + k)] = EmuChipBits(energyLsb);
    regs[std::size_t(ade::AIRMSLSB + k)] = EmuChipBits(float(1 / scales_.ampCounts));
    regs[std::size_t(ade::AVRMSLSB + k)] = EmuChipBits(float(1 / scales_.voltCounts));
  }
  regs[ade::TEMPOS] = 24;
  regs[ade::PoverClock] = 0;
  regs[ade::RegCLOCK] = 0;
  regs[ade::SAVECFG] = 0;
}

double TEmuChipModel::VoltsCounts(int k, const TEmuAdeRegisters& regs, const TEmuChipInputs& in) const {
  const std::size_t p = std::size_t(k);
  const double raw = in.volts[p] * scales_.voltCounts * (1 + errors_.voltGain[p]) *
                     gainOf(regs[std::size_t(ade::AVRMSGAIN + k)]);
  return std::max(
      0.0, raw + errors_.voltOffset[p] + 64.0 * EmuChipSigned(regs[std::size_t(ade::AVRMSOS + k)], 12));
}

double TEmuChipModel::AmpsCounts(int k, const TEmuAdeRegisters& regs, const TEmuChipInputs& in) const {
  const std::size_t p = std::size_t(k);
  const double raw =
      in.amps[p] * scales_.ampCounts * (1 + errors_.ampGain[p]) * gainOf(regs[std::size_t(ade::AIGAIN + k)]) +
      errors_.ampOffset[p];
  const double square =
      raw * std::fabs(raw) + 16384.0 * EmuChipSigned(regs[std::size_t(ade::AIRMSOS + k)], 12);
  return square > 0 ? std::sqrt(square) : 0;
}

double TEmuChipModel::PhasePower(int k, const TEmuAdeRegisters& regs, const TEmuChipInputs& in,
                                 bool reactive) const {
  const std::size_t p = std::size_t(k);
  const double lag = (in.lagDeg[p] + errors_.phaseDeg[p] -
                      phaseShiftDeg(scales_.family, EmuChipSigned(regs[std::size_t(ade::APHCAL + k)], 32))) *
                     std::numbers::pi / 180;
  const double apparent = in.volts[p] * in.amps[p];
  const int gainCode = (reactive ? ade::AVARG : ade::AWG) + k;
  const int offsetCode = (reactive ? ade::AVAROS : ade::AWATTOS) + k;
  const double gain =
      (1 + (reactive ? errors_.varGain[p] : errors_.wattGain[p])) * gainOf(regs[std::size_t(gainCode)]);
  const double hiddenOffset = reactive ? 0 : errors_.wattOffset[p];
  const double registerOffset =
      EmuChipSigned(regs[std::size_t(offsetCode)], 12) / OffsetUnitsPerCount / scales_.energyCounts;
  return apparent * (reactive ? std::sin(lag) : std::cos(lag)) * gain + hiddenOffset + registerOffset;
}

double TEmuChipModel::EnergyCounts(int k, const TEmuAdeRegisters& regs, const TEmuChipInputs& in,
                                   bool reactive) const {
  const double halfCycles = double(regs[ade::LINCYC] & 0xFFFF);
  return PhasePower(k, regs, in, reactive) * scales_.energyCounts * halfCycles / 600 /
         divider(regs[reactive ? ade::VARDIV : ade::WDIV]);
}

bool TEmuChipModel::Reading(int code, const TEmuAdeRegisters& regs, const TEmuChipInputs& in,
                            std::uint32_t& value) {
  std::uniform_int_distribution<int> noise(-noise_, noise_);
  double reading = 0;
  if (code >= ade::AWATTHR && code < ade::AWATTHR + 6) {
    const bool reactive = code >= ade::AVARHR;
    reading = EnergyCounts(code - (reactive ? ade::AVARHR : ade::AWATTHR), regs, in, reactive);
  } else if (code >= ade::AIRMS && code < ade::AIRMS + 3) {
    reading = AmpsCounts(code - ade::AIRMS, regs, in) + noise(noiseSource_);
  } else if (code >= ade::AVRMS && code < ade::AVRMS + 3) {
    reading = VoltsCounts(code - ade::AVRMS, regs, in) + noise(noiseSource_);
  } else if (code == ade::TEMP) {
    reading = tempReading(in.roomCelsius + errors_.tempCelsius);
  } else {
    return false;
  }
  value = std::uint32_t(std::int32_t(std::lround(std::clamp(reading, -2147483648.0, 2147483647.0))));
  return true;
}

double TEmuChipModel::PulsePower(const TEmuAdeRegisters& regs, const TEmuChipInputs& in,
                                 bool reactive) const {
  double sum = 0;
  for (int k = 0; k < 3; ++k)
    if (regs[ade::COMPMODE] & (4u << k)) sum += PhasePower(k, regs, in, reactive);
  return sum;
}

double TEmuChipModel::ClockOutputHz(const TEmuAdeRegisters& regs) const {
  return regs[ade::PoverClock] == 1 ? ClockHz * (1 + errors_.clockPpm * 1e-6) : 0;
}

TEmuChipResiduals TEmuChipModel::Residuals(const TEmuAdeRegisters& regs, const TEmuChipInputs& in) const {
  TEmuChipResiduals out;
  for (int k = 0; k < 3; ++k) {
    const std::size_t p = std::size_t(k);
    out.volts[p] =
        VoltsCounts(k, regs, in) * EmuChipFloat(regs[std::size_t(ade::AVRMSLSB + k)]) - in.volts[p];
    out.amps[p] = AmpsCounts(k, regs, in) * EmuChipFloat(regs[std::size_t(ade::AIRMSLSB + k)]) - in.amps[p];
    const double lag = in.lagDeg[p] * std::numbers::pi / 180;
    const double watts = in.volts[p] * in.amps[p] * std::cos(lag),
                 vars = in.volts[p] * in.amps[p] * std::sin(lag);
    out.pulsePercent[p] = percentOf(PhasePower(k, regs, in, false), watts);
    // The firmware's power from one accumulation of 600 half cycles and its scale factor.
    TEmuAdeRegisters at600 = regs;
    at600[ade::LINCYC] = 600;
    out.wattLsbPercent[p] = percentOf(
        EnergyCounts(k, at600, in, false) * EmuChipFloat(regs[std::size_t(ade::AWATTLSB + k)]) * 1800, watts);
    out.varLsbPercent[p] = percentOf(
        EnergyCounts(k, at600, in, true) * EmuChipFloat(regs[std::size_t(ade::AVARLSB + k)]) * 1800, vars);
  }
  const std::uint32_t code = regs[ade::RegCLOCK] & 63;
  const double trim = (code & 31) * ClockStepHz * ((code & 32) ? 1 : -1);
  out.clockPpm = ((ClockHz * (1 + errors_.clockPpm * 1e-6) + trim) / ClockHz - 1) * 1e6;
  out.tempCelsius = 3 * tempReading(in.roomCelsius + errors_.tempCelsius) +
                    EmuChipSigned(regs[ade::TEMPOS], 32) - in.roomCelsius;
  return out;
}

}  // namespace zovemu
