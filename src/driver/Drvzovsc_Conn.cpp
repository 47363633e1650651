// Interfaces and channels: CONN parameters of class 8, object 1, and the request shapes the other
// settings groups share (SettingRead, SettingWrite).

#include "comm/Comdriver.h"
#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"

namespace {

constexpr std::uint8_t CmdRequest = 3;
constexpr std::uint8_t ClassConn = 8;
constexpr std::uint8_t ConnObject = 1;
constexpr std::uint8_t OpRead = 1, OpWrite = 2;
/// Answer data start after the header and the answer code.
constexpr int AnswerDataOffset = 9;

const QString EthernetDumpCaption = QStringLiteral("Параметры Ethernet-канала");
const QString TcpServerDumpCaption = QStringLiteral("Параметры TCP/IP сервера");

template <class TRecord>
TRecord DecodeFixed(const QByteArray& data) {
  return TRecord::Decode(ByteSpan(data).first<TRecord::Size>());
}

}  // namespace

int TDrvZOVSC::SettingRead(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                           std::uint8_t operation, const QByteArray& request, const QString& caption,
                           int minLength, int maxLength, const QString& lengthText, QString& message,
                           QByteArray& data, const std::vector<TMaskRange>& answerSecret,
                           QByteArray* rawAnswer) {
  QByteArray answer;
  const int result = TransactAnswerSecret(address, CmdRequest, protocolClass, object, operation, request,
                                          caption, message, answer, answerSecret);
  if (rawAnswer) *rawAnswer = answer;
  if (result != 0) return result;
  const int length = AnswerDataLength(answer);
  if (length < minLength || length > maxLength || AnswerDataOffset + length > answer.size()) {
    message = lengthText;
    Log().WriteError(message);
    return 19;
  }
  data = answer.mid(AnswerDataOffset, length);
  return 0;
}

int TDrvZOVSC::SettingWrite(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                            std::uint8_t operation, const QByteArray& request, const QString& caption,
                            const QString& doneText, QString& message, const std::vector<TMaskRange>& secret,
                            QByteArray* rawAnswer) {
  QByteArray answer;
  const int result = Transact(address, CmdRequest, protocolClass, object, operation, request.constData(),
                              int(request.size()), caption, message, answer, secret);
  if (rawAnswer) *rawAnswer = answer;
  if (result != 0) return result;
  message = doneText;
  return CheckWriteResult(message, answer, int(answer.size()));
}

int TDrvZOVSC::ConnRead(std::uint8_t address, std::uint8_t parameter, const QString& caption, int length,
                        const QString& lengthText, QString& message, QByteArray& data,
                        const std::vector<TMaskRange>& answerSecret) {
  return SettingRead(address, ClassConn, ConnObject, OpRead, QByteArray(1, char(parameter)), caption, length,
                     length, lengthText, message, data, answerSecret);
}

int TDrvZOVSC::ConnWrite(std::uint8_t address, std::uint8_t parameter, const QByteArray& record,
                         const QString& caption, QString& message,
                         const std::vector<TMaskRange>& recordSecret) {
  // The record follows the parameter number, so its secret ranges move by one byte.
  return SettingWrite(address, ClassConn, ConnObject, OpWrite, QByteArray(1, char(parameter)) + record,
                      caption, caption, message, ShiftSecretSpans(recordSecret, 1));
}

int TDrvZOVSC::SettingDone(QString& message, const QString& text) {
  message = text;
  Log().WriteText(message);
  return 0;
}

int TDrvZOVSC::CheckSerialChannel(std::uint8_t channel, QString& message) {
  if (std::uint8_t(channel - 1) <= 1) return 0;
  message = QStringLiteral("Неверный номер канала");
  Log().WriteError(message);
  return 19;
}

int TDrvZOVSC::ReadByteSetting(std::uint8_t address, std::uint8_t parameter, const QString& caption,
                               const QString& lengthText, const QString& resultPrefix, QString& message,
                               std::uint8_t& value) {
  QByteArray data;
  const int result = ConnRead(address, parameter, caption, 1, lengthText, message, data);
  if (result != 0) return result;
  value = std::uint8_t(data[0]);
  return SettingDone(message, resultPrefix + QString::number(value));
}

