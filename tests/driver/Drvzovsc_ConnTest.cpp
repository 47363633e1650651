// Interface and channel settings (CONN parameters) against the emulated meter: request bytes as the
// meter received them, outputs, messages and log lines, length refusals, argument refusals that send
// nothing, and the secrecy of the ZigBee and PLC keys.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "DriverLineKit.h"
#include "driver/ConnRecords.h"

namespace drvzovsc_conntest {

using namespace drvtest;

namespace {

const QString Crlf = QStringLiteral("\r\n");

const TEmuBytes EthernetNewer = Bytes(
    {192, 168, 0, 1, 255, 255, 255, 0, 10, 0, 0, 5, 0xBA, 0x13, 0xF6, 0x01, 0x2C, 0x01, 0x01, 0x00, 0x03});
const TEmuBytes ZigBeeKey =
    Bytes({0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x17, 0x28, 0x39, 0x4A, 0x5B, 0x6C, 0x7D, 0x8E, 0x9F, 0x0D});
const TEmuBytes PlcKey = Bytes({0xDE, 0xAD, 0xBE, 0xEF, 0x13, 0x57, 0x9B, 0xDF});

TEmuBytes ZigBeeRecord(std::uint8_t wireType) {
  TEmuBytes r = Bytes({0x00, 0xF8, 0xFF, 0x07, 0xFF, 0xFF, 30, 0});
  r.insert(r.end(), ZigBeeKey.begin(), ZigBeeKey.end());
  r.push_back(wireType);
  r.push_back(0x03);
  return r;
}

TEmuBytes PlcRecord() {
  TEmuBytes r = Bytes({1, 0x05, 0x10, 0x00, 0x20, 0x1C});
  r.insert(r.end(), PlcKey.begin(), PlcKey.end());
  return r;
}

/// A read: the meter's stored record, the call (its outputs summed up as a text), the message.
struct TReadCase {
  const char* name;
  std::uint8_t parameter;
  TEmuBytes stored;
  std::function<int(TDrvZOVSC&, QString&, QString&)> call;
  QString message;
  QString outputs;
};

const std::vector<TReadCase>& ReadCases() {
  static const std::vector<TReadCase> cases{
      {"ChannelSpeed",
       2,
       {6},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         std::uint8_t v = 0;
         const int r = d.ReadChannelSpeed(TCommLine::Address, 2, m, v);
         out = QString::number(v);
         return r;
       },
       QStringLiteral("Скорость канала 2 : 6"),
       QStringLiteral("6")},
      {"CanSpeed",
       5,
       {7},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         std::uint8_t v = 0;
         const int r = d.ReadCanSpeed(TCommLine::Address, m, v);
         out = QString::number(v);
         return r;
       },
       QStringLiteral("Скорость канала CAN : 7"),
       QStringLiteral("7")},
      {"MeterAddress",
       3,
       {3},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         std::uint8_t v = 0;
         const int r = d.ReadMeterAddress(TCommLine::Address, m, v);
         out = QString::number(v);
         return r;
       },
       QStringLiteral("Адрес счетчика 3"),
       QStringLiteral("3")},
      {"GroupAddress",
       4,
       {200},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         std::uint8_t v = 0;
         const int r = d.ReadGroupAddress(TCommLine::Address, m, v);
         out = QString::number(v);
         return r;
       },
       QStringLiteral("Групповой адрес счетчика 200"),
       QStringLiteral("200")},
      {"Gsm",
       6,
       {0x3C, 0x01, 0, 0, 0x03},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TGsmSettings s;
         const int r = d.ReadGsmParams(TCommLine::Address, m, s);
         out = QStringLiteral("%1 %2").arg(s.Timeout).arg(s.Flags);
         return r;
       },
       QStringLiteral("Параметры GSM : Timeout = 316 Enabled = 1"),
       QStringLiteral("316 3")},
      {"EthernetEx", 7, EthernetNewer,
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TEthernetSettings s;
         const int r = d.ReadEthernetParamsEx(TCommLine::Address, m, s);
         out = QStringLiteral("%1.%2 %3 %4 %5")
                   .arg(s.IPAdr[0])
                   .arg(s.IPAdr[3])
                   .arg(s.Ports[0])
                   .arg(s.Ports[1])
                   .arg(s.IEPort2);
         return r;
       },
       QStringLiteral("Параметры Ethernet-канала:") + Crlf + " IPAdr = 0100A8C0" + Crlf +
           " IPMaskNet = 00FFFFFF" + Crlf + " IPGate = 0500000A" + Crlf + " Ports[0] = 5050" + Crlf +
           " Ports[1] = 502" + Crlf + " Timeout = 300" + Crlf + " Enabled = 1" + Crlf + " IEPort1 = 0" +
           Crlf + " IEPort2 = 3",
       QStringLiteral("192.1 5050 502 3")},
      {"ZigBee", 8, ZigBeeRecord(3),
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TZigBeeSettings s;
         const int r = d.ReadZigBeeParams(TCommLine::Address, m, s);
         out = QStringLiteral("%1 %2 %3").arg(s.LogicalType).arg(s.SecKey[0]).arg(s.SecKey[15]);
         return r;
       },
       QStringLiteral("Параметры ZigBee :") + Crlf + " Enabled = 1" + Crlf + " Timeout = 30" + Crlf +
           " UseCrypto = 1" + Crlf + " LogicalType = 2" + Crlf + " NetID = 65535" + Crlf +
           " MaskMapChannels = 07FFF800" + Crlf + " SecKey = " + QString(32, QLatin1Char('*')),
       QStringLiteral("2 161 13")},
      {"ChannelParams",
       11,
       {0x0A, 0x00, 3, 7, 0x1B, 0xE8, 0x03},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TRs485ChannelSettings s;
         const int r = d.ReadChannelParams(TCommLine::Address, 1, m, s);
         out = QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(s.Delay)
                   .arg(s.Protocol)
                   .arg(s.Speed)
                   .arg(s.Format)
                   .arg(s.DelayAnswer);
         return r;
       },
       QStringLiteral("Скорость канала 1 : 7"),
       QStringLiteral("10 3 7 27 1000")},
      {"GsmChannel",
       13,
       {0x3C, 0, 0, 0, 0x32, 0x00, 2, 0, 0x03},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TGsmChannelSettings s;
         const int r = d.ReadGsmChannelParams(TCommLine::Address, m, s);
         out = QStringLiteral("%1 %2 %3 %4").arg(s.Timeout).arg(s.Delay).arg(s.Protocol).arg(s.Speed);
         return r;
       },
       QStringLiteral("Скорость GSM канала : 0"),
       QStringLiteral("60 50 2 0")},
      {"Plc", 17, PlcRecord(),
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TPlcSettings s;
         const int r = d.ReadPlcParams(TCommLine::Address, m, s);
         out = QStringLiteral("%1 %2 %3").arg(s.NetworkSize).arg(s.NodeKey[0]).arg(s.NodeKey[7]);
         return r;
       },
       [] {
         QString t = QStringLiteral("Параметры PLC :") + Crlf + " On = 1" + Crlf + " NetworkSize = 16" + Crlf;
         for (int k = 0; k < 8; ++k) t += QStringLiteral(" NodeKey[%1] = *").arg(k) + Crlf;
         return t + " Timeout = 7200" + Crlf + " OperationMode = 1" + Crlf + " Unsael = 2";
       }(),
       QStringLiteral("16 222 223")},
      {"TcpServer",
       26,
       {0x04, 0x09, 3, 1},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         TTcpServerSettings s;
         const int r = d.ReadTcpServerParams(TCommLine::Address, m, s);
         out = QStringLiteral("%1 %2 %3").arg(s.Port).arg(s.Protocol).arg(s.Enabled);
         return r;
       },
       QStringLiteral("Параметры TCP/IP сервера:") + Crlf + " Port = 2308" + Crlf + " Protocol = 3",
       QStringLiteral("2308 3 1")},
      {"ServerIp",
       27,
       {10, 0, 0, 5},
       [](TDrvZOVSC& d, QString& m, QString& out) {
         std::uint32_t ip = 0;
         const int r = d.ReadServerIpAddress(TCommLine::Address, m, ip);
         out = QString::number(ip);
         return r;
       },
       QStringLiteral("IP сервера:") + Crlf + " IP адрес = 83886090",
       QStringLiteral("83886090")},
  };
  return cases;
}

