// Relaying and initiative transfer: CONN parameters 9, 10, 14, 15, 18, 21, 22 and 23.

#include <array>

#include "driver/ConnRecordRow.h"
#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/RelayRecords.h"
#include "driver/WireLe.h"
#include "platform/Win1251.h"

namespace {

/// One relay channel of one generation.
struct TRelayRow {
  std::uint8_t parameter;
  int size;
  const char* channel;
  bool ex;                   // the "(Ex CONN)" texts
  TRelayItemForm form;       // how the addresses are listed
  bool wideTimeout;          // the 24-bit time-out is reported, not bytes 0-1
  bool lengthShowsReceived;  // the length text names the received length too
};

enum { Rs485, ZigBee, Plc, Rs485Ex, ZigBeeEx, PlcEx };

const std::array<TRelayRow, 6> RelayRows{{
    {conn_param::RelayRs485, int(TRelaySettings::Size), "RS485-1", false, TRelayItemForm::ItemThenBreak,
     false, false},
    {conn_param::RelayZigBee, int(TRelaySettings::Size), "ZigBee", false, TRelayItemForm::BreakThenItem,
     false, false},
    {conn_param::RelayPlc, int(TRelaySettingsEx::Size), "PLC", false, TRelayItemForm::ItemThenBreak, false,
     true},
    {conn_param::RelayRs485Ex, int(TRelaySettingsEx::Size), "RS485-1", true, TRelayItemForm::ItemThenBreak,
     true, false},
    {conn_param::RelayZigBeeEx, int(TRelaySettingsEx::Size), "ZigBee", true, TRelayItemForm::BreakThenItem,
     true, false},
    {conn_param::RelayPlc, int(TRelaySettingsEx::Size), "PLC", true, TRelayItemForm::BreakThenItem, true,
     false},
}};

QString RelayName(const TRelayRow& row) {
  return QStringLiteral("параметров ретрансляции в канал ") + QString::fromLatin1(row.channel) +
         (row.ex ? QStringLiteral(" (Ex CONN)") : QString());
}

QString RelayHead(const TRelayRow& row) {
  return QStringLiteral("Параметры ретрансляции в канал ") + QString::fromLatin1(row.channel) +
         (row.ex ? QStringLiteral(" (Ex CONN): ") : QStringLiteral(" : "));
}

const QString JournalsCaption = QStringLiteral("Запрос параметров инициативной передачи данных журналов");

const TConnRecord InitiativeEthernetRecord{
    .parameter = conn_param::InitiativeEthernet,
    .size = int(TSchTransferInitiativeEthernetChParam::Size),
    .caption = QStringLiteral("Запрос параметров инициативной передачи данных канала Ethernet"),
    .lengthText =
        QStringLiteral("Длина поля параметров инициативной передачи данных канала Ethernet не равна 7"),
    .writeCaption = QStringLiteral("Установка параметров инициативной передачи данных канала Ethernet"),
    .secret = {},
    .dumpCaption = {}};

const TConnRecord InitiativeGsmRecord{
    .parameter = conn_param::InitiativeGsm,
    .size = int(gsm_initiative::Size),
    .caption = QStringLiteral("Запрос параметров инициативной передачи данных канала GSM"),
    .lengthText = QStringLiteral("Длина поля параметров инициативной передачи данных канала GSM не равна 76"),
    .writeCaption = QStringLiteral("Установка параметров инициативной передачи данных канала GSM"),
    .secret = {},
    .dumpCaption = {}};

TConnRecord JournalsRecord(std::size_t size) {
  return {
      .parameter = conn_param::InitiativeJournals,
      .size = int(size),
      .caption = JournalsCaption,
      .lengthText = QStringLiteral("Длина поля параметров инициативной передачи данных журналов не равна ") +
                    QString::number(size),
      .writeCaption = QStringLiteral("Установка параметров инициативной передачи данных журналов"),
      .secret = {},
      .dumpCaption = {}};
}

/// The older layout, then the newer one.
const std::array<TConnRecord, 2> JournalsRecords{
    {JournalsRecord(TSchTransferInitiativeJournalsParam::OlderSize),
     JournalsRecord(TSchTransferInitiativeJournalsParam::NewerSize)}};

}  // namespace

int TDrvZOVSC::EncodeMeterText(const QString& name, const QString& text, qsizetype maxChars, bool secret,
                               QString& message, QByteArray& bytes) {
  QByteArray encoded;
  if (text.size() <= maxChars && EncodeWin1251Strict(text, encoded)) {
    bytes = encoded;
    return 0;
  }
  return RefuseOutOfRange(*this, message, name, secret ? QString(text.size(), QLatin1Char('*')) : text);
}

