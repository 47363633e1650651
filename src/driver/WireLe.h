#pragma once
// Little-endian reads and writes of the meter's answer and request fields. Every multi-byte field
// of the classic frame is little-endian; these helpers spell the order out at each access, so no
// field is ever read by casting a buffer. Callers check the length before reading. The same helpers
// serve the records the meter data file stores byte for byte (64-bit integers, doubles) and, for
// requests built in a QByteArray, reads at an offset and appends.

#include <QByteArray>
#include <bit>
#include <cstdint>

namespace wirele {

inline std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
inline std::uint32_t U24(const std::uint8_t* p) { return U16(p) | (std::uint32_t(p[2]) << 16); }
inline std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
inline float F32(const std::uint8_t* p) { return std::bit_cast<float>(U32(p)); }
inline std::uint64_t U64(const std::uint8_t* p) { return std::uint64_t(U32(p)) | (std::uint64_t(U32(p + 4)) << 32); }
inline double F64(const std::uint8_t* p) { return std::bit_cast<double>(U64(p)); }

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU24(std::uint8_t* p, std::uint32_t v) {
  PutU16(p, static_cast<std::uint16_t>(v & 0xFFFF));
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutF32(std::uint8_t* p, float v) { PutU32(p, std::bit_cast<std::uint32_t>(v)); }
inline void PutU64(std::uint8_t* p, std::uint64_t v) {
  PutU32(p, static_cast<std::uint32_t>(v));
  PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void PutF64(std::uint8_t* p, double v) { PutU64(p, std::bit_cast<std::uint64_t>(v)); }

// Reads at an offset of a QByteArray, and appends to one.
inline const std::uint8_t* At(const QByteArray& b, qsizetype at) {
  return reinterpret_cast<const std::uint8_t*>(b.constData()) + at;
}
inline std::uint8_t U8(const QByteArray& b, qsizetype at) { return *At(b, at); }
inline std::uint16_t U16(const QByteArray& b, qsizetype at) { return U16(At(b, at)); }
inline std::uint32_t U32(const QByteArray& b, qsizetype at) { return U32(At(b, at)); }
inline float F32(const QByteArray& b, qsizetype at) { return F32(At(b, at)); }

inline void Add8(QByteArray& b, unsigned v) { b.append(static_cast<char>(v & 0xFF)); }
inline void Add16(QByteArray& b, std::uint16_t v) {
  std::uint8_t bytes[2];
  PutU16(bytes, v);
  b.append(reinterpret_cast<const char*>(bytes), 2);
}
inline void Add32(QByteArray& b, std::uint32_t v) {
  std::uint8_t bytes[4];
  PutU32(bytes, v);
  b.append(reinterpret_cast<const char*>(bytes), 4);
}
inline void AddF32(QByteArray& b, float v) { Add32(b, std::bit_cast<std::uint32_t>(v)); }
// The bytes of one value, as request data.
inline QByteArray Le16(std::uint16_t v) {
  QByteArray b;
  Add16(b, v);
  return b;
}
inline QByteArray Le32(std::uint32_t v) {
  QByteArray b;
  Add32(b, v);
  return b;
}

}  // namespace wirele
