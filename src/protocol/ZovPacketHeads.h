#pragma once
// The fixed heads of a zov_c packet: the 2-byte packet head (address, flags), the 6-byte command
// head whose first word packs the command kind (bits 13..15) with the length (bits 0..12), and its
// two 7-byte forms: the query head with a parameter byte and the answer head with a result code.
// Each head has one offset table in its encode/decode; nothing relies on struct packing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

namespace zov_c {

/// Command kinds of the command and length word.
enum : std::uint8_t { kAOpen = 1, kARelease = 2, kARequest = 3, kAResponse = 4 };

/// Largest packet, head to CRC, that a query may take on the wire.
inline constexpr std::size_t kMaxPacketSize = 1024;

struct TPacketHead {
  static constexpr std::size_t size = 2;

  std::uint8_t address = 0;
  /// Bit 0 marks an answer; queries send the whole byte as 0.
  std::uint8_t flags = 0;

  bool is_answer() const { return (flags & 0x01) != 0; }
  std::array<std::uint8_t, size> to_bytes() const;
  static TPacketHead from_bytes(const std::array<std::uint8_t, size>& b);
  void write(std::ostream& os) const;
  /// Throws EZOVProto "Неверный формат сообщения" when fewer than 2 bytes are left.
  void read(std::istream& is);
};

struct TQueryHead {
  static constexpr std::size_t size = 6;

  /// Command kind << 13 | length, where the length is the packet's total size minus 4.
  std::uint16_t command_length = 0;
  std::uint8_t status = 0;
  std::uint8_t command_class = 0;
  std::uint8_t object = 0;
  std::uint8_t operation = 0;

  std::uint8_t command_kind() const { return static_cast<std::uint8_t>(command_length >> 13); }
  std::uint16_t length() const { return static_cast<std::uint16_t>(command_length & 0x1FFF); }
  /// Packs kind and length; a length over 13 bits is refused with EZOVProto "Слишком длинный пакет".
  void set_command(std::uint8_t kind, std::size_t length);

 protected:
  void encode(std::uint8_t* out) const;
  void decode(const std::uint8_t* in);
};

struct TSetQueryHead : TQueryHead {
  static constexpr std::size_t size = 7;

  /// Selects what the request is about (24/25: TS/TU configuration; a module's number for its state).
  std::uint8_t parameter = 2;

  std::array<std::uint8_t, size> to_bytes() const;
  static TSetQueryHead from_bytes(const std::array<std::uint8_t, size>& b);
  void write(std::ostream& os) const;
};

struct TAnswerHead : TQueryHead {
  static constexpr std::size_t size = 7;

  /// The meter's verdict on the request, 0 = done.
  std::uint8_t result = 0;

  std::array<std::uint8_t, size> to_bytes() const;
  static TAnswerHead from_bytes(const std::array<std::uint8_t, size>& b);
  /// Throws EZOVProto "Неверный формат сообщения" when fewer than 7 bytes are left.
  void read(std::istream& is);
};

/// A query's 7-byte head preset for one request: status 1 and a length that covers the head alone.
TSetQueryHead make_query_head(std::uint8_t kind, std::uint8_t command_class, std::uint8_t object,
                              std::uint8_t operation, std::uint8_t parameter);

}  // namespace zov_c
