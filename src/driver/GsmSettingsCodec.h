#pragma once
// The byte forms of the GSM module's settings (class 37) and the texts the driver shows for them.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gsm_text {
/// Texts travel in a 256-byte buffer: an answer text ends at its first zero byte, so at most 255
/// characters are read; a text to send may fill the whole buffer.
constexpr std::size_t Buffer = 256;
constexpr std::size_t MaxAnswer = Buffer - 1;
constexpr std::size_t MaxSend = Buffer;
}  // namespace gsm_text

/// The answer bytes as a text: up to the first zero byte and at most 255 bytes, Windows-1251.
QString GsmAnswerText(std::span<const std::uint8_t> data);

/// Reset time-out: days, "-", hours, "-", minutes, "-", seconds; handed over packed as
/// days << 24 | hours << 16 | minutes << 8 | seconds.
constexpr std::size_t GsmResetTimeoutSize = 7;
std::array<std::uint8_t, GsmResetTimeoutSize> EncodeGsmResetTimeout(std::uint32_t packed);
std::uint32_t DecodeGsmResetTimeout(std::span<const std::uint8_t, GsmResetTimeoutSize> bytes);
/// "Таймаут по сбросу - дней: " ... " секунд: " from the packed value.
QString GsmResetTimeoutText(std::uint32_t packed);

/// A service parameter: 1 to 4 bytes, unsigned little-endian; false for 0 or more than 4 bytes.
bool DecodeGsmServiceValue(std::span<const std::uint8_t> data, std::uint32_t& value);

/// "Тип канала GSM: " + name for 1..3, "Тип канала GSM неопределен" otherwise.
QString GsmChannelTypeText(std::uint8_t type);
/// "Режим соединения GSM : " + name for 1..2, "Режим соединения GSM неопределен" otherwise.
QString GsmConnectionModeText(std::uint8_t mode);
