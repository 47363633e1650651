#pragma once
// The byte rules shared by both SLIP codecs (the byte-text one of the classic frame path and the
// byte-string one of the zov_c packets), written once over the container type.

#include <cstddef>
#include <cstdint>

namespace slip_bytes {

constexpr std::uint8_t End = 0xC0;     // frame delimiter, at both ends of every frame
constexpr std::uint8_t Esc = 0xDB;     // escape
constexpr std::uint8_t EscEnd = 0xDC;  // Esc EscEnd stands for a payload 0xC0
constexpr std::uint8_t EscEsc = 0xDD;  // Esc EscEsc stands for a payload 0xDB

/// Writes End, the escaped payload and End into `out` (which is replaced).
template <class Bytes>
void Encode(const char* payload, std::size_t size, Bytes& out) {
  out.clear();
  out.reserve(static_cast<decltype(out.size())>(size + size / 8 + 2));
  out.push_back(static_cast<char>(End));
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<std::uint8_t>(payload[i]);
    if (b == End) {
      out.push_back(static_cast<char>(Esc));
      out.push_back(static_cast<char>(EscEnd));
    } else if (b == Esc) {
      out.push_back(static_cast<char>(Esc));
      out.push_back(static_cast<char>(EscEsc));
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  out.push_back(static_cast<char>(End));
}

/// Unescapes the bytes between a frame's two ends into `out` (which is replaced). False on a bare
/// End, on an Esc followed by anything but EscEnd or EscEsc, and on an Esc standing last.
template <class Bytes>
bool Unescape(const char* inner, std::size_t size, Bytes& out) {
  out.clear();
  out.reserve(static_cast<decltype(out.size())>(size));
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<std::uint8_t>(inner[i]);
    if (b == End) return false;
    if (b != Esc) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    if (++i == size) return false;
    const auto next = static_cast<std::uint8_t>(inner[i]);
    if (next == EscEnd)
      out.push_back(static_cast<char>(End));
    else if (next == EscEsc)
      out.push_back(static_cast<char>(Esc));
    else
      return false;
  }
  return true;
}

}  // namespace slip_bytes
