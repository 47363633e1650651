#pragma once
// What a meter reports about its Modbus RTU modules: the last polled state of a TS module (15 bytes)
// or of a TU output (13 bytes), the TU command event of the TU-module journal (14 bytes), and the
// 2-byte version of the device's test software. An all-zero state means none has been read yet.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

#include "protocol/IecTime.h"
#include "protocol/ZovCrc16.h"  // EZOVProto

namespace zov_c {

struct ts_external_state {
  static constexpr std::size_t size = 15;

  TIecTime time;
  std::uint8_t address = 0;
  std::uint16_t first_register = 0;
  /// TS number of the first input; bit k of state_bits belongs to TS number first_number + k.
  std::uint8_t first_number = 0;
  std::uint8_t count = 0;
  std::uint16_t state_bits = 0;
  /// 0 normal, 1 no answer from the module, anything else a channel fault.
  std::uint8_t channel_state = 0;

  /// Whether TS input `number` is on; only the first 16 inputs can be. A number below the first
  /// one raises std::out_of_range "Номер ТС не может быть меньше начального номера ТС".
  bool is_on(std::uint8_t number) const;
  /// All 15 bytes are zero: no state has been read.
  bool is_empty() const;

  std::array<std::uint8_t, size> to_bytes() const;
  static ts_external_state from_bytes(std::span<const std::uint8_t, size> b);
  /// Reads 15 bytes; throws EZOVProto "Неверный формат сообщения" when fewer are left.
  void read(std::istream& is);
  bool operator==(const ts_external_state& other) const { return to_bytes() == other.to_bytes(); }
};

struct tu_external_state {
  static constexpr std::size_t size = 13;

  TIecTime time;
  /// Module bytes the meter passes on; stored, never interpreted.
  std::array<std::uint8_t, 4> module_data{};
  /// Non-zero: the output is on.
  std::uint8_t output_state = 0;
  std::uint8_t channel_state = 0;

  bool is_empty() const;

  std::array<std::uint8_t, size> to_bytes() const;
  static tu_external_state from_bytes(std::span<const std::uint8_t, size> b);
  /// Reads 13 bytes; throws EZOVProto "Неверный формат сообщения" when fewer are left.
  void read(std::istream& is);
  bool operator==(const tu_external_state& other) const { return to_bytes() == other.to_bytes(); }
};

/// A TU command as the meter's TU-module journal records it.
struct tu_external_event {
  static constexpr std::size_t size = 14;

  TIecTime time;
  /// Channel code of the interface the command came from.
  std::uint8_t source = 0;
  /// Output state after the command, non-zero = on.
  std::uint8_t output_state = 0;
  std::uint8_t address = 0;
  std::uint16_t register_number = 0;
  std::uint8_t tu_number = 0;
  std::uint8_t channel_state = 0;

  std::array<std::uint8_t, size> to_bytes() const;
  static tu_external_event from_bytes(std::span<const std::uint8_t, size> b);
};

/// A software version as two bytes, shown "first.second" (4 and 77 show as 4.77).
struct version {
  static constexpr std::size_t size = 2;

  std::uint8_t first = 0;
  std::uint8_t second = 0;

  /// Reads 2 bytes; throws EZOVProto "Неверный формат сообщения" when fewer are left.
  void read(std::istream& is);
  bool operator==(const version&) const = default;
};

/// Sets both bytes to 0 (the "unknown" version).
void clear_version(version& v);

/// One state per configured module, in configuration order.
using ts_external_states = std::vector<ts_external_state>;
using tu_external_states = std::vector<tu_external_state>;

}  // namespace zov_c
