#include "protocol/ZovWire.h"

#include "protocol/ZovCrc16.h"

namespace zov_c {

void throw_bad_format() {
  throw EZOVProto(TextBadFormat);
}

namespace wire {

void read_bytes(std::istream& is, std::uint8_t* out, std::size_t n) {
  if (n == 0) return;
  is.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  if (static_cast<std::size_t>(is.gcount()) != n) throw_bad_format();
}

void write_bytes(std::ostream& os, const std::uint8_t* data, std::size_t n) {
  os.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

}  // namespace wire
}  // namespace zov_c
