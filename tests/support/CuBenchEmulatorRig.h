#pragma once
// The ЦУ6804М's source and its three places coupled to chip-model meters. The rig takes the keyed source
// from the bench emulator (or from a script without one), turns it into the true values at the meters'
// terminals (each phase's voltage and current may depart from the keyed value, as a real source does,
// which is why the operator confirms the phase values), and gives the bench its power screen (the true
// power) and each place's error: (the meter's pulse-output power / the true power - 1) * 100.
//
// In the reactive power mode (power-mode bit 1) the keyed factor is sin(phi) and the power is reactive.
//
// The "Ток" switch: single-phase (as the bench starts) sends IA through all three current circuits, so
// that the mask UA UB UC IA puts current on every phase; three-phase feeds each circuit its own current.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

#include "support/CuBenchEmulator.h"
#include "support/MeterEmulatorChipBank.h"

namespace zovemu {

class TCuRig final : public TCu6804Emulator::TRig {
 public:
  using TKeys = TCu6804Emulator::TSourceKeys;

  /// A rig on scripted keys (Script), without a bench.
  TCuRig() = default;
  /// A rig on the bench's keys; it detaches itself when destroyed.
  explicit TCuRig(TCu6804Emulator& bench);
  ~TCuRig() override;
  TCuRig(const TCuRig&) = delete;
  TCuRig& operator=(const TCuRig&) = delete;

  /// The keys as a bench would have them (scripted rig; an attached rig takes the bench's).
  void Script(const TKeys& keys);
  /// In the reactive power mode (power-mode bit 1) the keyed factor is sin(phi) and the power is reactive.
  //
  // The "Ток" switch: true single-phase, false three-phase.
  void SetSinglePhaseCurrent(bool single);
  bool SinglePhaseCurrent() const;
  /// The power mode as the operator switches it (bit 1 reactive): sent to the bench when attached.
  void SetPowerMode(std::uint8_t mode);
  /// How far the true phase values lie from the keyed ones (relative, 0.002 = +0.2 %).
  void SetDeviation(int phase, double voltRel, double ampRel);
  void SetRoomCelsius(double celsius);
  /// Called after every change of the keys, the "Ток" switch, a deviation or the room temperature,
  /// on the caller's thread (the bench's, under the bench's lock) without the rig's lock; empty: none.
  void SetChangeObserver(std::function<void()> observer);

  /// Puts the meter at the address (with a chip model in the bank) on place 0..2 and feeds it from
  /// this rig, which must outlive the bank's use.
  void SetPlace(int place, TEmuChipBank& bank, std::uint8_t address);

  /// The keys now.
  TKeys Keys() const;
  /// The true values at the terminals now.
  TEmuChipInputs Inputs() const;
  /// The true power of the switched phases (reactive mode: vars).
  double TruePower() const;
  /// The error place 0..2 shows (0 without a meter or without power).
  double PlaceError(int place) override;
  double Power() override { return TruePower(); }
  void SourceChanged(const TKeys& keys) override;

 private:
  struct TPlace {
    TEmuChipBank* bank = nullptr;
    std::uint8_t address = 0;
  };
  static TEmuChipInputs InputsFor(const TKeys& keys, bool single, const std::array<double, 3>& dv,
                                  const std::array<double, 3>& di, double room);
  void Changed();

  TCu6804Emulator* bench_ = nullptr;
  mutable std::mutex mutex_;
  TKeys keys_;
  bool single_ = true;
  std::array<double, 3> voltDev_{}, ampDev_{};
  double room_ = 23;
  std::array<TPlace, 3> places_{};
  std::function<void()> observer_;
};

}  // namespace zovemu
