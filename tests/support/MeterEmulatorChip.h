#pragma once
// A three-phase energy-metering chip with its meter firmware's service registers, as the calibration
// sees it: hidden errors of gain, offset, phase, clock and temperature that the calibration registers
// correct the way chip and firmware apply them. Pure arithmetic over the meter's register array (the
// emulator's `ade`): TEmuChipBank (MeterEmulatorChipBank.h) puts it behind a meter's chip requests.
//
// Scales follow what the calibration formulas of each series take for granted: RMS counts per volt and
// ampere, active/reactive counts per watt over LINCYC = 600 half cycles before the divider WDIV/VARDIV,
// pulse output equal to the chip's power (the pulse constant is right). Gains act as 1 + x/4096 (12-bit
// signed), VRMSOS adds 64 counts a unit, IRMSOS adds 16384 to the square, WATTOS/VAROS add 1/107.3741824
// count per 600 half cycles (before the divider), PHCAL shifts the current by 2.4 us a unit (families 0
// and 1: 4.8 us for positive values), RegCLOCK trims the 512 Hz clock by 1/450 Hz a step (bit 5: up),
// temperature is 3 * TEMP + TEMPOS.

#include <array>
#include <cstdint>
#include <random>

namespace zovemu {

using TEmuAdeRegisters = std::array<std::uint32_t, 152>;

/// Register codes the model gives meaning to.
namespace ade {
inline constexpr int AWATTHR = 1, AVARHR = 4, AIRMS = 10, AVRMS = 13, TEMP = 17, COMPMODE = 22, LCYCMODE = 23,
                     LINCYC = 28, AVRMSGAIN = 36, AIGAIN = 39, AWG = 42, AVARG = 45, AVRMSOS = 51,
                     AIRMSOS = 54, AWATTOS = 57, AVAROS = 60, APHCAL = 63, WDIV = 66, VARDIV = 67,
                     APCFNUM = 69, APCFDEN = 70, VARCFNUM = 71, VARCFDEN = 72, AWATTLSB = 129, AVARLSB = 132,
                     AIRMSLSB = 135, AVRMSLSB = 138, TEMPOS = 141, PoverClock = 144, RegCLOCK = 145,
                     SAVECFG = 151;
}

/// What the source puts on one meter's terminals, per phase A, B, C: true RMS volts and amperes and the
/// angle by which the current lags its voltage (degrees; negative: leads); the room's temperature.
struct TEmuChipInputs {
  std::array<double, 3> volts{}, amps{}, lagDeg{};
  double roomCelsius = 23;
};

struct TEmuChipScales;

/// The hidden errors of one meter, per phase A, B, C.
struct TEmuChipErrors {
  std::array<double, 3> voltGain{}, ampGain{};      ///< relative (0.01 = +1 %)
  std::array<double, 3> voltOffset{}, ampOffset{};  ///< RMS counts
  std::array<double, 3> wattGain{}, varGain{};      ///< relative
  std::array<double, 3> phaseDeg{};                 ///< extra lag of the current the chip sees
  std::array<double, 3> wattOffset{};               ///< watts the chip counts at no load
  double clockPpm = 0;                              ///< the crystal's departure from 512 Hz
  double tempCelsius = 0;                           ///< the sensor's departure

  /// Errors drawn within the bounds the calibration must remove: gains +-3 %, phase +-0.3 degrees,
  /// RMS offsets +-0.3 % of the nominal counts, power offsets up to 0.02 % of the nominal phase power,
  /// clock +-60 ppm, temperature +-10 degrees. The same draw number gives the same errors, so a failing
  /// run can be repeated.
  static TEmuChipErrors Drawn(unsigned draw, const TEmuChipScales& scales);
};

/// A family's scales and factory registers.
struct TEmuChipScales {
  int family = 0;
  double nominalVolts = 57.7, nominalAmps = 5;
  int pulseConstant = 5000;
  std::uint32_t apcfden = 3600, wdiv = 1;
  double voltCounts = 4000;  ///< VRMS counts per volt
  double ampCounts = 20000;  ///< IRMS counts per ampere
  double energyCounts = 0;   ///< counts per watt (var) over 600 half cycles, before the divider
  double roomCelsius = 23;
  /// The scales of family 0, 1, 2 or 7 (nominal values as those families' prepared identities give
  /// them; family 0 at 57.7 V unless nominalVolts says otherwise).
  static TEmuChipScales ForFamily(int family, double nominalVolts = 0);
};

/// What the firmware makes of the chip now, minus the truth, at given inputs.
struct TEmuChipResiduals {
  std::array<double, 3> volts{}, amps{};   ///< RMS through the LSB factors minus the true value
  std::array<double, 3> pulsePercent{};    ///< pulse output per phase against its true power
  std::array<double, 3> wattLsbPercent{};  ///< active energy through AWATTLSB.. against the truth
  std::array<double, 3> varLsbPercent{};   ///< reactive energy through AVARLSB.. against the truth
  double clockPpm = 0;                     ///< the trimmed clock against 512 Hz
  double tempCelsius = 0;                  ///< the meter's temperature minus the room's
};

class TEmuChipModel {
 public:
  TEmuChipModel(const TEmuChipScales& scales, const TEmuChipErrors& errors, unsigned noiseSeed = 1);

  const TEmuChipScales& Scales() const { return scales_; }
  const TEmuChipErrors& Errors() const { return errors_; }
  /// RMS readings carry uniform noise of up to this many counts (default 2; 0 for exact readings).
  void SetNoise(int counts) { noise_ = counts; }

  /// Puts the factory values of the registers the model uses into the array (others are left).
  void Factory(TEmuAdeRegisters& regs) const;
  /// The value a read of a measurement register gives (codes 1-6, 10-15, 17); false: not one.
  bool Reading(int code, const TEmuAdeRegisters& regs, const TEmuChipInputs& in, std::uint32_t& value);

  /// The chip's active (reactive) power of a phase in watts (vars), after gains, phase and offsets.
  double PhasePower(int phase, const TEmuAdeRegisters& regs, const TEmuChipInputs& in, bool reactive) const;
  /// The power the pulse output stands for: the phases COMPMODE bits 2-4 sum.
  double PulsePower(const TEmuAdeRegisters& regs, const TEmuChipInputs& in, bool reactive) const;
  /// The clock output in clock-setting mode (PoverClock 1), untrimmed; 0 in working mode.
  double ClockOutputHz(const TEmuAdeRegisters& regs) const;
  TEmuChipResiduals Residuals(const TEmuAdeRegisters& regs, const TEmuChipInputs& in) const;

  /// Exact (noise-free, unrounded) readings, for residuals and tests.
  double VoltsCounts(int phase, const TEmuAdeRegisters& regs, const TEmuChipInputs& in) const;
  double AmpsCounts(int phase, const TEmuAdeRegisters& regs, const TEmuChipInputs& in) const;
  double EnergyCounts(int phase, const TEmuAdeRegisters& regs, const TEmuChipInputs& in, bool reactive) const;

 private:
  TEmuChipScales scales_;
  TEmuChipErrors errors_;
  std::mt19937 noiseSource_;
  int noise_ = 2;
};

/// The signed value of the low `bits` bits of a register.
std::int32_t EmuChipSigned(std::uint32_t value, int bits);
/// A single-precision number from its bit pattern and back.
float EmuChipFloat(std::uint32_t bits);
std::uint32_t EmuChipBits(float value);

}  // namespace zovemu
