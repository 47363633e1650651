// Decoding of raw event-journal records into the stored 112-byte record: the record's byte layout,
// the lengths per journal, every journal in both time forms, and the refusals of short records and
// bad time fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "EventRecordKit.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"
#include "protocol/IecTime.h"

namespace eventrecordstest {

namespace {

using eventrecordtest::TBytes;

using eventrecordtest::First;

// Functions, not constants: the date routines may not be ready while this file's statics are built.
TDateTime Second() {
  return EncodeDateTime(2012, 3, 5, 11, 0, 0, 0);
}

using eventrecordtest::Cp56Bytes;
using eventrecordtest::Time6Bytes;

TBytes Join(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Data bytes after a time that no field of any layout would mistake for zero.
TBytes Pattern(std::size_t size, std::uint8_t start = 0x40) {
  TBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(start + i);
  return bytes;
}

int JournalCode(int row) {
  return EventJournalDescs[row].Code;
}
bool IsLoss(int row) {
  return EventJournalDescs[row].IsLossJournal != 0;
}
bool CarriesData(int row) {
  const int code = JournalCode(row);
  return !IsLoss(row) && (code == 35 || code == 38 || code == 39 || code == 41 || code == 42 || code == 43);
}

// The 112 stored bytes written out by hand from the layout: 0 time, 8 summer, 9 raw, 108 flags.
TEventRecExt::TBytes StoredBytes(TDateTime time, std::uint8_t summer, const TBytes& raw,
                                 std::uint32_t flags) {
  TEventRecExt::TBytes bytes{};
  const auto bits = std::bit_cast<std::uint64_t>(time);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  bytes[8] = summer;
  std::copy(raw.begin(), raw.end(), bytes.begin() + 9);
  for (int i = 0; i < 4; ++i) bytes[108 + i] = static_cast<std::uint8_t>(flags >> (8 * i));
  return bytes;
}

TEST(TEventRecExt, StoredBytesHaveTheFixedLayout) {
  EXPECT_EQ(TEventRecExt::TBytes{}, TEventRecExt().Encode());

  TEventRecExt record;
  record.EventTime = 1.0;  // IEEE double 0x3FF0000000000000
  record.Summer = 1;
  record.Raw[0] = 0xAA;
  record.Raw[98] = 0xBB;
  record.Flags = 0x01020304;
  const TEventRecExt::TBytes bytes = record.Encode();
  const std::uint8_t time[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_TRUE(std::equal(std::begin(time), std::end(time), bytes.begin()));
  EXPECT_EQ(1, bytes[8]);
  EXPECT_EQ(0xAA, bytes[9]);
  EXPECT_EQ(0xBB, bytes[107]);
  EXPECT_EQ(0x04, bytes[108]);
  EXPECT_EQ(0x01, bytes[111]);
  EXPECT_EQ(record, TEventRecExt::Decode(bytes));
}

TEST(TEventRecExt, AssignTimesFromTheOlder24ByteRecord) {
  std::array<std::uint8_t, TEventRecOld::Size> old{};
  const auto firstBits = std::bit_cast<std::uint64_t>(First());
  const auto secondBits = std::bit_cast<std::uint64_t>(Second());
  for (int i = 0; i < 8; ++i) {
    old[i] = static_cast<std::uint8_t>(firstBits >> (8 * i));
    old[8 + i] = static_cast<std::uint8_t>(secondBits >> (8 * i));
  }
  old[16] = 0x5A;
  old[17] = 0xFF;  // unused bytes are not carried
  TEventRecExt record;
  record.Summer = 1;
  record.Flags = 1;
  record.Raw[50] = 7;
  record.AssignTimes(TEventRecOld::Decode(old));
  EXPECT_EQ(StoredBytes(First(), 0, Join(Time6Bytes(Second()), {0x5A}), 0), record.Encode());
  EXPECT_EQ(TTime6({0, 0, 11, 5, 3, 12}), Time6Encode(Second()));
}

TEST(EventRecordLengths, ByJournalAndForm) {
  struct TLengths {
    int Old;
    int Length;
    int Ext;
  };
  for (int row = 0; row < EventJournalCount; ++row) {
    TLengths expected{12, 12, 14};
    if (IsLoss(row)) {
      expected = {12, 13, 13};
    } else {
      switch (JournalCode(row)) {
        case 35:
          expected = {13, 15, 15};
          break;
        case 38:
          expected = {12, 8, 8};
          break;
        case 39:
          expected = {12, 38, 38};
          break;
        case 40:
          expected = {13, 12, 14};
          break;
        case 41:
          expected = {12, 8, 8};
          break;
        case 42:
          expected = {12, 15, 15};
          break;
        case 43:
          expected = {12, 14, 14};
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(expected.Old, EventRecordLengthOld(row)) << row;
    EXPECT_EQ(expected.Length, EventRecordLength(row)) << row;
    EXPECT_EQ(expected.Ext, EventRecordLengthExt(row)) << row;
    EXPECT_EQ(EventJournalDescs[row].TimeCount, JournalTimeCount(row)) << row;
  }
}

// Families 0 and 1 keep journal times in the 6-byte form.
TEST(DecodeEventRecord, EveryJournalInTheSixByteForm) {
  for (int family : {0, 1}) {
    for (int row = 0; row < EventJournalCount; ++row) {
      SCOPED_TRACE(testing::Message() << "family " << family << " row " << row);
      const bool restart = !IsLoss(row) && JournalCode(row) == 40;
      const bool selfDiagnostics = !IsLoss(row) && JournalCode(row) == 35;
      TBytes raw = Join(Time6Bytes(First()), Time6Bytes(Second()));
      if (restart || selfDiagnostics) raw.push_back(0x05);
      ASSERT_EQ(static_cast<std::size_t>(EventRecordLengthOld(row)), raw.size());

      TEventRecExt record;
      record.Raw[90] = 1;  // the decoder starts from a zeroed record
      QString message;
      ASSERT_TRUE(DecodeEventRecord(record, raw, row, family, message)) << message.toStdString();
      if (restart) {
        // The restart record is copied whole; its time is read only by its description.
        EXPECT_EQ(StoredBytes(0, 0, raw, 0), record.Encode());
      } else {
        TBytes expectedRaw = Time6Bytes(Second());
        if (selfDiagnostics) expectedRaw.push_back(0x05);
        EXPECT_EQ(StoredBytes(First(), 0, expectedRaw, 0), record.Encode());
        EXPECT_DOUBLE_EQ(Second(), EventSecondTime(record));
      }
    }
  }
}

// Families 2 and 7 (and any other) keep journal times in the CP56Time2a form.
TEST(DecodeEventRecord, EveryJournalInTheCp56Form) {
  for (int family : {2, 7}) {
    for (int row = 0; row < EventJournalCount; ++row) {
      SCOPED_TRACE(testing::Message() << "family " << family << " row " << row);
      TEventRecExt record;
      QString message;
      if (IsLoss(row)) {
        const TBytes raw = Join(Pattern(4), Join(Cp56Bytes(First(), false), {1, 2}));
        ASSERT_TRUE(DecodeEventRecord(record, raw, row, family, message));
        EXPECT_EQ(StoredBytes(0, 0, raw, 0), record.Encode());
      } else if (CarriesData(row)) {
        const TBytes raw = Join(Cp56Bytes(First(), true), Pattern(EventRecordLength(row) - 7));
        ASSERT_TRUE(DecodeEventRecord(record, raw, row, family, message)) << message.toStdString();
        EXPECT_EQ(StoredBytes(First(), 1, raw, 1), record.Encode());
      } else {
        const TBytes second = Cp56Bytes(Second(), false);
        const TBytes raw = Join(Cp56Bytes(First(), true), second);
        ASSERT_EQ(static_cast<std::size_t>(EventRecordLengthExt(row)), raw.size());
        ASSERT_TRUE(DecodeEventRecord(record, raw, row, family, message)) << message.toStdString();
        EXPECT_EQ(StoredBytes(First(), 1, second, 1), record.Encode());
        EXPECT_DOUBLE_EQ(Second(), EventSecondTime(record));
      }
    }
  }
}

TEST(DecodeEventRecord, RecordShorterThanItsLayoutIsRefused) {
  for (int family : {0, 2}) {
    for (int row = 0; row < EventJournalCount; ++row) {
      SCOPED_TRACE(testing::Message() << "family " << family << " row " << row);
      const int needed = family == 0 ? EventRecordLengthOld(row) : EventRecordLength(row);
      // Valid times up front, so only the length can be at fault.
      TBytes raw = family == 0 ? Join(Time6Bytes(First()), Time6Bytes(Second()))
                               : Join(Cp56Bytes(First(), false), Cp56Bytes(Second(), false));
      raw.resize(needed, 0);
      TEventRecExt record;
      QString message;
      EXPECT_TRUE(DecodeEventRecord(record, raw, row, family, message)) << message.toStdString();
      raw.pop_back();
      EXPECT_FALSE(DecodeEventRecord(record, raw, row, family, message));
      EXPECT_EQ(QStringLiteral("Неверная длина записи журнала"), message);
      EXPECT_FALSE(DecodeEventRecord(record, {}, row, family, message));
    }
  }
}

// A two-stamp record of the CP56Time2a families comes whole (14 bytes) or, to the first request form,
// cut short after 12 bytes. Each is decoded by its own length: the bytes the short record lacks count
// as 0, so its second time is missing, whatever lies beyond its end.
TEST(DecodeEventRecord, ATwoStampCp56RecordIsDecodedByTheLengthItCameWith) {
  const int row = 0;
  TBytes badSecond = Cp56Bytes(Second(), false);
  badSecond[5] = 15;  // a month that is no month, in the bytes the short record lacks
  const TBytes buffer = Join(Cp56Bytes(First(), true), badSecond);
  TEventRecExt record;
  QString message;
  // Read whole, those bytes refuse the record.
  EXPECT_FALSE(DecodeEventRecord(record, buffer, row, 2, message));
  EXPECT_EQ(QStringLiteral("Ошибка в поле времени"), message);

  for (int family : {2, 7}) {
    SCOPED_TRACE(testing::Message() << "family " << family);
    ASSERT_TRUE(DecodeEventRecord(record, std::span(buffer).first(12), row, family, message))
        << message.toStdString();
    const TBytes kept = Join(TBytes(badSecond.begin(), badSecond.begin() + 5), {0, 0});
    EXPECT_EQ(StoredBytes(First(), 1, kept, 1), record.Encode());
    EXPECT_EQ(0, EventSecondTime(record));
    EXPECT_EQ(QStringLiteral("-----------"), EventSecondTimeText(record, row, family));

    const TBytes whole = Join(Cp56Bytes(First(), true), Cp56Bytes(Second(), false));
    ASSERT_TRUE(DecodeEventRecord(record, whole, row, family, message)) << message.toStdString();
    EXPECT_DOUBLE_EQ(Second(), EventSecondTime(record));
  }
}

TEST(DecodeEventRecord, TimeFieldsThatAreNoDateAreRefused) {
  struct TCase {
    const char* What;
    int Family;
    TBytes Raw;
    bool Ok;
  };
  TBytes badCp56 = Cp56Bytes(Second(), false);
  badCp56[4] = 31;  // 31 March -> 31 February
  badCp56[5] = 2;
  TBytes zeroMonthCp56 = Cp56Bytes(Second(), false);
  zeroMonthCp56[5] = 0;
  const TCase cases[] = {
      {"6-byte second time month 13", 0, Join(Time6Bytes(First()), {0, 0, 0, 1, 13, 12}), false},
      {"6-byte first time 31 April", 1, Join(TBytes{0, 0, 0, 31, 4, 12}, Time6Bytes(Second())), false},
      {"6-byte second time month 0 is no time", 0, Join(Time6Bytes(First()), {9, 9, 9, 9, 0, 9}), true},
      {"6-byte first time month 0 is no time", 0, Join(TBytes{9, 9, 9, 9, 0, 9}, Time6Bytes(Second())), true},
      {"CP56 second time 31 February", 2, Join(Cp56Bytes(First(), false), badCp56), false},
      {"CP56 first time 31 February", 2, Join(badCp56, Cp56Bytes(First(), false)), false},
      {"CP56 second time month 0 is no time", 2, Join(Cp56Bytes(First(), false), zeroMonthCp56), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TEventRecExt record;
    QString message;
    EXPECT_EQ(c.Ok, DecodeEventRecord(record, c.Raw, 0, c.Family, message));
    if (!c.Ok) {
      EXPECT_EQ(QStringLiteral("Ошибка в поле времени"), message);
    }
  }
}

TEST(DecodeEventRecord, MissingTimesDecodeToZero) {
  TEventRecExt record;
  QString message;
  ASSERT_TRUE(DecodeEventRecord(record, Join(Cp56Bytes(First(), false), TBytes(7, 0)), 0, 2, message));
  EXPECT_EQ(0, EventSecondTime(record));
  EXPECT_EQ(QStringLiteral("-----------"), EventSecondTimeText(record, 0, 2));

  ASSERT_TRUE(DecodeEventRecord(record, Join(TBytes{1, 2, 3, 4, 0, 6}, Time6Bytes(Second())), 0, 0, message));
  EXPECT_EQ(0, record.EventTime);
}

TEST(DecodeEventRecordWithData, ZeroTimeIsNoTimeAndMonthZeroIsAnError) {
  const int row = 37;  // journal 38, TS signals
  TEventRecExt record;
  QString message;
  const TBytes zeroTime = Join(TBytes(7, 0), {0x82});
  ASSERT_TRUE(DecodeEventRecordWithData(record, zeroTime, row, message));
  EXPECT_EQ(StoredBytes(0, 0, zeroTime, 1), record.Encode());

  TBytes monthZero = Join(Cp56Bytes(EncodeDateTime(2024, 3, 9, 13, 45, 7, 250), false), {0x82});
  monthZero[5] = 0;
  EXPECT_FALSE(DecodeEventRecordWithData(record, monthZero, row, message));
  EXPECT_EQ(QStringLiteral("Ошибка в поле времени : 2024.0.9 13:45:7.250"), message);
  EXPECT_FALSE(DecodeEventRecordWithData(record, TBytes(7, 0), row, message));
  EXPECT_EQ(QStringLiteral("Неверная длина записи журнала"), message);
}

class EventSecondTimeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetShortDateFormat(QStringLiteral("dd.mm.yyyy"));
    SetLongTimeFormat(QStringLiteral("h:nn:ss"));
  }
};

TEST_F(EventSecondTimeTextTest, FormsAndSeasons) {
  TEventRecExt record;
  QString message;
  ASSERT_TRUE(DecodeEventRecord(record, Join(Time6Bytes(First()), Time6Bytes(Second())), 0, 0, message));
  EXPECT_EQ(QStringLiteral("05.03.2012 11:00:00.000"), EventSecondTimeText(record, 0, 0));

  ASSERT_TRUE(DecodeEventRecord(
      record, Join(Cp56Bytes(First(), false), Cp56Bytes(Second() + 0.5 / 86400, true)), 0, 2, message));
  EXPECT_EQ(QStringLiteral("05.03.2012 11:00:00.500 лето"), EventSecondTimeText(record, 0, 2));
  ASSERT_TRUE(
      DecodeEventRecord(record, Join(Cp56Bytes(First(), true), Cp56Bytes(Second(), false)), 0, 2, message));
  EXPECT_EQ(QStringLiteral("05.03.2012 11:00:00.000 зима"), EventSecondTimeText(record, 0, 2));

  // A journal with one time stamp has no second time, whatever its raw data hold.
  for (int row : {24, 34, 39, 45}) EXPECT_TRUE(EventSecondTimeText(record, row, 2).isEmpty()) << row;
}

TEST(JournalTimeCaptions, SameRowForEveryFamily) {
  for (int family : {0, 1, 2, 7}) {
    EXPECT_EQ(QStringLiteral("Время отключения счетчика"), JournalFirstTimeCaption(0, family));
    EXPECT_EQ(QStringLiteral("Время включения счетчика"), JournalSecondTimeCaption(0, family));
    EXPECT_EQ(QStringLiteral("Время перезагрузки счетчика"), JournalFirstTimeCaption(39, family));
    EXPECT_TRUE(JournalSecondTimeCaption(39, family).isEmpty());
  }
  EXPECT_TRUE(JournalFirstTimeCaption(48, 0).isEmpty());
  EXPECT_TRUE(JournalFirstTimeCaption(-1, 0).isEmpty());
}

}  // namespace

}  // namespace eventrecordstest
