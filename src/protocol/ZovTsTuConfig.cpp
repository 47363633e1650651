#include "protocol/ZovTsTuConfig.h"

#include <algorithm>

#include "protocol/ZovCrc16.h"
#include "protocol/ZovWire.h"

namespace zov_c {

std::array<std::uint8_t, ts_module_config::size> ts_module_config::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  wire::put_le16(&b[0], register_);
  wire::put_le16(&b[2], number_);
  wire::put_le16(&b[4], count_);
  b[6] = address_;
  return b;
}

ts_module_config ts_module_config::from_bytes(std::span<const std::uint8_t, size> b) {
  ts_module_config m;
  m.register_ = wire::get_le16(&b[0]);
  m.number_ = wire::get_le16(&b[2]);
  m.count_ = wire::get_le16(&b[4]);
  m.address_ = b[6];
  return m;
}

std::array<std::uint8_t, tu_module_config::size> tu_module_config::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  wire::put_le16(&b[0], register_);
  wire::put_le16(&b[2], number_);
  b[4] = address_;
  return b;
}

tu_module_config tu_module_config::from_bytes(std::span<const std::uint8_t, size> b) {
  tu_module_config m;
  m.register_ = wire::get_le16(&b[0]);
  m.number_ = wire::get_le16(&b[2]);
  m.address_ = b[4];
  return m;
}

template <class Module>
void module_list_config<Module>::set_modules(const list_type& modules) {
  modules_ = modules;
  count_ = static_cast<std::uint8_t>(modules_.size());
}

template <class Module>
void module_list_config<Module>::read(std::istream& is, std::size_t length) {
  modules_.clear();
  count_ = 0;
  if (length == 0) throw_bad_format();
  const auto count = wire::read_array<1>(is)[0];
  length -= 1;
  if (std::size_t{count} * Module::size > length) throw_bad_format();
  modules_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto bytes = wire::read_array<Module::size>(is);
    modules_.push_back(Module::from_bytes(bytes));
    count_ = static_cast<std::uint8_t>(modules_.size());
  }
}

template <class Module>
void module_list_config<Module>::write(std::ostream& os) const {
  if (modules_.size() > 0xFF) throw EZOVProto(TextPacketTooLong);
  wire::write_array(os, std::array<std::uint8_t, 1>{count_});
  for (const auto& m : modules_) wire::write_array(os, m.to_bytes());
}

template class module_list_config<ts_module_config>;
template class module_list_config<tu_module_config>;

template <class Config>
void settable_config<Config>::set_modules(const typename Config::list_type& modules) {
  config_.set_modules(modules);
  // A list too long for the 13 length bits can never be sent (the packet limit refuses it when it is
  // written), so the head only needs a value that fits until then.
  head.set_command(head.command_kind(), std::min<std::size_t>(serialized_size(), 0x1FFF));
}

template <class Config>
void settable_config<Config>::write(std::ostream& os) const {
  TSetQueryHead sized = head;
  sized.set_command(head.command_kind(), serialized_size());
  sized.write(os);
  config_.write(os);
}

template class settable_config<ts_external_config>;
template class settable_config<tu_external_config>;

}  // namespace zov_c
