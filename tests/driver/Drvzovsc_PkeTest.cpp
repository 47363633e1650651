// Power-quality operations against the emulated meter over a pseudo-terminal.

#include <gtest/gtest.h>

#include "DriverLineKit.h"
#include "driver/PkeRecords.h"
#include "platform/DateTime.h"

namespace zovtest {
namespace drvzovsc_pketest {

using namespace drvtest;

namespace {

using zovemu::TEmuBytes;

class PkeTest : public TReadingLine {};

TEST_F(PkeTest, ValuesThatDoNotFitTheirFieldAreRefusedBeforeSending) {
  TEventRecPKE event;
  TArhDayRecPKE day;
  std::uint32_t count = 0;
  QString message;
  struct TCase {
    std::function<int()> call;
    const char* text;
  } const cases[] = {
      {[&] { return Drv().WritePkeAveragingTime(Address, message, 260, 10); },
       "Значение вне допустимого диапазона: Время усреднения F = 260"},
      {[&] { return Drv().WritePkeAveragingTime(Address, message, 10, 256); },
       "Значение вне допустимого диапазона: Время усреднения U = 256"},
      {[&] { return Drv().ReadPkeDailyRecord(Address, 1, 300, message, day); },
       "Значение вне допустимого диапазона: Номер записи = 300"},
      {[&] { return Drv().ReadPkeDailyAllRecord(Address, 256, message, day); },
       "Значение вне допустимого диапазона: Номер записи = 256"},
      {[&] { return Drv().ReadPkeEventRecord(Address, 1, 70000, message, event); },
       "Значение вне допустимого диапазона: Номер записи = 70000"},
      {[&] { return Drv().ReadPkeDailyRecord(Address, 0, 1, message, day); },
       "Значение вне допустимого диапазона: Номер параметра = 0"},
      {[&] { return Drv().ReadPkeDailyRecord(Address, 11, 1, message, day); },
       "Значение вне допустимого диапазона: Номер параметра = 11"},
      {[&] { return Drv().ReadPkeJournalRecordCount(Address, 256, message, count); },
       "Значение вне допустимого диапазона: Номер журнала = 256"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), 19);
    EXPECT_EQ(message, QString::fromUtf8(c.text));
    EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: ") + message));
  }
  EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(PkeTest, EventRecordDecodesPresentTimesAndKeepsAbsentOnes) {
  Meter([](zovemu::TEmuMeterState& m) { m.archives.pke.journals[2][1].hasMaximum = false; });
  TEventRecPKE record;
  record.TimeMax = 42;
  QString message;
  ASSERT_EQ(Drv().ReadPkeEventRecord(Address, 3, 1, message, record), 0) << message.toStdString();
  EXPECT_EQ(LastRequest().object, 3);
  EXPECT_EQ(LastRequest().operation, 6);
  EXPECT_EQ(LastData(), Bytes({1, 0}));
  EXPECT_DOUBLE_EQ(record.TimeBegin, EncodeDateTime(2024, 3, 9, 8, 10, 0, 0));
  EXPECT_DOUBLE_EQ(record.TimeMax, 42);
  EXPECT_DOUBLE_EQ(record.MaxDeviation, 11.5);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Запись №1 в журнале событий : ")));
  EXPECT_TRUE(message.endsWith(QStringLiteral(" Значение события: 11.5")) ||
              message.endsWith(QStringLiteral(" Значение события: 11,5")));
}

TEST_F(PkeTest, EventRecordFailures) {
  TEmuBytes day31 = Bytes({0, 0, 8, 1, 4, 24, 0, 0, 8, 1, 4, 24, 0, 0, 0x80, 0x3F, 0, 0, 9, 31, 4, 24});
  TEmuBytes signalling = Bytes({0, 0, 8, 1, 4, 24, 0, 0, 8, 1, 4, 24, 1, 0, 0x80, 0x7F, 0, 0, 9, 2, 4, 24});
  struct TCase {
    TEmuBytes answer;
    const char* text;
  } const cases[] = {
      {TEmuBytes(21, 0), "Длина поля запись в архиве списка событий не равна 22"},
      {day31,
       "Ошибка в поле времени! : Запись №0 в журнале событий : " /* name follows */},
      {signalling, "Принятое байтовое поле не является float числом : "},
  };
  for (const auto& c : cases) {
    Answer(0, c.answer);
    TEventRecPKE record;
    record.MaxDeviation = -1;
    QString message;
    EXPECT_EQ(Drv().ReadPkeEventRecord(Address, 1, 0, message, record), 19);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.text))) << message.toStdString();
    EXPECT_DOUBLE_EQ(record.MaxDeviation, -1);
  }
  Answer(0, day31);
  TEventRecPKE record;
  QString message;
  Drv().ReadPkeEventRecord(Address, 1, 0, message, record);
  EXPECT_TRUE(message.endsWith(
      QStringLiteral(" (Время начала события 24.4.1 8:0:0 Время максимума 24.4.1 8:0:0 Время окончания события "
                     "24.4.31 9:0:0)")))
      << message.toStdString();
}