TEST(DrvzovscConn, ReadsSendTheParameterAndDecodeTheRecord) {
  TCommLine line;
  for (const TReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    line.ChangeComm([&](zovemu::TEmuCommState& s) { s.conn[c.parameter] = c.stored; });
    QString message, outputs;
    line.TakeLog();
    EXPECT_EQ(c.call(line.Drv(), message, outputs), 0) << message.toStdString();
    const zovemu::TEmuFrame request = line.LastRequest();
    EXPECT_EQ(request.classId, 8);
    EXPECT_EQ(request.object, 1);
    EXPECT_EQ(request.operation, 1);
    EXPECT_EQ(request.kind, 3);
    EXPECT_EQ(request.data, TEmuBytes{c.parameter});
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(outputs, c.outputs);
    EXPECT_TRUE(line.TakeLog().contains(c.message + QStringLiteral("\r\n\r\n")));
  }
}

// The Ethernet and TCP/IP server records are dumped both ways, the server address as received; no
// other record is dumped.
TEST(DrvzovscConn, RecordDumpsAndTheirCaptions) {
  const std::map<std::string, QString> readDumps{
      {"EthernetEx", QStringLiteral("<-- Rcv Struct Параметры Ethernet-канала\r\nC0 A8 00 01")},
      {"TcpServer", QStringLiteral("<-- Rcv Struct Параметры TCP/IP сервера\r\n04 09 03 01")},
      {"ServerIp", QStringLiteral("<-- Rcv Struct IP сервера\r\n0A 00 00 05")},
  };
  TCommLine line;
  for (const TReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    line.ChangeComm([&](zovemu::TEmuCommState& s) { s.conn[c.parameter] = c.stored; });
    QString message, outputs;
    line.TakeLog();
    ASSERT_EQ(c.call(line.Drv(), message, outputs), 0) << message.toStdString();
    const QString log = line.TakeLog();
    const auto dump = readDumps.find(c.name);
    if (dump == readDumps.end())
      EXPECT_FALSE(log.contains(QStringLiteral("<-- Rcv Struct"))) << log.toStdString();
    else
      EXPECT_TRUE(log.contains(dump->second)) << log.toStdString();
  }

  TEthernetSettings eth;
  eth.IPAdr = {192, 168, 0, 1};
  const TTcpServerSettings tcp{2308, 3, 1};
  const TGsmSettings gsm{316, 3};
  const TZigBeeSettings zig;
  struct TWrite {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&)> call;
    QString dump;  // empty: no dump
  };
  const std::vector<TWrite> writes{
      {"EthernetEx",
       [&](TDrvZOVSC& d, QString& m) { return d.WriteEthernetParamsEx(TCommLine::Address, eth, m); },
       QStringLiteral("--> Snd Struct Параметры Ethernet-канала\r\nC0 A8 00 01")},
      {"TcpServer",
       [&](TDrvZOVSC& d, QString& m) { return d.WriteTcpServerParams(TCommLine::Address, tcp, m); },
       QStringLiteral("--> Snd Struct Параметры TCP/IP сервера\r\n04 09 03 01")},
      {"Gsm", [&](TDrvZOVSC& d, QString& m) { return d.WriteGsmParams(TCommLine::Address, gsm, m); },
       QString()},
      {"ZigBee", [&](TDrvZOVSC& d, QString& m) { return d.WriteZigBeeParams(TCommLine::Address, zig, m); },
       QString()},
  };
  for (const TWrite& w : writes) {
    SCOPED_TRACE(w.name);
    QString message;
    line.TakeLog();
    ASSERT_EQ(w.call(line.Drv(), message), 0) << message.toStdString();
    const QString log = line.TakeLog();
    if (w.dump.isEmpty())
      EXPECT_FALSE(log.contains(QStringLiteral("--> Snd Struct"))) << log.toStdString();
    else
      EXPECT_TRUE(log.contains(w.dump)) << log.toStdString();
  }
}

