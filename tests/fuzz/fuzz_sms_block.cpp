// Answer frames of the SMS settings read: parsing must never read outside the frame's data, and
// every entry it keeps must be exactly the bytes it came from, so that packing the list gives the
// frame's data back up to where the reading stopped.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/Smsconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  // A copy of exactly the input's size: AddressSanitizer sees any read past the frame.
  const QByteArray frame(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  char* exact = static_cast<char*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(exact, frame.constData(), size);

  SMSConfigClass list;
  list.ParseBlock(exact, static_cast<int>(size));
  std::free(exact);

  if (size < 12) {
    if (!list.empty()) std::abort();
    return 0;
  }
  const auto count = static_cast<std::uint8_t>(frame[9]);
  if (list.size() > count) std::abort();

  // No entry read holds a zero byte in a text, so the list always packs; its entries are the
  // frame's data from offset 10 on, byte for byte, and never reach into the two CRC bytes.
  QByteArray block;
  if (!list.PackBlock(block)) std::abort();
  if (static_cast<std::uint8_t>(block[1]) != list.size()) std::abort();
  const QByteArray entries = block.mid(2);
  if (10 + entries.size() > frame.size() - 2) std::abort();
  if (frame.mid(10, entries.size()) != entries) std::abort();
  return 0;
}
