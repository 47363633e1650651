// The meter's SMS settings block over a real line: the block the meter keeps (class 9, object 79)
// is read with the driver's transaction, parsed into the list, packed back and written, byte for
// byte what the meter held. The Cyrillic texts carry 0xC0 and 0xDB, which the line escapes.

#include <gtest/gtest.h>

#include "driver/Drvzovsc.h"
#include "model/Smsconfig.h"
#include "support/AnswerHangCheck.h"
#include "support/DriverMeterLine.h"

namespace smsblocklinetest {

namespace {

using zovemu::TEmuBytes;
using zovemu::TEmuMeterState;

constexpr std::uint8_t Address = 4;
constexpr std::uint8_t SmsBlockObject = 79;

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(char(v));
  return out;
}

// Entry count 3, then: module 0x0102 input 3, "АВАРИЯ" (Windows-1251), "ON", "OFF"; module 0x00C0
// input 0xDB with three empty texts; module 7 input 1, "Дверь", "ЗАКР", "ОТКР".
const QByteArray StoredBlock =
    Bytes({0x03, 0x02, 0x01, 0x03, 0xC0, 0xC2, 0xC0, 0xD0, 0xC8, 0xDF, 0x00, 0x4F, 0x4E, 0x00, 0x4F,
           0x46, 0x46, 0x00, 0xC0, 0x00, 0xDB, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0xC4, 0xE2, 0xE5,
           0xF0, 0xFC, 0x00, 0xC7, 0xC0, 0xCA, 0xD0, 0x00, 0xCE, 0xD2, 0xCA, 0xD0, 0x00});

/// Reads the block as the program does: selector 2 in the request.
int ReadBlock(zovtest::TDriverMeterLine& line, QString& message, QByteArray& answer) {
  const char selector = 2;
  return line.Drv().Transact(Address, 3, 9, SmsBlockObject, 1, &selector, 1,
                             QStringLiteral("Чтение настроек SMS"), message, answer);
}

TEST(SmsBlockLine, AStoredBlockParsesAndPacksBackByteForByte) {
  zovtest::TDriverMeterLine line({.addresses = {Address}, .timeout = zovtest::AnswerHangCheckMs});
  ASSERT_TRUE(line.Drv().IsActive());
  line.Meter([](TEmuMeterState& m) {
    m.comm.prm[SmsBlockObject] = TEmuBytes(StoredBlock.begin(), StoredBlock.end());
  });

  QString message;
  QByteArray answer;
  ASSERT_EQ(ReadBlock(line, message, answer), 0) << message.toStdString();
  ASSERT_EQ(answer.size(), 9 + StoredBlock.size() + 2);  // header, the block, CRC

  SMSConfigClass list;
  list.ParseBlock(answer.constData(), static_cast<int>(answer.size()));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.GetAt(0)->ModuleNumber, 0x0102);
  EXPECT_EQ(list.GetAt(0)->TsIndex, 3);
  EXPECT_EQ(list.GetAt(0)->EventText, Bytes({0xC0, 0xC2, 0xC0, 0xD0, 0xC8, 0xDF}));
  EXPECT_EQ(list.GetAt(0)->OpenText, QByteArray("OFF"));
  EXPECT_EQ(list.GetAt(1)->ModuleNumber, 0x00C0);
  EXPECT_EQ(list.GetAt(1)->TsIndex, 0xDB);
  EXPECT_TRUE(list.GetAt(1)->EventText.isEmpty() && list.GetAt(1)->CloseText.isEmpty() &&
              list.GetAt(1)->OpenText.isEmpty());
  EXPECT_EQ(list.GetAt(2)->CloseText, Bytes({0xC7, 0xC0, 0xCA, 0xD0}));

  // Packing gives the write's data: the selector 2, then exactly what the meter keeps.
  QByteArray block;
  ASSERT_TRUE(list.PackBlock(block));
  EXPECT_EQ(block, QByteArray(1, '\x02') + StoredBlock);

  // Written back, the meter holds the same bytes.
  line.Meter([](TEmuMeterState& m) { m.comm.prm.erase(SmsBlockObject); });
  ASSERT_EQ(
      line.Drv().Transact(Address, 3, 9, SmsBlockObject, 2, block.constData(), static_cast<int>(block.size()),
                          QStringLiteral("Запись настроек SMS"), message, answer),
      0)
      << message.toStdString();
  EXPECT_EQ(line.Meter().comm.prm.at(SmsBlockObject), TEmuBytes(StoredBlock.begin(), StoredBlock.end()));
}

TEST(SmsBlockLine, AMeterThatKeepsNoEntriesAnswersTheEmptyBlock) {
  zovtest::TDriverMeterLine line({.addresses = {Address}, .timeout = zovtest::AnswerHangCheckMs});
  ASSERT_TRUE(line.Drv().IsActive());
  QString message;
  QByteArray answer;
  ASSERT_EQ(ReadBlock(line, message, answer), 0) << message.toStdString();
  SMSConfigClass list;
  list.push_back(SMS{});
  list.ParseBlock(answer.constData(), static_cast<int>(answer.size()));
  EXPECT_TRUE(list.empty());
  QByteArray block;
  ASSERT_TRUE(list.PackBlock(block));
  EXPECT_EQ(block, Bytes({0x02, 0x00}));
}

}  // namespace

}  // namespace smsblocklinetest