int TDrvZOVSC::ReadRelayRow(std::uint8_t address, int index, QString& message, QByteArray& data) {
  const TRelayRow& row = RelayRows[std::size_t(index)];
  QByteArray read;
  const int result =
      SettingRead(address, meter_class::Conn, 1, meter_op::Read, QByteArray(1, char(row.parameter)),
                  QStringLiteral("Запрос ") + RelayName(row), 0, AnyLength, QString(), message, read);
  if (result != 0) return result;
  if (read.size() != row.size) {
    message = QStringLiteral("Длина поля параметров ретрансляции в канал ") +
              QString::fromLatin1(row.channel) + QStringLiteral(" не равна ") +
              (row.lengthShowsReceived ? QString::number(read.size()) + QStringLiteral(" - ") : QString()) +
              QString::number(row.size);
    Log().WriteError(message);
    return 19;
  }
  data = read;
  return 0;
}

int TDrvZOVSC::WriteRelayRow(std::uint8_t address, int index, const QByteArray& record, QString& message) {
  const TRelayRow& row = RelayRows[std::size_t(index)];
  return ConnWrite(address, row.parameter, record, QStringLiteral("Установка ") + RelayName(row), message);
}

int TDrvZOVSC::ReadRelayEx(std::uint8_t address, int index, QString& message, TRelaySettingsEx& settings) {
  QByteArray data;
  const int result = ReadRelayRow(address, index, message, data);
  if (result != 0) return result;
  const TRelaySettingsEx decoded = TRelaySettingsEx::Decode(ByteSpan(data).first<TRelaySettingsEx::Size>());
  const TRelayRow& row = RelayRows[std::size_t(index)];
  const std::uint32_t shown = row.wideTimeout ? decoded.Timeout : decoded.Timeout & 0xFFFF;
  settings = decoded;
  return SettingDone(message, RelayRouteText(RelayHead(row), decoded.RouteMap, row.form, shown));
}

