// Energy registers and loss energy against the emulated meter; the records' layouts.

#include "DriverLineKit.h"
#include "driver/EnergyRecords.h"
#include "platform/NumberText.h"

namespace drvzovsc_energytest {

using namespace drvtest;
using zovemu::TEmuBytes;

namespace {

class EnergyOps : public TReadingLine {};

TEmuBytes Record(int day, int month, int year, std::uint32_t a) {
  TEmuBytes r = Bytes({day, month, year});
  for (std::uint32_t v : {a, a + 1, a + 2, a + 3})
    for (int i = 0; i < 4; ++i) r.push_back(std::uint8_t(v >> (8 * i)));
  return r;
}

TEST_F(EnergyOps, PeriodAndMonthReads) {
  Meter([](zovemu::TEmuMeterState& m) {
    m.reading.energy.periods[{2, 5, 8}] = {100, 101, 102, 103};
    m.reading.energy.periods[{14, 101, 0}] = {0xFFFFFFF0u, 0xFFFFFFF1u, 0xFFFFFFF2u, 0xFFFFFFF3u};
  });
  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&, TEnergyQuad&)> call;
    int classId, operation;
    TEmuBytes sent;
    std::uint32_t aPlus;
    QString message;
  } cases[] = {
      {"interval", [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadIntervalEnergy(Address, 5, 8, m, q); }, 2,
       6, Bytes({5, 8}), 100, QStringLiteral("Интервал : За текущий месяц")},
      {"month", [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadMonthEnergy(Address, 3, 1, 1, m, q); }, 2, 7,
       Bytes({3, 1, 1}), 200000 + 203 * 1000 + 10 + 1, QStringLiteral("Энергия за месяц март")},
      {"loss interval",
       [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadIntervalLossEnergy(Address, 0, 2, m, q); }, 14, 6,
       Bytes({0, 2}), 1400000 + 21, QStringLiteral("Интервал : С момента сброса счетчика")},
      {"loss month",
       [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadMonthLossEnergy(Address, 1, 0, 0, m, q); }, 14, 7,
       Bytes({1, 0, 0}), 0xFFFFFFF0u, QStringLiteral("Энергия потерь за месяц январь")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    TEnergyQuad quad;
    ASSERT_EQ(0, c.call(Drv(), message, quad)) << message.toStdString();
    EXPECT_EQ(c.classId, LastRequest().classId);
    EXPECT_EQ(c.operation, LastRequest().operation);
    EXPECT_EQ(c.sent, LastData());
    EXPECT_EQ(c.aPlus, quad.APlus());
    EXPECT_EQ(c.aPlus + 3, quad.RMinus());
    EXPECT_EQ(c.message, message);
    EXPECT_TRUE(TakeLog().contains(c.message));
  }
}

TEST_F(EnergyOps, RefusalsBeforeSending) {
  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&, TEnergyQuad&)> call;
    QString message;
  } cases[] = {
      {"month 13", [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadMonthEnergy(Address, 13, 0, 0, m, q); },
       QStringLiteral("Неверный номер месяца(1) = 13")},
      {"loss month 0",
       [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadMonthLossEnergy(Address, 0, 0, 0, m, q); },
       QStringLiteral("Неверный номер месяца = 0")},
      {"period 13", [](TDrvZOVSC& d, QString& m, TEnergyQuad& q) { return d.ReadIntervalEnergy(Address, 13, 0, m, q); },
       QStringLiteral("Значение вне допустимого диапазона: код периода = 13")},
      {"days index 256",
       [](TDrvZOVSC& d, QString& m, TEnergyQuad&) {
         std::vector<TIntervalZOVSCDay> v;
         TIntervalZOVSCDay last;
         return d.ReadEnergyByDays(Address, 250, 256, 8, m, v, last);
       },
       QStringLiteral("Значение вне допустимого диапазона: конечный индекс = 256")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    TEnergyQuad quad;
    EXPECT_EQ(19, c.call(Drv(), message, quad));
    EXPECT_EQ(c.message, message);
  }
  EXPECT_EQ(0u, RequestCount());
}

TEST_F(EnergyOps, LengthMustBeExact) {
  Answer(0, TEmuBytes(17, 1));
  QString message;
  TEnergyQuad quad;
  EXPECT_EQ(19, Drv().ReadIntervalEnergy(Address, 0, 0, message, quad));
  EXPECT_EQ(QStringLiteral("Длина поля энергия за интервал не равна 16"), message);
  EXPECT_EQ(0u, quad.APlus());
}