int TDrvZOVSC::ReadChannelSpeed(std::uint8_t address, std::uint8_t channel, QString& message,
                                std::uint8_t& speed) {
  if (const int refused = CheckSerialChannel(channel, message)) return refused;
  const QString n = QString::number(channel);
  return ReadByteSetting(address, channel, QStringLiteral("Запрос Скорость канала ") + n,
                         QStringLiteral("Длина поля скорость канала не равна 1"),
                         QStringLiteral("Скорость канала ") + n + QStringLiteral(" : "), message, speed);
}

int TDrvZOVSC::WriteChannelSpeed(std::uint8_t address, std::uint8_t channel, std::uint8_t speed,
                                 QString& message) {
  if (const int refused = CheckSerialChannel(channel, message)) return refused;
  return ConnWrite(address, channel, QByteArray(1, char(speed)),
                   QStringLiteral("Установка скорости счетчика"), message);
}

int TDrvZOVSC::ReadCanSpeed(std::uint8_t address, QString& message, std::uint8_t& speed) {
  return ReadByteSetting(address, conn_param::CanSpeed, QStringLiteral("Запрос Скорость канала CAN"),
                         QStringLiteral("Длина поля скорость канала не равна 1"),
                         QStringLiteral("Скорость канала CAN : "), message, speed);
}

int TDrvZOVSC::WriteCanSpeed(std::uint8_t address, std::uint8_t speed, QString& message) {
  return ConnWrite(address, conn_param::CanSpeed, QByteArray(1, char(speed)),
                   QStringLiteral("Установка скорости канала CAN"), message);
}

int TDrvZOVSC::ReadMeterAddress(std::uint8_t address, QString& message, std::uint8_t& meterAddress) {
  return ReadByteSetting(address, conn_param::MeterAddress, QStringLiteral("Запрос Адрес счетчика"),
                         QStringLiteral("Длина поля адрес счетчика не равна 1"),
                         QStringLiteral("Адрес счетчика "), message, meterAddress);
}

int TDrvZOVSC::WriteMeterAddress(std::uint8_t address, std::uint8_t newAddress, QString& message) {
  return ConnWrite(address, conn_param::MeterAddress, QByteArray(1, char(newAddress)),
                   QStringLiteral("Установка адреса счетчика"), message);
}

int TDrvZOVSC::ReadGroupAddress(std::uint8_t address, QString& message, std::uint8_t& groupAddress) {
  return ReadByteSetting(address, conn_param::GroupAddress, QStringLiteral("Запрос Групповой адрес счетчика"),
                         QStringLiteral("Длина поля групповой адрес счетчика не равна 1"),
                         QStringLiteral("Групповой адрес счетчика "), message, groupAddress);
}

int TDrvZOVSC::WriteGroupAddress(std::uint8_t address, std::uint8_t groupAddress, QString& message) {
  return ConnWrite(address, conn_param::GroupAddress, QByteArray(1, char(groupAddress)),
                   QStringLiteral("Установка группового адреса счетчика"), message);
}

int TDrvZOVSC::ReadGsmParams(std::uint8_t address, QString& message, TGsmSettings& settings) {
  QByteArray data;
  const int result =
      ConnRead(address, conn_param::Gsm, QStringLiteral("Запрос параметров GSM"), TGsmSettings::Size,
               QStringLiteral("Длина поля параметров GSM не равна 5"), message, data);
  if (result != 0) return result;
  settings = DecodeFixed<TGsmSettings>(data);
  return SettingDone(message, GsmSettingsText(settings));
}

int TDrvZOVSC::WriteGsmParams(std::uint8_t address, const TGsmSettings& settings, QString& message) {
  return ConnWrite(address, conn_param::Gsm, RecordBytes(settings.Encode()),
                   QStringLiteral("Установка параметров GSM"), message);
}

int TDrvZOVSC::ReadEthernetLayout(std::uint8_t address, bool newer, QString& message,
                                  TEthernetSettings& settings) {
  const int size = int(newer ? TEthernetSettings::NewerSize : TEthernetSettings::OlderSize);
  QByteArray data;
  const int result = ConnRead(
      address, conn_param::Ethernet, QStringLiteral("Запрос параметров Ethernet"), size,
      QStringLiteral("Длина поля параметров Ethernet не равна ") + QString::number(size), message, data);
  if (result != 0) return result;
  TEthernetSettings decoded;
  TEthernetSettings::Decode(ByteSpan(data), decoded);
  settings = decoded;
  Log().WriteDump(QStringLiteral("<-- Rcv Struct ") + EthernetDumpCaption, data.constData(), data.size());
  return SettingDone(message, EthernetSettingsText(settings, newer));
}

