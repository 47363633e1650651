// The meter's archive features: registration.

#include "support/MeterEmulator.h"

namespace zovemu {

void EmuRegisterArchiveHandlers(TMeterEmulator& emulator) {
  EmuRegisterJournalHandlers(emulator);
  EmuRegisterProfileHandlers(emulator);
  EmuRegisterPkeHandlers(emulator);
  EmuRegisterTitHandlers(emulator);
}

}  // namespace zovemu