TEST(DrvzovscConn, OlderEthernetLayoutAndItsDump) {
  TCommLine line(TLineKind::Pty, 1);
  const TEmuBytes older(EthernetNewer.begin(), EthernetNewer.begin() + 19);
  line.ChangeComm([&](zovemu::TEmuCommState& s) { s.conn[7] = older; });
  QString message;
  TEthernetSettings s;
  line.TakeLog();
  ASSERT_EQ(line.Drv().ReadEthernetParams(TCommLine::Address, message, s), 0);
  EXPECT_TRUE(message.endsWith(QStringLiteral(" Enabled = 1")));
  EXPECT_FALSE(message.contains(QStringLiteral("IEPort")));
  const QString log = line.TakeLog();
  EXPECT_TRUE(
      log.contains(QStringLiteral("<-- Rcv Struct Параметры Ethernet-канала\r\nC0 A8 00 01 FF FF FF 00")));

  // The same meter's 19 bytes do not satisfy the newer read, and the caller's record stays.
  TEthernetSettings untouched;
  untouched.Timeout = 77;
  EXPECT_EQ(line.Drv().ReadEthernetParamsEx(TCommLine::Address, message, untouched), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля параметров Ethernet не равна 21"));
  EXPECT_EQ(untouched.Timeout, 77);
}

/// A write: the call and the record bytes the meter must receive after the parameter number.
struct TWriteCase {
  const char* name;
  std::uint8_t parameter;
  std::function<int(TDrvZOVSC&, QString&)> call;
  TEmuBytes record;
  QString caption;
};

TEST(DrvzovscConn, WritesSendParameterAndRecord) {
  TEthernetSettings eth;
  eth.IPAdr = {192, 168, 0, 1};
  eth.IPMaskNet = {255, 255, 255, 0};
  eth.IPGate = {10, 0, 0, 5};
  eth.Ports = {5050, 502};
  eth.Timeout = 300;
  eth.Flags = 1;
  eth.IEPort2 = 3;
  TZigBeeSettings zig;
  zig.MaskMapChannels = 0x07FFF800;
  zig.NetID = 0xFFFF;
  zig.Timeout = 30;
  std::copy(ZigBeeKey.begin(), ZigBeeKey.end(), zig.SecKey.begin());
  zig.LogicalType = 2;  // automatic goes out as 3
  zig.Flags = 0x03;
  TPlcSettings plc;
  plc.OperationMode = 1;
  plc.Flags = 0x05;
  plc.NetworkSize = 16;
  plc.Timeout = 7200;
  std::copy(PlcKey.begin(), PlcKey.end(), plc.NodeKey.begin());
  TRs485ChannelSettings ch{10, 3, 7, 0x1B, 1000};
  TGsmChannelSettings gch{60, 50, 2, 0, 3};
  TTcpServerSettings tcp{2308, 3, 1};
  TGsmSettings gsm{316, 3};

  const std::vector<TWriteCase> cases{
      {"ChannelSpeed",
       1,
       [](TDrvZOVSC& d, QString& m) { return d.WriteChannelSpeed(TCommLine::Address, 1, 9, m); },
       {9},
       QStringLiteral("Установка скорости счетчика")},
      {"CanSpeed",
       5,
       [](TDrvZOVSC& d, QString& m) { return d.WriteCanSpeed(TCommLine::Address, 4, m); },
       {4},
       QStringLiteral("Установка скорости канала CAN")},
      {"GroupAddress",
       4,
       [](TDrvZOVSC& d, QString& m) { return d.WriteGroupAddress(TCommLine::Address, 250, m); },
       {250},
       QStringLiteral("Установка группового адреса счетчика")},
      {"Gsm",
       6,
       [&](TDrvZOVSC& d, QString& m) { return d.WriteGsmParams(TCommLine::Address, gsm, m); },
       {0x3C, 0x01, 0, 0, 0x03},
       QStringLiteral("Установка параметров GSM")},
      {"EthernetEx", 7,
       [&](TDrvZOVSC& d, QString& m) { return d.WriteEthernetParamsEx(TCommLine::Address, eth, m); },
       EthernetNewer, QStringLiteral("Установка параметров Ethernet")},
      {"ZigBee", 8, [&](TDrvZOVSC& d, QString& m) { return d.WriteZigBeeParams(TCommLine::Address, zig, m); },
       ZigBeeRecord(3), QStringLiteral("Установка параметров ZigBee")},
      {"ChannelParams",
       12,
       [&](TDrvZOVSC& d, QString& m) { return d.WriteChannelParams(TCommLine::Address, 2, ch, m); },
       {0x0A, 0x00, 3, 7, 0x1B, 0xE8, 0x03},
       QStringLiteral("Установка параметров канала 2")},
      {"GsmChannel",
       13,
       [&](TDrvZOVSC& d, QString& m) { return d.WriteGsmChannelParams(TCommLine::Address, gch, m); },
       {0x3C, 0, 0, 0, 0x32, 0x00, 2, 0, 0x03},
       QStringLiteral("Установка параметров канала GSM")},
      {"Plc", 17, [&](TDrvZOVSC& d, QString& m) { return d.WritePlcParams(TCommLine::Address, plc, m); },
       PlcRecord(), QStringLiteral("Установка параметров PLC")},
      {"TcpServer",
       26,
       [&](TDrvZOVSC& d, QString& m) { return d.WriteTcpServerParams(TCommLine::Address, tcp, m); },
       {0x04, 0x09, 3, 1},
       QStringLiteral("Установка параметров TCP/IP сервера")},
  };
  TCommLine line;
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    line.TakeLog();
    EXPECT_EQ(c.call(line.Drv(), message), 0) << message.toStdString();
    TEmuBytes expected{c.parameter};
    expected.insert(expected.end(), c.record.begin(), c.record.end());
    EXPECT_EQ(line.LastData(), expected);
    EXPECT_EQ(line.LastRequest().operation, 2);
    EXPECT_EQ(line.Comm().conn[c.parameter], c.record);
    EXPECT_EQ(message, c.caption + Done);
    EXPECT_TRUE(line.TakeLog().contains(QStringLiteral("Адрес счетчика 3 ") + c.caption));
  }
}

