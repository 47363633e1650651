// Event-journal operations against the emulated meter over a pseudo-terminal.

#include <gtest/gtest.h>

#include "DriverLineKit.h"
#include "driver/JournalAnswers.h"
#include "driver/JournalRecords.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"

namespace zovtest {
namespace drvzovsc_journaltest {

using namespace drvtest;

namespace {

using zovemu::TEmuBytes;

class JournalTest : public TReadingLine {};

struct TRecordCase {
  const char* name;
  int family;
  int row;
  std::uint32_t number;
  bool v2;
  std::uint8_t protocolClass, object, operation;
  TEmuBytes data;
  int result;
  const char* messageStart;
};

TEST_F(JournalTest, RecordReadsSendTheNumberInTheClassWidthAndDecodeTheFamilyForm) {
  const TRecordCase cases[] = {
      {"CP56 form", 2, 0, 1, false, 3, 1, 6, Bytes({1, 0}), 0, "Запись №1 в журнале событий : Архив выключения"},
      {"6-byte form", 0, 0, 1, false, 3, 1, 6, Bytes({1, 0}), 0, "Запись №1 в журнале событий : Архив выключения"},
      {"family 1 takes the 6-byte length", 1, 0, 1, false, 3, 1, 6, Bytes({1, 0}), 0, "Запись №1"},
      {"family 1, journal 35: 13 bytes", 1, 34, 1, false, 3, 35, 6, Bytes({1, 0}), 0, "Запись №1"},
      {"family 2, journal 35: 15 bytes", 2, 34, 0, false, 3, 35, 6, Bytes({0, 0}), 0, "Запись №0"},
      {"family 7, first form: 12 bytes", 7, 3, 1, false, 3, 4, 6, Bytes({1, 0}), 0, "Запись №1"},
      {"family 2, restarts, first form: 12 bytes", 2, 39, 0, false, 3, 40, 6, Bytes({0, 0}), 0, "Запись №0"},
      {"second form", 7, 0, 1, true, 3, 1, 8, Bytes({1, 0}), 0, "Запись №1"},
      {"loss journal, 32-bit number", 2, 45, 70000, false, 18, 1, 5, Bytes({0x70, 0x11, 0x01, 0x00}), 6,
       "Ответ счетчика - "},
  };
  for (const TRecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter([&](zovemu::TEmuMeterState& m) { m.archives.journal.family = c.family; });
    TEventRecExt record;
    QString message;
    const int result = c.v2 ? Drv().ReadJournalRecordV2(Address, c.row, c.number, message, record, c.family)
                            : Drv().ReadJournalRecord(Address, c.row, c.number, message, record, c.family);
    EXPECT_EQ(result, c.result) << message.toStdString();
    const auto request = LastRequest();
    EXPECT_EQ(request.classId, c.protocolClass);
    EXPECT_EQ(request.object, c.object);
    EXPECT_EQ(request.operation, c.operation);
    EXPECT_EQ(request.data, c.data);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.messageStart))) << message.toStdString();
    if (c.result == 0) {
      // The emulator's event k of row r: 1 + k March 2024, (8 + r % 12):r:(10 + k).
      const int k = static_cast<int>(c.number);
      EXPECT_DOUBLE_EQ(record.EventTime, EncodeDateTime(2024, 3, 1 + k, 8 + c.row % 12, c.row, 10 + k, 0));
      EXPECT_TRUE(TakeLog().contains(message));
    }
  }
}

