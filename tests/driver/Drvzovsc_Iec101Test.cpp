// IEC 60870-5-101 output settings against the emulated meter.

#include <gtest/gtest.h>

#include <functional>

#include "DriverLineKit.h"
#include "driver/Iec101Records.h"

namespace drvzovsc_iec101test {

using namespace drvtest;

namespace {

TEST(DrvzovscIec101, EventMaskObjects) {
  const std::vector<std::tuple<int, int, int>> cases{{0, 0, 56}, {0, 4, 60}, {1, 0, 61},
                                                     {1, 4, 65}, {0, 5, 0},  {1, 255, 0}};
  for (const auto& [channel, kind, object] : cases)
    EXPECT_EQ(IecEventMaskObject(std::uint8_t(channel), std::uint8_t(kind)), object)
        << channel << " " << kind;
}

/// A class 9 value: written, then read back, with the request bytes and both texts.
struct TValueCase {
  const char* name;
  std::uint8_t object;
  std::function<int(TDrvZOVSC&, QString&)> write;
  TEmuBytes writeData;
  QString writeMessage;
  std::function<int(TDrvZOVSC&, QString&, std::uint32_t&)> read;
  std::uint32_t value;
  QString readMessage;
};

TEST(DrvzovscIec101, ValuesWriteAndReadBack) {
  const std::vector<TValueCase> cases{
      {"enable ch1",
       68,
       [](TDrvZOVSC& d, QString& m) { return d.WriteIecPeriodicEnergyEnable(TCommLine::Address, 1, 5, m); },
       {2, 5},
       QStringLiteral("Выдача периодических значений по каналам МЭК канал№1разрешена"),
       [](TDrvZOVSC& d, QString& m, std::uint32_t& v) {
         std::uint8_t b = 0;
         const int r = d.ReadIecPeriodicEnergyEnable(TCommLine::Address, 1, m, b);
         v = b;
         return r;
       },
       5,
       QStringLiteral("Выдача периодических значений по каналам МЭК канал№1разрешена")},
      {"period ch0",
       67,
       [](TDrvZOVSC& d, QString& m) { return d.WriteIecPeriodicEnergyPeriod(TCommLine::Address, 0, 15, m); },
       {2, 15},
       QStringLiteral("Период выдачи значений по каналам МЭК канал№0 = 15"),
       [](TDrvZOVSC& d, QString& m, std::uint32_t& v) {
         std::uint8_t b = 0;
         const int r = d.ReadIecPeriodicEnergyPeriod(TCommLine::Address, 0, m, b);
         v = b;
         return r;
       },
       15,
       QStringLiteral("Период выдачи значений по каналам МЭК канал№0 = 15")},
      {"interval ch0",
       76,
       [](TDrvZOVSC& d, QString& m) {
         return d.WriteIecCyclicInterrogationInterval(TCommLine::Address, 0, 300, m);
       },
       {2, 44, 1},
       QStringLiteral("Циклический интервал передачи данных общего опроса МЭК на канале №0 = 300"),
       [](TDrvZOVSC& d, QString& m, std::uint32_t& v) {
         std::uint16_t w = 0;
         const int r = d.ReadIecCyclicInterrogationInterval(TCommLine::Address, 0, m, w);
         v = w;
         return r;
       },
       300,
       QStringLiteral("Циклический интервал передачи данных общего опроса МЭК на канале №0 = 300")},
      {"mask ch1 k4",
       65,
       [](TDrvZOVSC& d, QString& m) { return d.WriteIecEventMask(TCommLine::Address, 1, 4, 0x8000003Fu, m); },
       {2, 0x3F, 0, 0, 0x80},
       QStringLiteral("Маска активности формирования события№4 по каналам МЭК канал№1 = 2147483711"),
       [](TDrvZOVSC& d, QString& m, std::uint32_t& v) {
         return d.ReadIecEventMask(TCommLine::Address, 1, 4, m, v);
       },
       0x8000003Fu,
       QStringLiteral("Запрос маски активности формирования события№4 по каналам МЭК канал№1 = 2147483711")},
      {"short pulse",
       74,
       [](TDrvZOVSC& d, QString& m) { return d.WriteTuModbusShortPulse(TCommLine::Address, 10, m); },
       {2, 10},
       QStringLiteral("Длительность короткого импульса управления TU_MODBUS через МЭК = 10"),
       [](TDrvZOVSC& d, QString& m, std::uint32_t& v) {
         std::uint8_t b = 0;
         const int r = d.ReadTuModbusShortPulse(TCommLine::Address, m, b);
         v = b;
         return r;
       },
       10,
       QStringLiteral("Длительность короткого импульса управления TU_MODBUS через МЭК = 10")},
      {"long pulse",
       75,
       [](TDrvZOVSC& d, QString& m) { return d.WriteTuModbusLongPulse(TCommLine::Address, 50, m); },
       {2, 50},
       QStringLiteral("Длительность длинного импульса управления TU_MODBUS через МЭК = 50"),
       [](TDrvZOVSC& d, QString& m, std::uint32_t& v) {
         std::uint8_t b = 0;
         const int r = d.ReadTuModbusLongPulse(TCommLine::Address, m, b);
         v = b;
         return r;
       },
       50,
       QStringLiteral("Длительность длинного импульса управления TU_MODBUS через МЭК = 50")},
  };
  TCommLine line;
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    ASSERT_EQ(c.write(line.Drv(), message), 0) << message.toStdString();
    EXPECT_EQ(line.LastRequest().classId, 9);
    EXPECT_EQ(line.LastRequest().object, c.object);
    EXPECT_EQ(line.LastRequest().operation, 2);
    EXPECT_EQ(line.LastData(), c.writeData);
    EXPECT_EQ(message, c.writeMessage + Done);
    std::uint32_t value = 0;
    line.TakeLog();
    ASSERT_EQ(c.read(line.Drv(), message, value), 0) << message.toStdString();
    EXPECT_EQ(line.LastData(), TEmuBytes{2});
    EXPECT_EQ(line.LastRequest().operation, 1);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(message, c.readMessage);
    EXPECT_TRUE(line.TakeLog().contains(c.readMessage));
  }
}

TEST(DrvzovscIec101, ZeroFlagIsForbiddenText) {
  TCommLine line;
  QString message;
  std::uint8_t flag = 9;
  ASSERT_EQ(line.Drv().ReadIecPeriodicEnergyEnable(TCommLine::Address, 0, message, flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(message, QStringLiteral("Выдача периодических значений по каналам МЭК канал№0запрещена"));
}

TEST(DrvzovscIec101, ChannelAndKindRefusalsSendNothing) {
  TCommLine line;
  QString message;
  std::uint32_t mask = 0;
  EXPECT_EQ(line.Drv().ReadIecEventMask(TCommLine::Address, 2, 7, message, mask), 19);
  EXPECT_EQ(message, QStringLiteral("Неверный номер канала"));
  EXPECT_EQ(line.Drv().ReadIecEventMask(TCommLine::Address, 1, 5, message, mask), 19);
  EXPECT_EQ(message, QStringLiteral("Неверная маска событий"));
  EXPECT_EQ(line.Drv().WriteIecEventMask(TCommLine::Address, 0, 5, 1, message), 19);
  EXPECT_EQ(message, QStringLiteral("Неверная маска событий"));
  std::uint16_t interval = 0;
  EXPECT_EQ(line.Drv().ReadIecCyclicInterrogationInterval(TCommLine::Address, 2, message, interval), 19);
  EXPECT_EQ(line.Drv().WriteIecPeriodicEnergyPeriod(TCommLine::Address, 255, 1, message), 19);
  EXPECT_EQ(message, QStringLiteral("Неверный номер канала"));
  EXPECT_EQ(line.RequestCount(), 0u);
}

TEST(DrvzovscIec101, LengthTexts) {
  const std::vector<TLengthCase> cases{
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadIecPeriodicEnergyEnable(3, 0, m, v);
       },
       QStringLiteral("Длина поля данных разрешения выдачи периодического значения текущей энергии по "
                      "каналам МЭК != 1")},
      {0,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadIecPeriodicEnergyPeriod(3, 1, m, v);
       },
       QStringLiteral("Длина поля данных периода выдачи значения текущей энергии по каналам МЭК != 1")},
      {1,
       [](TDrvZOVSC& d, QString& m) {
         std::uint16_t v = 0;
         return d.ReadIecCyclicInterrogationInterval(3, 1, m, v);
       },
       QStringLiteral("Длина поля данных циклического интервала передачи данных общего опроса МЭК != 2")},
      {5,
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t v = 0;
         return d.ReadIecEventMask(3, 0, 0, m, v);
       },
       QStringLiteral("Длина поля данных маски активности формирования событий по каналам МЭК != 4")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadTuModbusShortPulse(3, m, v);
       },
       QStringLiteral(
           "Длина поля данных длительности короткого импульса управления TU_MODBUS через МЭК != 1")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadTuModbusLongPulse(3, m, v);
       },
       QStringLiteral(
           "Длина поля данных длительности длинного импульса управления TU_MODBUS через МЭК != 1")},
  };
  TCommLine line;
  ExpectLengthTexts(line, cases, 1);
}

