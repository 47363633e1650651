#pragma once
// Emulated meters standing on the outputs of the simulated CMC test set: a meter placed here reads
// the voltages, currents and powers the test set puts out, each off by the meter's error, and the
// set frequency; its pulse output, counted on the test set's binary input, is off by the same error.
// So a check of the readings and a pulse test of one run judge the same meter alike.
//
// The readings follow the outputs at every request for the instantaneous values (the handler asks the
// simulator through its control entry; the simulator never calls the emulator, so no lock order
// arises). Meters not placed answer as before.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zovemu {

class TMeterEmulator;

/// What "outputs?" of the simulator says: on or off, and per phase A, B, C the amplitudes, angles
/// (degrees) and frequencies of the voltage and current outputs.
struct TCmcOutputs {
  bool On = false;
  std::array<double, 3> Volts{}, VoltAngle{}, VoltHz{}, Amps{}, AmpAngle{}, AmpHz{};
};
/// False when the text is not such an answer.
bool ParseCmcOutputs(const std::string& text, TCmcOutputs& out);

/// Instantaneous values 1..19 (index parameter - 1) of a meter erring by `errorPercent` at these
/// outputs: active, reactive and apparent power per phase and in total, the frequency of the voltage of
/// phase A, the voltages and currents. Switched-off outputs give zero voltages, currents and powers.
std::array<double, 19> CmcMeterReadings(const TCmcOutputs& outputs, double errorPercent);

class TCmcMeterCoupling {
 public:
  /// Runs one control line of the simulator and gives its answer.
  using TControl = std::function<std::string(const std::string&)>;

  TCmcMeterCoupling(TMeterEmulator& emulator, TControl control);
  ~TCmcMeterCoupling();
  TCmcMeterCoupling(const TCmcMeterCoupling&) = delete;
  TCmcMeterCoupling& operator=(const TCmcMeterCoupling&) = delete;

  /// The meter at `address` on binary input `input` (1..10) with its constant (imp/kWh) and error (%);
  /// a reactive meter's pulses follow the reactive power, a creeping one pulses with voltage alone.
  void Place(std::uint8_t address, int input, double constant, double errorPercent, bool reactive = false,
             bool creeps = false);

 private:
  struct TImpl;
  std::shared_ptr<TImpl> impl_;
};

}  // namespace zovemu
