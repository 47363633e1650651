// Load-profile operations against the emulated meter over a pseudo-terminal.

#include <gtest/gtest.h>

#include <vector>

#include "DriverLineKit.h"
#include "driver/ProfileRecords.h"
#include "platform/DateTime.h"

namespace zovtest {
namespace drvzovsc_profiletest {

using namespace drvtest;

namespace {

using zovemu::TEmuBytes;

class ProfileTest : public TReadingLine {};

// An hour record as the meter sends it, its slices filled with the slice number.
TEmuBytes HourRecord(int hour, int day, int periodByte) {
  TEmuBytes out = Bytes({hour, day, 3, 24, periodByte});
  const int period = periodByte & 0x7F;
  const int slices = period == 0 ? 0 : 60 / period;
  for (int s = 0; s < 8 * slices; ++s) out.push_back(static_cast<std::uint8_t>(s));
  return out;
}

TEST_F(ProfileTest, HourRecordByNumberChecksLengthAndTime) {
  TEmuBytes badHour = HourRecord(24, 9, 15);
  TEmuBytes oneShort = HourRecord(5, 9, 15);
  oneShort.pop_back();
  struct TCase {
    const char* name;
    TEmuBytes answer;
    int result;
    std::uint32_t slices;
    const char* messageStart;
  } const cases[] = {
      {"period 15: 37 bytes", HourRecord(5, 9, 15), 0, 4, "массиве коммерческих срезов Запись №7"},
      {"the flag bit is kept", HourRecord(5, 9, 0x8F), 0, 4, "массиве"},
      {"no period: header alone", HourRecord(5, 9, 0), 0, 0, "массиве"},
      {"one byte short", oneShort, 19, 99,
       "Длина поля срезы мощности за час не равна 37"},
      {"shorter than a header", Bytes({1, 2, 3}), 19, 99, "Длина поля срезы мощности за час меньше 5"},
      {"hour 24", badHour, 16, 99, "Неверное время среза от счетчика 9.3.24 24:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(0, c.answer);
    TPowerSlicesHour record;
    record.SliceCount = 99;
    QString message;
    EXPECT_EQ(Drv().ReadPowerSliceHour(Address, 0, 7, message, record), c.result);
    EXPECT_EQ(LastRequest().classId, 4);
    EXPECT_EQ(LastRequest().object, 1);
    EXPECT_EQ(LastRequest().operation, 6);
    EXPECT_EQ(LastData(), Bytes({7, 0}));
    EXPECT_EQ(std::uint32_t{record.SliceCount}, c.slices);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.messageStart))) << message.toStdString();
    if (c.result == 0) {
      EXPECT_EQ(record.Header[4], c.answer[4]);
    }
  }
}

TEST_F(ProfileTest, SecondFormsUseOp10FromTheMeterState) {
  TPowerSlicesHour record;
  QString message;
  ASSERT_EQ(Drv().ReadPowerSliceHourV1(Address, 1, 2, message, record), 0);
  EXPECT_EQ(LastRequest().object, 2);
  EXPECT_EQ(LastRequest().operation, 10);
  EXPECT_EQ(record.Hour(), 2);
  EXPECT_EQ(std::uint32_t{record.SliceCount}, 4u);  // the technical profile keeps 15-minute slices
  EXPECT_EQ(message, QStringLiteral("Массив технических срезов  V1 Запись №2"));
  ASSERT_EQ(Drv().GetPowerSlicesDay(Address, 0, 1, message, record), 0);
  EXPECT_EQ(message, QStringLiteral("Массив коммерческих срезов  GetPowerSlicesDay Запись №1"));
}

TEST_F(ProfileTest, ByTimeWalksSeveralRecordsAndStopsAtTheCapacity) {
  Drv().SecondAttempts = 3;
  const TDateTime start = EncodeDateTime(2024, 3, 9, 1, 25, 0, 0);
  std::vector<TPowerSlicesHour> buffer(10);
  int count = -1;
  QString message;
  Meter([](zovemu::TEmuMeterState& m) { m.archives.profile.recordsPerAnswer = 3; });
  ASSERT_EQ(Drv().ReadPowerSlicesByTime(Address, 1, start, message, buffer.data(), count), 0) << message.toStdString();
  EXPECT_EQ(LastData(), Bytes({1, 9, 3, 24}));
  EXPECT_EQ(LastRequest().operation, 8);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(buffer[2].Hour(), 3);

  // Twelve records into room for ten: the walk stops at the tenth.
  TEmuBytes twelve;
  for (int h = 0; h < 12; ++h) {
    const TEmuBytes record = HourRecord(1 + h, 9, 30);
    twelve.insert(twelve.end(), record.begin(), record.end());
  }
  for (const bool v1 : {false, true}) {
    Answer(0, twelve);
    count = -1;
    const int result = v1 ? Drv().ReadPowerSlicesByTimeV1(Address, 0, start, message, buffer.data(), count)
                          : Drv().ReadPowerSlicesByTime(Address, 0, start, message, buffer.data(), count);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count, 10);
  }
  EXPECT_EQ(LastRequest().operation, 11);

  Answer(0, twelve);
  ASSERT_EQ(Drv().ReadPowerSlicesByTime(Address, 0, start, message, buffer.data(), count, 2), 0);
  EXPECT_EQ(count, 2);
}

