#pragma once
// Typed zov_c packets. A query is the packet head, a 7-byte command head (with the data record of a
// configuration write behind it) and a CRC-16 over everything before it; an answer is the packet
// head, the answer head with its result code, the data record when the result is 0, and the CRC.
// Unlike the classic frame, the CRC of a packet always covers the address byte and a query's flags
// byte stays 0 on every channel kind. Faults are EZOVProto (EZOVCRC for the CRC check).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "protocol/ZovCrc16.h"
#include "protocol/ZovPacketHeads.h"
#include "protocol/ZovTsTuConfig.h"
#include "protocol/ZovTsTuState.h"
#include "protocol/ZovWire.h"

namespace zov_c {

/// Throws EZOVProto "Слишком длинный пакет" when a packet of `size` bytes exceeds the limit.
void check_packet_size(std::size_t size);
/// Appends the CRC-16 of the bytes (any number of them), low byte first.
std::string seal_packet(std::string bytes);
/// Throws EZOVProto "Неожиданные данные" unless the head answers the given request.
void check_answer_echo(const TAnswerHead& head, std::uint8_t command_class, std::uint8_t object,
                       std::uint8_t operation);
/// The data length of an answer of `total` bytes (head, answer head and CRC taken off); a total too
/// short to hold them throws EZOVProto "Неверный формат сообщения".
std::size_t answer_data_length(std::size_t total);

/// A command made of the 7-byte head alone, preset for one request.
template <std::uint8_t Kind, std::uint8_t Class, std::uint8_t Object, std::uint8_t Operation,
          std::uint8_t Parameter>
struct TFixedCmd : TSetQueryHead {
  TFixedCmd() : TSetQueryHead(make_query_head(Kind, Class, Object, Operation, Parameter)) {}
  std::size_t serialized_size() const { return TSetQueryHead::size; }
};

/// A command whose data record D carries the 7-byte head in front of its data; the length bits
/// follow the size of D as it is filled.
template <std::uint8_t Kind, std::uint8_t Class, std::uint8_t Object, std::uint8_t Operation,
          std::uint8_t Parameter, class D>
struct TFlexibleCmd {
  D data;

  TFlexibleCmd() {
    data.head = make_query_head(Kind, Class, Object, Operation, Parameter);
    data.head.set_command(Kind, data.serialized_size());
  }
  std::size_t serialized_size() const { return data.serialized_size(); }
  void write(std::ostream& os) const { data.write(os); }
};

template <class Command>
struct TQuery {
  TPacketHead head;
  Command command;

  explicit TQuery(std::uint8_t address) { head.address = address; }

  /// Packet head, command with its data, CRC.
  std::size_t serialized_size() const { return TPacketHead::size + command.serialized_size() + 2; }

  /// Writes the whole packet with its CRC; throws EZOVProto "Слишком длинный пакет" above 1024 bytes,
  /// before anything is written.
  void write(std::ostream& os) const {
    check_packet_size(serialized_size());
    std::ostringstream body;
    head.write(body);
    command.write(body);
    const std::string packet = seal_packet(body.str());
    os.write(packet.data(), static_cast<std::streamsize>(packet.size()));
  }
};

/// The data record of an answer that carries none.
struct no_data {
  void read(std::istream&) {}
};

/// Data records of a known size read exactly that; module lists are told the data length.
template <class D>
concept sized_by_answer = requires(D d, std::istream& is, std::size_t n) {
  d.read(is, n);
};

template <std::uint8_t Class, std::uint8_t Object, std::uint8_t Operation, class D>
struct TAnswer {
  TPacketHead head;
  TAnswerHead answer;
  D data{};
  std::uint16_t crc = 0;

  TAnswer() {
    head.flags = 1;
    answer.set_command(kAResponse, 0);
    answer.command_class = Class;
    answer.object = Object;
    answer.operation = Operation;
  }

  /// Parses an answer of `length` bytes whose CRC has been checked already.
  void read(std::istream& is, std::size_t length) {
    head.read(is);
    if (!head.is_answer()) throw_bad_format();
    answer.read(is);
    check_answer_echo(answer, Class, Object, Operation);
    if (answer.result == 0) {
      if constexpr (sized_by_answer<D>)
        data.read(is, answer_data_length(length));
      else
        data.read(is);
    }
    // The value was compared when the whole string was checked; here it only has to be present.
    crc = wire::get_le16(wire::read_array<2>(is).data());
  }
};

/// The bytes of a query packet.
template <class Command>
std::string packet_to_string(const TQuery<Command>& query) {
  std::ostringstream os;
  query.write(os);
  return os.str();
}

/// Checks the CRC over the whole answer (address included), then parses it into `packet`.
template <std::uint8_t Class, std::uint8_t Object, std::uint8_t Operation, class D>
void string_to_packet(const std::string& bytes, TAnswer<Class, Object, Operation, D>& packet) {
  check_crc16(bytes.data(), bytes.size());
  std::istringstream is(bytes);
  packet.read(is, bytes.size());
}

/// string_to_packet that turns a packet-layer fault into its text and false; other exceptions pass.
template <class Answer>
bool try_string_to_packet(const std::string& bytes, Answer& packet, std::string& message) {
  try {
    string_to_packet(bytes, packet);
    return true;
  } catch (const EZOVProto& e) {
    message = e.what();
    return false;
  }
}

// The packets of the system.
using device_test_version_query = TQuery<TFixedCmd<kARequest, 9, 73, 1, 2>>;
using device_test_version_answer = TAnswer<9, 73, 1, version>;

using external_ts_config_query = TQuery<TFixedCmd<kARequest, 8, 1, 1, 24>>;
using external_ts_config_answer = TAnswer<8, 1, 1, ts_external_config>;
using external_tu_config_query = TQuery<TFixedCmd<kARequest, 8, 1, 1, 25>>;
using external_tu_config_answer = TAnswer<8, 1, 1, tu_external_config>;

using set_external_ts_config_query_data = TFlexibleCmd<kARequest, 8, 1, 2, 24, settable_ts_external_config>;
using set_external_ts_config_query = TQuery<set_external_ts_config_query_data>;
using set_external_tu_config_query_data = TFlexibleCmd<kARequest, 8, 1, 2, 25, settable_tu_external_config>;
using set_external_tu_config_query = TQuery<set_external_tu_config_query_data>;
/// Both configuration writes are answered without data.
using set_external_config_answer = TAnswer<8, 1, 2, no_data>;

// Module requests: set command.parameter to the low byte of the module's TS or TU number.
using external_ts_state_query = TQuery<TFixedCmd<kARequest, 20, 1, 1, 2>>;
using external_ts_state_answer = TAnswer<20, 1, 1, ts_external_state>;
using external_tu_state_query = TQuery<TFixedCmd<kARequest, 20, 1, 2, 2>>;
using external_tu_state_answer = TAnswer<20, 1, 2, tu_external_state>;
using switch_tu_on_query = TQuery<TFixedCmd<kARequest, 20, 1, 3, 2>>;
using switch_tu_on_answer = TAnswer<20, 1, 3, tu_external_state>;
using switch_tu_off_query = TQuery<TFixedCmd<kARequest, 20, 1, 4, 2>>;
using switch_tu_off_answer = TAnswer<20, 1, 4, tu_external_state>;

}  // namespace zov_c
