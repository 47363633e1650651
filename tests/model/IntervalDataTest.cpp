// The 24-byte energy record: built from the meter's day-start record, its missing-value tests and
// its stored bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "driver/EnergyRecords.h"
#include "model/IntervalData.h"
#include "platform/DateTime.h"

namespace intervaldatatest {

namespace {

TIntervalZOVSCDay DayRecord(int day, int month, int yearByte, std::array<std::uint32_t, 4> values) {
  TIntervalZOVSCDay record;
  record.Bytes[0] = std::uint8_t(day);
  record.Bytes[1] = std::uint8_t(month);
  record.Bytes[2] = std::uint8_t(yearByte);
  for (int k = 0; k < 4; ++k)
    for (int b = 0; b < 4; ++b) record.Bytes[3 + 4 * k + b] = std::uint8_t(values[k] >> (8 * b));
  return record;
}

TEST(IntervalData, DayRecordGivesItsDateAtMidnightAndTheFourValuesInOrder) {
  const TIntervalZOVSCDay record = DayRecord(29, 2, 24, {0x01020304, 0xA0B0C0D0, 0, 0xFFFFFFFF});
  const TIntervalData data(&record);
  EXPECT_EQ(data.Time, EncodeDate(2024, 2, 29));
  EXPECT_EQ(data.APlus, 0x01020304u);
  EXPECT_EQ(data.AMinus, 0xA0B0C0D0u);
  EXPECT_EQ(data.RPlus, 0u);
  EXPECT_EQ(data.RMinus, 0xFFFFFFFFu);
  EXPECT_FALSE(data.IsRPlusMissing());
  EXPECT_TRUE(data.IsRMinusMissing());
}

TEST(IntervalData, DayRecordWithoutADateRaisesTheConversionError) {
  struct TCase {
    int day, month, yearByte;
  } const cases[] = {{31, 2, 24}, {29, 2, 23}, {0, 1, 24}, {1, 0, 24}, {1, 13, 24}, {32, 1, 24}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.yearByte);
    const TIntervalZOVSCDay record = DayRecord(c.day, c.month, c.yearByte, {1, 2, 3, 4});
    EXPECT_THROW(TIntervalData{&record}, EConvertError);
  }
}

TEST(IntervalData, NoDayRecordMeansNoTimeAndFourMissingValues) {
  const TIntervalData data(nullptr);
  EXPECT_EQ(data.Time, 0);
  for (int direction = 0; direction < 4; ++direction)
    EXPECT_TRUE(data.IsValueMissing(direction)) << direction;
}

TEST(IntervalData, IsValueMissingTakesEveryOtherDirectionAsRMinus) {
  TIntervalData data;
  data.RMinus = TIntervalData::Missing;
  struct TCase {
    int direction;
    bool missing;
  } const cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {7, true}, {-1, true}};
  for (const TCase& c : cases) EXPECT_EQ(data.IsValueMissing(c.direction), c.missing) << c.direction;

  // Each direction reads its own value.
  std::uint32_t TIntervalData::*const fields[] = {&TIntervalData::APlus, &TIntervalData::AMinus,
                                                  &TIntervalData::RPlus};
  for (int direction = 0; direction < 3; ++direction) {
    TIntervalData one;
    one.*fields[direction] = TIntervalData::Missing;
    for (int other = 0; other < 4; ++other) EXPECT_EQ(one.IsValueMissing(other), other == direction);
  }
}

TEST(IntervalData, StoredBytesAreLittleEndianAndReadBack) {
  TIntervalData data;
  data.Time = 1.5;  // 0x3FF8000000000000
  data.APlus = 0x04030201;
  data.AMinus = 0x08070605;
  data.RPlus = 0xFFFFFFFF;
  data.RMinus = 0x00000010;
  const std::array<std::uint8_t, 24> expected = {
      0,    0,    0,    0,    0, 0, 0xF8, 0x3F,  // Time
      1,    2,    3,    4,                       // A+
      5,    6,    7,    8,                       // A-
      0xFF, 0xFF, 0xFF, 0xFF,                    // R+
      0x10, 0,    0,    0,                       // R-
  };
  EXPECT_EQ(data.ToBytes(), expected);
  EXPECT_EQ(TIntervalData::FromBytes(expected), data);

  TIntervalData copy;
  copy.Assign(data);
  EXPECT_EQ(copy, data);
}

}  // namespace

}  // namespace intervaldatatest
