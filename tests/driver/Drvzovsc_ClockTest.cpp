// The meter's clock and daylight-saving settings against the emulated meter, with a clock that
// records the driver's pauses instead of making them.

#include "DriverLineKit.h"
#include "driver/ClockAnswers.h"
#include "platform/DateTime.h"

namespace drvzovsc_clocktest {

using namespace drvtest;
using zovemu::TEmuBytes;

namespace {

class ClockOps : public TReadingLine {
 protected:
  void SetUp() override {
    TReadingLine::SetUp();
    SetClock(&clock_);
  }
  void TearDown() override {
    SetClock(LineClock());
    TReadingLine::TearDown();
  }
  /// The pauses the operation asked for beside the transaction's own (13 ms before a request, 3 before a retry).
  std::vector<std::int64_t> OwnSleeps() const {
    std::vector<std::int64_t> own;
    for (std::int64_t ms : clock_.Sleeps())
      if (ms != 13 && ms != 3) own.push_back(ms);
    return own;
  }
  // Sleeps recorded, answer time-outs on the line's jump clock.
  TRecordingClock clock_{EncodeDateTime(2024, 3, 9, 12, 0, 0, 0), LineClock()};
};

TEST_F(ClockOps, ReadCurrentTimeStartsAtAWholeSecond) {
  struct Case {
    int ms;
    std::vector<std::int64_t> sleeps;
  } cases[] = {{0, {}}, {3, {}}, {5, {}}, {6, {994}}, {700, {300}}, {999, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    clock_.Reset(EncodeDateTime(2024, 3, 9, 12, 0, 0, c.ms));
    QString message;
    TDateTime when = 0;
    bool summer = true;
    ASSERT_EQ(0, Drv().ReadCurrentTime(Address, message, when, summer)) << message.toStdString();
    EXPECT_EQ(c.sleeps, OwnSleeps());
    EXPECT_EQ(Bytes({1}), LastData());
    EXPECT_NEAR(EncodeDateTime(2024, 3, 9, 12, 0, 0, 0), when, 1e-9);
    EXPECT_TRUE(summer);  // not written
    EXPECT_TRUE(message.startsWith(QStringLiteral("Текущее время счетчика Г.М.Д Ч:М:С  24.3.9 12:0:0")))
        << message.toStdString();
  }
}

TEST_F(ClockOps, SetTimeSendsTheNextSecondPlusOne) {
  struct Case {
    int ms;
    std::vector<std::int64_t> sleeps;
    TEmuBytes sent;
  } cases[] = {{700, {300}, Bytes({2, 0, 12, 9, 3, 24})}, {3, {}, Bytes({1, 0, 12, 9, 3, 24})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    clock_.Reset(EncodeDateTime(2024, 3, 9, 12, 0, 0, c.ms));
    QString message;
    ASSERT_EQ(0, Drv().SetTime(Address, message, EncodeDateTime(2024, 3, 9, 12, 0, 0, c.ms)));
    EXPECT_EQ(c.sleeps, OwnSleeps());
    EXPECT_EQ(6, LastRequest().operation);
    EXPECT_EQ(c.sent, LastData());
    EXPECT_EQ(QStringLiteral("Установка времени. Операция успешно завершена!"), message);
  }
}

TEST_F(ClockOps, DatesOutsideTheTwoDigitYearAreRefused) {
  const TDateTime late = EncodeDateTime(2100, 1, 1, 0, 0, 0, 0);
  const TDateTime early = EncodeDateTime(1999, 12, 31, 23, 0, 0, 0);
  const TDateTime lastSecond = EncodeDateTime(2099, 12, 31, 23, 59, 59, 0);  // SetTime adds a second
  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&)> call;
  } cases[] = {
      {"set late", [&](TDrvZOVSC& d, QString& m) { return d.SetTime(Address, m, late); }},
      {"set early", [&](TDrvZOVSC& d, QString& m) { return d.SetTime(Address, m, early); }},
      {"set last second", [&](TDrvZOVSC& d, QString& m) { return d.SetTime(Address, m, lastSecond); }},
      {"set iec", [&](TDrvZOVSC& d, QString& m) { return d.SetTimeIec(Address, m, late); }},
      {"winter", [&](TDrvZOVSC& d, QString& m) { return d.WriteWinterSwitchTime(Address, 2, early, m); }},
      {"summer", [&](TDrvZOVSC& d, QString& m) { return d.WriteSummerSwitchTime(Address, 2, late, m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    EXPECT_EQ(19, c.call(Drv(), message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Значение вне допустимого диапазона: год = ")))
        << message.toStdString();
  }
  EXPECT_EQ(0u, RequestCount());
  EXPECT_TRUE(OwnSleeps().empty());
}

TEST_F(ClockOps, CorrectTimeTakesOneSignedByte) {
  struct Case {
    int seconds;
    int sent;  // -1: refused
  } cases[] = {{-5, 0xFB}, {127, 0x7F}, {-128, 0x80}, {200, -1}, {-200, -1}, {128, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Emu().ClearRequests();
    TakeLog();
    QString message;
    const int result = Drv().CorrectTime(Address, c.seconds, message);
    if (c.sent < 0) {
      EXPECT_EQ(19, result);
      EXPECT_EQ(0u, RequestCount());
      EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: Значение вне допустимого диапазона: ")));
    } else {
      ASSERT_EQ(0, result) << message.toStdString();
      EXPECT_EQ(Bytes({c.sent}), LastData());
      EXPECT_TRUE(TakeLog().contains(QStringLiteral("Корректировка времени интервал ") +
                                     QString::number(c.seconds) + QStringLiteral(" сек")));
    }
  }
}

TEST_F(ClockOps, WritesSendTheirBytes) {
  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&)> call;
    int operation;
    TEmuBytes sent;
    QString message;
  } cases[] = {
      {"time zone", [](TDrvZOVSC& d, QString& m) { return d.WriteTimeZone(Address, 180, m); }, 2, Bytes({2, 0xB4, 0}),
       QStringLiteral("Установка часового пояса. Операция успешно завершена!")},
      {"negative zone", [](TDrvZOVSC& d, QString& m) { return d.WriteTimeZone(Address, -60, m); }, 2,
       Bytes({2, 0xC4, 0xFF}), QStringLiteral("Установка часового пояса. Операция успешно завершена!")},
      {"winter switch",
       [](TDrvZOVSC& d, QString& m) {
         return d.WriteWinterSwitchTime(Address, 2, EncodeDateTime(2024, 10, 27, 3, 0, 0, 0), m);
       },
       2, Bytes({3, 2, 0, 3, 27, 10, 24}),
       QStringLiteral("Установка даты/времени перехода на зимнее время. Операция успешно завершена!")},
      {"summer switch",
       [](TDrvZOVSC& d, QString& m) {
         return d.WriteSummerSwitchTime(Address, 1, EncodeDateTime(2025, 3, 30, 2, 15, 0, 0), m);
       },
       2, Bytes({4, 1, 15, 2, 30, 3, 25}),
       QStringLiteral("Установка даты/времени перехода на летнее время. Операция успешно завершена!")},
      {"daylight dev", [](TDrvZOVSC& d, QString& m) { return d.WriteDaylightDev(Address, -30, m); }, 2,
       Bytes({5, 0xE2}), QStringLiteral("Установка DaylightDev. Операция успешно завершена!")},
      {"delayed ms", [](TDrvZOVSC& d, QString& m) { return d.CorrectTimeDelayedMs(Address, -2, m); }, 11,
       Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
       QStringLiteral("Отложенная корректировка времени мс. Операция успешно завершена!")},
      {"set iec",
       [](TDrvZOVSC& d, QString& m) { return d.SetTimeIec(Address, m, EncodeDateTime(2024, 3, 9, 13, 45, 7, 250)); },
       9, Bytes({0x52, 0x1C, 45, 13, 9 | (7 << 5), 3, 24, 0}),
       QStringLiteral("Установка времени IEC. Операция успешно завершена!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    ASSERT_EQ(0, c.call(Drv(), message)) << message.toStdString();
    EXPECT_EQ(5, LastRequest().classId);
    EXPECT_EQ(c.operation, LastRequest().operation);
    EXPECT_EQ(c.sent, LastData());
    EXPECT_EQ(c.message, message);
    EXPECT_TRUE(TakeLog().contains(c.message));
  }
  EXPECT_EQ(-2, Emu().Meter(Address)->reading.clock.pendingCorrectionMs);
}

TEST_F(ClockOps, RefusedWritesGiveTheMetersCode) {
  for (std::uint8_t code : {4, 7, 12}) {
    SCOPED_TRACE(code);
    Meter([code](zovemu::TEmuMeterState& m) { m.reading.clock.refuseWrites = code; });
    QString message;
    EXPECT_EQ(code, Drv().CorrectTime(Address, 5, message));
  }
}

TEST_F(ClockOps, ReadsOfSettings) {
  Meter([](zovemu::TEmuMeterState& m) {
    m.reading.clock.timeZone = -60;
    m.reading.clock.daylightDev = -30;
    m.reading.clock.seasonSwitchFlag = 1;
    m.reading.clock.summerNow = true;
  });
  QString message;
  std::int16_t zone = 0;
  ASSERT_EQ(0, Drv().ReadTimeZone(Address, message, zone));
  EXPECT_EQ(Bytes({2}), LastData());
  EXPECT_EQ(-60, zone);
  EXPECT_EQ(QStringLiteral("Часовой пояс на счетчике -60"), message);
  std::int8_t dev = 0;
  ASSERT_EQ(0, Drv().ReadDaylightDev(Address, message, dev));
  EXPECT_EQ(-30, dev);
  EXPECT_EQ(QStringLiteral("Корректировка перехода на летнее время/зимнее время -30"), message);
  std::uint8_t flag = 0;
  ASSERT_EQ(0, Drv().ReadSeasonSwitchFlag(Address, message, flag));
  EXPECT_EQ(QStringLiteral("Признак перехода зима/лето 1"), message);
  std::uint8_t type = 0;
  ASSERT_EQ(0, Drv().ReadCurrentTimeType(Address, message, type));
  EXPECT_EQ(Bytes({7}), LastData());
  EXPECT_EQ(QStringLiteral("Текущий тип времени : лето"), message);
  Answer(0, Bytes({0x3C}));
  EXPECT_EQ(19, Drv().ReadTimeZone(Address, message, zone));
  EXPECT_EQ(QStringLiteral("Длина поля часового пояса не равна 2"), message);
  EXPECT_EQ(-60, zone);
}

TEST_F(ClockOps, SwitchDates) {
  struct Case {
    TEmuBytes answer;
    int result;
    std::int32_t type;
    TDateTime when;
  } cases[] = {
      {Bytes({0x02, 0x00, 0x03, 0x1B, 0x0A, 0x18}), 0, 2, EncodeDateTime(2024, 10, 27, 3, 0, 0, 0)},
      {Bytes({0x3C, 0x00, 0x03, 0x1B, 0x0A, 0x18}), 16, -1, 0},
      {Bytes({0x02, 0x00, 0x03, 0x1B, 0x0A}), 19, -1, 0},
  };
  for (const Case& c : cases) {
    Answer(0, c.answer);
    QString message;
    TDateTime when = 0;
    std::int32_t type = -1;
    EXPECT_EQ(c.result, Drv().ReadWinterSwitchTime(Address, message, when, type)) << message.toStdString();
    EXPECT_EQ(Bytes({3}), LastData());
    EXPECT_EQ(c.type, type);
    EXPECT_NEAR(c.when, when, 1e-9);
  }
}

TEST_F(ClockOps, IecTimeValidity) {
  // 13:45:07.250 on 9.3.2024 in the meter's own encoding, with the invalid and summer bits as given.
  struct Case {
    bool invalid;
    bool summer;
    TEmuBytes answer;  // empty: the meter's own
    int result;
    QString message;
  } cases[] = {
      {false, true, {}, 0, QStringLiteral("Текущее время счетчика 2024.3.9 13:45:7.250 лето")},
      {true, false, {}, 0, QStringLiteral("Текущее время счетчика 2024.3.9 13:45:7.250 зима")},
      {true, false, Bytes({0x52, 0x1C, 45 | 0x80, 13, 31, 2, 24}), 19,
       QStringLiteral("Текущее время счетчика Ошибка в поле времени 2024.2.31 13:45:7.250")},
      {false, false, Bytes({0x52, 0x1C, 45, 13, 9, 3}), 19, QStringLiteral("Длина поля Текущее время IEC не равна 7")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    Meter([&c](zovemu::TEmuMeterState& m) {
      m.reading.clock.fixedTime = zovemu::TEmuTime{2024, 3, 9, 13, 45, 7, 250};
      m.reading.clock.invalidBit = c.invalid;
      m.reading.clock.summerNow = c.summer;
    });
    if (!c.answer.empty()) Answer(0, c.answer);
    QString message;
    TDateTime when = 0;
    bool summer = !c.summer;
    EXPECT_EQ(c.result, Drv().ReadCurrentTimeIec(Address, message, when, summer));
    EXPECT_EQ(Bytes({0, 0, 0, 0, 0, 0, 0, 0}), LastData());
    EXPECT_EQ(c.message, message);
    if (c.result == 0) {
      EXPECT_NEAR(EncodeDateTime(2024, 3, 9, 13, 45, 7, 250), when, 1e-9);
      EXPECT_EQ(c.summer, summer);
    } else {
      EXPECT_EQ(0, when);
      EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: ") + c.message));
    }
  }
}

TEST_F(ClockOps, SeasonFlagPausesOnlyAfterAnExchange) {
  QString message;
  ASSERT_EQ(0, Drv().WriteSeasonSwitchFlag(Address, 0, message));
  EXPECT_EQ(Bytes({6, 0}), LastData());
  EXPECT_EQ(std::vector<std::int64_t>{1000}, OwnSleeps());
  EXPECT_EQ(QStringLiteral("Установка признака перехода зима/лето. Операция успешно завершена!"), message);
  Answer(2);
  EXPECT_EQ(2, Drv().WriteSeasonSwitchFlag(Address, 1, message));
  EXPECT_EQ(std::vector<std::int64_t>{1000}, OwnSleeps());
}

TEST(ClockRules, WholeSecondWaitAndAdjustment) {
  EXPECT_EQ(0, WholeSecondWaitMs(EncodeDateTime(2024, 1, 1, 0, 0, 0, 5)));
  EXPECT_EQ(994, WholeSecondWaitMs(EncodeDateTime(2024, 1, 1, 0, 0, 0, 6)));
  EXPECT_NEAR(EncodeDateTime(2024, 1, 1, 0, 0, 2, 700),
              AdjustedSetTime(EncodeDateTime(2024, 1, 1, 0, 0, 0, 700), EncodeDateTime(2024, 1, 1, 0, 0, 0, 700)),
              1e-9);
}

}  // namespace

}  // namespace drvzovsc_clocktest
