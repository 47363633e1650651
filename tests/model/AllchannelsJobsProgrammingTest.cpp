// The programming-protocol job against an emulated meter: the rows it asks in order and what each
// stores, the family-7 production date taken from the factory number, and the answers that do not
// stop it (a clock-chip fault, a verification date that fails).

#include "AllchannelsJobsKit.h"
#include "driver/MeterTypes.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"

namespace modeltest {
namespace allchannelsjobsprogrammingtest {

namespace {

using StrVec = std::vector<std::string>;

class TProgrammingJob : public TJobsLine {
 protected:
  void SetUp() override {
    TJobsLine::SetUp();
    ASSERT_TRUE(list_.OpenCurrentChannel());
  }
  /// A family-7 meter whose factory number has these four characters at positions 7 to 10.
  void MakeFamily7(const QString& yearAndMonthOrWeek) {
    SetIdentity(7, 0, ImplementationsQ92()[9].Code + yearAndMonthOrWeek + QStringLiteral("001"));
  }
  QString message_;
};

TEST_F(TProgrammingJob, AsksEveryRowInOrderAndStoresEachValue) {
  emu_.UpdateMeter(Meter, [](zovemu::TEmuMeterState& m) {
    m.setup.params[4] = TEmuBytes{'T', 'P', '-', '7', 0};
    m.setup.params[4].resize(20, 0);
    m.setup.params[28] = {0x03};
    m.setup.params[45] = {2, 3, 24};
    m.reading.clock.timeZone = -120;
    m.reading.clock.seasonSwitchFlag = 1;
    m.reading.clock.summerNow = true;
  });
  EXPECT_TRUE(list_.ReadProgrammingProtocolDataOnce(message_));
  const StrVec sent = Sent();
  const StrVec rows{"7/1/6",  "9/2/1",  "9/25/1", "9/24/1", "9/1/1", "9/5/1", "9/45/1", "9/4/1", "9/26/1",
                    "9/27/1", "9/28/1", "9/32/1", "5/1/1",  "5/1/1", "5/1/1", "9/3/1",  "7/1/1", "2/1/6"};
  ASSERT_GT(sent.size(), rows.size());
  EXPECT_EQ(StrVec(sent.begin(), sent.begin() + std::ptrdiff_t(rows.size())), rows);
  EXPECT_EQ(CountSent("9/35/7"), 84);
  EXPECT_EQ(sent.back(), "7/1/7");

  EXPECT_EQ(meter_->FirmwareMajor, 5u);
  EXPECT_EQ(meter_->FirmwareMinor, 12u);
  EXPECT_DOUBLE_EQ(meter_->ProductionDate, EncodeDate(2023, 6, 15));
  EXPECT_DOUBLE_EQ(meter_->VerificationDate, EncodeDate(2024, 3, 2));
  EXPECT_EQ(meter_->PointName, QStringLiteral("TP-7"));
  EXPECT_EQ(meter_->CommercialSliceInterval, 30u);
  EXPECT_EQ(meter_->TechnicalSliceInterval, 3u);
  EXPECT_EQ(meter_->VerificationMode, 1);
  EXPECT_EQ(meter_->DisplayScrollPeriod, 10);
  EXPECT_EQ(meter_->SeasonSwitchEnabled, 1);
  EXPECT_EQ(meter_->TimeZone, -120);
  EXPECT_EQ(meter_->SummerTimeNow, 1);
  EXPECT_EQ(meter_->RunTimeSinceReset, 86400u);
  EXPECT_DOUBLE_EQ(meter_->LastAccessTime, EncodeDateTime(2024, 3, 8, 17, 30, 5, 0));
  EXPECT_EQ(meter_->Energy[0][0].APlus, 200001u);
  EXPECT_EQ(meter_->Energy[0][0].RMinus, 200004u);
  EXPECT_TRUE(meter_->Tariffs.DisplayedSchedule[0][0].Present);
  // The caller's text holds the last line: the session's close.
  EXPECT_FALSE(message_.isEmpty());
  EXPECT_EQ(progress_.Maximum(), 128);
  ExpectRunEnded();
}

struct TDateCase {
  const char* digits;
  std::uint8_t yearOnly;
  std::int32_t year;
  int y, m, d, plusDays;
};

class TFamily7Dates : public TProgrammingJob, public ::testing::WithParamInterface<TDateCase> {};

TEST_P(TFamily7Dates, TheProductionDateComesFromTheFactoryNumber) {
  const TDateCase& c = GetParam();
  MakeFamily7(QString::fromLatin1(c.digits));
  meter_->ProductionYear = 1999;
  EXPECT_TRUE(list_.ReadProgrammingProtocolDataOnce(message_));
  EXPECT_EQ(meter_->ProductionYearOnly, c.yearOnly);
  EXPECT_EQ(meter_->ProductionYear, c.year);
  EXPECT_DOUBLE_EQ(meter_->ProductionDate,
                   EncodeDate(std::uint16_t(c.y), std::uint16_t(c.m), std::uint16_t(c.d)) + c.plusDays);
  EXPECT_EQ(CountSent("9/5/1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, TFamily7Dates,
                         ::testing::Values(TDateCase{"2312", 1, 2023, 2000, 1, 1, 0},
                                           TDateCase{"1205", 0, 1999, 2012, 5, 1, 0},
                                           TDateCase{"1905", 0, 1999, 2019, 1, 1, 35},
                                           TDateCase{"1800", 0, 1999, 2018, 1, 1, 0}));

TEST_F(TProgrammingJob, AnUnreadableFactoryNumberGivesTheYear2000AndABoxAndTheJobGoesOn) {
  for (const char* digits : {"1713", "1x05"}) {
    SCOPED_TRACE(digits);
    MakeFamily7(QString::fromLatin1(digits));
    meter_->ProductionDate = 12345;
    ExpectBoxes(1);
    EXPECT_TRUE(list_.ReadProgrammingProtocolDataOnce(message_));
    EXPECT_EQ(
        TakeBoxes(),
        (std::vector<QString>{QStringLiteral("Предупреждение!|Ошибка запроса даты выпуска счетчика!")}));
    EXPECT_DOUBLE_EQ(meter_->ProductionDate, EncodeDate(2000, 1, 1));
  }
}

TEST_F(TProgrammingJob, AFamily7MeterIsNotAskedWhatItDoesNotKeepAndKeepsItsRunTime) {
  MakeFamily7(QStringLiteral("2305"));
  meter_->RunTimeSinceReset = 777;
  meter_->VerificationDate = 5;
  meter_->TechnicalSliceInterval = 9;
  meter_->DisplayScrollPeriod = 8;
  EXPECT_TRUE(list_.ReadProgrammingProtocolDataOnce(message_));
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "9/2/1", "9/25/1", "9/24/1", "9/1/1", "9/4/1", "9/26/1", "9/28/1",
                            "5/1/1", "5/1/1", "5/1/1", "7/1/1", "2/1/6", "7/1/7"}));
  EXPECT_EQ(meter_->RunTimeSinceReset, 777u);
  EXPECT_EQ(meter_->VerificationDate, 0);
  EXPECT_EQ(meter_->TechnicalSliceInterval, 9u);
  EXPECT_EQ(meter_->DisplayScrollPeriod, 8);
}

TEST_F(TProgrammingJob, AClockChipFaultOnTheSeasonFlagAndTimeZoneKeepsTheirValuesAndGoesOn) {
  emu_.AddRule(TEmuMatch::Op(5, 1, 1).Prefix({6}), {TEmuReply::Answer(4)});
  emu_.AddRule(TEmuMatch::Op(5, 1, 1).Prefix({2}), {TEmuReply::Answer(4)});
  // The text the job leaves after the time-zone row, seen from inside the next row's request.
  QString afterTimeZone;
  emu_.SetObserver([&](const zovemu::TEmuRecord& r) {
    if (r.frame.classId == 5 && r.frame.data == TEmuBytes{7}) DuringWait([&] { afterTimeZone = message_; });
  });
  meter_->SeasonSwitchEnabled = 1;
  meter_->TimeZone = 180;
  EXPECT_TRUE(list_.ReadProgrammingProtocolDataOnce(message_));
  EXPECT_EQ(afterTimeZone, QStringLiteral("Ошибка обмена с микросхемой часов реального времени"));
  EXPECT_EQ(meter_->SeasonSwitchEnabled, 1);
  EXPECT_EQ(meter_->TimeZone, 180);
  EXPECT_EQ(Sent().back(), "7/1/7");
}

TEST_F(TProgrammingJob, AVerificationDateThatFailsIsZeroAndTheJobGoesOn) {
  emu_.AddRule(TEmuMatch::Op(9, 45, 1), {TEmuReply::Answer(1)});
  meter_->VerificationDate = 5;
  EXPECT_TRUE(list_.ReadProgrammingProtocolDataOnce(message_));
  EXPECT_EQ(meter_->VerificationDate, 0);
}

TEST_F(TProgrammingJob, ACancelOfTheVerificationDateStillStopsTheJob) {
  CancelAt(TEmuMatch::Op(9, 45, 1));
  ExpectBoxes(1);
  EXPECT_FALSE(list_.ReadProgrammingProtocolDataOnce(message_));
  EXPECT_EQ(
      TakeBoxes(),
      (std::vector<QString>{QStringLiteral("Обмен данных|Не удалось запросить дату поверки : ") + message_}));
  EXPECT_TRUE(message_.contains(OperationCancelledText));
  EXPECT_EQ(Sent().back(), "9/45/1");
  ExpectRunEnded();
}

}  // namespace

}  // namespace allchannelsjobsprogrammingtest
}  // namespace modeltest
