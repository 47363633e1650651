// Relaying and initiative transfer against the emulated meter of either generation.

#include <gtest/gtest.h>

#include <functional>

#include "DriverLineKit.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/RelayRecords.h"

namespace drvzovsc_relaytest {

using namespace drvtest;

namespace {

const QString Crlf = QStringLiteral("\r\n");

/// A record whose map has bits 0 and 255 (the transparent stream and broadcast frames) and time-out bytes
/// 10 27 01 00.
TEmuBytes RelayRecord(std::size_t size) {
  TEmuBytes r(size, 0);
  const std::size_t map = size - 32;
  r[0] = 0x10;
  r[1] = 0x27;
  if (size == 36) r[2] = 0x01;
  r[map] = 0x01;
  r[map + 31] = 0x80;
  return r;
}

TEST(DrvzovscRelay, ReadTextsListBitsAndTimeouts) {
  struct TCase {
    const char* name;
    int generation;
    std::uint8_t parameter;
    std::function<int(TDrvZOVSC&, QString&)> call;
    QString message;
  };
  const QString items = QStringLiteral("Счетчик 0") + Crlf + QStringLiteral("Счетчик 255") + Crlf;
  const QString itemsAfter = Crlf + QStringLiteral("Счетчик 0") + Crlf + QStringLiteral("Счетчик 255");
  const std::vector<TCase> cases{
      {"rs485", 1, 9,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettings s;
         return d.ReadRelayToRs485Params(3, m, s);
       },
       QStringLiteral("Параметры ретрансляции в канал RS485-1 : ") + items + "Timeout = 10000"},
      {"zigbee", 1, 10,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettings s;
         return d.ReadRelayToZigBeeParams(3, m, s);
       },
       QStringLiteral("Параметры ретрансляции в канал ZigBee : ") + itemsAfter + "Timeout = 10000"},
      {"plc", 1, 18,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToPlcParams(3, m, s);
       },
       QStringLiteral("Параметры ретрансляции в канал PLC : ") + items + "Timeout = 10000"},
      {"rs485 ex", 2, 14,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToRs485ParamsEx(3, m, s);
       },
       QStringLiteral("Параметры ретрансляции в канал RS485-1 (Ex CONN): ") + items + "Timeout = 75536"},
      {"zigbee ex", 2, 15,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToZigBeeParamsEx(3, m, s);
       },
       QStringLiteral("Параметры ретрансляции в канал ZigBee (Ex CONN): ") + itemsAfter + "Timeout = 75536"},
      {"plc ex", 2, 18,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToPlcParamsEx(3, m, s);
       },
       QStringLiteral("Параметры ретрансляции в канал PLC (Ex CONN): ") + itemsAfter + "Timeout = 75536"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCommLine line(TLineKind::Pty, c.generation);
    line.ChangeComm(
        [&](zovemu::TEmuCommState& s) { s.conn[c.parameter] = RelayRecord(c.parameter < 14 ? 34 : 36); });
    QString message;
    ASSERT_EQ(c.call(line.Drv(), message), 0) << message.toStdString();
    EXPECT_EQ(line.LastData(), TEmuBytes{c.parameter});
    EXPECT_EQ(message, c.message);
  }
}

TEST(DrvzovscRelay, WritesCarryTheRecordsAndRefuseWideTimeouts) {
  TCommLine line(TLineKind::Pty, 2);
  TRelaySettingsEx s;
  s.Timeout = 0x012710;
  s.Flags = 1;
  s.RouteMap[0] = 0x01;
  s.RouteMap[31] = 0x80;
  QString message;
  ASSERT_EQ(line.Drv().WriteRelayToRs485ParamsEx(TCommLine::Address, s, message), 0);
  TEmuBytes expected = RelayRecord(36);
  expected[3] = 1;
  EXPECT_EQ(line.Comm().conn[14], expected);
  EXPECT_EQ(message, QStringLiteral("Установка параметров ретрансляции в канал RS485-1 (Ex CONN)") + Done);

  s.Timeout = 0x1000000;
  EXPECT_EQ(line.Drv().WriteRelayToPlcParamsEx(TCommLine::Address, s, message), 19);
  EXPECT_EQ(message, OutOfRangeText(QStringLiteral("Timeout"), QStringLiteral("16777216")));
  EXPECT_EQ(line.RequestCount(), 1u);

  TCommLine older(TLineKind::Pty, 1);
  TRelaySettings o;
  o.Timeout = 10000;
  o.RouteMap[1] = 0x02;
  ASSERT_EQ(older.Drv().WriteRelayToZigBeeParams(TCommLine::Address, o, message), 0);
  TEmuBytes olderExpected(34, 0);
  olderExpected[0] = 0x10;
  olderExpected[1] = 0x27;
  olderExpected[3] = 0x02;
  EXPECT_EQ(older.Comm().conn[10], olderExpected);
}