TEST(DrvzovscIec101, PollCentresTakeWhatTheAnswerCarries) {
  TCommLine line;
  TIec101PollCentres centres{7, 7, 11, 22};
  QString message;
  line.Answer(0, {5});
  ASSERT_EQ(line.Drv().ReadIec101PollCentreAddresses(TCommLine::Address, message, centres), 0);
  EXPECT_EQ(line.LastData(), Bytes({16, 2, 0}));
  EXPECT_EQ(centres.Count, 2);
  EXPECT_EQ(centres.Reserved, 0);
  EXPECT_EQ(centres.Address1, 5);
  EXPECT_EQ(centres.Address2, 22);
  EXPECT_EQ(message, QStringLiteral("Число адресов центров опроса МЭК101 : 2"));

  line.Answer(0, {});
  ASSERT_EQ(line.Drv().ReadIec101PollCentreAddresses(TCommLine::Address, message, centres), 0);
  EXPECT_EQ(centres.Address1, 5);

  centres = {9, 9, 1, 1};
  line.Answer(0, {1, 2, 3});
  EXPECT_EQ(line.Drv().ReadIec101PollCentreAddresses(TCommLine::Address, message, centres), 19);
  EXPECT_EQ(message,
            QStringLiteral(
                "Длина поля данных настройки центров опроса МЭК101 превышает размер ожидаемых данных3 > 2"));
  EXPECT_EQ(centres.Count, 2);
  EXPECT_EQ(centres.Reserved, 0);
  EXPECT_EQ(centres.Address1, 1);
}

class DrvzovscIec101Line : public ::testing::TestWithParam<TLineKind> {};

TEST_P(DrvzovscIec101Line, PollCentresWriteAndReadBack) {
  TCommLine line(GetParam());
  QString message;
  ASSERT_EQ(line.Drv().WriteIec101PollCentreAddresses(TCommLine::Address, TIec101PollCentres{2, 0, 31, 32},
                                                      message),
            0);
  EXPECT_EQ(line.LastData(), Bytes({16, 2, 0, 31, 32}));
  EXPECT_EQ(message, QStringLiteral("Установка адресов центров опроса МЭК101") + Done);
  TIec101PollCentres read;
  ASSERT_EQ(line.Drv().ReadIec101PollCentreAddresses(TCommLine::Address, message, read), 0);
  EXPECT_EQ(read.Address1, 31);
  EXPECT_EQ(read.Address2, 32);
}

INSTANTIATE_TEST_SUITE_P(Lines, DrvzovscIec101Line, ::testing::Values(TLineKind::Pty, TLineKind::Tcp),
                         drvtest::LineKindName);

}  // namespace

}  // namespace drvzovsc_iec101test