TEST_F(PkeTest, CountsNameUnknownJournals) {
  std::uint32_t count = 0;
  QString message;
  ASSERT_EQ(Drv().ReadPkeJournalRecordCount(Address, 1, message, count), 0);
  EXPECT_EQ(count, 2u);
  Answer(0, Bytes({5, 0}));
  ASSERT_EQ(Drv().ReadPkeJournalRecordCount(Address, 11, message, count), 0);
  EXPECT_EQ(LastRequest().object, 11);
  EXPECT_EQ(message, QStringLiteral("Кол-во записей в журнале событий : Неизвестный журнал 5"));
  ASSERT_EQ(Drv().ReadPkeDailyAllRecordCount(Address, message, count), 0);
  EXPECT_EQ(message, QStringLiteral("Кол-во записей в посуточном журнале всех ПКЭ : 2"));
  Meter([](zovemu::TEmuMeterState& m) { m.archives.pke.dailyAllKnown = false; });
  EXPECT_EQ(Drv().ReadPkeDailyAllRecordCount(Address, message, count), 1);
}

TEST_F(PkeTest, DailyRecords) {
  TArhDayRecPKE day;
  QString message;
  ASSERT_EQ(Drv().ReadPkeDailyRecord(Address, 3, 0, message, day), 0);
  EXPECT_EQ(LastRequest().object, 3);
  EXPECT_EQ(LastData(), Bytes({0}));
  EXPECT_EQ(day.DeviationTime[2], 60u);
  EXPECT_DOUBLE_EQ(day.DayDate, EncodeDate(2024, 3, 9));

  // An impossible date: the times are stored, the date is not.
  Answer(0, Bytes({10, 0, 0, 0, 20, 0, 0, 0, 31, 2, 24}));
  TArhDayRecPKE bad;
  EXPECT_EQ(Drv().ReadPkeDailyRecord(Address, 5, 4, message, bad), 19);
  EXPECT_EQ(bad.WorkTime, 10u);
  EXPECT_EQ(bad.DeviationTime[4], 20u);
  EXPECT_DOUBLE_EQ(bad.DayDate, 0);
  EXPECT_TRUE(message.endsWith(QStringLiteral(" (Дата 31.2.24)")));

  TEmuBytes fifty = Bytes({9, 3, 24, 0x80, 0x51, 1, 0});
  for (std::uint8_t p = 1; p <= 10; ++p) fifty.insert(fifty.end(), {p, 0, 0, 0});
  fifty.insert(fifty.end(), {1, 2, 3});
  Answer(0, fifty);
  ASSERT_EQ(Drv().ReadPkeDailyAllRecord(Address, 0, message, day), 0);
  EXPECT_EQ(day.WorkTime, 86400u);
  EXPECT_EQ(day.DeviationTime[9], 10u);
  EXPECT_EQ(message.count(QStringLiteral("\r\n")), 12);
  Answer(0, TEmuBytes(46, 0));
  EXPECT_EQ(Drv().ReadPkeDailyAllRecord(Address, 0, message, day), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля записи в журнале 46 < 47"));
}

TEST_F(PkeTest, SettingsRoundTripThroughTheMeter) {
  QString message;
  ASSERT_EQ(Drv().WritePkeAveragingTime(Address, message, 3, 255), 0);
  EXPECT_EQ(LastRequest().object, 47);
  EXPECT_EQ(LastData(), Bytes({2, 3, 255}));
  EXPECT_EQ(message, QStringLiteral("Установка Время усреднения. Операция успешно завершена!"));
  int f = 0, u = 0;
  ASSERT_EQ(Drv().ReadPkeAveragingTime(Address, message, f, u), 0);
  EXPECT_EQ(message, QStringLiteral("Время усреднения F : 3 U : 255"));

  ASSERT_EQ(Drv().WriteNominalVoltage(Address, message, 1.0f), 0);
  EXPECT_EQ(LastData(), Bytes({2, 0, 0, 0x80, 0x3F}));
  float voltage = 0;
  ASSERT_EQ(Drv().ReadNominalVoltage(Address, message, voltage), 0);
  EXPECT_EQ(voltage, 1.0f);
  EXPECT_EQ(message, QStringLiteral("Номинальное напряжение : 1"));

  const float thresholds[4] = {-1.0f, 1.0f, -2.0f, 2.0f};
  ASSERT_EQ(Drv().WriteVoltageThresholds(Address, message, thresholds), 0);
  EXPECT_EQ(LastData().size(), 17u);
  float back[4] = {};
  ASSERT_EQ(Drv().ReadVoltageThresholds(Address, message, back), 0);
  EXPECT_EQ(back[3], 2.0f);
  EXPECT_EQ(message, QStringLiteral("Группа порогов по напряжению П1: -1 П2 : 1 П3 : -2 П4 : 2"));
  ASSERT_EQ(Drv().ReadFrequencyThresholds(Address, message, back), 0);
  EXPECT_EQ(LastRequest().object, 48);

  float current[10] = {};
  ASSERT_EQ(Drv().ReadCurrentPkeData(Address, message, current), 0);
  EXPECT_EQ(current[2], 230.5f);
  EXPECT_EQ(message.count(QStringLiteral("\r\n")), 10);

  Answer(4, {});
  EXPECT_EQ(Drv().WriteNominalVoltage(Address, message, 2.0f), 4);
  Answer(0, Bytes({0x01, 0x00, 0x80, 0x7F}));
  voltage = 7;
  EXPECT_EQ(Drv().ReadNominalVoltage(Address, message, voltage), 19);
  EXPECT_EQ(voltage, 7);
  EXPECT_TRUE(message.contains(QStringLiteral("Принятое байтовое поле не является float числом : ")));
}

TEST(PkeRecordLayout, RecordsRoundTripThroughTheirBytes) {
  TEventRecPKE event;
  event.TimeBegin = 45000.5;
  event.MaxDeviation = -1.25;
  const auto eventBytes = event.Encode();
  EXPECT_EQ(eventBytes[23], 0xBF);  // -1.25 as a little-endian double ends in 0xBF
  EXPECT_EQ(TEventRecPKE::Decode(eventBytes).Encode(), eventBytes);

  TArhDayRecPKE day;
  day.WorkTime = 0x11223344;
  day.DeviationTime[9] = 7;
  const auto dayBytes = day.Encode();
  EXPECT_EQ(dayBytes[8], 0x44);
  EXPECT_EQ(dayBytes[48], 7);
  EXPECT_EQ(dayBytes[55], 0);
  EXPECT_EQ(TArhDayRecPKE::Decode(dayBytes).Encode(), dayBytes);
}

}  // namespace

}  // namespace drvzovsc_pketest
}  // namespace zovtest
