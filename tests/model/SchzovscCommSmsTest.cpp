// The SMS notification block of the meter object: packed as the meter keeps it, refused before
// anything is sent when the block cannot carry the list as it stands, and written and read back
// through the emulated meter unchanged.

#include "SchzovscCommKit.h"
#include "driver/Drvzovsc_Range.h"

namespace commtest {
namespace schzovsccommsmstest {

namespace {

SMS Entry(std::uint16_t module, std::uint8_t ts, const QByteArray& event, const QByteArray& close = "ON",
          const QByteArray& open = "OFF") {
  return SMS{module, ts, event, close, open};
}

/// `count` entries whose packed sizes are `size` bytes each.
SMSConfigClass ListOf(int count, int size) {
  SMSConfigClass list;
  for (int i = 0; i < count; ++i)
    list.push_back(Entry(std::uint16_t(i), std::uint8_t(i), QByteArray(size - 6, 'x'), {}, {}));
  return list;
}

TEST(SmsPack, LaysOutTheBlockAsTheMeterKeepsIt) {
  TSchZovSc meter;
  EXPECT_EQ(meter.PackSmsConfig(nullptr), 0);
  QByteArray block("stale");
  EXPECT_EQ(meter.PackSmsConfig(&block), 2);
  EXPECT_EQ(block, QByteArray("\x02\x00", 2));

  meter.SmsConfig.push_back(Entry(0x0102, 3, "A", "B", "C"));
  meter.SmsConfig.push_back(Entry(0x00C0, 0xDB, "", "", ""));
  EXPECT_EQ(meter.PackSmsConfig(&block), 17);
  EXPECT_EQ(block, QByteArray("\x02\x02"
                              "\x02\x01\x03"
                              "A\0B\0C\0"
                              "\xC0\x00\xDB\0\0\0",
                              17));
}

class SmsBlock : public TCommLine {
 protected:
  TEmuBytes Stored() const { return line_.Meter().comm.prm.at(79); }
};

// Lists the block cannot carry as they stand: a cut count, a block over the meter's buffer, or a
// text whose zero byte would end it early. Nothing reaches the meter.
struct TRefusalCase {
  const char* name;
  SMSConfigClass list;
  const char* field;
  const char* value;
};

class SmsRefusal : public SmsBlock, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(SmsRefusal, SendsNothing) {
  const TRefusalCase& c = GetParam();
  line_.Meter([](TEmuMeterState& m) { m.comm.prm[79] = {0}; });
  meter_.SmsConfig = c.list;
  EXPECT_EQ(meter_.WriteSmsConfig(error_), 19);
  EXPECT_EQ(error_, OutOfRangeText(QString::fromUtf8(c.field), QString::fromUtf8(c.value)));
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Stored(), TEmuBytes{0});
  EXPECT_EQ(meter_.SmsConfig.size(), c.list.size());
}

SMSConfigClass WithZeroInSecondEntry() {
  SMSConfigClass list;
  list.push_back(Entry(1, 1, "ok"));
  list.push_back(Entry(2, 2, "ok", QByteArray("O\0N", 3)));
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SmsRefusal,
    ::testing::Values(TRefusalCase{"Entries256", ListOf(256, 6), "Число записей SMS", "256"},
                      TRefusalCase{"Bytes4098", ListOf(16, 256), "Размер блока настроек SMS", "4098"},
                      TRefusalCase{"ZeroInText", WithZeroInSecondEntry(), "Текст SMS записи №2",
                                   "нулевой байт"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists that fit, up to both limits, go to the meter as packed and come back unchanged.
struct TRoundTripCase {
  const char* name;
  SMSConfigClass list;
};

SMSConfigClass Notifications() {
  SMSConfigClass list;
  // Windows-1251 texts with the line's END (0xC0) and ESC (0xDB) bytes.
  list.push_back(Entry(0x0102, 3, QByteArray("\xC0\xC2\xC0\xD0\xC8\xDF"), "ON", "OFF"));
  list.push_back(Entry(0x00C0, 0xDB, "", "", ""));
  list.push_back(Entry(7, 1, QByteArray("\xC4\xE2\xE5\xF0\xFC"), QByteArray("\xC7\xC0\xCA\xD0"),
                       QByteArray("\xCE\xD2\xCA\xD0")));
  return list;
}

SMSConfigClass Exactly4096Bytes() {
  SMSConfigClass list = ListOf(15, 256);
  list.push_back(Entry(99, 9, QByteArray(248, 'y'), {}, {}));  // 2 + 15 * 256 + 254
  return list;
}

class SmsRoundTrip : public SmsBlock, public ::testing::WithParamInterface<TRoundTripCase> {};

TEST_P(SmsRoundTrip, WrittenAndReadBackUnchanged) {
  const TRoundTripCase& c = GetParam();
  meter_.SmsConfig = c.list;
  QByteArray block;
  const int length = meter_.PackSmsConfig(&block);
  ASSERT_LE(length, SMSConfigClass::MaxBlockSize);
  ASSERT_EQ(meter_.WriteSmsConfig(error_), 0) << error_.toStdString();

  const std::vector<zovemu::TEmuRecord> requests = line_.Emu().Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(Keys().front(), SmsWriteKey);
  EXPECT_EQ(requests[0].frame.data, TEmuBytes(block.begin(), block.end()));
  EXPECT_EQ(Stored(), TEmuBytes(block.begin() + 1, block.end()));

  meter_.SmsConfig.clear();
  meter_.SmsConfig.push_back(Entry(5, 5, "stale"));
  ASSERT_EQ(meter_.ReadSmsConfig(error_), 0) << error_.toStdString();
  EXPECT_EQ(line_.Emu().Requests().back().frame.data, TEmuBytes{2});
  EXPECT_TRUE(meter_.SmsConfig == c.list);
}

INSTANTIATE_TEST_SUITE_P(Lists, SmsRoundTrip,
                         ::testing::Values(TRoundTripCase{"Empty", SMSConfigClass{}},
                                           TRoundTripCase{"Notifications", Notifications()},
                                           TRoundTripCase{"Entries255", ListOf(255, 6)},
                                           TRoundTripCase{"Bytes4096", Exactly4096Bytes()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmsBlock, MeterCodesAreReturnedAndAFailedReadKeepsTheList) {
  meter_.SmsConfig.push_back(Entry(1, 2, "kept"));
  Answer(SmsReadKey, 6);
  EXPECT_EQ(meter_.ReadSmsConfig(error_), 6);
  EXPECT_EQ(error_, QStringLiteral("Ответ счетчика - Нет запрашиваемых данных"));
  ASSERT_EQ(meter_.SmsConfig.size(), 1u);
  EXPECT_EQ(meter_.SmsConfig.front().EventText, QByteArray("kept"));

  Answer(SmsWriteKey, 2);
  EXPECT_EQ(meter_.WriteSmsConfig(error_), 2);
  EXPECT_EQ(error_, QStringLiteral("Ответ счетчика - Недостаточный уровень доступа для выполнения команды"));
  EXPECT_EQ(line_.Meter().comm.prm.count(79), 0u);
}

TEST_F(SmsBlock, ACancelWhileWritingIsTheUsers) {
  meter_.SmsConfig = Notifications();
  CancelAt(SmsWriteKey);
  EXPECT_EQ(meter_.WriteSmsConfig(error_), 17);
  EXPECT_TRUE(error_.contains(QStringLiteral("Операция отменена пользователем!"))) << error_.toStdString();
}

}  // namespace

}  // namespace schzovsccommsmstest
}  // namespace commtest
