#pragma once
// Byte-order helpers for the zov_c packet records. Every multi-byte field of a packet is
// little-endian; these helpers spell that out at each read and write, and a stream that ends
// before a field is complete is a malformed message, never a partly filled field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

namespace zov_c {

/// Throws EZOVProto "Неверный формат сообщения".
[[noreturn]] void throw_bad_format();

namespace wire {

inline std::uint16_t get_le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void put_le16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

/// Reads exactly n bytes; throws EZOVProto "Неверный формат сообщения" when the stream ends first.
void read_bytes(std::istream& is, std::uint8_t* out, std::size_t n);

/// Writes n bytes as they are.
void write_bytes(std::ostream& os, const std::uint8_t* data, std::size_t n);

template <std::size_t N>
std::array<std::uint8_t, N> read_array(std::istream& is) {
  std::array<std::uint8_t, N> bytes{};
  read_bytes(is, bytes.data(), N);
  return bytes;
}

template <std::size_t N>
void write_array(std::ostream& os, const std::array<std::uint8_t, N>& bytes) {
  write_bytes(os, bytes.data(), N);
}

}  // namespace wire
}  // namespace zov_c
