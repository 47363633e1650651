#pragma once
// The Modbus RTU module lists a meter polls: TS modules (inputs) of 7 bytes and TU outputs of
// 5 bytes, each list carried as a count byte followed by its entries. The settable forms put the
// 7-byte query head in front, because the configuration write sends head and list as one record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

#include "protocol/ZovCrc16.h"  // EZOVProto
#include "protocol/ZovPacketHeads.h"

namespace zov_c {

/// One TS module: first register, TS number (its low byte addresses the module in state requests),
/// number of inputs and the module's Modbus address.
class ts_module_config {
 public:
  static constexpr std::size_t size = 7;

  std::uint16_t get_register() const { return register_; }
  std::uint16_t get_number() const { return number_; }
  std::uint16_t get_count() const { return count_; }
  std::uint8_t get_address() const { return address_; }
  void set_register(std::uint16_t value) { register_ = value; }
  void set_number(std::uint16_t value) { number_ = value; }
  void set_count(std::uint16_t value) { count_ = value; }
  void set_address(std::uint8_t value) { address_ = value; }

  std::array<std::uint8_t, size> to_bytes() const;
  static ts_module_config from_bytes(std::span<const std::uint8_t, size> b);
  bool operator==(const ts_module_config&) const = default;

 private:
  std::uint16_t register_ = 0;
  std::uint16_t number_ = 0;
  std::uint16_t count_ = 0;
  std::uint8_t address_ = 0;
};

/// One TU output: its register, TU number (low byte addresses it in TU requests), module address.
class tu_module_config {
 public:
  static constexpr std::size_t size = 5;

  std::uint16_t get_register() const { return register_; }
  std::uint16_t get_number() const { return number_; }
  std::uint8_t get_address() const { return address_; }
  void set_register(std::uint16_t value) { register_ = value; }
  void set_number(std::uint16_t value) { number_ = value; }
  void set_address(std::uint8_t value) { address_ = value; }

  std::array<std::uint8_t, size> to_bytes() const;
  static tu_module_config from_bytes(std::span<const std::uint8_t, size> b);
  bool operator==(const tu_module_config&) const = default;

 private:
  std::uint16_t register_ = 0;
  std::uint16_t number_ = 0;
  std::uint8_t address_ = 0;
};

/// A count byte and the module list; the count always equals the list size.
template <class Module>
class module_list_config {
 public:
  using module_type = Module;
  using list_type = std::vector<Module>;

  const list_type& modules() const { return modules_; }
  std::uint8_t count() const { return count_; }
  /// Copies the list and sets the count to its size.
  void set_modules(const list_type& modules);
  /// The count byte plus the entries.
  std::size_t serialized_size() const { return 1 + modules_.size() * Module::size; }
  /// Reads the count byte and that many entries out of `length` available bytes. Throws EZOVProto
  /// "Неверный формат сообщения" when nothing is available or the entries would not fit; bytes
  /// after the entries are left unread.
  void read(std::istream& is, std::size_t length);
  /// Writes the count byte and the entries. A list longer than the count byte can say is refused
  /// with EZOVProto "Слишком длинный пакет".
  void write(std::ostream& os) const;
  bool operator==(const module_list_config&) const = default;

 private:
  std::uint8_t count_ = 0;
  list_type modules_;
};

extern template class module_list_config<ts_module_config>;
extern template class module_list_config<tu_module_config>;

class ts_external_config : public module_list_config<ts_module_config> {};
class tu_external_config : public module_list_config<tu_module_config> {};

/// A module list behind the query head that carries it in a configuration write. The head's length
/// follows the record's size whenever the list changes, and is written from that size.
template <class Config>
class settable_config {
 public:
  TSetQueryHead head;

  const Config& config() const { return config_; }
  const typename Config::list_type& modules() const { return config_.modules(); }
  void set_modules(const typename Config::list_type& modules);
  /// The head, the count byte and the entries.
  std::size_t serialized_size() const { return TSetQueryHead::size + config_.serialized_size(); }
  void write(std::ostream& os) const;

 private:
  Config config_;
};

extern template class settable_config<ts_external_config>;
extern template class settable_config<tu_external_config>;

class settable_ts_external_config : public settable_config<ts_external_config> {};
class settable_tu_external_config : public settable_config<tu_external_config> {};

}  // namespace zov_c