int TDrvZOVSC::WriteEthernetLayout(std::uint8_t address, bool newer, const TEthernetSettings& settings,
                                   QString& message) {
  const QByteArray record = RecordBytes(settings.Encode(newer));
  Log().WriteDump(QStringLiteral("--> Snd Struct ") + EthernetDumpCaption, record.constData(), record.size());
  return ConnWrite(address, conn_param::Ethernet, record, QStringLiteral("Установка параметров Ethernet"),
                   message);
}

int TDrvZOVSC::ReadEthernetParams(std::uint8_t address, QString& message, TEthernetSettings& settings) {
  return ReadEthernetLayout(address, false, message, settings);
}

int TDrvZOVSC::WriteEthernetParams(std::uint8_t address, const TEthernetSettings& settings,
                                   QString& message) {
  return WriteEthernetLayout(address, false, settings, message);
}

int TDrvZOVSC::ReadEthernetParamsEx(std::uint8_t address, QString& message, TEthernetSettings& settings) {
  return ReadEthernetLayout(address, true, message, settings);
}

int TDrvZOVSC::WriteEthernetParamsEx(std::uint8_t address, const TEthernetSettings& settings,
                                     QString& message) {
  return WriteEthernetLayout(address, true, settings, message);
}

int TDrvZOVSC::ReadZigBeeParams(std::uint8_t address, QString& message, TZigBeeSettings& settings) {
  QByteArray data;
  const int result =
      ConnRead(address, conn_param::ZigBee, QStringLiteral("Запрос параметров ZigBee"), TZigBeeSettings::Size,
               QStringLiteral("Длина поля параметров ZigBee не равна 26"), message, data,
               {{TZigBeeSettings::OffSecKey, TZigBeeSettings::KeySize}});
  if (result != 0) return result;
  settings = DecodeFixed<TZigBeeSettings>(data);
  data.fill(0);
  return SettingDone(message, ZigBeeSettingsText(settings));
}

int TDrvZOVSC::WriteZigBeeParams(std::uint8_t address, const TZigBeeSettings& settings, QString& message) {
  QByteArray record = RecordBytes(settings.Encode());
  const int result =
      ConnWrite(address, conn_param::ZigBee, record, QStringLiteral("Установка параметров ZigBee"), message,
                {{TZigBeeSettings::OffSecKey, TZigBeeSettings::KeySize}});
  record.fill(0);
  return result;
}

int TDrvZOVSC::ReadChannelParams(std::uint8_t address, std::uint8_t channel, QString& message,
                                 TRs485ChannelSettings& settings) {
  if (const int refused = CheckSerialChannel(channel, message)) return refused;
  const QString n = QString::number(channel);
  QByteArray data;
  // Newer meters may append fields; the first seven bytes keep their meaning.
  const int result = SettingRead(
      address, ClassConn, ConnObject, OpRead, QByteArray(1, char(conn_param::Channel1Params + channel - 1)),
      QStringLiteral("Запрос параметров канала ") + n, TRs485ChannelSettings::Size, 0x1FFF,
      QStringLiteral("Длина поля данных настройки канала не равна 7"), message, data);
  if (result != 0) return result;
  settings = DecodeFixed<TRs485ChannelSettings>(data);
  return SettingDone(message, QStringLiteral("Скорость канала ") + n + QStringLiteral(" : ") +
                                  QString::number(settings.Speed));
}

int TDrvZOVSC::WriteChannelParams(std::uint8_t address, std::uint8_t channel,
                                  const TRs485ChannelSettings& settings, QString& message) {
  if (const int refused = CheckSerialChannel(channel, message)) return refused;
  return ConnWrite(address, std::uint8_t(conn_param::Channel1Params + channel - 1),
                   RecordBytes(settings.Encode()),
                   QStringLiteral("Установка параметров канала ") + QString::number(channel), message);
}

int TDrvZOVSC::ReadGsmChannelParams(std::uint8_t address, QString& message, TGsmChannelSettings& settings) {
  QByteArray data;
  const int result =
      ConnRead(address, conn_param::GsmChannel, QStringLiteral("Запрос параметров GSM канала"),
               TGsmChannelSettings::Size, QStringLiteral("Длина поля данных настройки GSM канала не равна 9"),
               message, data);
  if (result != 0) return result;
  settings = DecodeFixed<TGsmChannelSettings>(data);
  return SettingDone(message, QStringLiteral("Скорость GSM канала : ") + QString::number(settings.Speed));
}

