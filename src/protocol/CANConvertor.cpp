#include "protocol/CANConvertor.h"

#include <QByteArrayView>
#include <cstdint>
#include <vector>

namespace {

constexpr int LongestLine = 23;         // type 0: 22 hexadecimal digits and CR
constexpr std::uint8_t MeterFlags = 2;  // flags byte of a meter frame on a CAN channel

// Line shapes of the two types: length range, parity, and the position of the frame number's
// two digits (0-based), which both completeness and the parsed bytes rely on.
struct TLineShape {
  int minLength;
  int maxLength;
  int parity;
  int numberDigit;
};
constexpr TLineShape kShape0{10, 22, 0, 6};
constexpr TLineShape kShape1{7, 21, 1, 5};

const TLineShape& ShapeOf(int type) {
  return type == 0 ? kShape0 : kShape1;
}

bool FitsShape(const TLineShape& shape, qsizetype length) {
  return length >= shape.minLength && length <= shape.maxLength && length % 2 == shape.parity;
}

// The texts before each CR, up to the first empty one; whatever follows the last CR is not a line.
std::vector<QByteArrayView> SplitLines(const QByteArray& text) {
  std::vector<QByteArrayView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != TCANConvertor::LineEnd) continue;
    if (i == start) break;
    lines.emplace_back(text.constData() + start, i - start);
    start = i + 1;
  }
  return lines;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

const char kDigits[] = "0123456789ABCDEF";

void AppendHex(QByteArray& out, std::uint8_t b) {
  out.append(kDigits[b >> 4]);
  out.append(kDigits[b & 0x0F]);
}

// One received line as read by the converter's type.
struct TParsedLine {
  std::uint8_t bytes[11];
  int count = 0;
  int number = 0;
  int identifier = 0;
  int pieceStart = 0;
};

bool ParseLine(int type, QByteArrayView line, TParsedLine& out, QString& error) {
  if (!FitsShape(ShapeOf(type), line.size())) {
    error = QStringLiteral("Неверная длина кадра = ") + QString::number(line.size());
    return false;
  }
  // Type 1 starts with the letter "t", which is not examined.
  const qsizetype first = type == 0 ? 0 : 1;
  out.count = 0;
  for (qsizetype i = first; i + 1 < line.size(); i += 2) {
    const int high = HexValue(line[i]);
    const int low = HexValue(line[i + 1]);
    if (high < 0 || low < 0) {
      error = QStringLiteral("Некорректное значение");
      return false;
    }
    out.bytes[out.count++] = static_cast<std::uint8_t>(high << 4 | low);
  }
  const std::uint8_t* b = out.bytes;
  // Every CAN frame carries its number and at least one byte of the meter frame: DLC 2..8.
  const int dlc = type == 0 ? b[0] : (b[1] & 0x0F);
  const int carried = type == 0 ? out.count - 3 : out.count - 2;
  if (dlc < 2 || dlc > 8 || dlc != carried) {
    error = QStringLiteral("Неверно указана длина в кадре = ") + QString::number(dlc);
    return false;
  }
  if (type == 0) {
    out.number = b[3];
    out.identifier = (b[1] << 8 | b[2]) >> 5;
    out.pieceStart = 4;
  } else {
    out.number = b[2];
    out.identifier = (b[0] << 8 | b[1]) >> 4;
    out.pieceStart = 3;
  }
  return true;
}

}  // namespace

bool TCANConvertor::Encode(const QByteArray& frame, QByteArray& text) const {
  text.clear();
  const qsizetype data = frame.size() - 1;
  if (data < 1 || data > MaxFrameData) return false;
  const auto address = static_cast<std::uint8_t>(frame[0]);
  const qsizetype pieces = (data + PieceSize - 1) / PieceSize;
  text.reserve(pieces * LongestLine);
  for (qsizetype n = 0; n < pieces; ++n) {
    const qsizetype start = 1 + n * PieceSize;
    const qsizetype length = qMin<qsizetype>(PieceSize, data - n * PieceSize);
    const auto number = static_cast<std::uint8_t>(n + 1 == pieces ? 0 : n + 1);
    const auto dlc = static_cast<std::uint8_t>(length + 1);
    if (type_ == 0) {
      AppendHex(text, dlc);
      AppendHex(text, static_cast<std::uint8_t>(address >> 3));
      AppendHex(text, static_cast<std::uint8_t>(address << 5));
    } else {
      text.append("t0");
      AppendHex(text, address);
      text.append(static_cast<char>('0' + dlc));
    }
    AppendHex(text, number);
    for (qsizetype i = 0; i < length; ++i) AppendHex(text, static_cast<std::uint8_t>(frame[start + i]));
    text.append(LineEnd);
  }
  return true;
}

bool TCANConvertor::IsFrameComplete(const QByteArray& text) const {
  if (text.isEmpty() || text.back() != LineEnd) return false;
  const std::vector<QByteArrayView> lines = SplitLines(text);
  if (lines.empty()) return false;
  const QByteArrayView last = lines.back();
  const TLineShape& shape = ShapeOf(type_);
  return FitsShape(shape, last.size()) && last[shape.numberDigit] == '0' &&
         last[shape.numberDigit + 1] == '0';
}

bool TCANConvertor::Decode(const QByteArray& text, QByteArray& frame, QString& error) const {
  frame.clear();
  const std::vector<QByteArrayView> lines = SplitLines(text);
  if (lines.empty()) {
    error = QStringLiteral("Неверная длина кадра = 0");
    return false;
  }
  QByteArray result;
  result.reserve(static_cast<qsizetype>(lines.size()) * PieceSize + 1);
  result.append('\0');  // the address, known once the first line is read
  int previousNumber = 0;
  int previousAddress = 0;
  TParsedLine line;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!ParseLine(type_, lines[i], line, error)) return false;
    const int address = line.identifier & 0xFF;
    if (i == 0) {
      const std::uint8_t flags = line.bytes[line.pieceStart];
      if (flags != MeterFlags) {
        error = QStringLiteral("Принято чужое сообщение 0x") +
                QStringLiteral("%1").arg(flags, 2, 16, QLatin1Char('0')).toUpper();
        return false;
      }
    } else {
      if (line.number != 0 && line.number != previousNumber + 1) {
        error = QStringLiteral("Некорректный номер кадра ") + QString::number(line.number);
        return false;
      }
      if (address != previousAddress) {
        error = QStringLiteral("Неверный адрес счетчика") + QString::number(line.identifier);
        return false;
      }
    }
    result.append(reinterpret_cast<const char*>(line.bytes + line.pieceStart), line.count - line.pieceStart);
    previousNumber = line.number;
    previousAddress = address;
  }
  result[0] = static_cast<char>(previousAddress);
  frame = std::move(result);
  return true;
}
