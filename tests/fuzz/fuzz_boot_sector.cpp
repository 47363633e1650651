// Any bytes taken as a boot sector: the reader looks at nothing past them (ASan sees to that) and
// finds a serial only where the 0x55AA mark stands at 510.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/VolumeSerial.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray sector(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::uint32_t serial = 0;
  if (VolumeSerialFromBootSector(sector, serial)) {
    if (size < 512 || data[510] != 0x55 || data[511] != 0xAA) std::abort();
  }
  return 0;
}
