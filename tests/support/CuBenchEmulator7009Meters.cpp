#include "support/CuBenchEmulator7009Meters.h"

#include <cmath>
#include <numbers>

namespace zovemu {
namespace {

/// The ЦУ7006's outputs as the keys a ЦУ6804М would hold for the same point.
TCuRig::TKeys KeysFor(const TCu7009Emulator::TOutputs& outputs) {
  TCuRig::TKeys keys;
  keys.volts = outputs.volts;
  keys.voltPrc = 100;
  keys.amps = outputs.amps;
  keys.currPrc = 100;
  const double radians = outputs.angle * std::numbers::pi / 180;
  keys.factor = std::fabs(outputs.energy == '2' ? std::sin(radians) : std::cos(radians));
  // The ЦУ7009 puts an inductive point where the active and the reactive share have one sign (60,
  // 240 degrees active; 30, 210 reactive) and a capacitive one where they differ (300, 120; 150, 330).
  keys.loadKind = std::sin(2 * radians) < -1e-9 ? 1 : 0;
  keys.phaseMask = outputs.energy == '0' ? 0 : outputs.mask;
  keys.powerMode = outputs.energy == '2' ? 2 : 0;
  return keys;
}

}  // namespace

TCu7009MeterCoupling::TCu7009MeterCoupling(TCu7009Emulator& bench, TCuRig& rig)
    : bench_(bench), rig_(rig) {
  rig_.SetSinglePhaseCurrent(false);
  Feed(bench_.Outputs());
  bench_.SetOutputsObserver([this](const TOutputs& outputs) { Feed(outputs); });
  bench_.SetPlaceModel([this](int place, const TOutputs& outputs) { return PlaceResult(place, outputs); });
}

TCu7009MeterCoupling::~TCu7009MeterCoupling() {
  bench_.SetOutputsObserver({});
  bench_.SetPlaceModel({});
}

void TCu7009MeterCoupling::SetStartThreshold(int place, double amps) {
  std::lock_guard hold(mutex_);
  if (place >= 1 && place <= 3) startThreshold_[std::size_t(place - 1)] = amps;
}

void TCu7009MeterCoupling::SetCreeps(int place, bool creeps) {
  std::lock_guard hold(mutex_);
  if (place >= 1 && place <= 3) creeps_[std::size_t(place - 1)] = creeps;
}

std::vector<std::pair<int, double>> TCu7009MeterCoupling::PlaceAnswers() const {
  std::lock_guard hold(mutex_);
  return answers_;
}

void TCu7009MeterCoupling::Feed(const TOutputs& outputs) {
  rig_.Script(KeysFor(outputs));  // the meters follow the rig
}

TCu6804Emulator::TPlaceResult TCu7009MeterCoupling::PlaceResult(int place, const TOutputs& outputs) {
  TCu6804Emulator::TPlaceResult result;
  if (place < 1 || place > 3) return result;
  result.error = rig_.PlaceError(place - 1);
  std::lock_guard hold(mutex_);
  answers_.push_back({place, result.error});
  result.startPassed = outputs.amps > 0 && outputs.amps >= startThreshold_[std::size_t(place - 1)];
  result.noCreepPassed = !creeps_[std::size_t(place - 1)];
  return result;
}

}  // namespace zovemu