TEST(DrvzovscConn, ZigBeeLogicalTypeMapsOnlyAutomatic) {
  // On the wire automatic is 3; the caller's 2. A meter sending 2 also reads as 2.
  const std::vector<std::pair<int, int>> sent{{0, 0}, {1, 1}, {2, 3}, {3, 3}};
  TCommLine line;
  for (const auto& [given, wire] : sent) {
    TZigBeeSettings s;
    s.LogicalType = std::uint8_t(given);
    QString message;
    ASSERT_EQ(line.Drv().WriteZigBeeParams(TCommLine::Address, s, message), 0);
    EXPECT_EQ(line.LastData()[1 + TZigBeeSettings::OffLogicalType], wire) << given;
  }
  for (const auto& [wire, read] : std::vector<std::pair<int, int>>{{3, 2}, {2, 2}, {1, 1}}) {
    line.ChangeComm([wire = wire](zovemu::TEmuCommState& st) { st.conn[8] = ZigBeeRecord(std::uint8_t(wire)); });
    TZigBeeSettings s;
    QString message;
    ASSERT_EQ(line.Drv().ReadZigBeeParams(TCommLine::Address, message, s), 0);
    EXPECT_EQ(s.LogicalType, read) << wire;
  }
}

TEST(DrvzovscConn, WriteMeterAddressMovesTheMeter) {
  TCommLine line;
  QString message;
  ASSERT_EQ(line.Drv().WriteMeterAddress(TCommLine::Address, 42, message), 0);
  EXPECT_EQ(line.LastData(), Bytes({3, 42}));
  EXPECT_EQ(line.LastRequest().address, TCommLine::Address);
  std::uint8_t read = 0;
  ASSERT_EQ(line.Drv().ReadMeterAddress(42, message, read), 0);
  EXPECT_EQ(read, 42);
}

