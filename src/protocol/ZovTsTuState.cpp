#include "protocol/ZovTsTuState.h"

#include <algorithm>
#include <stdexcept>

#include "protocol/ZovWire.h"

namespace zov_c {

namespace {

constexpr std::size_t kTimeSize = TIecTime::Size;

void put_time(std::uint8_t* out, const TIecTime& time) {
  std::copy_n(time.Bytes.begin(), kTimeSize, out);
}

TIecTime get_time(const std::uint8_t* in) {
  return TIecTime(std::span<const std::uint8_t, kTimeSize>(in, kTimeSize));
}

template <std::size_t N>
bool all_zero(const std::array<std::uint8_t, N>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

bool ts_external_state::is_on(std::uint8_t number) const {
  if (number < first_number) throw std::out_of_range("Номер ТС не может быть меньше начального номера ТС");
  const unsigned d = number - first_number;
  return d < 16 && (state_bits & (1u << d)) != 0;
}

bool ts_external_state::is_empty() const {
  return all_zero(to_bytes());
}

std::array<std::uint8_t, ts_external_state::size> ts_external_state::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  put_time(&b[0], time);
  b[7] = address;
  wire::put_le16(&b[8], first_register);
  b[10] = first_number;
  b[11] = count;
  wire::put_le16(&b[12], state_bits);
  b[14] = channel_state;
  return b;
}

ts_external_state ts_external_state::from_bytes(std::span<const std::uint8_t, size> b) {
  ts_external_state s;
  s.time = get_time(&b[0]);
  s.address = b[7];
  s.first_register = wire::get_le16(&b[8]);
  s.first_number = b[10];
  s.count = b[11];
  s.state_bits = wire::get_le16(&b[12]);
  s.channel_state = b[14];
  return s;
}

void ts_external_state::read(std::istream& is) {
  *this = from_bytes(wire::read_array<size>(is));
}

bool tu_external_state::is_empty() const {
  return all_zero(to_bytes());
}

std::array<std::uint8_t, tu_external_state::size> tu_external_state::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  put_time(&b[0], time);
  std::copy(module_data.begin(), module_data.end(), &b[7]);
  b[11] = output_state;
  b[12] = channel_state;
  return b;
}

tu_external_state tu_external_state::from_bytes(std::span<const std::uint8_t, size> b) {
  tu_external_state s;
  s.time = get_time(&b[0]);
  std::copy_n(&b[7], s.module_data.size(), s.module_data.begin());
  s.output_state = b[11];
  s.channel_state = b[12];
  return s;
}

void tu_external_state::read(std::istream& is) {
  *this = from_bytes(wire::read_array<size>(is));
}

std::array<std::uint8_t, tu_external_event::size> tu_external_event::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  put_time(&b[0], time);
  b[7] = source;
  b[8] = output_state;
  b[9] = address;
  wire::put_le16(&b[10], register_number);
  b[12] = tu_number;
  b[13] = channel_state;
  return b;
}

tu_external_event tu_external_event::from_bytes(std::span<const std::uint8_t, size> b) {
  tu_external_event e;
  e.time = get_time(&b[0]);
  e.source = b[7];
  e.output_state = b[8];
  e.address = b[9];
  e.register_number = wire::get_le16(&b[10]);
  e.tu_number = b[12];
  e.channel_state = b[13];
  return e;
}

void version::read(std::istream& is) {
  const auto b = wire::read_array<size>(is);
  first = b[0];
  second = b[1];
}

void clear_version(version& v) {
  v = version{};
}

}  // namespace zov_c
