#include "driver/CurrentValues.h"

#include <bit>
#include <cstring>

#include "comm/ByteTextUtils.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/FloatWireText.h"
#include "driver/WireLe.h"
#include "protocol/IecTime.h"

namespace {

constexpr std::uint64_t MissingBits = ~std::uint64_t{0};

}  // namespace

double MissingValueMarker() { return std::bit_cast<double>(MissingBits); }

bool IsMissingValue(double value) { return std::bit_cast<std::uint64_t>(value) == MissingBits; }

const TParamInf* CurrentValueDesc(int parameter) {
  if (parameter >= 1 && parameter <= 26) return &InstantValueDescs[static_cast<std::size_t>(parameter - 1)];
  if (parameter >= 29 && parameter <= 37) return &SymmetricalComponentDescs[static_cast<std::size_t>(parameter - 29)];
  return nullptr;
}

bool DecodeCurrentValue(const std::uint8_t* bytes, int& remaining, double& value, QString& message, int parameter,
                        TDecodeLog& log) {
  const TParamInf* desc = CurrentValueDesc(parameter);
  if (desc == nullptr) {
    message = OutOfRangeText(QStringLiteral("номер параметра"), QString::number(parameter));
    log.Error(message);
    return false;
  }
  const QString caption = ParamCaptionWithPhase(*desc);
  const int width = desc->ValueKind == 1 ? 1 : 4;
  if (remaining < width) {
    message = QStringLiteral("Ошибка в длине параметра (") + caption + QStringLiteral(")") + QString::number(width) +
              QStringLiteral(">") + QString::number(remaining);
    log.Error(message);
    return false;
  }
  remaining -= width;
  message = caption + QStringLiteral(" Значение: ");
  if (AllBytesEqual(bytes, 0xFF, width)) {
    message += QStringLiteral("----");
    log.Line(message);
    value = MissingValueMarker();
    return true;
  }
  double decoded = 0;
  switch (desc->ValueKind) {
    case 1:
      decoded = bytes[0];
      message += QString::number(bytes[0]);
      break;
    case 3:
      decoded = wirele::U32(bytes);
      message += QString::number(wirele::U32(bytes));
      break;
    default: {
      const std::uint32_t bits = wirele::U32(bytes);
      // A signalling NaN is reported as a bad field instead of being shown.
      QString text;
      if (!FloatBitsToText(bits, text, message)) {
        log.Error(message);
        return false;
      }
      decoded = std::bit_cast<float>(bits);
      message += text;
      break;
    }
  }
  log.Line(message);
  value = decoded;
  return true;
}

int DecodeOneCurrentValue(const TAnswerData& answer, int parameter, double& value, QString& message,
                          TDecodeLog& log) {
  int remaining = answer.length;
  double decoded = 0;
  if (!DecodeCurrentValue(answer.data, remaining, decoded, message, parameter, log)) return 19;
  log.Text(QString());
  value = decoded;
  return 0;
}

int DecodeAllCurrentValues(const TAnswerData& answer, double (&values)[AllCurrentValueCount], QString& message,
                           TDecodeLog& log) {
  int remaining = answer.length;
  for (int parameter = 1; parameter <= AllCurrentValueCount; ++parameter) {
    const std::uint8_t* at = answer.data + (answer.length - remaining);
    if (!DecodeCurrentValue(at, remaining, values[parameter - 1], message, parameter, log)) return 19;
  }
  log.Text(QString());
  return 0;
}

int DecodeCurrentValuesByMask(const TAnswerData& answer, const std::uint8_t* mask, int maskLength,
                              double (&values)[MaskCurrentValueCount], QString& message, TDecodeLog& log) {
  const int head = maskLength + 8;
  if (answer.length < head) {
    message = QStringLiteral("Длина ответа на запрос текущих данных по маске < ") + QString::number(head);
    log.Error(message);
    return 19;
  }
  TIecTime captured;
  std::memcpy(captured.Bytes.data(), answer.data, TIecTime::Size);
  log.Line(QStringLiteral("Время фиксации счетчиком : ") + Cp56Time2aToSeasonText(captured));
  if (answer.data[7] - 1 != maskLength) {
    message = QStringLiteral("Длина масок запроса и ответа не совпадают!");
    log.Error(message);
    return 19;
  }
  if (maskLength > 0 && std::memcmp(answer.data + 8, mask, static_cast<std::size_t>(maskLength)) != 0) {
    message = QStringLiteral("Маска запроса и ответа не совпадают!");
    log.Error(message);
    return 19;
  }
  int remaining = answer.length - head;
  for (int bit = 0; bit < MaskCurrentValueCount && bit < 8 * maskLength; ++bit) {
    if (bit == 26 || bit == 27) continue;  // parameters 27 and 28 do not exist
    if (!TestBit(mask, bit)) continue;
    const std::uint8_t* at = answer.data + (answer.length - remaining);
    if (!DecodeCurrentValue(at, remaining, values[bit], message, bit + 1, log)) return 19;
  }
  log.Text(QString());
  return 0;
}
