#pragma once
// The ЦУ7009 installation coupled to three chip-model meters on a rig's places 1..3. Every change of the
// ЦУ7006's outputs goes to the rig as the keys a bench would have, and to the meters: their phase
// voltages and currents (parameters 14..19) with each meter's own errors, their power (parameter 4) and
// their mains frequency through their crystals (parameter 13). Each МВИП place answers from the meter in
// it: its energy error from its pulse output against the true power, its start-current verdict by its
// starting threshold and its no-creep verdict by its creep flag. Used by zov-bench-emulator --cu7009
// --chip-meters and by the tests that want the same set-up.

#include <array>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "support/CuBenchEmulator7009.h"
#include "support/CuBenchEmulatorRig.h"
#include "support/CuBenchEmulatorRigMeters.h"

namespace zovemu {

class TCu7009MeterCoupling {
 public:
  using TOutputs = TCu7009Emulator::TOutputs;
  static constexpr double MainsHz = TCuRigMeters::MainsHz;

  /// Couples until destroyed; the rig is switched to three-phase current (each ЦУ7006 phase feeds its
  /// own circuit). Every object must outlive the coupling.
  TCu7009MeterCoupling(TCu7009Emulator& bench, TCuRig& rig);
  ~TCu7009MeterCoupling();
  TCu7009MeterCoupling(const TCu7009MeterCoupling&) = delete;
  TCu7009MeterCoupling& operator=(const TCu7009MeterCoupling&) = delete;

  /// The meter at place `place` (1..3) starts counting only from this current (default 0).
  void SetStartThreshold(int place, double amps);
  /// The meter at place `place` counts without current.
  void SetCreeps(int place, bool creeps);
  /// Every error a place reported to a read, in order: (place, error in percent).
  std::vector<std::pair<int, double>> PlaceAnswers() const;

 private:
  /// Runs under the bench's lock: the rig and the meters are told, the bench is not called.
  void Feed(const TOutputs& outputs);
  TCu6804Emulator::TPlaceResult PlaceResult(int place, const TOutputs& outputs);

  TCu7009Emulator& bench_;
  TCuRig& rig_;
  mutable std::mutex mutex_;
  std::vector<std::pair<int, double>> answers_;
  std::array<double, 3> startThreshold_{};
  std::array<bool, 3> creeps_{};
};

}  // namespace zovemu
