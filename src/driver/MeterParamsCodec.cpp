#include "driver/MeterParamsCodec.h"

#include "driver/DevInfo.h"
#include "platform/DateTime.h"
#include "platform/Win1251.h"

QString DeviceInfoText(const TDevInfo& info) {
  return QStringLiteral("Тип счетчика ") + QString::number(info.GetFamilyByte()) + QStringLiteral(".") +
         QString::number(info.GetTypeIndex()) + QStringLiteral(" Серийный номер счетчика ") +
         info.GetFactoryNumber() + QStringLiteral(" Производственный идентификатор ") + info.GetExecutionCode();
}

QString ZeroEndedText(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf('\0');
  return DecodeWin1251(end < 0 ? bytes : bytes.left(end));
}

bool EncodeMeteringPointName(const QString& name, QByteArray& bytes) {
  QByteArray encoded;
  if (name.size() > MeteringPointNameSize || !EncodeWin1251Strict(name, encoded)) return false;
  encoded.resize(MeteringPointNameSize, '\0');
  bytes = encoded;
  return true;
}

bool DecodeDayMonthYear(const QByteArray& bytes, TDateTime& date) {
  if (bytes.size() < 3) return false;
  return TryEncodeDate(2000 + static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[1]),
                       static_cast<std::uint8_t>(bytes[0]), date);
}

QString DayMonthYearText(const QByteArray& bytes) {
  QString text;
  for (qsizetype i = 0; i < 3 && i < bytes.size(); ++i) {
    if (i > 0) text += QLatin1Char('.');
    text += QString::number(static_cast<std::uint8_t>(bytes[i]));
  }
  return text;
}

QString DisplayedParamsMaskHex(const QByteArray& mask) {
  QString text;
  for (const char byte : mask)
    text.prepend(QStringLiteral("%1").arg(static_cast<std::uint8_t>(byte), 2, 16, QLatin1Char('0')).toUpper());
  return text;
}

int DecodeTsDebounceEx(const QByteArray& bytes, std::span<std::uint32_t> out, QString& text) {
  text.clear();
  int stored = 0;
  for (const char value : bytes) {
    if (static_cast<std::size_t>(stored) >= out.size()) break;
    const auto byte = static_cast<std::uint8_t>(value);
    const std::uint32_t time = (byte & 0x7Fu) * 10u;
    const bool inverted = (byte & 0x80) != 0;
    out[static_cast<std::size_t>(stored++)] = time | (inverted ? TsInvertedFlag : 0u);
    text += QStringLiteral("Расширенный регистр подавления дребезга ТС ") + QString::number(time) +
            QStringLiteral(" Инверсия ") + (inverted ? QStringLiteral("да") : QStringLiteral("нет")) +
            QStringLiteral("\r\n");
  }
  return stored;
}

bool EncodeTsDebounceEx(std::span<const std::uint32_t> values, QByteArray& bytes, int& refused) {
  QByteArray encoded;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint32_t time = values[i] & ~TsInvertedFlag;
    // A longer time would spill into bit 7 and read back as an inverted input.
    if (time > TsDebounceExMaxMs) {
      refused = static_cast<int>(i);
      return false;
    }
    encoded.append(static_cast<char>(time / 10 | ((values[i] & TsInvertedFlag) ? 0x80 : 0)));
  }
  bytes = encoded;
  return true;
}