TEST(DrvzovscRelay, LengthTexts) {
  const std::vector<TLengthCase> cases{
      {36,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettings s;
         return d.ReadRelayToRs485Params(3, m, s);
       },
       QStringLiteral("Длина поля параметров ретрансляции в канал RS485-1 не равна 34")},
      {33,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettings s;
         return d.ReadRelayToZigBeeParams(3, m, s);
       },
       QStringLiteral("Длина поля параметров ретрансляции в канал ZigBee не равна 34")},
      {34,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToPlcParams(3, m, s);
       },
       QStringLiteral("Длина поля параметров ретрансляции в канал PLC не равна 34 - 36")},
      {34,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToRs485ParamsEx(3, m, s);
       },
       QStringLiteral("Длина поля параметров ретрансляции в канал RS485-1 не равна 36")},
      {37,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToZigBeeParamsEx(3, m, s);
       },
       QStringLiteral("Длина поля параметров ретрансляции в канал ZigBee не равна 36")},
      {0,
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx s;
         return d.ReadRelayToPlcParamsEx(3, m, s);
       },
       QStringLiteral("Длина поля параметров ретрансляции в канал PLC не равна 36")},
      {6,
       [](TDrvZOVSC& d, QString& m) {
         TSchTransferInitiativeEthernetChParam s;
         return d.ReadTransferInitiativeEthernetParams(3, m, s);
       },
       QStringLiteral("Длина поля параметров инициативной передачи данных канала Ethernet не равна 7")},
      {75,
       [](TDrvZOVSC& d, QString& m) {
         TTransferInitiativeGsmBlock b;
         QString phones[5];
         return d.ReadTransferInitiativeGsmParams(3, m, b, phones);
       },
       QStringLiteral("Длина поля параметров инициативной передачи данных канала GSM не равна 76")},
      {7,
       [](TDrvZOVSC& d, QString& m) {
         TSchTransferInitiativeJournalsParam j;
         return d.ReadTransferInitiativeJournalParams(3, m, j);
       },
       QStringLiteral("Длина поля параметров инициативной передачи данных журналов не равна 6")},
      {6,
       [](TDrvZOVSC& d, QString& m) {
         TSchTransferInitiativeJournalsParam j;
         return d.ReadTransferInitiativeJournalParamsEx(3, m, j);
       },
       QStringLiteral("Длина поля параметров инициативной передачи данных журналов не равна 7")},
  };
  TCommLine line;
  ExpectLengthTexts(line, cases, 0);
}

TEST(DrvzovscRelay, JournalLayouts) {
  TCommLine newer(TLineKind::Pty, 2);
  TSchTransferInitiativeJournalsParam j;
  j.Bits = {0xFF, 0x1F, 0, 0, 0, 0x80, 0x3F};
  QString message;
  ASSERT_EQ(newer.Drv().WriteTransferInitiativeJournalParamsEx(TCommLine::Address, j, message), 0);
  EXPECT_EQ(newer.LastData(), Bytes({23, 0xFF, 0x1F, 0, 0, 0, 0x80, 0x3F}));
  TSchTransferInitiativeJournalsParam read;
  ASSERT_EQ(newer.Drv().ReadTransferInitiativeJournalParamsEx(TCommLine::Address, message, read), 0);
  EXPECT_EQ(read.Bits, j.Bits);
  EXPECT_EQ(message, QStringLiteral("Запрос параметров инициативной передачи данных журналов"));
  // The older reading of the 7 bytes fails.
  EXPECT_EQ(newer.Drv().ReadTransferInitiativeJournalParams(TCommLine::Address, message, read), 19);

  TCommLine older(TLineKind::Pty, 1);
  // Journals past 48 have no bit in the older layout: refused, nothing sent.
  EXPECT_EQ(older.Drv().WriteTransferInitiativeJournalParams(TCommLine::Address, j, message), 19);
  EXPECT_EQ(older.RequestCount(), 0u);
  j.Bits[6] = 0;
  ASSERT_EQ(older.Drv().WriteTransferInitiativeJournalParams(TCommLine::Address, j, message), 0);
  EXPECT_EQ(older.LastData(), Bytes({23, 0xFF, 0x1F, 0, 0, 0, 0x80}));
  read.Bits.fill(0xEE);
  ASSERT_EQ(older.Drv().ReadTransferInitiativeJournalParams(TCommLine::Address, message, read), 0);
  EXPECT_EQ(read.Bits, j.Bits);
}

