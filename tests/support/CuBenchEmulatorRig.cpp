#include "support/CuBenchEmulatorRig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovemu {
namespace {

bool reactiveMode(const TCu6804Emulator::TSourceKeys& keys) {
  return (keys.powerMode & 2) != 0;
}

}  // namespace

TCuRig::TCuRig(TCu6804Emulator& bench) : bench_(&bench) {
  bench.AttachRig(this);
}

TCuRig::~TCuRig() {
  if (bench_) bench_->AttachRig(nullptr);
}

void TCuRig::SourceChanged(const TKeys& keys) {
  {
    std::lock_guard hold(mutex_);
    keys_ = keys;
  }
  Changed();
}

void TCuRig::Script(const TKeys& keys) {
  SourceChanged(keys);
}

void TCuRig::SetSinglePhaseCurrent(bool single) {
  {
    std::lock_guard hold(mutex_);
    single_ = single;
  }
  Changed();
}

bool TCuRig::SinglePhaseCurrent() const {
  std::lock_guard hold(mutex_);
  return single_;
}

void TCuRig::SetPowerMode(std::uint8_t mode) {
  if (bench_) {
    bench_->SetPowerMode(mode);  // comes back through SourceChanged
    return;
  }
  {
    std::lock_guard hold(mutex_);
    keys_.powerMode = mode;
  }
  Changed();
}

void TCuRig::SetDeviation(int phase, double voltRel, double ampRel) {
  {
    std::lock_guard hold(mutex_);
    voltDev_.at(std::size_t(phase)) = voltRel;
    ampDev_.at(std::size_t(phase)) = ampRel;
  }
  Changed();
}

void TCuRig::SetRoomCelsius(double celsius) {
  {
    std::lock_guard hold(mutex_);
    room_ = celsius;
  }
  Changed();
}

void TCuRig::SetChangeObserver(std::function<void()> observer) {
  std::lock_guard hold(mutex_);
  observer_ = std::move(observer);
}

void TCuRig::Changed() {
  std::function<void()> observer;
  {
    std::lock_guard hold(mutex_);
    observer = observer_;
  }
  if (observer) observer();
}

void TCuRig::SetPlace(int place, TEmuChipBank& bank, std::uint8_t address) {
  {
    std::lock_guard hold(mutex_);
    places_.at(std::size_t(place)) = {&bank, address};
  }
  bank.SetFeed(address, [this] { return Inputs(); });
}

TEmuChipInputs TCuRig::InputsFor(const TKeys& keys, bool single, const std::array<double, 3>& dv,
                                 const std::array<double, 3>& di, double room) {
  TEmuChipInputs in;
  in.roomCelsius = room;
  const double volts = keys.volts * keys.voltPrc / 100, amps = keys.amps * keys.currPrc / 100;
  // The factor is cos(phi) in the active mode and sin(phi) in the reactive one (factor 1: 90 degrees).
  double lag = std::acos(std::clamp(std::fabs(keys.factor), 0.0, 1.0)) * 180 / std::numbers::pi;
  if (reactiveMode(keys)) lag = 90 - lag;
  if (keys.loadKind == 1) lag = -lag;
  for (std::size_t k = 0; k < 3; ++k) {
    const bool voltOn = keys.phaseMask & (1u << k);
    // Single-phase: IA's current flows through every circuit.
    const std::size_t source = single ? 0 : k;
    const bool currentOn = keys.phaseMask & (8u << source);
    in.volts[k] = voltOn ? volts * (1 + dv[k]) : 0;
    in.amps[k] = currentOn ? amps * (1 + di[source]) : 0;
    in.lagDeg[k] = lag;
  }
  return in;
}

TCuRig::TKeys TCuRig::Keys() const {
  std::lock_guard hold(mutex_);
  return keys_;
}

TEmuChipInputs TCuRig::Inputs() const {
  std::lock_guard hold(mutex_);
  return InputsFor(keys_, single_, voltDev_, ampDev_, room_);
}

double TCuRig::TruePower() const {
  TKeys keys;
  {
    std::lock_guard hold(mutex_);
    keys = keys_;
  }
  const TEmuChipInputs in = Inputs();
  double sum = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const double lag = in.lagDeg[k] * std::numbers::pi / 180;
    sum += in.volts[k] * in.amps[k] * (reactiveMode(keys) ? std::sin(lag) : std::cos(lag));
  }
  return sum;
}

double TCuRig::PlaceError(int place) {
  TPlace at;
  bool reactive = false;
  {
    std::lock_guard hold(mutex_);
    at = places_.at(std::size_t(place));
    reactive = reactiveMode(keys_);
  }
  const double truth = TruePower();
  if (!at.bank || truth == 0) return 0;
  return (at.bank->PulsePower(at.address, reactive) / truth - 1) * 100;
}

}  // namespace zovemu
