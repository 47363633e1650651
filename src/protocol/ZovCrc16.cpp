#include "protocol/ZovCrc16.h"

#include <array>

namespace {

// One table step per byte instead of eight shifts: a maximal frame (8 KiB) is checked several
// times per exchange, and the table is built at compile time from the polynomial.
constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t reg = static_cast<std::uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      reg = (reg & 1) ? static_cast<std::uint16_t>((reg >> 1) ^ 0x8408) : reg >> 1;
    table[i] = reg;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = MakeTable();

}  // namespace

std::uint16_t CalcCrc16(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint16_t reg = 0xFFFF;
  for (std::size_t i = 0; i < length; ++i)
    reg = static_cast<std::uint16_t>((reg >> 8) ^ kCrc16Table[(reg ^ bytes[i]) & 0xFF]);
  return static_cast<std::uint16_t>(~reg);
}

void StoreCrc16(std::uint8_t* buffer, std::size_t total) {
  const std::uint16_t crc = CalcCrc16(buffer, total - 2);
  buffer[total - 2] = static_cast<std::uint8_t>(crc & 0xFF);
  buffer[total - 1] = static_cast<std::uint8_t>(crc >> 8);
}

namespace zov_c {

const std::string TextPacketTooLong = "Слишком длинный пакет";
const std::string TextBadChecksum = "Неверная контрольная сумма";
const std::string TextBadFormat = "Неверный формат сообщения";
const std::string TextBadParameters = "Неверные параметры";
const std::string TextUnexpectedData = "Неожиданные данные";
const std::string TextBadCrcParameters = "Неверные параметры для расчета контрольной суммы";

std::uint16_t crc16(const void* data, std::size_t length) {
  if (data == nullptr || length < 2) throw EZOVCRC(TextBadCrcParameters);
  return CalcCrc16(data, length);
}

std::uint16_t check_crc16(const void* data, std::size_t length) {
  if (data == nullptr || length <= 2) throw EZOVCRC(TextBadParameters);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const std::uint16_t crc = CalcCrc16(bytes, length - 2);
  const std::uint16_t stored = static_cast<std::uint16_t>(bytes[length - 2] | (bytes[length - 1] << 8));
  if (crc != stored) throw EZOVCRC(TextBadChecksum);
  return crc;
}

}  // namespace zov_c
