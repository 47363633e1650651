// Interfaces and channels: CONN parameters of class 8, object 1, and the request shapes the other
// settings groups share (SettingRead, SettingWrite).

#include <array>

#include "comm/Comdriver.h"
#include "driver/ConnRecordRow.h"
#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "driver/MeterClasses.h"
#include "protocol/MeterFrame.h"

namespace {

constexpr std::uint8_t ConnObject = 1;

const QString EthernetDumpCaption = QStringLiteral("Параметры Ethernet-канала");
const QString TcpServerDumpCaption = QStringLiteral("Параметры TCP/IP сервера");

template <class TRecord>
TRecord DecodeFixed(const QByteArray& data) {
  return TRecord::Decode(ByteSpan(data).first<TRecord::Size>());
}

/// The take of a fixed-size record: decoded into `record`, its result line from `text`.
template <class TRecord>
std::function<QString(const QByteArray&)> Into(TRecord& record, QString (*text)(const TRecord&)) {
  return [&record, text](const QByteArray& data) -> QString {
    record = DecodeFixed<TRecord>(data);
    return text(record);
  };
}

QString GsmChannelSpeedText(const TGsmChannelSettings& settings) {
  return QStringLiteral("Скорость GSM канала : ") + QString::number(settings.Speed);
}

const TConnRecord GsmRecord{.parameter = conn_param::Gsm,
                            .size = int(TGsmSettings::Size),
                            .caption = QStringLiteral("Запрос параметров GSM"),
                            .lengthText = QStringLiteral("Длина поля параметров GSM не равна 5"),
                            .writeCaption = QStringLiteral("Установка параметров GSM"),
                            .secret = {},
                            .dumpCaption = {}};

QString EthernetLengthText(std::size_t size) {
  return QStringLiteral("Длина поля параметров Ethernet не равна ") + QString::number(size);
}

TConnRecord EthernetRecord(std::size_t size) {
  return {.parameter = conn_param::Ethernet,
          .size = int(size),
          .caption = QStringLiteral("Запрос параметров Ethernet"),
          .lengthText = EthernetLengthText(size),
          .writeCaption = QStringLiteral("Установка параметров Ethernet"),
          .secret = {},
          .dumpCaption = EthernetDumpCaption};
}

/// The older layout, then the newer one.
const std::array<TConnRecord, 2> EthernetRecords{
    {EthernetRecord(TEthernetSettings::OlderSize), EthernetRecord(TEthernetSettings::NewerSize)}};

const TConnRecord ZigBeeRecord{.parameter = conn_param::ZigBee,
                               .size = int(TZigBeeSettings::Size),
                               .caption = QStringLiteral("Запрос параметров ZigBee"),
                               .lengthText = QStringLiteral("Длина поля параметров ZigBee не равна 26"),
                               .writeCaption = QStringLiteral("Установка параметров ZigBee"),
                               .secret = {TZigBeeSettings::OffSecKey, TZigBeeSettings::KeySize},
                               .dumpCaption = {}};

const TConnRecord GsmChannelRecord{
    .parameter = conn_param::GsmChannel,
    .size = int(TGsmChannelSettings::Size),
    .caption = QStringLiteral("Запрос параметров GSM канала"),
    .lengthText = QStringLiteral("Длина поля данных настройки GSM канала не равна 9"),
    .writeCaption = QStringLiteral("Установка параметров канала GSM"),
    .secret = {},
    .dumpCaption = {}};

const TConnRecord PlcRecord{.parameter = conn_param::Plc,
                            .size = int(TPlcSettings::Size),
                            .caption = QStringLiteral("Запрос параметров PLC"),
                            .lengthText = QStringLiteral("Длина поля параметров PLC не равна 14"),
                            .writeCaption = QStringLiteral("Установка параметров PLC"),
                            .secret = {TPlcSettings::OffNodeKey, TPlcSettings::KeySize},
                            .dumpCaption = {}};

const TConnRecord TcpServerRecord{
    .parameter = conn_param::TcpServer,
    .size = int(TTcpServerSettings::Size),
    .caption = QStringLiteral("Запрос параметров TCP/IP сервера"),
    .lengthText = QStringLiteral("Длина поля параметров TCP/IP сервера не равна 4"),
    .writeCaption = QStringLiteral("Установка параметров TCP/IP сервера"),
    .secret = {},
    .dumpCaption = TcpServerDumpCaption};

/// Read only.
const TConnRecord ServerIpRecord{.parameter = conn_param::ServerIp,
                                 .size = 4,
                                 .caption = QStringLiteral("Запрос IP сервера"),
                                 .lengthText = QStringLiteral("Длина поля IP сервера не равна 4"),
                                 .writeCaption = {},
                                 .secret = {},
                                 .dumpCaption = QStringLiteral("IP сервера")};

}  // namespace