int TDrvZOVSC::WriteRelayEx(std::uint8_t address, int index, const TRelaySettingsEx& settings,
                            QString& message) {
  if (settings.Timeout > TRelaySettingsEx::MaxTimeout)
    return RefuseOutOfRange(*this, message, QStringLiteral("Timeout"), std::int64_t(settings.Timeout));
  return WriteRelayRow(address, index, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadRelayPlain(std::uint8_t address, int index, QString& message, TRelaySettings& settings) {
  QByteArray data;
  const int result = ReadRelayRow(address, index, message, data);
  if (result != 0) return result;
  const TRelayRow& row = RelayRows[std::size_t(index)];
  settings = TRelaySettings::Decode(ByteSpan(data).first<TRelaySettings::Size>());
  return SettingDone(message, RelayRouteText(RelayHead(row), settings.RouteMap, row.form, settings.Timeout));
}

int TDrvZOVSC::ReadRelayToRs485Params(std::uint8_t address, QString& message, TRelaySettings& settings) {
  return ReadRelayPlain(address, Rs485, message, settings);
}

int TDrvZOVSC::WriteRelayToRs485Params(std::uint8_t address, const TRelaySettings& settings,
                                       QString& message) {
  return WriteRelayRow(address, Rs485, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadRelayToZigBeeParams(std::uint8_t address, QString& message, TRelaySettings& settings) {
  return ReadRelayPlain(address, ZigBee, message, settings);
}

int TDrvZOVSC::WriteRelayToZigBeeParams(std::uint8_t address, const TRelaySettings& settings,
                                        QString& message) {
  return WriteRelayRow(address, ZigBee, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadRelayToPlcParams(std::uint8_t address, QString& message, TRelaySettingsEx& settings) {
  return ReadRelayEx(address, Plc, message, settings);
}

int TDrvZOVSC::WriteRelayToPlcParams(std::uint8_t address, const TRelaySettingsEx& settings,
                                     QString& message) {
  return WriteRelayEx(address, Plc, settings, message);
}

int TDrvZOVSC::ReadRelayToRs485ParamsEx(std::uint8_t address, QString& message, TRelaySettingsEx& settings) {
  return ReadRelayEx(address, Rs485Ex, message, settings);
}

int TDrvZOVSC::WriteRelayToRs485ParamsEx(std::uint8_t address, const TRelaySettingsEx& settings,
                                         QString& message) {
  return WriteRelayEx(address, Rs485Ex, settings, message);
}

int TDrvZOVSC::ReadRelayToZigBeeParamsEx(std::uint8_t address, QString& message, TRelaySettingsEx& settings) {
  return ReadRelayEx(address, ZigBeeEx, message, settings);
}

int TDrvZOVSC::WriteRelayToZigBeeParamsEx(std::uint8_t address, const TRelaySettingsEx& settings,
                                          QString& message) {
  return WriteRelayEx(address, ZigBeeEx, settings, message);
}

int TDrvZOVSC::ReadRelayToPlcParamsEx(std::uint8_t address, QString& message, TRelaySettingsEx& settings) {
  return ReadRelayEx(address, PlcEx, message, settings);
}

int TDrvZOVSC::WriteRelayToPlcParamsEx(std::uint8_t address, const TRelaySettingsEx& settings,
                                       QString& message) {
  return WriteRelayEx(address, PlcEx, settings, message);
}

int TDrvZOVSC::ReadTransferInitiativeEthernetParams(std::uint8_t address, QString& message,
                                                    TSchTransferInitiativeEthernetChParam& settings) {
  return ReadConnRecord(address, InitiativeEthernetRecord, message, [&](const QByteArray& data) -> QString {
    settings = TSchTransferInitiativeEthernetChParam::Decode(
        ByteSpan(data).first<TSchTransferInitiativeEthernetChParam::Size>());
    return QStringLiteral("Параметры инициативной передачи данных канала Ethernet: IP = ") +
           QString::number(wirele::U32(settings.IP.data())) + QStringLiteral(":") +
           QString::number(settings.Port) + QStringLiteral(" Enabled = ") +
           QString::number(settings.Enabled() ? 1 : 0);
  });
}

int TDrvZOVSC::WriteTransferInitiativeEthernetParams(std::uint8_t address,
                                                     const TSchTransferInitiativeEthernetChParam& settings,
                                                     QString& message) {
  return WriteConnRecord(address, InitiativeEthernetRecord, RecordBytes(settings.Encode()), message);
}

int TDrvZOVSC::ReadTransferInitiativeGsmParams(std::uint8_t address, QString& message,
                                               TTransferInitiativeGsmBlock& block, QString (&phones)[5]) {
  return ReadConnRecord(address, InitiativeGsmRecord, message, [&](const QByteArray& data) -> QString {
    TTransferInitiativeGsmBlock read;
    std::copy(data.begin(), data.end(), read.Bytes.begin());
    const TInitiativePhones texts = DecodeInitiativePhones(read);
    block = read;
    std::copy(texts.begin(), texts.end(), std::begin(phones));
    // The phone numbers stay out of the message and the log.
    return QStringLiteral("Параметры инициативной передачи данных канала GSM: ") +
           QStringLiteral(" Enabled = ") + QString::number(block.Enabled() ? 1 : 0);
  });
}

int TDrvZOVSC::WriteTransferInitiativeGsmParams(std::uint8_t address, TTransferInitiativeGsmBlock& block,
                                                const QString (&phones)[5], QString& message) {
  TTransferInitiativeGsmBlock built = block;
  for (std::size_t i = 0; i < gsm_initiative::Phones; ++i) {
    QByteArray bytes;
    if (const int refused = EncodeMeterText(QStringLiteral("Телефон №") + QString::number(i + 1), phones[i],
                                            qsizetype(gsm_initiative::PhoneSize), false, message, bytes))
      return refused;
    auto field = built.Bytes.begin() + std::ptrdiff_t(i * gsm_initiative::PhoneSize);
    std::fill(field, field + std::ptrdiff_t(gsm_initiative::PhoneSize), std::uint8_t(0));
    std::copy(bytes.begin(), bytes.end(), field);
  }
  block = built;
  return WriteConnRecord(address, InitiativeGsmRecord, RecordBytes(built.Bytes), message);
}

int TDrvZOVSC::ReadJournalLayout(std::uint8_t address, bool newer, QString& message,
                                 TSchTransferInitiativeJournalsParam& journals) {
  const TConnRecord& layout = JournalsRecords[newer ? 1 : 0];
  return ReadConnRecord(address, layout, message, [&](const QByteArray& data) -> QString {
    TSchTransferInitiativeJournalsParam read;
    std::copy(data.begin(), data.end(), read.Bits.begin());
    journals = read;
    return JournalsCaption;
  });
}

int TDrvZOVSC::ReadTransferInitiativeJournalParams(std::uint8_t address, QString& message,
                                                   TSchTransferInitiativeJournalsParam& journals) {
  return ReadJournalLayout(address, false, message, journals);
}

int TDrvZOVSC::ReadTransferInitiativeJournalParamsEx(std::uint8_t address, QString& message,
                                                     TSchTransferInitiativeJournalsParam& journals) {
  return ReadJournalLayout(address, true, message, journals);
}

int TDrvZOVSC::WriteTransferInitiativeJournalParams(std::uint8_t address,
                                                    const TSchTransferInitiativeJournalsParam& journals,
                                                    QString& message) {
  constexpr auto last = TSchTransferInitiativeJournalsParam::OlderSize;
  // Journals 49 to 56 have no bit in the older layout; dropping them would be a silent change.
  if (journals.Bits[last] != 0)
    return RefuseOutOfRange(*this, message, QStringLiteral("Байт 7 набора журналов"), journals.Bits[last]);
  return WriteConnRecord(address, JournalsRecords[0],
                         QByteArray(reinterpret_cast<const char*>(journals.Bits.data()), qsizetype(last)),
                         message);
}

int TDrvZOVSC::WriteTransferInitiativeJournalParamsEx(std::uint8_t address,
                                                      const TSchTransferInitiativeJournalsParam& journals,
                                                      QString& message) {
  return WriteConnRecord(address, JournalsRecords[1], RecordBytes(journals.Bits), message);
}
