// Telecontrol and metering-chip registers against the emulated meter, and their decoders.

#include <climits>

#include "DriverLineKit.h"
#include "driver/AdeRegisters.h"
#include "driver/TelecontrolRecords.h"
#include "protocol/ZovCrc16.h"

namespace drvzovsc_telecontroltest {

namespace {

constexpr std::uint8_t Address = drvtest::TSetupLine::Address;
using zovemu::TEmuBytes;

class TelecontrolTest : public drvtest::TSetupLine {};

TEST_F(TelecontrolTest, DescriptorsWriteReadBackAndDelete) {
  std::vector<TDescriptorTU1> type1{TDescriptorTU1{}};
  std::vector<TDescriptorTU2> type2{TDescriptorTU2{}};
  ASSERT_EQ(Drv().ReadTuDescriptors(Address, message_, type1, type2), 0);
  EXPECT_EQ(message_, "Нет описателей ТУ");
  EXPECT_TRUE(type1.empty() && type2.empty());

  const TDescriptorTU1 d1{5, 0, 1, 2, 3, 4, 5, 10, 20};
  TDescriptorTU2 d2;
  d2.ObjectNumber = 6;
  d2.ReconnectDelay = 0x1234;
  d2.AnalysisTime = 100000;
  d2.ActivePowerLimit = 12.5f;
  d2.ReactiveEnergyLimit = -7;
  ASSERT_EQ(Drv().WriteTuDescriptorType1(Address, message_, d1), 0);
  const TEmuBytes sent = LastRequest().data;
  ASSERT_EQ(sent.size(), 14u);
  EXPECT_EQ((TEmuBytes{sent[0], sent[1], sent[2]}), (TEmuBytes{2, 13, 1}));
  ASSERT_EQ(Drv().WriteTuDescriptorType2(Address, message_, d2), 0);
  EXPECT_EQ(LastRequest().data.size(), 33u);

  ASSERT_EQ(Drv().ReadTuDescriptors(Address, message_, type1, type2), 0);
  EXPECT_EQ(message_, "Описатели ТУ ");
  ASSERT_EQ(type1.size(), 1u);
  ASSERT_EQ(type2.size(), 1u);
  EXPECT_EQ(type1[0], d1);
  EXPECT_EQ(type2[0], d2);

  ASSERT_EQ(Drv().DeleteTuDescriptors(Address, message_), 0);
  EXPECT_EQ(LastRequest().data, TEmuBytes{2});
  EXPECT_TRUE(Setup().tuDescriptors.empty());
}

TEST(TelecontrolRecords, DescriptorListsThatDoNotAddUp) {
  const auto entry1 = TuDescriptorEntry(1, TDescriptorTU1{}.Encode().data(), TDescriptorTU1::Size);
  const auto entry3 = TuDescriptorEntry(3, reinterpret_cast<const std::uint8_t*>("abc"), 3);
  struct TCase {
    const char* name;
    QByteArray data;
    int result;
    std::size_t type1;
  };
  const std::vector<TCase> cases = {
      {"type 3 passed over", entry3 + entry1, 0, 1},
      {"length past the end", entry1 + QByteArray("\x20\x02", 2), 19, 7},
      {"zero length inside", entry1 + QByteArray(1, '\0') + entry1, 19, 7},
      {"entry of length 1", QByteArray(1, '\x01'), 19, 7},
      {"type 1 of wrong length", QByteArray("\x05\x01\x00\x00\x00", 5), 19, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TDescriptorTU1> type1(7);
    std::vector<TDescriptorTU2> type2;
    EXPECT_EQ(DecodeTuDescriptorList(c.data, type1, type2), c.result);
    EXPECT_EQ(type1.size(), c.type1);
  }
}

TEST_F(TelecontrolTest, OutputCommandUsesOneAttemptAndARaisedTimeout) {
  Drv().Attempts = 3;
  Drv().Timeout = 900;
  TTuCommandResult report;
  ASSERT_EQ(Drv().SendTuCommand(Address, 0, 1, 1500, 300, message_, report), 0);
  const TEmuBytes sent = LastRequest().data;
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ((TEmuBytes{sent[0], sent[1], sent[2], sent[3]}), (TEmuBytes{0x00, 0x01, 0x96, 0x1E}));
  EXPECT_EQ(zov_c::crc16(sent.data(), 4), std::uint16_t(sent[4] | sent[5] << 8));
  EXPECT_EQ(report.TsMask, 0x05);
  EXPECT_TRUE(message_.startsWith("Команда телеуправления успешно выполнена!\r\n"));
  EXPECT_EQ(Drv().Attempts, 3);
  EXPECT_EQ(Drv().Timeout, 900);

  // A silent meter gets exactly one frame.
  Emu().ClearRequests();
  Emu().AddRule(zovemu::TEmuMatch::Op(15, 1, 7), {zovemu::TEmuReply::Silence()});
  Drv().Timeout = 100;
  EXPECT_EQ(Drv().SendTuObjectCommand(Address, 5, 0, message_, report), 14);
  EXPECT_EQ(Emu().RequestCount(), 1u);
  EXPECT_EQ(Drv().Timeout, 100);
}

TEST_F(TelecontrolTest, AnswerCode13StillCarriesTheReport) {
  ChangeSetup([](zovemu::TEmuSetupState& s) {
    s.tuAnswerCodes = {13};
    s.tuReportCodes = {12};
  });
  TTuCommandResult report;
  ASSERT_EQ(Drv().SendTuObjectCommand(Address, 5, 0, message_, report), 13);
  EXPECT_EQ(LastRequest().data[0], 5);
  EXPECT_EQ(report.ResultCode, 12);
  EXPECT_TRUE(message_.contains("Ответ (0х0C) Отключены входы ТС/ТУ\r\n"));
  Script(15, 1, 6, 9, {});
  EXPECT_EQ(Drv().SendTuCommand(Address, 1, 0, 0, 0, message_, report), 9);
}

TEST_F(TelecontrolTest, CommandTimesBeyondOneByteAreRefused) {
  TTuCommandResult report;
  EXPECT_EQ(Drv().SendTuCommand(Address, 0, 1, 2560, 0, message_, report), 19);
  EXPECT_EQ(Drv().SendTuCommand(Address, 0, 1, 0, 2551, message_, report), 19);
  EXPECT_EQ(Emu().RequestCount(), 0u);
  EXPECT_EQ(Drv().SendTuCommand(Address, 0, 1, 2550, 2550, message_, report), 0);
}

TEST(TelecontrolRecords, ReportText) {
  TTuCommandResult report;
  report.CaptureTime.Bytes = {0x52, 0x1C, 45, 13, std::uint8_t(9 | (7 << 5)), 3, 24};
  report.ResultCode = 13;
  report.TsMask = 0xA0;
  report.Currents = {1.5f, 0.0f, 2.125f};
  report.Voltages = {230.0f, 0.5f, 1.25f};
  QString text;
  TuCommandResultToText(report, text);
  EXPECT_EQ(text, "Команда телеуправления завершилась с ошибкой!\r\nОтвет (0х0D) \r\n\r\n" + QString(65, '-') +
                      "\r\nВремя фиксации данных : 2024.3.9 13:45:7.250 зима\r\nМаска TC 0xA0\r\nТок 1.5 0 2.125"
                      "\r\nНапряжение 230 0.5 1.25");
  const auto bytes = report.Encode();
  const TTuCommandResult back = TTuCommandResult::Decode(bytes.data());
  EXPECT_EQ(back.Encode(), bytes);
}

class ChipTest : public drvtest::TSetupLine {};

TEST_F(ChipTest, RegistersReadAndWrite) {
  std::uint32_t value = 0;
  ASSERT_EQ(Drv().ReadAdeRegister(Address, 35, message_, value), 0);
  EXPECT_EQ(value, 35000u);
  EXPECT_EQ(message_, "Регистр ADE GAIN значение: 35000");
  EXPECT_EQ(LastRequest().object, 35);
  EXPECT_EQ(LastRequest().data, TEmuBytes{2});
  ASSERT_EQ(Drv().WriteAdeRegister(Address, 151, 0xFFFFFFFFu, message_), 0);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_EQ(Drv().ReadAdeRegister(Address, 151, message_, value), 0);
  EXPECT_EQ(message_, "Регистр ADE SAVECFG значение: -1");
  Script(10, 12, 1, 0, {1, 2, 3});
  EXPECT_EQ(Drv().ReadAdeRegister(Address, 12, message_, value), 19);
  EXPECT_EQ(message_, "Длина регистра ADE 12 не равна 4");
}

TEST(AdeRegisters, NamesAndFloatRegisters) {
  const std::vector<std::pair<int, QString>> names = {{1, "AWATTHR"}, {72, "VARCFDEN"}, {73, "MMODE"},
                                                      {126, "CHKSUM"},  {151, "SAVECFG"},  {152, ""},
                                                      {0, ""},          {-5, ""},         {INT_MIN, ""}, {INT_MAX, ""}};
  for (const auto& [number, name] : names) EXPECT_EQ(AdeRegisterName(number), name) << number;
  EXPECT_FALSE(IsAdeLsbRegister(128));
  EXPECT_TRUE(IsAdeLsbRegister(129));
  EXPECT_TRUE(IsAdeLsbRegister(140));
  EXPECT_FALSE(IsAdeLsbRegister(141));
}

}  // namespace

}  // namespace drvzovsc_telecontroltest
