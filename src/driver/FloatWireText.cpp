#include "driver/FloatWireText.h"

#include <bit>

#include "platform/NumberText.h"

bool IsSignallingNanBits(std::uint32_t bits) {
  constexpr std::uint32_t Exponent = 0x7F800000;
  constexpr std::uint32_t Fraction = 0x007FFFFF;
  constexpr std::uint32_t QuietBit = 0x00400000;
  return (bits & Exponent) == Exponent && (bits & Fraction) != 0 && (bits & QuietBit) == 0;
}

bool FloatBitsToText(std::uint32_t bits, QString& text, QString& error) {
  if (IsSignallingNanBits(bits)) {
    error = QStringLiteral("Принятое байтовое поле не является float числом : ") +
            QStringLiteral("сигнальное NaN 0x") + QString::number(bits, 16).toUpper().rightJustified(8, u'0');
    return false;
  }
  text = FloatToStr(static_cast<double>(std::bit_cast<float>(bits)));
  return true;
}
