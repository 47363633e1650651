#include "support/CuBenchEmulatorRigMeters.h"

#include <cstdio>

namespace zovemu {
namespace {

constexpr std::size_t ParameterPower = 4, ParameterFrequency = 13, ParameterVoltageA = 14, ParameterCurrentA = 17;

std::string three(const char* name, const std::array<double, 3>& values) {
  char text[128];
  std::snprintf(text, sizeof text, " %s %.6g %.6g %.6g", name, values[0], values[1], values[2]);
  return text;
}

}  // namespace

TCuRigMeters::TCuRigMeters(TCuRig& rig, int family, unsigned draw) : rig_(rig), bank_(meters_) {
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
  ShowReadings();
  rig.SetChangeObserver([this] { ShowReadings(); });
  line_ = std::make_unique<TEmuPtyLine>(meters_);
}

TCuRigMeters::~TCuRigMeters() {
  rig_.SetChangeObserver({});
  line_.reset();
}

void TCuRigMeters::ShowReadings() {
  const TEmuChipInputs in = rig_.Inputs();
  const TCuRig::TKeys keys = rig_.Keys();
  const bool reactive = (keys.powerMode & 2) != 0;
  for (std::uint8_t address = 1; address <= 3; ++address) {
    const TEmuChipResiduals r = bank_.Residuals(address, in);
    // With every phase switched off the source gives nothing, whatever the meter's offsets make of it.
    const double power = keys.phaseMask == 0 ? 0 : bank_.PulsePower(address, reactive);
    meters_.UpdateMeter(address, [&](TEmuMeterState& s) {
      auto& v = s.reading.current.values;
      for (std::size_t k = 0; k < 3; ++k) {
        v[ParameterVoltageA - 1 + k] = in.volts[k] + r.volts[k];
        v[ParameterCurrentA - 1 + k] = in.amps[k] + r.amps[k];
      }
      v[ParameterPower - 1] = power;
      v[ParameterFrequency - 1] = MainsHz * (1 + r.clockPpm * 1e-6);
    });
  }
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
