#include "driver/Iec101Records.h"

std::uint8_t IecEventMaskObject(std::uint8_t channel, std::uint8_t kind) {
  if (kind >= iec_object::EventKinds) return 0;
  return std::uint8_t((channel == 0 ? iec_object::EventMask0 : iec_object::EventMask1) + kind);
}
