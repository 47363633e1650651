#pragma once
// The CRC-16 that closes every meter frame and every zov_c packet (CRC-16/X-25: reflected
// polynomial 0x8408, register 0xFFFF, final complement; stored low byte first), and the two
// exceptions of the zov_c packet layer. There is one CRC implementation: the classic frame path
// calls CalcCrc16, the packet layer the checked zov_c functions, and all of them share it.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

/// CRC-16/X-25 of `length` bytes, without argument checks; "123456789" gives 0x906E.
std::uint16_t CalcCrc16(const void* data, std::size_t length);

/// Stores CalcCrc16 of the first total - 2 bytes into the last two bytes, low byte first.
/// The buffer must hold at least 2 bytes.
void StoreCrc16(std::uint8_t* buffer, std::size_t total);

namespace zov_c {

/// A fault found while building or parsing a packet; what() is one of the fixed texts below.
class EZOVProto : public std::runtime_error {
 public:
  explicit EZOVProto(const std::string& text) : std::runtime_error(text) {}
};

/// A fault of the CRC functions; caught by any handler of EZOVProto.
class EZOVCRC : public EZOVProto {
 public:
  explicit EZOVCRC(const std::string& text) : EZOVProto(text) {}
};

/// The fixed texts the packet layer raises.
extern const std::string TextPacketTooLong;   // "Слишком длинный пакет"
extern const std::string TextBadChecksum;     // "Неверная контрольная сумма"
extern const std::string TextBadFormat;       // "Неверный формат сообщения"
extern const std::string TextBadParameters;   // "Неверные параметры"
extern const std::string TextUnexpectedData;  // "Неожиданные данные"
extern const std::string TextBadCrcParameters;  // "Неверные параметры для расчета контрольной суммы"

/// CRC of `length` bytes; null data or fewer than 2 bytes raise EZOVCRC(TextBadCrcParameters).
std::uint16_t crc16(const void* data, std::size_t length);

/// Checks the last two bytes (little-endian) against the CRC of the bytes before them and returns
/// that CRC. A mismatch raises EZOVCRC(TextBadChecksum); null data or 2 bytes or fewer raise
/// EZOVCRC(TextBadParameters).
std::uint16_t check_crc16(const void* data, std::size_t length);

}  // namespace zov_c