TEST_F(EnergyOps, StoredRecords) {
  QString message;
  std::vector<TIntervalZOVSCDay> days;
  TIntervalZOVSCDay last;
  ASSERT_EQ(0, Drv().ReadEnergyByDays(Address, 0, 9, 8, message, days, last)) << message.toStdString();
  EXPECT_EQ(Bytes({0, 9, 8}), LastData());
  ASSERT_EQ(2u, days.size());
  EXPECT_EQ(8, last.Day());
  EXPECT_EQ(QStringLiteral("Энергия на начало дня :\r\n09.03.2024 A+ 1000 A- 10 R+ 200 R- 2\r\n"
                           "08.03.2024 A+ 990 A- 9 R+ 199 R- 1"),
            message);
  EXPECT_TRUE(TakeLog().contains(QStringLiteral("Запрос энергии по дням с индекса 0 по 9 по тарифу 8")));

  // A bad date in the second record: the first stays, the last-record output holds the refused one.
  TEmuBytes answer = Record(9, 3, 24, 5);
  const TEmuBytes bad = Record(0, 3, 24, 6);
  answer.insert(answer.end(), bad.begin(), bad.end());
  Answer(0, answer);
  days.clear();
  EXPECT_EQ(19, Drv().ReadEnergyByDays(Address, 0, 9, 8, message, days, last));
  EXPECT_EQ(1u, days.size());
  EXPECT_EQ(0, last.Day());
  EXPECT_EQ(6u, last.APlus());
  EXPECT_EQ(QStringLiteral("Неверная дата : 0.3.24"), message);

  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&, std::vector<TIntervalZOVSCDay>&)> call;
    int classId, operation;
    QString header, lengthText;
  } cases[] = {
      {"months", [](TDrvZOVSC& d, QString& m, auto& v) { return d.ReadEnergyByMonths(Address, 0, 9, 8, m, v); }, 2, 10,
       QStringLiteral("Энергия на начало месяца :"), QStringLiteral("Длина поля энергия по месяцам не кратна 19")},
      {"loss days", [](TDrvZOVSC& d, QString& m, auto& v) { return d.ReadLossEnergyByDays(Address, 0, 9, 8, m, v); },
       14, 12, QStringLiteral("Энергия потерь на начало дня :"),
       QStringLiteral("Длина поля энергия потерь по дням не кратна 19")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(0, {});
    std::vector<TIntervalZOVSCDay> v;
    ASSERT_EQ(0, c.call(Drv(), message, v));
    EXPECT_EQ(c.classId, LastRequest().classId);
    EXPECT_EQ(c.operation, LastRequest().operation);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(c.header, message);
    Answer(0, TEmuBytes(20, 1));
    EXPECT_EQ(19, c.call(Drv(), message, v));
    EXPECT_EQ(c.lengthText, message);
  }
}

TEST_F(EnergyOps, ClearLists) {
  QString message;
  ASSERT_EQ(0, Drv().ClearEnergyList(Address, message));
  EXPECT_EQ(QStringLiteral("Очищение списка класса INTRVL. Операция успешно завершена!"), message);
  EXPECT_TRUE(Emu().Meter(Address)->reading.energy.days.empty());
  ASSERT_EQ(0, Drv().ClearLossEnergyList(Address, message));
  EXPECT_EQ(14, LastRequest().classId);
  EXPECT_EQ(8, LastRequest().operation);
}

