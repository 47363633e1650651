#pragma once
// Chip models behind the meters of one emulator. The bank wraps the emulator's chip-register and reset
// handlers once; a meter without a model keeps answering from its plain register array. For a meter with
// a model:
// - reads of AWATTHR..CVARHR, AIRMS..CVRMS and TEMP give the chip's readings for the inputs its feed
//   gives now (the energy registers: one LINCYC accumulation);
// - every other register reads back the 32 bits last written (the plain array);
// - writing 1 into SAVECFG saves the registers; a meter reset (parameter 38) brings the saved ones back,
//   except RegCLOCK, which the firmware keeps as soon as it is written, and PoverClock, which is 0 again.
//
// Locks: the handlers run under the emulator's lock and call the feed; a feed must not wait on anything
// that calls the emulator (the rig keeps its own copy of the bench's keys for this).

#include <cstdint>
#include <functional>
#include <memory>

#include "support/MeterEmulatorChip.h"

namespace zovemu {

class TMeterEmulator;

/// Where a meter's inputs come from.
using TEmuChipFeed = std::function<TEmuChipInputs()>;

class TEmuChipBank {
 public:
  explicit TEmuChipBank(TMeterEmulator& emulator);
  ~TEmuChipBank();
  TEmuChipBank(const TEmuChipBank&) = delete;
  TEmuChipBank& operator=(const TEmuChipBank&) = delete;

  /// Gives the meter at the address a chip model: its registers take the factory values, which count as
  /// saved. Without a feed the meter sees the family's nominal voltage and current at power factor 1.
  /// False when there is no such meter.
  bool Attach(std::uint8_t address, const TEmuChipScales& scales, const TEmuChipErrors& errors);
  void SetFeed(std::uint8_t address, TEmuChipFeed feed);
  void SetNoise(std::uint8_t address, int counts);
  bool HasModel(std::uint8_t address) const;

  /// The meter's hidden errors (empty errors when it has no model).
  TEmuChipErrors Errors(std::uint8_t address) const;
  /// What the meter's firmware makes of its chip at the inputs, minus the truth.
  TEmuChipResiduals Residuals(std::uint8_t address, const TEmuChipInputs& at) const;
  /// The same at the inputs its feed gives now.
  TEmuChipResiduals Residuals(std::uint8_t address) const;
  /// The power the meter's pulse output stands for at its feed's inputs (reactive: vars).
  double PulsePower(std::uint8_t address, bool reactive) const;
  /// The meter's clock output now (0 in working mode).
  double ClockOutputHz(std::uint8_t address) const;
  /// The inputs the meter's feed gives now.
  TEmuChipInputs Inputs(std::uint8_t address) const;

 private:
  struct TImpl;
  std::shared_ptr<TImpl> impl_;
  TMeterEmulator& emulator_;
};

}  // namespace zovemu
