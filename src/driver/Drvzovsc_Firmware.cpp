// Firmware transfer: segments of both generations, transfer and flashing starts, GSM module memory.

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/ExchangeSettingsScope.h"
#include "driver/FirmwareSegments.h"
#include "driver/MeterClasses.h"
#include "driver/WireLe.h"

namespace {

constexpr std::uint8_t ObjectPrg = 1;
constexpr std::uint8_t ObjectGsmProgram = 7, ObjectGsmMemory = 8, ObjectGsmSegments = 10;
constexpr std::uint8_t OpWriteSegment = 6, OpReadSegment = 7, OpFlash = 8, OpStartTransfer = 9, OpWriteSegment2 = 10,
                       OpReadSegment2 = 11, OpFlash2 = 12, OpStartZigBee = 13;
constexpr int GsmMemoryTimeoutMs = 60000;

QString SegmentCaption(const QString& head, std::uint16_t number, int length) {
  return head + QString::number(number) + QStringLiteral(" (len = ") + QString::number(length) + QLatin1Char(')');
}

}  // namespace

int TDrvZOVSC::CheckSegmentLength(int length, const QByteArray& data, int header, QString& message) {
  if (length < 0 || length > data.size() || length > 0xFFFF ||
      !RequestFitsFrame(header + length, GetChannelType() == CanChannel))
    return RefuseOutOfRange(*this, message, QStringLiteral("Длина сегмента"), length);
  return 0;
}

int TDrvZOVSC::WriteFirmwareSegment(std::uint8_t address, std::uint16_t number, int length, const QByteArray& data,
                                    QString& message) {
  if (const int refused = CheckSegmentLength(length, data, 4, message)) return refused;
  const QByteArray request =
      wirele::Le16(number) + wirele::Le16(static_cast<std::uint16_t>(length)) + data.left(length);
  const QString text = SegmentCaption(QStringLiteral("Запись сегмента "), number, length);
  return ConfigWrite(address, meter_class::Prg, ObjectPrg, OpWriteSegment, request, text, text, message);
}

int TDrvZOVSC::ReadFirmwareSegment(std::uint8_t address, std::uint16_t& number, std::vector<std::uint8_t>& bytes,
                                   QString& message) {
  QByteArray data;
  const int result = ConfigTransact(address, meter_class::Prg, ObjectPrg, OpReadSegment, QByteArray(),
                                    QStringLiteral("Чтение сегмента"), message, data);
  if (result != 0) return result;
  QString error;
  if (DecodeFirmwareSegment(data, number, bytes, error) != 0) return RefuseAnswerLength(message, error);
  return ReportReadResult(message, QStringLiteral("Получен сегмент ") + QString::number(number));
}

int TDrvZOVSC::StartFirmwareFlashing(std::uint8_t address, QString& message) {
  const QString text = QStringLiteral("Старт прошивки");
  return ConfigWrite(address, meter_class::Prg, ObjectPrg, OpFlash, QByteArray(), text, text, message);
}

int TDrvZOVSC::StartFirmwareTransfer(std::uint8_t address, std::uint16_t parameter, QString& message) {
  const QString text = QStringLiteral("Старт записи/чтения ПО счетчика");
  return ConfigWrite(address, meter_class::Prg, ObjectPrg, OpStartTransfer,
                     parameter != 0 ? wirele::Le16(parameter) : QByteArray(), text, text, message);
}

int TDrvZOVSC::WriteSegmentAcknowledged(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                                        std::uint8_t operation, std::uint16_t number, int length,
                                        const QByteArray& data, const QString& caption, QString& message) {
  if (const int refused = CheckSegmentLength(length, data, 2, message)) return refused;
  QByteArray answer;
  const int result = ConfigTransact(address, protocolClass, object, operation,
                                    wirele::Le16(number) + data.left(length), caption, message, answer);
  if (result != 0) return result;
  QString error;
  if (CheckSegmentAcknowledgement(answer, number, error) != 0) return RefuseAnswerLength(message, error);
  return 0;
}

