#include "protocol/ZovPackets.h"

namespace zov_c {

void check_packet_size(std::size_t size) {
  if (size > kMaxPacketSize) throw EZOVProto(TextPacketTooLong);
}

std::string seal_packet(std::string bytes) {
  // The unchecked form of the same CRC: a query is never shorter than 9 bytes, and test peers may
  // seal shorter bodies on purpose.
  const std::uint16_t crc = CalcCrc16(bytes.data(), bytes.size());
  bytes.push_back(static_cast<char>(crc & 0xFF));
  bytes.push_back(static_cast<char>(crc >> 8));
  return bytes;
}

void check_answer_echo(const TAnswerHead& head, std::uint8_t command_class, std::uint8_t object,
                       std::uint8_t operation) {
  if (head.command_kind() != kAResponse || head.command_class != command_class ||
      head.operation != operation || head.object != object)
    throw EZOVProto(TextUnexpectedData);
}

std::size_t answer_data_length(std::size_t total) {
  constexpr std::size_t overhead = TPacketHead::size + TAnswerHead::size + 2;
  if (total < overhead) throw_bad_format();
  return total - overhead;
}

}  // namespace zov_c
