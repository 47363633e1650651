#include "protocol/ZovPacketHeads.h"

#include "protocol/ZovCrc16.h"
#include "protocol/ZovWire.h"

namespace zov_c {

// Offsets inside the 6-byte command head.
namespace {
constexpr std::size_t kWordAt = 0;
constexpr std::size_t kStatusAt = 2;
constexpr std::size_t kClassAt = 3;
constexpr std::size_t kObjectAt = 4;
constexpr std::size_t kOperationAt = 5;
constexpr std::size_t kTailAt = 6;  // parameter of a query, result of an answer
}  // namespace

std::array<std::uint8_t, TPacketHead::size> TPacketHead::to_bytes() const {
  return {address, flags};
}

TPacketHead TPacketHead::from_bytes(const std::array<std::uint8_t, size>& b) {
  TPacketHead h;
  h.address = b[0];
  h.flags = b[1];
  return h;
}

void TPacketHead::write(std::ostream& os) const {
  wire::write_array(os, to_bytes());
}

void TPacketHead::read(std::istream& is) {
  *this = from_bytes(wire::read_array<size>(is));
}

void TQueryHead::set_command(std::uint8_t kind, std::size_t length) {
  if (length > 0x1FFF) throw EZOVProto(TextPacketTooLong);
  command_length = static_cast<std::uint16_t>(((kind & 0x07) << 13) | length);
}

void TQueryHead::encode(std::uint8_t* out) const {
  wire::put_le16(out + kWordAt, command_length);
  out[kStatusAt] = status;
  out[kClassAt] = command_class;
  out[kObjectAt] = object;
  out[kOperationAt] = operation;
}

void TQueryHead::decode(const std::uint8_t* in) {
  command_length = wire::get_le16(in + kWordAt);
  status = in[kStatusAt];
  command_class = in[kClassAt];
  object = in[kObjectAt];
  operation = in[kOperationAt];
}

std::array<std::uint8_t, TSetQueryHead::size> TSetQueryHead::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  encode(b.data());
  b[kTailAt] = parameter;
  return b;
}

TSetQueryHead TSetQueryHead::from_bytes(const std::array<std::uint8_t, size>& b) {
  TSetQueryHead h;
  h.decode(b.data());
  h.parameter = b[kTailAt];
  return h;
}

void TSetQueryHead::write(std::ostream& os) const {
  wire::write_array(os, to_bytes());
}

std::array<std::uint8_t, TAnswerHead::size> TAnswerHead::to_bytes() const {
  std::array<std::uint8_t, size> b{};
  encode(b.data());
  b[kTailAt] = result;
  return b;
}

TAnswerHead TAnswerHead::from_bytes(const std::array<std::uint8_t, size>& b) {
  TAnswerHead h;
  h.decode(b.data());
  h.result = b[kTailAt];
  return h;
}

void TAnswerHead::read(std::istream& is) {
  *this = from_bytes(wire::read_array<size>(is));
}

TSetQueryHead make_query_head(std::uint8_t kind, std::uint8_t command_class, std::uint8_t object,
                              std::uint8_t operation, std::uint8_t parameter) {
  TSetQueryHead h;
  h.set_command(kind, TSetQueryHead::size);
  h.status = 1;
  h.command_class = command_class;
  h.object = object;
  h.operation = operation;
  h.parameter = parameter;
  return h;
}

}  // namespace zov_c
