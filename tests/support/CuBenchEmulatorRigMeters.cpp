#include "support/CuBenchEmulatorRigMeters.h"

#include <cstdio>

namespace zovemu {
namespace {

std::string three(const char* name, const std::array<double, 3>& values) {
  char text[128];
  std::snprintf(text, sizeof text, " %s %.6g %.6g %.6g", name, values[0], values[1], values[2]);
  return text;
}

}  // namespace

TCuRigMeters::TCuRigMeters(TCuRig& rig, int family, unsigned draw) : bank_(meters_) {
  for (std::uint8_t address = 1; address <= 3; ++address) {
    meters_.AddMeter(address);
    meters_.UpdateMeter(address, [family](TEmuMeterState& state) {
      state.setup.params[2] = EmuFamilyIdentity(family);
      state.setup.firmwareGeneration = 2;
    });
    // The energy scales follow the nominal voltage the meter's identity gives: family 0's prepared
    // identity (type 0) is a 220 V meter, whose energy counts are those of the series above 200 V.
    const TEmuChipScales scales = TEmuChipScales::ForFamily(family, family == 0 ? 220 : 0);
    bank_.Attach(address, scales, TEmuChipErrors::Drawn(draw + address, scales));
    rig.SetPlace(address - 1, bank_, address);
  }
  line_ = std::make_unique<TEmuPtyLine>(meters_);
}

TCuRigMeters::~TCuRigMeters() {
  line_.reset();
}

std::string TCuRigMeters::ResidualsText() const {
  std::string text;
  for (std::uint8_t address = 1; address <= 3; ++address) {
    const TEmuChipResiduals r = bank_.Residuals(address);
    char tail[96];
    std::snprintf(tail, sizeof tail, " clock-ppm %.3f temp %.3f", r.clockPpm, r.tempCelsius);
    text += "meter " + std::to_string(address) + three("U", r.volts) + three("I", r.amps) +
            three("pulse%", r.pulsePercent) + three("watt%", r.wattLsbPercent) +
            three("var%", r.varLsbPercent) + tail + "\n";
  }
  return text;
}

}  // namespace zovemu
