// The energy reads of the meter object against an emulated meter: the period registers, the loss
// registers and the stored month and day lists.

#include <set>

#include "SchzovscEnergyKit.h"
#include "model/ValueTexts.h"

namespace energytest {
namespace schzovscenergytest {

namespace {

using TEnergies = TEnergyLine;

/// The register the meter keeps for the period (its month periods under 100 + m and 200 + m).
TEmuQuad MeterRegister(const zovemu::TEmuMeterState& state, int classId, int period, int tariff) {
  const int key = period < 13 ? period : ((period - 13) % 2 == 0 ? 100 : 200) + (period - 13) / 2 + 1;
  return state.reading.energy.periods.at({classId, key, tariff});
}

TEST_F(TEnergies, PeriodsOfEachSelectedTariffAreTheMetersRegisters) {
  const TDateTime before = Now();
  ASSERT_TRUE(meter_.ReadEnergies(1 << 0 | 1 << 8, error_, &steps_)) << error_.toStdString();
  const auto state = line_.Meter();
  for (const int t : {0, 8}) {
    EXPECT_GE(meter_.EnergyReadTime[t], before);
    for (int p = 0; p < TSchZovSc::EnergyPeriodCount; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(QuadOf(meter_.Energy[t][p]), MeterRegister(state, 2, p, t));
      EXPECT_EQ(meter_.Energy[t][p].Time, 0);
    }
  }
  EXPECT_EQ(meter_.EnergyReadTime[1], 0);
  EXPECT_EQ(CountOf(PeriodKey) + CountOf(MonthKey), 2 * 37);
  EXPECT_EQ(steps_.advanced, 2 * 37);
  EXPECT_EQ(steps_.grown, 0);
  EXPECT_EQ(steps_.texts.front(), QStringLiteral("Запрос энергии : С момента сброса счетчика"));
  EXPECT_EQ(steps_.texts.back(), QStringLiteral("Запрос энергии : ") + EnergyPeriodCaption(36));
  // Month 12, tariff 8, at its start: the month periods keep their order.
  EXPECT_EQ(DataOf(MonthKey).back(), (TEmuBytes{12, 8, 1}));
}

TEST_F(TEnergies, MasksThatSelectNothingTheObjectHoldsSendNothing) {
  for (const int mask : {0, 1 << 9, 0xFE00}) {
    SCOPED_TRACE(mask);
    EXPECT_TRUE(meter_.ReadEnergies(mask, error_));
    EXPECT_TRUE(meter_.ReadLossEnergies(mask, error_));
  }
  EXPECT_EQ(line_.Emu().RequestCount(), 0u);
}

TEST_F(TEnergies, AnswerSixLeavesOnlyThatPeriodMissing) {
  line_.Emu().AddRule(TEmuMatch::Op(2, 1, 6).Prefix({10}), {TEmuReply::Answer(6)});
  ASSERT_TRUE(meter_.ReadEnergies(1 << 3, error_)) << error_.toStdString();
  const auto state = line_.Meter();
  EXPECT_NE(meter_.EnergyReadTime[3], 0);
  for (int p = 0; p < TSchZovSc::EnergyPeriodCount; ++p)
    EXPECT_EQ(QuadOf(meter_.Energy[3][p]), p == 10 ? MissingQuad() : MeterRegister(state, 2, p, 3)) << p;
}

TEST_F(TEnergies, AFailedPeriodKeepsTheTariffAsItWasAndTheTariffsBeforeIt) {
  meter_.Energy[1][0].APlus = 77;
  // The tenth period request goes to tariff 1 (the first tariff needs 37).
  line_.Emu().AddRule(TEmuMatch::Op(2, 1, 6).Prefix({5, 1}), {TEmuReply::Answer(1)});
  EXPECT_FALSE(meter_.ReadEnergies(1 << 0 | 1 << 1, error_, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_NE(meter_.EnergyReadTime[0], 0);
  EXPECT_EQ(meter_.EnergyReadTime[1], 0);
  EXPECT_EQ(meter_.Energy[1][0].APlus, 77u);
  EXPECT_EQ(steps_.advanced, 37 + 6);
}

TEST_F(TEnergies, CancelInTheMiddleEndsTheRead) {
  CancelAt(PeriodKey, {7});
  EXPECT_FALSE(meter_.ReadEnergies(1 << 8, error_, &steps_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(meter_.EnergyReadTime[8], 0);
  EXPECT_EQ(line_.Emu().RequestCount(), 8u);
  EXPECT_EQ(steps_.advanced, 8);
}

// A family-7 meter with a load profile keeps no year periods and no January to April: they are
// stored missing without a request but still step the bar. Without a profile only what the meter
// supports is asked (period requests by period, month requests by tariff), the rest neither asked
// nor counted.
TEST_F(TEnergies, FamilySevenGates) {
  struct Case {
    const char* name;
    bool profile;
    int tariff;
    std::set<int> asked;
    int steps;
  };
  std::set<int> allMonths, mayOn;
  for (int p = 13; p < 37; ++p) allMonths.insert(p);
  for (int p = 21; p < 37; ++p) mayOn.insert(p);
  std::set<int> supported = {0, 5, 6, 7, 8, 10, 11, 12};
  std::set<int> withMonths = supported;
  withMonths.insert(allMonths.begin(), allMonths.end());
  std::set<int> profileAsked = {0, 5, 6, 7, 8, 9, 10, 11, 12};
  profileAsked.insert(mayOn.begin(), mayOn.end());
  const Case cases[] = {
      {"with profile", true, 1, profileAsked, 37},
      {"without profile, tariff 1", false, 0, withMonths, 32},
      {"without profile, tariff 2", false, 1, supported, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeFamily(7, Q92FactoryNumber(c.profile));
    ASSERT_EQ(meter_.DevInfo.HasLoadProfile(), c.profile);
    line_.Emu().ClearRequests();
    meterline::TRecordingSteps steps;
    ASSERT_TRUE(meter_.ReadEnergies(1 << c.tariff, error_, &steps)) << error_.toStdString();
    std::set<int> asked;
    for (const TEmuBytes& d : DataOf(PeriodKey)) asked.insert(d[0]);
    for (const TEmuBytes& d : DataOf(MonthKey)) asked.insert(13 + 2 * (d[0] - 1) + d[2]);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(steps.advanced, c.steps);
    const auto state = line_.Meter();
    for (int p = 0; p < 37; ++p)
      EXPECT_EQ(QuadOf(meter_.Energy[c.tariff][p]),
                c.asked.count(p) ? MeterRegister(state, 2, p, c.tariff) : MissingQuad())
          << p;
  }
}

TEST_F(TEnergies, LossPeriodsAndTheMeterWithoutLossFunction) {
  ASSERT_TRUE(meter_.ReadLossEnergies(1 << 8, error_, &steps_)) << error_.toStdString();
  const auto state = line_.Meter();
  for (int p = 0; p < 37; ++p)
    EXPECT_EQ(QuadOf(meter_.LossEnergy[8][p]), MeterRegister(state, 14, p, 8)) << p;
  EXPECT_NE(meter_.LossEnergyReadTime[8], 0);
  EXPECT_EQ(CountOf(LossPeriodKey), 13);
  EXPECT_EQ(steps_.advanced, 37);

  struct Case {
    std::uint8_t code;
    QString error;
  } cases[] = {{1, Unsupported}, {9, Unsupported}, {12, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    line_.Emu().AddRule(TEmuMatch::Op(14, 1, 7), {TEmuReply::Answer(c.code)});
    meter_.LossEnergyReadTime[0] = 0;
    EXPECT_FALSE(meter_.ReadLossEnergies(1 << 0, error_));
    ExpectErrorText(error_, c.error);
    EXPECT_EQ(meter_.LossEnergyReadTime[0], 0);
  }
  // A period the meter holds no data for stays missing.
  line_.Emu().AddRule(TEmuMatch::Op(14, 1, 6).Prefix({2}), {TEmuReply::Answer(6)});
  ASSERT_TRUE(meter_.ReadLossEnergies(1 << 0, error_));
  EXPECT_EQ(QuadOf(meter_.LossEnergy[0][2]), MissingQuad());
}

// Lists are read ten records per request: 25 in three requests, 36 in four, none at all for 0.
TEST_F(TEnergies, ListsAreReadInBlocksOfTen) {
  struct Case {
    int count;
    std::vector<TEmuBytes> ranges;
  } cases[] = {
      {25, {{0, 9, 8}, {10, 19, 8}, {20, 24, 8}}},
      {36, {{0, 9, 8}, {10, 19, 8}, {20, 29, 8}, {30, 35, 8}}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    meter_.MonthEnergy[8].assign(3, TIntervalData());
    line_.Emu().ClearRequests();
    meterline::TRecordingSteps steps;
    ASSERT_TRUE(meter_.ReadMonthEnergies(1 << 8, static_cast<std::uint8_t>(c.count), error_, &steps));
    EXPECT_EQ(DataOf(MonthsKey), c.ranges);
    EXPECT_EQ(line_.Emu().RequestCount(), c.ranges.size());
    EXPECT_EQ(steps.grown, c.count);
    EXPECT_EQ(steps.advanced, static_cast<int>(c.ranges.size()));
    const auto months = line_.Meter().reading.energy.tariffMonths.at(8);
    ASSERT_EQ(meter_.MonthEnergy[8].size(), static_cast<std::size_t>(c.count));
    for (int k = 0; k < c.count; ++k) {
      const auto& record = months[static_cast<std::size_t>(k)];
      EXPECT_EQ(meter_.MonthEnergy[8][k].Time, EncodeDate(2000 + record.year, record.month, record.day));
      EXPECT_EQ(QuadOf(meter_.MonthEnergy[8][k]), record.energy);
    }
  }
  for (const bool loss : {false, true}) {
    SCOPED_TRACE(loss);
    line_.Emu().ClearRequests();
    ASSERT_TRUE(meter_.ReadDayEnergyRecords(1 << 2, loss, 36, error_));
    EXPECT_EQ(DataOf(loss ? LossDaysKey : DaysKey).size(), 4u);
    const auto& state = line_.Meter().reading.energy;
    const auto& stored = (loss ? state.tariffLossDays : state.tariffDays).at(2);
    const auto& list = (loss ? meter_.DayLossEnergy : meter_.DayEnergy)[2];
    ASSERT_EQ(list.size(), 36u);
    for (int k = 0; k < 36; ++k) EXPECT_EQ(QuadOf(list[k]), stored[static_cast<std::size_t>(k)].energy) << k;
    if (!loss) ExpectDayStarts(list, 2);
  }
}

TEST_F(TEnergies, ListAnswersEndTheReadTheirWay) {
  for (const TEndingAnswer& c : EndingAnswers(12)) {
    SCOPED_TRACE(c.name);
    meter_.MonthEnergy[8].assign(2, TIntervalData());
    // The first tariff gets one block, then the code; the second tariff is never reached.
    line_.Emu().AddRule(TEmuMatch::Op(2, 1, 10).Prefix({10}), {TEmuReply::Answer(c.code)});
    line_.Emu().ClearRequests();
    EXPECT_EQ(meter_.ReadMonthEnergies(1 << 0 | 1 << 8, 20, error_), c.result);
    ExpectErrorText(error_, c.error);
    EXPECT_EQ(meter_.MonthEnergy[0].size(), 10u) << "the records before stay";
    EXPECT_EQ(meter_.MonthEnergy[8].size(), 2u) << "the later tariff is left alone";
    EXPECT_EQ(line_.Emu().RequestCount(), 2u);
  }
}

TEST_F(TEnergies, CancelDuringAListRead) {
  CancelAt(DaysKey, {20});
  EXPECT_FALSE(meter_.ReadDayEnergyRecords(1 << 8, false, 44, error_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(meter_.DayEnergy[8].size(), 20u) << "the blocks before the cancel stay";
}

TEST_F(TEnergies, DayEnergiesWithinTheStoredDays) {
  // 30 of the 44 stored days: three requests, then done.
  ASSERT_TRUE(meter_.ReadDayEnergies(1 << 4, 30, error_, &steps_)) << error_.toStdString();
  ASSERT_EQ(meter_.DayEnergy[4].size(), 30u);
  ExpectDayStarts(meter_.DayEnergy[4], 4);
  EXPECT_EQ(line_.Emu().RequestCount(), 3u);
  EXPECT_EQ(steps_.advanced, 3);
  EXPECT_EQ(steps_.grown, 3) << "the bar grows by the blocks before they are asked";
  const std::vector<QString> captions = {
      QStringLiteral("Запрос энергии по дням"), QStringLiteral("Запрос среза №1"),
      QStringLiteral("Запрос среза №11"), QStringLiteral("Запрос среза №21")};
  EXPECT_EQ(steps_.texts, captions);

  // A mask selecting nothing still reads the sum of tariffs.
  line_.Emu().ClearRequests();
  ASSERT_TRUE(meter_.ReadDayEnergies(0, 5, error_));
  ExpectDayStarts(meter_.DayEnergy[8], 8);
  EXPECT_EQ(meter_.DayEnergy[8].size(), 5u);
  EXPECT_EQ(DataOf(DaysKey), (std::vector<TEmuBytes>{{0, 4, 8}}));
}

TEST_F(TEnergies, DayEnergiesAnswers) {
  // Whatever the code, the ten records of the first block stay.
  for (const TEndingAnswer& c : EndingAnswers(5)) {
    SCOPED_TRACE(c.name);
    line_.Emu().AddRule(TEmuMatch::Op(2, 1, 9).Prefix({10}), {TEmuReply::Answer(c.code)});
    line_.Emu().ClearRequests();
    EXPECT_EQ(meter_.ReadDayEnergies(1 << 8, 30, error_), c.result);
    ExpectErrorText(error_, c.error);
    EXPECT_EQ(meter_.DayEnergy[8].size(), 10u);
    EXPECT_EQ(line_.Emu().RequestCount(), 2u);
  }
}

// Parameters never read are read first, on a bar grown for them; when that read fails nothing
// of the energies is asked.
TEST_F(TEnergies, ParametersAreReadFirstWhenNeverRead) {
  meter_.ParamsReadTime = 0;
  CancelAt(TEmuMatch::Any());
  // How the parameter read reports its own failure is its business: a box, if it shows one.
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.ReadEnergies(1 << 8, error_, &steps_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_GE(steps_.grown, 19);
  EXPECT_EQ(line_.Emu().RequestCount(), 1u);
  zovtest::Prompts().Clear();
}

}  // namespace

}  // namespace schzovscenergytest
}  // namespace energytest