int TDrvZOVSC::WriteGsmChannelParams(std::uint8_t address, const TGsmChannelSettings& settings,
                                     QString& message) {
  return ConnWrite(address, conn_param::GsmChannel, RecordBytes(settings.Encode()),
                   QStringLiteral("Установка параметров канала GSM"), message);
}

int TDrvZOVSC::ReadPlcParams(std::uint8_t address, QString& message, TPlcSettings& settings) {
  QByteArray data;
  const int result = ConnRead(address, conn_param::Plc, QStringLiteral("Запрос параметров PLC"),
                              TPlcSettings::Size, QStringLiteral("Длина поля параметров PLC не равна 14"),
                              message, data, {{TPlcSettings::OffNodeKey, TPlcSettings::KeySize}});
  if (result != 0) return result;
  settings = DecodeFixed<TPlcSettings>(data);
  data.fill(0);
  return SettingDone(message, PlcSettingsText(settings));
}

int TDrvZOVSC::WritePlcParams(std::uint8_t address, const TPlcSettings& settings, QString& message) {
  QByteArray record = RecordBytes(settings.Encode());
  const int result = ConnWrite(address, conn_param::Plc, record, QStringLiteral("Установка параметров PLC"),
                               message, {{TPlcSettings::OffNodeKey, TPlcSettings::KeySize}});
  record.fill(0);
  return result;
}

int TDrvZOVSC::ReadTcpServerParams(std::uint8_t address, QString& message, TTcpServerSettings& settings) {
  QByteArray data;
  const int result =
      ConnRead(address, conn_param::TcpServer, QStringLiteral("Запрос параметров TCP/IP сервера"),
               TTcpServerSettings::Size, QStringLiteral("Длина поля параметров TCP/IP сервера не равна 4"),
               message, data);
  if (result != 0) return result;
  settings = DecodeFixed<TTcpServerSettings>(data);
  Log().WriteDump(QStringLiteral("<-- Rcv Struct ") + TcpServerDumpCaption, data.constData(), data.size());
  return SettingDone(message, TcpServerSettingsText(settings));
}

int TDrvZOVSC::WriteTcpServerParams(std::uint8_t address, const TTcpServerSettings& settings,
                                    QString& message) {
  const QByteArray record = RecordBytes(settings.Encode());
  Log().WriteDump(QStringLiteral("--> Snd Struct ") + TcpServerDumpCaption, record.constData(),
                  record.size());
  return ConnWrite(address, conn_param::TcpServer, record,
                   QStringLiteral("Установка параметров TCP/IP сервера"), message);
}

int TDrvZOVSC::ReadServerIpAddress(std::uint8_t address, QString& message, std::uint32_t& ip) {
  QByteArray data;
  const int result = ConnRead(address, conn_param::ServerIp, QStringLiteral("Запрос IP сервера"), 4,
                              QStringLiteral("Длина поля IP сервера не равна 4"), message, data);
  if (result != 0) return result;
  ip = std::uint32_t(std::uint8_t(data[0])) | std::uint32_t(std::uint8_t(data[1])) << 8 |
       std::uint32_t(std::uint8_t(data[2])) << 16 | std::uint32_t(std::uint8_t(data[3])) << 24;
  Log().WriteDump(QStringLiteral("<-- Rcv Struct IP сервера"), data.constData(), data.size());
  return SettingDone(message, ServerIpText(ip));
}

int TDrvZOVSC::TransactAnswerSecret(std::uint8_t address, std::uint8_t command, std::uint8_t protocolClass,
                                    std::uint8_t object, std::uint8_t operation, const QByteArray& request,
                                    const QString& caption, QString& message, QByteArray& answer,
                                    const std::vector<TMaskRange>& answerSecret) {
  if (answerSecret.empty())
    return Transact(address, command, protocolClass, object, operation, request.constData(),
                    int(request.size()), caption, message, answer);
  // The serial driver's own log dumps every received chunk of this exchange as "**".
  ComDriver().SetMaskReceived(true);
  const int result = Transact(address, command, protocolClass, object, operation, request.constData(),
                              int(request.size()), caption, message, answer, {}, answerSecret);
  ComDriver().SetMaskReceived(false);
  return result;
}