TEST(DrvzovscRelay, GsmPhonesFillTheirFields) {
  TCommLine line;
  TTransferInitiativeGsmBlock block;
  block.Bytes.fill(0x55);
  block.Bytes[75] = 0x01;
  const QString phones[5] = {QStringLiteral("+79001234567"), QStringLiteral("123456789012345"), QString(),
                             QStringLiteral("8"), QStringLiteral("*100#")};
  QString message;
  ASSERT_EQ(line.Drv().WriteTransferInitiativeGsmParams(TCommLine::Address, block, phones, message), 0);
  const TEmuBytes sent = line.LastData();
  ASSERT_EQ(sent.size(), 77u);
  EXPECT_EQ(sent[0], 22);
  EXPECT_EQ(TEmuBytes(sent.begin() + 16, sent.begin() + 31), Bytes(QByteArray("123456789012345")));
  EXPECT_EQ(TEmuBytes(sent.begin() + 31, sent.begin() + 46), TEmuBytes(15, 0));
  EXPECT_EQ(sent[13], 0);  // after "+79001234567"
  EXPECT_EQ(sent[76], 0x01);
  EXPECT_EQ(block.Bytes[15], '1');  // the caller's block got the fields

  TTransferInitiativeGsmBlock read;
  QString readPhones[5];
  ASSERT_EQ(line.Drv().ReadTransferInitiativeGsmParams(TCommLine::Address, message, read, readPhones), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(readPhones[i], phones[i]) << i;
  EXPECT_EQ(message, QStringLiteral("Параметры инициативной передачи данных канала GSM:  Enabled = 1"));
  EXPECT_FALSE(line.TakeLog().contains(QStringLiteral("+79001234567")));
}

TEST(DrvzovscRelay, GsmPhoneRefusalsSendNothing) {
  TCommLine line;
  TTransferInitiativeGsmBlock block;
  const QString tooLong[5] = {QString(), QStringLiteral("1234567890123456"), QString(), QString(), QString()};
  const QString notCodePage[5] = {QStringLiteral("12\u4E2D"), QString(), QString(), QString(), QString()};
  QString message;
  EXPECT_EQ(line.Drv().WriteTransferInitiativeGsmParams(TCommLine::Address, block, tooLong, message), 19);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Значение вне допустимого диапазона: Телефон №2")));
  EXPECT_EQ(line.Drv().WriteTransferInitiativeGsmParams(TCommLine::Address, block, notCodePage, message), 19);
  EXPECT_EQ(line.RequestCount(), 0u);
  EXPECT_EQ(block.Bytes, TTransferInitiativeGsmBlock{}.Bytes);
}

class DrvzovscRelayLine : public ::testing::TestWithParam<TLineKind> {};

TEST_P(DrvzovscRelayLine, EthernetInitiativeWriteAndReadBack) {
  TCommLine line(GetParam());
  TSchTransferInitiativeEthernetChParam s;
  s.IP = {10, 0, 0, 5};
  s.Port = 2404;
  s.Flags = 0x81;
  QString message;
  ASSERT_EQ(line.Drv().WriteTransferInitiativeEthernetParams(TCommLine::Address, s, message), 0);
  EXPECT_EQ(line.LastData(), Bytes({21, 10, 0, 0, 5, 0x64, 0x09, 0x81}));
  TSchTransferInitiativeEthernetChParam read;
  ASSERT_EQ(line.Drv().ReadTransferInitiativeEthernetParams(TCommLine::Address, message, read), 0);
  EXPECT_EQ(read.Flags, 0x81);
  EXPECT_EQ(message,
            QStringLiteral(
                "Параметры инициативной передачи данных канала Ethernet: IP = 83886090:2404 Enabled = 1"));
}

INSTANTIATE_TEST_SUITE_P(Lines, DrvzovscRelayLine, ::testing::Values(TLineKind::Pty, TLineKind::Tcp),
                         drvtest::LineKindName);

}  // namespace

}  // namespace drvzovsc_relaytest