TEST_F(JournalTest, ArgumentsThatDoNotFitAreRefusedBeforeSending) {
  struct TCase {
    int row;
    std::uint32_t number;
    const char* text;
  } const cases[] = {
      {48, 0, "Значение вне допустимого диапазона: Номер журнала = 48"},
      {-1, 0, "Значение вне допустимого диапазона: Номер журнала = -1"},
      {0, 70000, "Значение вне допустимого диапазона: Номер записи = 70000"},
  };
  for (const auto& c : cases) {
    TEventRecExt record;
    QString message;
    EXPECT_EQ(Drv().ReadJournalRecord(Address, c.row, c.number, message, record, 2), 19);
    EXPECT_EQ(message, QString::fromUtf8(c.text));
    EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: ") + message));
  }
  EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(JournalTest, RecordAnswersOfAnotherLengthOrWithABadTimeGive19) {
  TEmuBytes badMonth(14, 0);
  badMonth[4] = 1;
  badMonth[5] = 13;  // month 13 in the first stamp
  TEmuBytes shortBadMonth = badMonth;
  shortBadMonth.resize(12);
  struct TCase {
    TEmuBytes answer;
    const char* text;
  } const cases[] = {
      {TEmuBytes(11, 0), "Длина полученного кадра (11) не равна длинне структуры данных (12)"},
      {TEmuBytes(13, 0), "Длина полученного кадра (13) не равна длинне структуры данных (12)"},
      {TEmuBytes(15, 0), "Длина полученного кадра (15) не равна длинне структуры данных (12)"},
      {badMonth, "Ошибка в поле времени"},
      {shortBadMonth, "Ошибка в поле времени"},
  };
  for (const auto& c : cases) {
    Answer(0, c.answer);
    TEventRecExt record;
    record.Summer = 7;
    QString message;
    EXPECT_EQ(Drv().ReadJournalRecord(Address, 0, 0, message, record, 2), 19);
    EXPECT_EQ(message, QString::fromUtf8(c.text));
    EXPECT_EQ(record.Summer, 7) << "the output is left alone";
  }
}

// A meter of family 2 or 7 answers the first record form with the short record, whose second stamp
// is cut off, or with the whole CP56Time2a record: each is decoded by the length it came with.
TEST_F(JournalTest, FirstFormRecordsOfTheCp56FamiliesAreTakenShortOrWhole) {
  const zovemu::TEmuTime first{2024, 3, 2, 8, 0, 11, 0};
  const zovemu::TEmuTime second{2024, 3, 2, 9, 0, 21, 0};
  TEmuBytes whole = zovemu::EmuCp56(first, false, false);
  const TEmuBytes secondStamp = zovemu::EmuCp56(second, false, false);
  whole.insert(whole.end(), secondStamp.begin(), secondStamp.end());
  struct TCase {
    int family;
    bool scriptedWhole;  // else the emulator's own short record
  } const cases[] = {{2, false}, {7, false}, {2, true}, {7, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << (c.scriptedWhole ? ", 14 bytes" : ", 12 bytes"));
    Meter([&](zovemu::TEmuMeterState& m) { m.archives.journal.family = c.family; });
    if (c.scriptedWhole) Script(3, 1, 6, 0, whole);
    TEventRecExt record;
    QString message;
    ASSERT_EQ(Drv().ReadJournalRecord(Address, 0, 1, message, record, c.family), 0) << message.toStdString();
    EXPECT_EQ(LastRequest().operation, 6);
    EXPECT_DOUBLE_EQ(record.EventTime, EncodeDateTime(2024, 3, 2, 8, 0, 11, 0));
    EXPECT_DOUBLE_EQ(EventSecondTime(record), c.scriptedWhole ? EncodeDateTime(2024, 3, 2, 9, 0, 21, 0) : 0.0);
    EXPECT_TRUE(message.endsWith(EventSecondTimeText(record, 0, c.family))) << message.toStdString();
  }
}

TEST_F(JournalTest, TheSecondFormAnsweredCode1IsPassedOn) {
  Meter([](zovemu::TEmuMeterState& m) { m.archives.journal.v2Known = false; });
  TEventRecExt record;
  QString message;
  EXPECT_EQ(Drv().ReadJournalRecordV2(Address, 3, 0, message, record, 2), 1);
}

TEST_F(JournalTest, CountTakesTwoOrFourBytes) {
  struct TCase {
    TEmuBytes answer;
    int result;
    std::uint32_t count;
  } const cases[] = {
      {Bytes({0x70, 0x11, 0x01, 0x00}), 0, 70000},
      {Bytes({0x34, 0x12}), 0, 4660},
      {Bytes({0x34, 0x12, 0x00}), 19, 5},
  };
  for (const auto& c : cases) {
    Answer(0, c.answer);
    std::uint32_t count = 5;
    QString message;
    EXPECT_EQ(Drv().ReadJournalRecordCount(Address, 2, message, count), c.result);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(LastRequest().operation, 7);
    const QString journal = QStringLiteral("Кол-во записей в журнале событий : ") + EventJournalDescs[2].Name + " ";
    EXPECT_EQ(message, c.result == 0 ? journal + QString::number(c.count)
                                     : journal + "Длина поля количества элементов в списке класса EVNT не равна 2");
  }
  std::uint32_t count = 0;
  QString message;
  EXPECT_EQ(Drv().ReadJournalRecordCount(Address, 46, message, count), 0);
  EXPECT_EQ(LastRequest().classId, 18);
  EXPECT_EQ(LastRequest().operation, 4);
  EXPECT_EQ(count, 2u);
}

TEST_F(JournalTest, NewestLossIndexAcceptsNoDataAndRefusesAShortAnswer) {
  std::uint32_t index = 77;
  QString message;
  EXPECT_EQ(Drv().ReadLossJournalLastIndex(Address, 47, message, index), 0);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(LastRequest().classId, 18);
  EXPECT_EQ(LastRequest().object, 3);
  EXPECT_EQ(LastRequest().operation, 3);

  Meter([](zovemu::TEmuMeterState& m) { m.archives.journal.journals[47].events.clear(); });
  index = 77;
  EXPECT_EQ(Drv().ReadLossJournalLastIndex(Address, 47, message, index), 0);
  EXPECT_EQ(index, 77u);

  Answer(0, Bytes({1, 2, 3}));
  EXPECT_EQ(Drv().ReadLossJournalLastIndex(Address, 47, message, index), 19);
  EXPECT_EQ(index, 77u);
}

TEST_F(JournalTest, StatesOfOneAndOfAllJournals) {
  TCondEventArh state;
  QString message;
  ASSERT_EQ(Drv().ReadJournalState(Address, 5, message, state), 0);
  EXPECT_EQ(int{state.RecordCount}, 2);
  EXPECT_EQ(int{state.CurrentIndex}, 1);
  EXPECT_EQ(message, QStringLiteral("Состояние журнала событий : ") + EventJournalDescs[5].Name +
                         "  Индекс текущей записи : 1 Кол-во записей : 2 Состояние самой свежей записи 1");

  TEmuBytes sixty;
  for (int k = 0; k < 60; ++k) sixty.insert(sixty.end(), {static_cast<std::uint8_t>(k), 0, 3, 0, 0});
  Answer(0, sixty);
  std::vector<TCondEventArh> states;
  ASSERT_EQ(Drv().ReadAllJournalStates(Address, message, states), 0);
  EXPECT_EQ(LastRequest().object, 1);
  EXPECT_EQ(LastRequest().operation, 11);
  ASSERT_EQ(states.size(), 60u);
  EXPECT_EQ(int{states[59].CurrentIndex}, 59);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Количество состояний архивов : 60\r\n")));
  EXPECT_EQ(message.count(QStringLiteral("Индекс текущей записи")), 48);

  Answer(0, TEmuBytes(7, 0));
  EXPECT_EQ(Drv().ReadAllJournalStates(Address, message, states), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля: Состояние всех журналов событий не кратна 5"));
}

TEST_F(JournalTest, RecordsByIndexEndInReverseOrder) {
  Meter([](zovemu::TEmuMeterState& m) {
    auto& events = m.archives.journal.journals[0].events;
    events.clear();
    for (int minute : {1, 2, 3}) events.push_back({{2024, 3, 9, 10, minute, 0, 0}, true, {}, false, false, {}});
  });
  std::vector<TEventRecExt> records(5);
  QString message;
  ASSERT_EQ(Drv().ReadJournalRecordsByIndex(Address, 0, 0, 3, message, records, 0), 0);
  EXPECT_EQ(LastData(), Bytes({0, 0, 3}));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_DOUBLE_EQ(records[0].EventTime, EncodeDateTime(2024, 3, 9, 10, 3, 0, 0));  // C, B, A
  EXPECT_DOUBLE_EQ(records[2].EventTime, EncodeDateTime(2024, 3, 9, 10, 1, 0, 0));
  EXPECT_TRUE(records[0].IsCp56());
  EXPECT_EQ(message.count(QStringLiteral("\r\n")), 3);

  Answer(0, {});
  ASSERT_EQ(Drv().ReadJournalRecordsByIndex(Address, 0, 7, 0, message, records, 2), 0);
  EXPECT_TRUE(records.empty());

  Answer(0, TEmuBytes(27, 0));
  EXPECT_EQ(Drv().ReadJournalRecordsByIndex(Address, 0, 0, 2, message, records, 2), 19);
  EXPECT_EQ(message, QStringLiteral("Длина данных в ответе не равна 28"));
}

TEST_F(JournalTest, Volume) {
  std::uint16_t volume = 0;
  QString message;
  ASSERT_EQ(Drv().ReadJournalVolume(Address, 1, message, volume), 0);
  EXPECT_EQ(volume, 500);
  EXPECT_EQ(LastRequest().operation, 12);
  EXPECT_EQ(message, QStringLiteral("Объем журнала событий : ") + EventJournalDescs[1].Name + " 500");
  Answer(0, Bytes({1}));
  EXPECT_EQ(Drv().ReadJournalVolume(Address, 1, message, volume), 19);
  EXPECT_TRUE(message.endsWith(QStringLiteral("Длина поля: Объем журнала событий не равна 2")));
}

TEST(JournalRecordLayout, StateRoundTripsThroughItsFiveBytes) {
  const TCondEventArh state{0x1234, 0xABCD, 0x01};
  const auto bytes = state.Encode();
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{0x34, 0x12, 0xCD, 0xAB, 0x01}));
  EXPECT_EQ(TCondEventArh::Decode(bytes), state);
}

}  // namespace

}  // namespace drvzovsc_journaltest
}  // namespace zovtest
