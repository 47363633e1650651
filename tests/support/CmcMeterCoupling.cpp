#include "support/CmcMeterCoupling.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <sstream>

#include "support/MeterEmulator.h"

namespace zovemu {

namespace {

constexpr std::uint8_t ClassData = 1;
/// The single values 1..26 and all of them at once (27).
constexpr int LastValueObject = 27;

/// "<amplitude>/<angle>/<frequency>"
bool ParseTriple(const std::string& text, double& amplitude, double& angle, double& hz) {
  std::istringstream in(text);
  char slash1 = 0, slash2 = 0;
  in >> amplitude >> slash1 >> angle >> slash2 >> hz;
  return !in.fail() && slash1 == '/' && slash2 == '/';
}

}  // namespace

bool ParseCmcOutputs(const std::string& text, TCmcOutputs& out) {
  std::istringstream in(text);
  std::string word;
  if (!(in >> word) || (word != "on" && word != "off")) return false;
  out = TCmcOutputs{};
  out.On = word == "on";
  int seen = 0;
  while (in >> word) {
    const std::size_t equals = word.find('=');
    if (equals != 2 || (word[0] != 'v' && word[0] != 'i') || word[1] < '1' || word[1] > '3') continue;
    const std::size_t phase = std::size_t(word[1] - '1');
    const bool voltage = word[0] == 'v';
    if (!ParseTriple(word.substr(3), (voltage ? out.Volts : out.Amps)[phase], (voltage ? out.VoltAngle : out.AmpAngle)[phase],
                     (voltage ? out.VoltHz : out.AmpHz)[phase]))
      return false;
    ++seen;
  }
  return seen == 6;
}

std::array<double, 19> CmcMeterReadings(const TCmcOutputs& outputs, double errorPercent) {
  std::array<double, 19> v{};
  const double gain = 1 + errorPercent / 100;
  for (std::size_t phase = 0; phase < 3; ++phase) {
    const double volts = outputs.On ? outputs.Volts[phase] : 0;
    const double amps = outputs.On ? outputs.Amps[phase] : 0;
    const double shift = (outputs.VoltAngle[phase] - outputs.AmpAngle[phase]) * std::numbers::pi / 180;
    v[phase] = volts * amps * std::cos(shift) * gain;
    v[4 + phase] = volts * amps * std::sin(shift) * gain;
    v[8 + phase] = volts * amps * gain;
    v[13 + phase] = volts * gain;
    v[16 + phase] = amps * gain;
  }
  for (std::size_t total : {3u, 7u, 11u}) v[total] = v[total - 3] + v[total - 2] + v[total - 1];
  v[12] = outputs.VoltHz[0];
  return v;
}

struct TCmcMeterCoupling::TImpl {
  std::mutex mutex;
  TControl control;
  std::map<std::uint8_t, double> errors;  // placed meters by address
};

TCmcMeterCoupling::TCmcMeterCoupling(TMeterEmulator& emulator, TControl control) : impl_(std::make_shared<TImpl>()) {
  impl_->control = std::move(control);
  const std::shared_ptr<TImpl> impl = impl_;
  for (int object = 1; object <= LastValueObject; ++object) {
    const TEmuKey key{ClassData, std::uint8_t(object), 1};
    TEmuHandler plain = emulator.Handler(key);
    if (!plain) continue;
    emulator.SetHandler(key, [impl, plain](TEmuMeterState& meter, const TEmuFrame& request) {
      std::lock_guard hold(impl->mutex);
      const auto placed = impl->errors.find(meter.address);
      TCmcOutputs outputs;
      if (placed != impl->errors.end() && impl->control && ParseCmcOutputs(impl->control("outputs?"), outputs)) {
        const std::array<double, 19> readings = CmcMeterReadings(outputs, placed->second);
        for (std::size_t i = 0; i < readings.size(); ++i) {
          meter.reading.current.values[i] = readings[i];
          meter.reading.current.absent[i] = false;
        }
      }
      return plain(meter, request);
    });
  }
}

TCmcMeterCoupling::~TCmcMeterCoupling() {
  // The handlers stay with the emulator; from now on they answer as the plain ones.
  std::lock_guard hold(impl_->mutex);
  impl_->errors.clear();
  impl_->control = nullptr;
}

void TCmcMeterCoupling::Place(std::uint8_t address, int input, double constant, double errorPercent, bool reactive,
                              bool creeps) {
  std::ostringstream line;
  line << "meter " << input << ' ' << constant << ' ' << errorPercent << (reactive ? " reactive" : " active")
       << (creeps ? " creep" : "");
  std::lock_guard hold(impl_->mutex);
  if (impl_->control) impl_->control(line.str());
  impl_->errors[address] = errorPercent;
}

}  // namespace zovemu
