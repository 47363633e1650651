#include "driver/FirmwareSegments.h"

#include <cstring>

#include "driver/WireLe.h"
#include "protocol/CANConvertor.h"
#include "protocol/Crc32.h"

namespace {

const std::uint8_t* Bytes(const QByteArray& data) { return reinterpret_cast<const std::uint8_t*>(data.constData()); }

constexpr int FrameOverhead = 10;  // header 8 + CRC 2
constexpr int MaxWordLength = 0x1FFF;

}  // namespace

QByteArray FrameFirmwareImage(const QByteArray& file) {
  QByteArray image(file.size() + 8, Qt::Uninitialized);
  std::memcpy(image.data() + 4, file.constData(), static_cast<std::size_t>(file.size()));
  SealFirmwareImage(image);
  return image;
}

void SealFirmwareImage(QByteArray& image) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  const qsizetype body = image.size() - 4;
  wirele::PutU32(bytes, static_cast<std::uint32_t>(image.size()));
  wirele::PutU32(bytes + body, Crc32(bytes, static_cast<std::size_t>(body)));
}

bool CheckFirmwareImage(const QByteArray& image) {
  if (image.size() < 8) return false;
  if (wirele::U32(Bytes(image)) != static_cast<std::uint32_t>(image.size())) return false;
  const qsizetype body = image.size() - 4;
  return wirele::U32(Bytes(image) + body) == Crc32(image.constData(), static_cast<std::size_t>(body));
}

bool RequestFitsFrame(int dataLength, bool canChannel) {
  if (dataLength < 0) return false;
  const int total = dataLength + FrameOverhead;
  if (total - 4 > MaxWordLength) return false;
  // The converter carries everything after the address in numbered CAN frames.
  return !canChannel || total - 1 <= TCANConvertor::MaxFrameData;
}

int DecodeFirmwareSegment(const QByteArray& data, std::uint16_t& number, std::vector<std::uint8_t>& bytes,
                          QString& error) {
  if (data.size() < 5) {
    error = QStringLiteral("Ошибка в длине сообщения");
    return 19;
  }
  number = wirele::U16(Bytes(data));
  const std::uint16_t length = wirele::U16(Bytes(data) + 2);
  if (data.size() != length + 4) {
    error = QStringLiteral("Ошибка в длине сообщения");
    return 19;
  }
  bytes.insert(bytes.end(), Bytes(data) + 4, Bytes(data) + 4 + length);
  return 0;
}

int DecodeFirmwareSegment2(const QByteArray& data, std::uint16_t number, std::vector<std::uint8_t>& bytes,
                           QString& error) {
  if (data.size() < 3) {
    error = QStringLiteral("Ошибка в длине сообщения");
    return 19;
  }
  const std::uint16_t echoed = wirele::U16(Bytes(data));
  if (echoed != number) {
    error = QStringLiteral("В ответе не ожидаемый номер сегмента [") + QString::number(number) + QStringLiteral("!=") +
            QString::number(echoed) + QLatin1Char(']');
    return 19;
  }
  bytes.insert(bytes.end(), Bytes(data) + 2, Bytes(data) + data.size());
  return 0;
}

int CheckSegmentAcknowledgement(const QByteArray& data, std::uint16_t number, QString& error) {
  if (data.size() != 2) {
    error = QStringLiteral("Ошибка в длине сообщения (не равно 2)");
    return 19;
  }
  const std::uint16_t echoed = wirele::U16(Bytes(data));
  if (echoed != number) {
    error = QStringLiteral("В подтверждении не ожидаемый номер сегмента [") + QString::number(number) +
            QStringLiteral("!=") + QString::number(echoed) + QLatin1Char(']');
    return 19;
  }
  return 0;
}
