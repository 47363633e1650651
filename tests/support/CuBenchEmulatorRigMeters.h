#pragma once
// Three chip-model meters of one family at addresses 1, 2, 3 on a pseudo-terminal of their own, sitting
// on the rig's places 1, 2, 3 (address n on place n). Each draws its errors with draw + address. They
// take firmware by the second command set whatever their family. Used by zov-bench-emulator
// --chip-meters and by tests that want the same set-up.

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

 private:
  TMeterEmulator meters_;
  TEmuChipBank bank_;
  std::unique_ptr<TEmuPtyLine> line_;
};

}  // namespace zovemu