int TDrvZOVSC::SettingRead(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                           std::uint8_t operation, const QByteArray& request, const QString& caption,
                           int minLength, int maxLength, const QString& lengthText, QString& message,
                           QByteArray& data, const std::vector<TMaskRange>& answerSecret,
                           QByteArray* rawAnswer) {
  QByteArray answer;
  const int result = TransactAnswerSecret(address, AREQUEST, protocolClass, object, operation, request,
                                          caption, message, answer, answerSecret);
  if (rawAnswer) *rawAnswer = answer;
  if (result != 0) return result;
  const int length = AnswerDataLength(answer);
  if (length < minLength || length > maxLength || meter_frame::AnswerDataOffset + length > answer.size()) {
    message = lengthText;
    Log().WriteError(message);
    return 19;
  }
  data = answer.mid(meter_frame::AnswerDataOffset, length);
  return 0;
}

int TDrvZOVSC::SettingWrite(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                            std::uint8_t operation, const QByteArray& request, const QString& caption,
                            const QString& doneText, QString& message, const std::vector<TMaskRange>& secret,
                            QByteArray* rawAnswer) {
  QByteArray answer;
  const int result = Transact(address, AREQUEST, protocolClass, object, operation, request.constData(),
                              int(request.size()), caption, message, answer, secret);
  if (rawAnswer) *rawAnswer = answer;
  if (result != 0) return result;
  message = doneText;
  return CheckWriteResult(message, answer, int(answer.size()));
}

int TDrvZOVSC::ConnRead(std::uint8_t address, std::uint8_t parameter, const QString& caption, int length,
                        const QString& lengthText, QString& message, QByteArray& data,
                        const std::vector<TMaskRange>& answerSecret) {
  return SettingRead(address, meter_class::Conn, ConnObject, meter_op::Read, QByteArray(1, char(parameter)),
                     caption, length, length, lengthText, message, data, answerSecret);
}

int TDrvZOVSC::ConnWrite(std::uint8_t address, std::uint8_t parameter, const QByteArray& record,
                         const QString& caption, QString& message,
                         const std::vector<TMaskRange>& recordSecret) {
  // The record follows the parameter number, so its secret ranges move by one byte.
  return SettingWrite(address, meter_class::Conn, ConnObject, meter_op::Write,
                      QByteArray(1, char(parameter)) + record, caption, caption, message,
                      ShiftSecretSpans(recordSecret, 1));
}

namespace {

std::vector<TMaskRange> SecretOf(const TConnRecord& row) {
  return row.secret.length > 0 ? std::vector<TMaskRange>{row.secret} : std::vector<TMaskRange>{};
}

}  // namespace

int TDrvZOVSC::ReadConnRecord(std::uint8_t address, const TConnRecord& row, QString& message,
                              const std::function<QString(const QByteArray&)>& take) {
  const std::vector<TMaskRange> secret = SecretOf(row);
  QByteArray data;
  const int result =
      ConnRead(address, row.parameter, row.caption, row.size, row.lengthText, message, data, secret);
  if (result != 0) return result;
  const QString text = take(data);
  if (!row.dumpCaption.isEmpty())
    Log().WriteDump(QStringLiteral("<-- Rcv Struct ") + row.dumpCaption, data.constData(), data.size());
  if (!secret.empty()) data.fill(0);
  return SettingDone(message, text);
}

