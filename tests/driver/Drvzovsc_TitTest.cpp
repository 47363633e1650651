// Telemetry (TIT) operations against the emulated meter over a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DriverLineKit.h"
#include "driver/TitAnswers.h"
#include "driver/TitRecords.h"

namespace zovtest {
namespace drvzovsc_tittest {

using namespace drvtest;

namespace {

using zovemu::TEmuBytes;

class TitTest : public TReadingLine {};

TEST_F(TitTest, ParametersRoundTripThroughTheMeter) {
  std::vector<TTitParameters> records(7);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].NominalValue = static_cast<float>(i + 1);
  QString message;
  ASSERT_EQ(Drv().WriteTitParameters(Address, records, 0x0102, 1, message), 0);
  EXPECT_EQ(message, QStringLiteral("Параметры ТИТ установлены. Операция успешно завершена!"));
  const TEmuBytes sent = LastData();
  ASSERT_EQ(sent.size(), 204u) << "seven records: the first five go";
  EXPECT_EQ(sent[0], 0x02);
  EXPECT_EQ(sent[2], 0x01);

  std::vector<TTitParameters> back(2);
  std::uint16_t depth = 0, scheme = 0;
  ASSERT_EQ(Drv().ReadTitParameters(Address, message, back, depth, scheme), 0);
  EXPECT_EQ(message, QStringLiteral("Параметры ТИТ получены"));
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[4].NominalValue, 5.0f);
  EXPECT_EQ(depth, 0x0102);
  EXPECT_EQ(scheme, 1);

  EXPECT_TRUE(Drv().WriteTitParameters(Address, {}, 3, 0, message) == 0);
  EXPECT_EQ(LastData(), [] {
    TEmuBytes empty(204, 0);
    empty[0] = 3;
    return empty;
  }());

  Answer(0, TEmuBytes(203, 0));
  back.assign(2, TTitParameters());
  EXPECT_EQ(Drv().ReadTitParameters(Address, message, back, depth, scheme), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля Параметров ТИТ не равна 204"));
  EXPECT_EQ(back.size(), 2u);
}

TEST_F(TitTest, EventBufferPages) {
  std::vector<TEventTitRec> events(4);
  std::uint32_t rest = 99;
  QString message;
  ASSERT_EQ(Drv().ReadTitEventBuffer(Address, 1, message, events, rest), 0) << message.toStdString();
  EXPECT_EQ(LastData(), Bytes({1}));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(rest, 3u);
  EXPECT_TRUE(message.startsWith(QStringLiteral("BufCount = 2 NumRest = 3 NumFirst = 1\r\nНомер параметра : 4 ")));
  EXPECT_TRUE(message.contains(QStringLiteral(" Время cобытия 24.3.9 12:1:0.0 л Маска : 0x0002 Данные : 1 (0x3F800000)")))
      << message.toStdString();

  Meter([](zovemu::TEmuMeterState& m) { m.archives.tit.emptyPage = true; });
  ASSERT_EQ(Drv().ReadTitEventBuffer(Address, 0, message, events, rest), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(message, QStringLiteral("BufCount = 0 NumRest = 3 NumFirst = 0"));

  // Number 300 travels as its low byte 44; the meter names page 44, which is not the page asked for.
  rest = 99;
  events.resize(1);
  EXPECT_EQ(Drv().ReadTitEventBuffer(Address, 300, message, events, rest), 19);
  EXPECT_EQ(LastData(), Bytes({44}));
  EXPECT_EQ(message, QStringLiteral("Не совпадает номер запрошенного буфера и присланного [300!=44]"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(rest, 99u);

  TEmuBytes twoShort(32, 0);  // BufCount 2 needs 33 bytes
  twoShort[0] = 2;
  Answer(0, twoShort);
  EXPECT_EQ(Drv().ReadTitEventBuffer(Address, 0, message, events, rest), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля буфера событий не равна 33"));
  Answer(0, Bytes({0, 0, 0, 0}));
  EXPECT_EQ(Drv().ReadTitEventBuffer(Address, 0, message, events, rest), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля буфера событий меньше 5"));

  ASSERT_EQ(Drv().AcknowledgeTitEvents(Address, message), 0);
  EXPECT_EQ(LastRequest().operation, 10);
  EXPECT_TRUE(Emu().Meter(Address)->archives.tit.events.empty());
}

TEST(TitRecordLayout, RecordsRoundTripAndTextTheirFields) {
  TTitParameters quantity;
  quantity.AlgorithmMask = 0x0041;
  quantity.TimeAverageLong = 9;
  quantity.ValidLowThreshold = 1.0f;
  const auto bytes = quantity.Encode();
  EXPECT_EQ(bytes[8], 0x41);
  EXPECT_EQ(bytes[31], 9);
  EXPECT_EQ(bytes[39], 0x3F);
  EXPECT_EQ(TTitParameters::Decode(bytes), quantity);

  // Hours byte 0x8C and 5123 ms: hour 12, 5.123 s, summer.
  const std::uint8_t page[] = {1, 1, 0, 0, 0, 7, 0x03, 0x14, 5, 0x8C, 9, 3, 24, 0xFF, 0x00, 0, 0, 0x80, 0x3F};
  std::vector<TEventTitRec> events;
  std::uint32_t rest = 0;
  QString message;
  TDecodeLog log;
  ASSERT_EQ(DecodeTitEventBufferAnswer({page, sizeof page}, 0, events, rest, message, log), 0);
  EXPECT_TRUE(message.endsWith(
      QStringLiteral("Номер параметра : 7 Время cобытия 24.3.9 12:5:5.123 л Маска : 0x00FF Данные : 1 (0x3F800000)")))
      << message.toStdString();
  const auto record = events[0].Encode();
  EXPECT_TRUE(std::equal(record.begin(), record.end(), page + 5));
}

}  // namespace

}  // namespace drvzovsc_tittest
}  // namespace zovtest
