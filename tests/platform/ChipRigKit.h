#pragma once
// One chip-model meter (address 1) on a scripted rig's place 1, asked through the emulator's own request
// handling: the register reads and writes the configurator would send.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "support/CuBenchEmulatorRig.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorChipBank.h"

namespace zovtest {

class TChipRigKit {
 public:
  static constexpr std::uint8_t Address = 1;

  explicit TChipRigKit(int family, const zovemu::TEmuChipErrors& errors = {}, int noise = 0) {
    meters.AddMeter(Address);
    bank.Attach(Address, zovemu::TEmuChipScales::ForFamily(family), errors);
    bank.SetNoise(Address, noise);
    rig.SetPlace(0, bank, Address);
  }

  /// The register as a signed 32-bit value; INT_MIN when the meter refused.
  std::int32_t Read(int code) {
    const zovemu::TEmuBytes answer = Ask(code, 1, {2});
    if (answer.size() != 15 || answer[8] != 0) return INT_MIN;
    return std::int32_t(std::uint32_t(answer[9]) | std::uint32_t(answer[10]) << 8 |
                        std::uint32_t(answer[11]) << 16 | std::uint32_t(answer[12]) << 24);
  }
  bool Write(int code, std::uint32_t value) {
    const zovemu::TEmuBytes answer = Ask(code, 2,
                                         {2, std::uint8_t(value), std::uint8_t(value >> 8),
                                          std::uint8_t(value >> 16), std::uint8_t(value >> 24)});
    return answer.size() > 8 && answer[8] == 0;
  }
  bool Save() { return Write(zovemu::ade::SAVECFG, 1); }
  /// The meter's reset command (parameter 38).
  bool Reset() {
    const zovemu::TEmuBytes answer = Request(zovemu::EmuBuildRequest(Address, 3, 9, 38, 2, {2}));
    return answer.size() > 8 && answer[8] == 0;
  }
  /// The midpoint of the extremes of 30 reads, as the calibration samples a fluctuating register.
  std::int32_t Sample(int code) {
    std::int32_t high = INT_MIN, low = INT_MAX;
    for (int i = 0; i < 30; ++i) {
      const std::int32_t v = Read(code);
      high = std::max(high, v);
      low = std::min(low, v);
    }
    return low + (high - low) / 2;
  }

  /// Keys the scripted source: volts, amperes, factor, load kind (0 L, 1 C), phase mask, power mode.
  void Source(double volts, double amps, double factor = 1, std::uint8_t mask = 0x3F, int loadKind = 0,
              std::uint8_t powerMode = 0) {
    zovemu::TCuRig::TKeys keys;
    keys.volts = volts;
    keys.voltPrc = 100;
    keys.amps = amps;
    keys.currPrc = 100;
    keys.factor = factor;
    keys.loadKind = loadKind;
    keys.phaseMask = mask;
    keys.powerMode = powerMode;
    rig.Script(keys);
  }

  zovemu::TMeterEmulator meters;
  zovemu::TCuRig rig;  // outlives the bank, which it feeds
  zovemu::TEmuChipBank bank{meters};

 private:
  zovemu::TEmuBytes Ask(int code, std::uint8_t operation, const zovemu::TEmuBytes& data) {
    return Request(zovemu::EmuBuildRequest(Address, 3, 10, std::uint8_t(code), operation, data));
  }
  zovemu::TEmuBytes Request(const zovemu::TEmuBytes& frame) {
    zovemu::TEmuBytes line;
    for (const zovemu::TEmuAction& action : meters.Handle(frame, 1))
      line.insert(line.end(), action.bytes.begin(), action.bytes.end());
    zovemu::TEmuSlipReader reader;
    const auto frames = reader.Feed(line.data(), line.size());
    zovemu::TEmuBytes payload;
    if (frames.size() != 1 || !zovemu::EmuSlipDecode(frames[0], payload)) return {};
    return payload;
  }
};

}  // namespace zovtest