int TDrvZOVSC::WriteConnRecord(std::uint8_t address, const TConnRecord& row, QByteArray record,
                               QString& message) {
  if (!row.dumpCaption.isEmpty())
    Log().WriteDump(QStringLiteral("--> Snd Struct ") + row.dumpCaption, record.constData(), record.size());
  const std::vector<TMaskRange> secret = SecretOf(row);
  const int result = ConnWrite(address, row.parameter, record, row.writeCaption, message, secret);
  if (!secret.empty()) record.fill(0);
  return result;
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
  return ReadConnRecord(address, GsmRecord, message, Into(settings, GsmSettingsText));
}

int TDrvZOVSC::WriteGsmParams(std::uint8_t address, const TGsmSettings& settings, QString& message) {
  return WriteConnRecord(address, GsmRecord, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadEthernetLayout(std::uint8_t address, bool newer, QString& message,
                                  TEthernetSettings& settings) {
  const TConnRecord& layout = EthernetRecords[newer ? 1 : 0];
  return ReadConnRecord(address, layout, message, [&](const QByteArray& data) -> QString {
    TEthernetSettings decoded;
    TEthernetSettings::Decode(ByteSpan(data), decoded);
    settings = decoded;
    return EthernetSettingsText(settings, newer);
  });
}

int TDrvZOVSC::WriteEthernetLayout(std::uint8_t address, bool newer, const TEthernetSettings& settings,
                                   QString& message) {
  return WriteConnRecord(address, EthernetRecords[newer ? 1 : 0], RecordBytes(settings.Encode(newer)),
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
  return ReadConnRecord(address, ZigBeeRecord, message, Into(settings, ZigBeeSettingsText));
}

int TDrvZOVSC::WriteZigBeeParams(std::uint8_t address, const TZigBeeSettings& settings, QString& message) {
  return WriteConnRecord(address, ZigBeeRecord, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadChannelParams(std::uint8_t address, std::uint8_t channel, QString& message,
                                 TRs485ChannelSettings& settings) {
  if (const int refused = CheckSerialChannel(channel, message)) return refused;
  const QString n = QString::number(channel);
  QByteArray data;
  // Newer meters may append fields; the first seven bytes keep their meaning.
  const int result =
      SettingRead(address, meter_class::Conn, ConnObject, meter_op::Read,
                  QByteArray(1, char(conn_param::Channel1Params + channel - 1)),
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
  return ReadConnRecord(address, GsmChannelRecord, message, Into(settings, GsmChannelSpeedText));
}

int TDrvZOVSC::WriteGsmChannelParams(std::uint8_t address, const TGsmChannelSettings& settings,
                                     QString& message) {
  return WriteConnRecord(address, GsmChannelRecord, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadPlcParams(std::uint8_t address, QString& message, TPlcSettings& settings) {
  return ReadConnRecord(address, PlcRecord, message, Into(settings, PlcSettingsText));
}

int TDrvZOVSC::WritePlcParams(std::uint8_t address, const TPlcSettings& settings, QString& message) {
  return WriteConnRecord(address, PlcRecord, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadTcpServerParams(std::uint8_t address, QString& message, TTcpServerSettings& settings) {
  return ReadConnRecord(address, TcpServerRecord, message, Into(settings, TcpServerSettingsText));
}

int TDrvZOVSC::WriteTcpServerParams(std::uint8_t address, const TTcpServerSettings& settings,
                                    QString& message) {
  return WriteConnRecord(address, TcpServerRecord, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadServerIpAddress(std::uint8_t address, QString& message, std::uint32_t& ip) {
  return ReadConnRecord(address, ServerIpRecord, message, [&](const QByteArray& data) -> QString {
    ip = std::uint32_t(std::uint8_t(data[0])) | std::uint32_t(std::uint8_t(data[1])) << 8 |
         std::uint32_t(std::uint8_t(data[2])) << 16 | std::uint32_t(std::uint8_t(data[3])) << 24;
    return ServerIpText(ip);
  });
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