TEST_F(ProfileTest, ByTimeFailures) {
  Drv().SecondAttempts = 3;
  const TDateTime start = EncodeDateTime(2024, 3, 9, 2, 0, 0, 0);
  TEmuBytes threeAndTail;
  for (int h = 2; h < 5; ++h) {
    const TEmuBytes record = HourRecord(h, 9, 15);
    threeAndTail.insert(threeAndTail.end(), record.begin(), record.end());
  }
  threeAndTail.insert(threeAndTail.end(), {1, 2, 3, 4});
  std::vector<TPowerSlicesHour> buffer(10);
  int count = 0;
  QString message;

  Answer(0, threeAndTail);
  EXPECT_EQ(Drv().ReadPowerSlicesByTime(Address, 0, start, message, buffer.data(), count), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля срезы мощности за час меньше 5"));

  Answer(0, {});
  EXPECT_EQ(Drv().ReadPowerSlicesByTime(Address, 0, start, message, buffer.data(), count), 16);
  EXPECT_EQ(message, QStringLiteral("Неверное время среза от счетчика 0.0.0 0:00:00"));

  // The meter answers with the hour before three times: three requests, then 19.
  Emu().ClearRequests();
  Meter([](zovemu::TEmuMeterState& m) { m.archives.profile.wrongFirstHour = 3; });
  EXPECT_EQ(Drv().ReadPowerSlicesByTime(Address, 0, start, message, buffer.data(), count), 19);
  EXPECT_EQ(RequestCount(), 3u);
  EXPECT_EQ(message, QStringLiteral("Пришли данные за другое время 09.03.2024 01:00:00"));

  // Twice wrong, then right: the third answer is taken.
  Emu().ClearRequests();
  Meter([](zovemu::TEmuMeterState& m) { m.archives.profile.wrongFirstHour = 2; });
  EXPECT_EQ(Drv().ReadPowerSlicesByTime(Address, 0, start, message, buffer.data(), count), 0);
  EXPECT_EQ(RequestCount(), 3u);
}

TEST_F(ProfileTest, CountOfTheLossProfileIsKeptInTheBlock) {
  std::uint32_t count = 0;
  QString message;
  ASSERT_EQ(Drv().ReadPowerSliceCount(Address, 0, message, count), 0);
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(message, QStringLiteral("Кол-во записей в массиве коммерческих срезов 6"));
  Answer(0, Bytes({0x10, 0x00}));
  ASSERT_EQ(Drv().ReadPowerSliceCount(Address, 2, message, count), 0);
  EXPECT_EQ(LastRequest().classId, 17);
  EXPECT_EQ(LastRequest().operation, 4);
  EXPECT_EQ(count, 16u);
  EXPECT_EQ(Drv().LossProfile.SliceCount, 16);
  Answer(0, Bytes({1, 2, 3}));
  EXPECT_EQ(Drv().ReadPowerSliceCount(Address, 1, message, count), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля количества элементов в списке класса PWR не равна 2"));
}

TEST_F(ProfileTest, LossSliceTakesTheIntervalFirst) {
  TLossSliceRec slice;
  TPowerSlicesHour hour;
  hour.SliceCount = 5;
  QString message;
  ASSERT_EQ(Drv().ReadLossProfileSlice(Address, 2, 3, message, slice, hour), 0) << message.toStdString();
  EXPECT_EQ(LastRequest().operation, 5);
  EXPECT_EQ(LastData(), Bytes({3, 0, 0, 0}));
  EXPECT_EQ(message, QStringLiteral("Профиль №3 записан"));
  EXPECT_EQ(slice.Interval, 30);
  EXPECT_EQ(Drv().LossProfile.Interval, 30);
  EXPECT_EQ(std::uint32_t{hour.SliceCount}, 0u);
  EXPECT_FLOAT_EQ(slice.Value(0), 2.0f);

  // A short answer to either request leaves the outputs alone.
  for (const bool parametersShort : {true, false}) {
    slice.Interval = -1;
    if (parametersShort) {
      Answer(0, Bytes({0}));
    } else {
      zovemu::TEmuMatch sliceRequest;
      sliceRequest.operation = 5;
      Emu().AddRule(sliceRequest, {zovemu::TEmuReply::Answer(0, TEmuBytes(27, 0))});
    }
    EXPECT_EQ(Drv().ReadLossProfileSlice(Address, 2, 3, message, slice, hour), 19);
    EXPECT_EQ(slice.Interval, -1);
    EXPECT_EQ(message, parametersShort ? QStringLiteral("Длина поля параметров профиля потерь меньше 2")
                                       : QStringLiteral("Длина поля среза профиля потерь меньше 28"));
  }
}

TEST(ProfileRecordLayout, RecordsRoundTripThroughTheirBytes) {
  TPowerSlicesHour hour;
  hour.Header[0] = 5;
  hour.Slices[479] = 0xAA;
  hour.SliceCount = 0x01020304;
  const auto bytes = hour.Encode();
  EXPECT_EQ(bytes[485], 0x04);
  EXPECT_EQ(bytes[488], 0x01);
  EXPECT_EQ(TPowerSlicesHour::Decode(bytes).Encode(), bytes);

  TLossSliceRec slice;
  slice.Flag = 1;
  slice.Interval = 15;
  const auto sliceBytes = slice.Encode();
  EXPECT_EQ(sliceBytes[27], 1);
  EXPECT_EQ(sliceBytes[28], 15);
  EXPECT_EQ(TLossSliceRec::Decode(sliceBytes).Encode(), sliceBytes);
}

}  // namespace

}  // namespace drvzovsc_profiletest
}  // namespace zovtest
