#include "driver/GsmSettingsCodec.h"

#include <algorithm>

#include "platform/Win1251.h"
#include "protocol/DriverVocabulary.h"

QString GsmAnswerText(std::span<const std::uint8_t> data) {
  const std::size_t limit = std::min(data.size(), gsm_text::MaxAnswer);
  const auto end = std::find(data.begin(), data.begin() + std::ptrdiff_t(limit), std::uint8_t(0));
  return DecodeWin1251(reinterpret_cast<const char*>(data.data()), end - data.begin());
}

std::array<std::uint8_t, GsmResetTimeoutSize> EncodeGsmResetTimeout(std::uint32_t packed) {
  const auto byte = [packed](int shift) { return std::uint8_t((packed >> shift) & 0xFF); };
  return {byte(24), '-', byte(16), '-', byte(8), '-', byte(0)};
}

std::uint32_t DecodeGsmResetTimeout(std::span<const std::uint8_t, GsmResetTimeoutSize> b) {
  return std::uint32_t(b[0]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[4]) << 8 | b[6];
}

QString GsmResetTimeoutText(std::uint32_t packed) {
  const auto part = [packed](int shift) { return QString::number((packed >> shift) & 0xFF); };
  return QStringLiteral("Таймаут по сбросу - дней: ") + part(24) + QStringLiteral(" часов: ") + part(16) +
         QStringLiteral(" минут: ") + part(8) + QStringLiteral(" секунд: ") + part(0);
}

bool DecodeGsmServiceValue(std::span<const std::uint8_t> data, std::uint32_t& value) {
  if (data.empty() || data.size() > 4) return false;
  value = 0;
  for (std::size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
  return true;
}

QString GsmChannelTypeText(std::uint8_t type) {
  const auto& names = GsmModeNames.ChannelTypes;
  if (type >= 1 && type <= names.size()) return QStringLiteral("Тип канала GSM: ") + names[type - 1];
  return QStringLiteral("Тип канала GSM неопределен");
}

QString GsmConnectionModeText(std::uint8_t mode) {
  const auto& names = GsmModeNames.ConnectionModes;
  if (mode >= 1 && mode <= names.size()) return QStringLiteral("Режим соединения GSM : ") + names[mode - 1];
  return QStringLiteral("Режим соединения GSM неопределен");
}