TEST(DrvzovscConn, WrongChannelSendsNothing) {
  const std::vector<std::function<int(TDrvZOVSC&, std::uint8_t, QString&)>> calls{
      [](TDrvZOVSC& d, std::uint8_t n, QString& m) {
        std::uint8_t v = 0;
        return d.ReadChannelSpeed(TCommLine::Address, n, m, v);
      },
      [](TDrvZOVSC& d, std::uint8_t n, QString& m) {
        return d.WriteChannelSpeed(TCommLine::Address, n, 6, m);
      },
      [](TDrvZOVSC& d, std::uint8_t n, QString& m) {
        TRs485ChannelSettings s;
        return d.ReadChannelParams(TCommLine::Address, n, m, s);
      },
      [](TDrvZOVSC& d, std::uint8_t n, QString& m) {
        return d.WriteChannelParams(TCommLine::Address, n, TRs485ChannelSettings{}, m);
      },
  };
  TCommLine line;
  for (std::size_t i = 0; i < calls.size(); ++i)
    for (std::uint8_t channel : {0, 3, 255}) {
      QString message;
      EXPECT_EQ(calls[i](line.Drv(), channel, message), 19) << i << " " << int(channel);
      EXPECT_EQ(message, QStringLiteral("Неверный номер канала"));
    }
  EXPECT_EQ(line.RequestCount(), 0u);
  EXPECT_TRUE(line.TakeLog().contains(QStringLiteral("Неверный номер канала")));
}

