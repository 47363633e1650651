// The meter's reading features: registration and the encodings their handlers share.

#include <bit>

#include "support/MeterEmulator.h"

namespace zovemu {

void EmuRegisterReadingHandlers(TMeterEmulator& emulator) {
  EmuRegisterSessionHandlers(emulator);
  EmuRegisterClockHandlers(emulator);
  EmuRegisterCurrentHandlers(emulator);
  EmuRegisterEnergyHandlers(emulator);
  EmuRegisterLossHandlers(emulator);
}

TEmuBytes EmuCp56(const TEmuTime& t, bool summer, bool invalid) {
  const int msWord = t.second * 1000 + t.ms;
  return {static_cast<std::uint8_t>(msWord & 0xFF),
          static_cast<std::uint8_t>(msWord >> 8),
          static_cast<std::uint8_t>(t.minute | (invalid ? 0x80 : 0)),
          static_cast<std::uint8_t>(t.hour | (summer ? 0x80 : 0)),
          static_cast<std::uint8_t>(t.day),
          static_cast<std::uint8_t>(t.month),
          static_cast<std::uint8_t>(t.year % 100)};
}

TEmuBytes EmuTime6(const TEmuTime& t) {
  return {static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.hour),
          static_cast<std::uint8_t>(t.day),    static_cast<std::uint8_t>(t.month),  static_cast<std::uint8_t>(t.year - 2000)};
}

void EmuPutU32(TEmuBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void EmuPutF32(TEmuBytes& out, float v) { EmuPutU32(out, std::bit_cast<std::uint32_t>(v)); }

}  // namespace zovemu