TEST_F(EnergyOps, LossModelRoundTripsThroughTheMeter) {
  TLossParameters block;
  const TLossFieldDesc& line = *FindLossSeasonField("LineLossActive");
  const TLossFieldDesc& mode = *FindLossSeasonField("ModeLossReactive");
  block.Seasons[0].SetValue(line, 1.5);
  block.Seasons[0].SetValue(*FindLossSeasonField("EnabledLineLossActive"), 1);
  block.Seasons[1].SetValue(mode, -1);
  block.Seasons[1].SetValue(*FindLossSeasonField("NormU"), 57.7);
  QString message;
  ASSERT_EQ(0, Drv().WriteLossParameters(Address, message, block));
  EXPECT_EQ(QStringLiteral("Параметры энергии потерь установлены. Операция успешно завершена!"), message);
  const TEmuBytes sent = LastData();
  ASSERT_EQ(80u, sent.size());
  EXPECT_EQ(Bytes({0, 0, 0xC0, 0x3F, 1}), TEmuBytes(sent.begin(), sent.begin() + 5));
  EXPECT_EQ(0xFF, sent[79]);

  TLossParameters read;
  ASSERT_EQ(0, Drv().ReadLossParameters(Address, message, read));
  EXPECT_EQ(block.Seasons[0].Bytes, read.Seasons[0].Bytes);
  EXPECT_EQ(block.Seasons[1].Bytes, read.Seasons[1].Bytes);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Параметры для сезона : зима\r\nEnabledLineLossActive = 1\r\n"
                                                "LineLossActive = 1") + DecimalSeparator() + QStringLiteral("5\r\n")));
  EXPECT_TRUE(message.contains(QStringLiteral("Параметры для сезона : лето\r\n")));
  EXPECT_TRUE(message.contains(QStringLiteral("ModeLossReactive = -1\r\nПараметры энергии потерь получены")));

  Meter([](zovemu::TEmuMeterState& m) { m.reading.energy.lossFunction = false; });
  EXPECT_EQ(1, Drv().ReadLossParameters(Address, message, read));
}

TEST_F(EnergyOps, CurrentLossPower) {
  QString message;
  TDateTime when = 0;
  std::uint8_t summer = 9;
  double active = 0, reactive = 0;
  ASSERT_EQ(0, Drv().ReadCurrentLossPower(Address, message, when, summer, active, reactive));
  EXPECT_EQ(0, summer);
  EXPECT_EQ(12.5, active);
  EXPECT_EQ(-3.25, reactive);
  EXPECT_EQ(QStringLiteral("Время фиксации 09.03.2024 11:45:00.500 зима Активная мощность : 12") + DecimalSeparator() +
                QStringLiteral("5 Реактивная мощность : -3") + DecimalSeparator() + QStringLiteral("25"),
            message);

  TEmuBytes longer = Bytes({0, 0, 0, 0x80 | 1, 1, 1, 24, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 9, 9, 9, 9, 9});
  Answer(0, longer);
  ASSERT_EQ(0, Drv().ReadCurrentLossPower(Address, message, when, summer, active, reactive));
  EXPECT_EQ(1, summer);
  EXPECT_EQ(1.0, active);

  Answer(0, Bytes({0, 0, 0, 1, 31, 2, 24, 0, 0, 0, 0, 0, 0, 0, 0}));
  active = 7;
  EXPECT_EQ(19, Drv().ReadCurrentLossPower(Address, message, when, summer, active, reactive));
  EXPECT_EQ(QStringLiteral("Ошибка во времени фиксации 2024.2.31 1:0:0.0"), message);
  EXPECT_EQ(7, active);

  Answer(0, TEmuBytes(14, 0));
  EXPECT_EQ(19, Drv().ReadCurrentLossPower(Address, message, when, summer, active, reactive));
  EXPECT_EQ(QStringLiteral("Длина поля текущей мощности потерь меньше 15"), message);
}

TEST(EnergyRecordLayouts, FieldsSitAtTheirOffsets) {
  TIntervalZOVSCDay day;
  const TEmuBytes bytes = Record(27, 10, 24, 0x01020304);
  std::copy(bytes.begin(), bytes.end(), day.Bytes.begin());
  EXPECT_EQ(27, day.Day());
  EXPECT_EQ(10, day.Month());
  EXPECT_EQ(24, day.YearByte());
  EXPECT_EQ(0x01020304u, day.APlus());
  EXPECT_EQ(0x01020307u, day.RMinus());

  TLossSeasonParams season;
  for (const TLossFieldDesc& f : LossSeasonFields) season.SetValue(f, f.Kind == TLossFieldKind::Mode ? -1 : f.Offset);
  for (const TLossFieldDesc& f : LossSeasonFields)
    EXPECT_EQ(f.Kind == TLossFieldKind::Mode ? -1 : f.Offset, season.Value(f)) << f.Name;
  EXPECT_EQ(0xFF, season.Bytes[38]);
  EXPECT_EQ(0xFF, season.Bytes[39]);
  EXPECT_EQ(4, season.Bytes[4]);  // enable byte of LineLossActive
}

}  // namespace

}  // namespace drvzovsc_energytest
