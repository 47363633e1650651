#include "driver/ModbusAnswers.h"

int ModbusResultCode(std::uint8_t result) {
  return static_cast<std::int8_t>(result);
}

std::uint16_t TestVersionWord(const zov_c::version& version) {
  return static_cast<std::uint16_t>(version.first | (version.second << 8));
}

QString ModbusCaption(const char* text, std::uint16_t number) {
  return QString::fromUtf8(text) + QString::number(number);
}
