#pragma once
// Three chip-model meters of one family at addresses 1, 2, 3 on a pseudo-terminal of their own, sitting
// on the rig's places 1, 2, 3 (address n on place n). Each draws its errors with draw + address. They
// take firmware by the second command set whatever their family. Their instantaneous values follow the
// rig: on every change of its source they show its phase voltages and currents (parameters 14..19) with
// each meter's own errors, the power of their pulse outputs (parameter 4) and the mains frequency through
// their crystals (parameter 13). Used by zov-bench-emulator --chip-meters and by tests that want the
// same set-up.

#include <cstdint>
#include <memory>
#include <string>

#include "support/CuBenchEmulatorRig.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorChipBank.h"
#include "support/MeterEmulatorTransport.h"

namespace zovemu {

class TCuRigMeters {
 public:
  static constexpr double MainsHz = 50;

  /// The rig must outlive the meters.
  TCuRigMeters(TCuRig& rig, int family, unsigned draw);
  ~TCuRigMeters();
  TCuRigMeters(const TCuRigMeters&) = delete;
  TCuRigMeters& operator=(const TCuRigMeters&) = delete;

  /// The meters' device path.
  const std::string& Path() const { return line_->SlavePath(); }
  /// The meters' end of their line.
  const TEmuPtyLine& Line() const { return *line_; }
  TMeterEmulator& Emulator() { return meters_; }
  TEmuChipBank& Bank() { return bank_; }
  /// One line per meter: "meter <n> U <a> <b> <c> I .. pulse% .. watt% .. var% .. clock-ppm <x> temp <t>",
  /// the residuals at the rig's inputs now.
  std::string ResidualsText() const;
  /// The meters' instantaneous values from the rig's inputs now (done on every change of the rig).
  void ShowReadings();

 private:
  TCuRig& rig_;
  TMeterEmulator meters_;
  TEmuChipBank bank_;
  std::unique_ptr<TEmuPtyLine> line_;
};

}  // namespace zovemu