TEST(DrvzovscConn, AnswerLengthsOtherThanTheRecordAreRefused) {
  struct TCase {
    const char* name;
    std::size_t length;
    std::function<int(TDrvZOVSC&, QString&)> call;
    QString text;  // empty: the length is accepted
  };
  const auto speed = [](TDrvZOVSC& d, QString& m) {
    std::uint8_t v = 0;
    return d.ReadChannelSpeed(TCommLine::Address, 1, m, v);
  };
  const auto channel = [](TDrvZOVSC& d, QString& m) {
    TRs485ChannelSettings s;
    return d.ReadChannelParams(TCommLine::Address, 1, m, s);
  };
  const std::vector<TCase> cases{
      {"speed 2", 2, speed, QStringLiteral("Длина поля скорость канала не равна 1")},
      {"can 0", 0,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadCanSpeed(TCommLine::Address, m, v);
       },
       QStringLiteral("Длина поля скорость канала не равна 1")},
      {"address", 2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadMeterAddress(TCommLine::Address, m, v);
       },
       QStringLiteral("Длина поля адрес счетчика не равна 1")},
      {"group", 0,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGroupAddress(TCommLine::Address, m, v);
       },
       QStringLiteral("Длина поля групповой адрес счетчика не равна 1")},
      {"gsm", 6,
       [](TDrvZOVSC& d, QString& m) {
         TGsmSettings s;
         return d.ReadGsmParams(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля параметров GSM не равна 5")},
      {"ethernet 21", 21,
       [](TDrvZOVSC& d, QString& m) {
         TEthernetSettings s;
         return d.ReadEthernetParams(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля параметров Ethernet не равна 19")},
      {"ethernet ex 19", 19,
       [](TDrvZOVSC& d, QString& m) {
         TEthernetSettings s;
         return d.ReadEthernetParamsEx(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля параметров Ethernet не равна 21")},
      {"zigbee", 25,
       [](TDrvZOVSC& d, QString& m) {
         TZigBeeSettings s;
         return d.ReadZigBeeParams(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля параметров ZigBee не равна 26")},
      {"channel 6", 6, channel, QStringLiteral("Длина поля данных настройки канала не равна 7")},
      {"channel 8", 8, channel, QString()},
      {"gsm channel", 10,
       [](TDrvZOVSC& d, QString& m) {
         TGsmChannelSettings s;
         return d.ReadGsmChannelParams(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля данных настройки GSM канала не равна 9")},
      {"plc", 13,
       [](TDrvZOVSC& d, QString& m) {
         TPlcSettings s;
         return d.ReadPlcParams(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля параметров PLC не равна 14")},
      {"tcp", 5,
       [](TDrvZOVSC& d, QString& m) {
         TTcpServerSettings s;
         return d.ReadTcpServerParams(TCommLine::Address, m, s);
       },
       QStringLiteral("Длина поля параметров TCP/IP сервера не равна 4")},
      {"server ip", 3,
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t v = 0;
         return d.ReadServerIpAddress(TCommLine::Address, m, v);
       },
       QStringLiteral("Длина поля IP сервера не равна 4")},
  };
  TCommLine line;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    line.Answer(0, TEmuBytes(c.length, 0x11));
    QString message;
    line.TakeLog();
    const int result = c.call(line.Drv(), message);
    if (c.text.isEmpty()) {
      EXPECT_EQ(result, 0);
      continue;
    }
    EXPECT_EQ(result, 19);
    EXPECT_EQ(message, c.text);
    EXPECT_TRUE(line.TakeLog().contains(QStringLiteral("Ошибка: ") + c.text));
  }
}

TEST(DrvzovscConn, MeterCodeIsReturnedWithoutOutputs) {
  TCommLine line;
  line.Answer(2);
  QString message;
  TGsmSettings s{99, 0};
  EXPECT_EQ(line.Drv().ReadGsmParams(TCommLine::Address, message, s), 2);
  EXPECT_EQ(message, QStringLiteral("Ответ счетчика - Недостаточный уровень доступа для выполнения команды"));
  EXPECT_EQ(s.Timeout, 99u);
  line.Answer(4);
  EXPECT_EQ(line.Drv().WriteCanSpeed(TCommLine::Address, 1, message), 4);
}

// Secrets: the written keys never reach a log or a message as hex or as bytes.
TEST(DrvzovscConn, KeysOfWritesAreMaskedInEveryLog) {
  TCommLine line;
  TZigBeeSettings zig;
  std::copy(ZigBeeKey.begin(), ZigBeeKey.end(), zig.SecKey.begin());
  TPlcSettings plc;
  std::copy(PlcKey.begin(), PlcKey.end(), plc.NodeKey.begin());
  QString m1, m2;
  ASSERT_EQ(line.Drv().WriteZigBeeParams(TCommLine::Address, zig, m1), 0);
  ASSERT_EQ(line.Drv().WritePlcParams(TCommLine::Address, plc, m2), 0);
  const TEmuBytes stored = line.Comm().conn[8];
  EXPECT_TRUE(std::equal(ZigBeeKey.begin(), ZigBeeKey.end(), stored.begin() + TZigBeeSettings::OffSecKey));
  const QByteArray logs = line.AllLogBytes();
  EXPECT_FALSE(logs.contains("A1 B2 C3 D4 E5 F6 17 28"));
  EXPECT_FALSE(logs.contains("39 4A 5B 6C 7D 8E 9F 0D"));
  EXPECT_FALSE(logs.contains("DE AD BE EF 13 57 9B DF"));
  EXPECT_FALSE(logs.contains(QByteArray("\xDE\xAD\xBE\xEF", 4)));
}

TEST(DrvzovscConn, KeysOfReadsStayOutOfMessagesAndDriverLines) {
  TCommLine line;
  line.ChangeComm([&](zovemu::TEmuCommState& s) {
    s.conn[8] = ZigBeeRecord(1);
    s.conn[17] = PlcRecord();
  });
  QString zigMessage, plcMessage;
  TZigBeeSettings zig;
  TPlcSettings plc;
  ASSERT_EQ(line.Drv().ReadZigBeeParams(TCommLine::Address, zigMessage, zig), 0);
  ASSERT_EQ(line.Drv().ReadPlcParams(TCommLine::Address, plcMessage, plc), 0);
  EXPECT_TRUE(std::equal(ZigBeeKey.begin(), ZigBeeKey.end(), zig.SecKey.begin()));
  EXPECT_TRUE(std::equal(PlcKey.begin(), PlcKey.end(), plc.NodeKey.begin()));
  for (const QString& m : {zigMessage, plcMessage}) {
    EXPECT_FALSE(m.contains(QStringLiteral("A1B2C3D4")));
    EXPECT_FALSE(m.contains(QStringLiteral("222")));  // NodeKey[0] in decimal
  }
  const QString log = line.TakeLog();
  EXPECT_FALSE(log.contains(QStringLiteral("A1B2C3D4")));
  EXPECT_FALSE(log.contains(QStringLiteral("= 222")));
}

// Waits for the transaction to take the answer's secret ranges: its received dumps still show them.
TEST(DrvzovscConn, KeysOfReadsAreMaskedInReceivedDumps) {
  TCommLine line;
  line.ChangeComm([&](zovemu::TEmuCommState& s) { s.conn[8] = ZigBeeRecord(1); });
  QString message;
  TZigBeeSettings zig;
  ASSERT_EQ(line.Drv().ReadZigBeeParams(TCommLine::Address, message, zig), 0);
  EXPECT_FALSE(line.AllLogBytes().contains("A1 B2 C3 D4"));
}

class DrvzovscConnLine : public ::testing::TestWithParam<TLineKind> {};

TEST_P(DrvzovscConnLine, OneReadAndOneWrite) {
  TCommLine line(GetParam());
  QString message;
  TTcpServerSettings tcp{2308, 3, 1};
  ASSERT_EQ(line.Drv().WriteTcpServerParams(TCommLine::Address, tcp, message), 0) << message.toStdString();
  TTcpServerSettings read;
  ASSERT_EQ(line.Drv().ReadTcpServerParams(TCommLine::Address, message, read), 0) << message.toStdString();
  EXPECT_EQ(read.Port, 2308);
  EXPECT_EQ(read.Protocol, 3);
  EXPECT_EQ(read.Enabled, 1);
}

INSTANTIATE_TEST_SUITE_P(Lines, DrvzovscConnLine, ::testing::Values(TLineKind::Pty, TLineKind::Tcp),
                         drvtest::LineKindName);

}  // namespace

}  // namespace drvzovsc_conntest