int TDrvZOVSC::WriteFirmwareSegment2(std::uint8_t address, std::uint16_t number, int length, const QByteArray& data,
                                     QString& message) {
  return WriteSegmentAcknowledged(address, meter_class::Prg, ObjectPrg, OpWriteSegment2, number, length, data,
                                  SegmentCaption(QStringLiteral("Запись сегмента "), number, length),
                                  message);
}

int TDrvZOVSC::ReadFirmwareSegment2(std::uint8_t address, std::uint16_t number, std::vector<std::uint8_t>& bytes,
                                    QString& message) {
  QByteArray data;
  const int result =
      ConfigTransact(address, meter_class::Prg, ObjectPrg, OpReadSegment2, wirele::Le16(number),
                     QStringLiteral("Запрос сегмента ") + QString::number(number), message, data);
  if (result != 0) return result;
  QString error;
  if (DecodeFirmwareSegment2(data, number, bytes, error) != 0) return RefuseAnswerLength(message, error);
  return ReportReadResult(message, QStringLiteral("Получен сегмент ") + QString::number(number));
}

int TDrvZOVSC::StartFirmwareFlashing2(std::uint8_t address, QString& message) {
  const QString text = QStringLiteral("Старт прошивки");
  return ConfigWrite(address, meter_class::Prg, ObjectPrg, OpFlash2, QByteArray(), text, text, message);
}

int TDrvZOVSC::StartZigBeeFirmwareTransfer(std::uint8_t address, std::uint16_t parameter, QString& message) {
  const QString text = QStringLiteral("Старт записи/чтения ПО модуля ZigBee счетчика");
  return ConfigWrite(address, meter_class::Prg, ObjectPrg, OpStartZigBee,
                     parameter != 0 ? wirele::Le16(parameter) : QByteArray(), text, text, message);
}

int TDrvZOVSC::StartGsmProgramLoad(std::uint8_t address, QString& message) {
  const QString text = QStringLiteral("Старт загрузки программы");
  return ConfigWrite(address, meter_class::Gsm, ObjectGsmProgram, 0, QByteArray(), text, text, message);
}

int TDrvZOVSC::DeleteGsmProgram(std::uint8_t address, QString& message) {
  const QString text = QStringLiteral("Удаление программы GSM");
  return ConfigWrite(address, meter_class::Gsm, ObjectGsmProgram, 1, QByteArray(), text, text, message);
}

int TDrvZOVSC::StartGsmReprogramming(std::uint8_t address, QString& message) {
  const QString text = QStringLiteral("Старт перепрограммирования");
  return ConfigWrite(address, meter_class::Gsm, ObjectGsmProgram, 5, QByteArray(), text, text, message);
}

int TDrvZOVSC::RelayoutGsmMemory(std::uint8_t address, QString& message) {
  TExchangeSettingsScope restore(*this);
  Timeout = GsmMemoryTimeoutMs;
  const QString text = QStringLiteral("Перекомпановка памяти");
  return ConfigWrite(address, meter_class::Gsm, ObjectGsmMemory, 0, QByteArray(), text, text, message);
}

int TDrvZOVSC::FormatGsmMemory(std::uint8_t address, QString& message) {
  TExchangeSettingsScope restore(*this);
  Timeout = GsmMemoryTimeoutMs;
  const QString text = QStringLiteral("Форматирование памяти");
  return ConfigWrite(address, meter_class::Gsm, ObjectGsmMemory, 1, QByteArray(), text, text, message);
}

int TDrvZOVSC::WriteGsmSegment(std::uint8_t address, std::uint16_t number, int length, const QByteArray& data,
                               QString& message) {
  return WriteSegmentAcknowledged(
      address, meter_class::Gsm, ObjectGsmSegments, OpWriteSegment2, number, length, data,
      SegmentCaption(QStringLiteral("Запись GSM сегмента "), number, length), message);
}
