// The one-shot jobs against an emulated meter: what each sends in which order, what reaches the
// meter object and when, and the edge cases of the SMS, telemetry and loss jobs.

#include <cstring>
#include <functional>

#include "AllchannelsJobsKit.h"
#include "driver/MeterTypes.h"
#include "platform/DateTime.h"

namespace modeltest {
namespace allchannelsjobstest {

namespace {

using StrVec = std::vector<std::string>;

std::uint32_t FloatWord(float value) {
  std::uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// ---- Without a meter. ------------------------------------------------------------------------------

TEST_F(TJobsLine, EveryJobWithoutACurrentMeterReturnsFalseAtOnceShowingNothing) {
  meter_->SmsConfig.push_back(SMS{1, 2, "Дверь", "ON", "OFF"});
  list_.CurrentMeter = nullptr;
  QString message;
  const std::vector<std::pair<const char*, std::function<bool()>>> jobs = {
      {"ReadSmsConfigOnce", [&] { return list_.ReadSmsConfigOnce(); }},
      {"WriteSmsConfigOnce", [&] { return list_.WriteSmsConfigOnce(); }},
      {"ReadTitParametersOnce", [&] { return list_.ReadTitParametersOnce(); }},
      {"WriteTitParametersOnce", [&] { return list_.WriteTitParametersOnce(); }},
      {"ReadLossParametersOnce", [&] { return list_.ReadLossParametersOnce(); }},
      {"WriteLossParametersOnce", [&] { return list_.WriteLossParametersOnce({}); }},
      {"ReadCommissioningDataOnce", [&] { return list_.ReadCommissioningDataOnce(); }},
      {"ReadTariffProtocolDataOnce", [&] { return list_.ReadTariffProtocolDataOnce(); }},
      {"ReadProgrammingProtocolDataOnce", [&] { return list_.ReadProgrammingProtocolDataOnce(message); }},
      {"ReadMeterDataOnce", [&] { return list_.ReadMeterDataOnce(nullptr, 1, {}, {}, 0, 0); }},
  };
  for (const auto& [name, job] : jobs) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(job());
  }
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(progress_.Shows(), 0);
  EXPECT_EQ(emu_.RequestCount(), 0u);
  EXPECT_FALSE(list_.CurrentChannel->Driver.IsActive());
}

// ---- SMS list. -------------------------------------------------------------------------------------

SMSConfigClass TwoEntries() {
  SMSConfigClass list;
  list.push_back(SMS{0x0102, 3, "Дверь", "ON", "OFF"});
  list.push_back(SMS{7, 0, "Свет", "", "выкл"});
  return list;
}

TEST_F(TJobsLine, ReadingTheSmsListOpensTheChannelItselfAndFillsTheList) {
  QByteArray block;
  TSchZovSc source;
  source.SmsConfig = TwoEntries();
  source.PackSmsConfig(&block);
  emu_.UpdateMeter(
      Meter, [&](zovemu::TEmuMeterState& m) { m.comm.prm[79] = TEmuBytes(block.begin() + 1, block.end()); });

  ASSERT_FALSE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_TRUE(list_.ReadSmsConfigOnce());
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(meter_->SmsConfig, TwoEntries());
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "9/79/1", "7/1/7"}));
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Идёт опрос счетчика"));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Чтение конфигурации SMS"));
  EXPECT_EQ(progress_.Maximum(), 10);
  ExpectRunEnded();
}

TEST_F(TJobsLine, WritingAnEmptySmsListOpensNothingAndShowsNothing) {
  EXPECT_FALSE(list_.WriteSmsConfigOnce());
  EXPECT_FALSE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(progress_.Shows(), 0);
  EXPECT_EQ(emu_.RequestCount(), 0u);
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(TJobsLine, WritingTheSmsListPutsItIntoTheMeterAsItStands) {
  meter_->SmsConfig = TwoEntries();
  EXPECT_TRUE(list_.WriteSmsConfigOnce());
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "9/79/2", "7/1/7"}));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запись конфигурации SMS"));
  ExpectRunEnded();

  meter_->SmsConfig.clear();
  EXPECT_TRUE(list_.ReadSmsConfigOnce());
  EXPECT_EQ(meter_->SmsConfig, TwoEntries());
}

// ---- Telemetry parameters. -------------------------------------------------------------------------

TEST_F(TJobsLine, TelemetryParametersWrittenComeBackUnchanged) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  ASSERT_TRUE(list_.ReadTitParametersOnce());
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "13/1/6", "7/1/7"}));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запрос параметров ТИТ"));
  EXPECT_EQ(progress_.Maximum(), 2);
  ASSERT_EQ(meter_->TitParameters.size(), 5u);
  EXPECT_EQ(meter_->TitWord1, 64);
  EXPECT_EQ(meter_->TitConnectionScheme, 0);
  ExpectRunEnded();

  std::vector<TTitParameters> changed = meter_->TitParameters;
  changed[2].NominalValue = 57.5f;
  changed[4].EventTimeInterval = 900;
  meter_->TitParameters = changed;
  meter_->TitWord1 = 32;
  meter_->TitConnectionScheme = 1;
  emu_.ClearRequests();
  ASSERT_TRUE(list_.WriteTitParametersOnce());
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "13/1/7", "7/1/7"}));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запись параметров ТИТ"));

  meter_->TitParameters.clear();
  meter_->TitWord1 = 0;
  meter_->TitConnectionScheme = 0;
  ASSERT_TRUE(list_.ReadTitParametersOnce());
  EXPECT_EQ(meter_->TitParameters, changed);
  EXPECT_EQ(meter_->TitWord1, 32);
  EXPECT_EQ(meter_->TitConnectionScheme, 1);
}

TEST_F(TJobsLine, TelemetryParametersReadReachTheMeterObjectOnlyAfterAGoodClose) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  meter_->TitWord1 = 5;
  emu_.AddRule(TEmuMatch::Op(7, 1, 7), {TEmuReply::Answer(2)});
  ExpectBoxes(2);
  EXPECT_FALSE(list_.ReadTitParametersOnce());
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Закрытие сеанса обмена|"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Обмен данными|Не удалось закрыть сеанс со счетчиком : ")))
      << boxes[1].toStdString();
  EXPECT_TRUE(meter_->TitParameters.empty());
  EXPECT_EQ(meter_->TitWord1, 5);
  ExpectRunEnded();
}

// ---- Loss-profile parameters. ----------------------------------------------------------------------

class TLossJobs : public TJobsLine {
 protected:
  void SetUp() override {
    TJobsLine::SetUp();
    ASSERT_TRUE(list_.OpenCurrentChannel());
    emu_.UpdateMeter(Meter, [](zovemu::TEmuMeterState& m) {
      m.reading.lossProfile.interval = 15;
      m.reading.lossProfile.sliceCount = 480;
      m.reading.lossProfile.thresholds = {{{FloatWord(1.5f), FloatWord(0.5f)},
                                           {FloatWord(20.0f), FloatWord(2.0f)},
                                           {FloatWord(0.25f), FloatWord(0.125f)}}};
    });
    meter_->LossThresholds = {{{7, 8}, {9, 10}, {11, 12}}};
    meter_->LossProfileInterval = 60;
    meter_->HasLossProfileInterval = 1;
    meter_->LossSliceCount = 3;
  }
  static std::array<TLossThresholdRange, 3> Ranges(std::initializer_list<std::pair<double, double>> pairs) {
    std::array<TLossThresholdRange, 3> out{};
    std::size_t i = 0;
    for (const auto& [end, begin] : pairs) out[i++] = {end, begin};
    return out;
  }
  void ExpectThresholds(const std::array<TLossThresholdRange, 3>& expected) const {
    for (std::size_t g = 0; g < 3; ++g) {
      EXPECT_DOUBLE_EQ(meter_->LossThresholds[g].RangeEnd, expected[g].RangeEnd) << "group " << g + 1;
      EXPECT_DOUBLE_EQ(meter_->LossThresholds[g].RangeBegin, expected[g].RangeBegin) << "group " << g + 1;
    }
  }
  const StrVec allReads_{"7/1/6", "17/1/2", "17/1/3", "17/1/4", "17/1/6", "18/1/2", "18/2/2", "18/3/2"};
};

TEST_F(TLossJobs, TheReadStoresEverythingAfterTheClose) {
  EXPECT_TRUE(list_.ReadLossParametersOnce());
  StrVec expected = allReads_;
  expected.push_back("7/1/7");
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(meter_->LossProfileInterval, 15);
  EXPECT_EQ(meter_->HasLossProfileInterval, 1);
  EXPECT_EQ(meter_->LossSliceCount, 480u);
  ExpectThresholds(Ranges({{1.5, 0.5}, {20.0, 2.0}, {0.25, 0.125}}));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запрос параметров Потерь"));
  ExpectRunEnded();
}

TEST_F(TLossJobs, ThresholdGroupsThatFailKeepTheirValuesAndTheReadStillSucceeds) {
  emu_.AddRule(TEmuMatch::Op(18, 2, 2), {TEmuReply::Answer(1)});
  emu_.AddRule(TEmuMatch::Op(18, 3, 2), {TEmuReply::Answer(6)});
  emu_.AddRule(TEmuMatch::Op(17, 1, 3), {TEmuReply::Answer(1)});  // the newest index does not count either
  EXPECT_TRUE(list_.ReadLossParametersOnce());
  ExpectThresholds(Ranges({{1.5, 0.5}, {9, 10}, {11, 12}}));
  EXPECT_EQ(meter_->LossSliceCount, 480u);
  EXPECT_EQ(CountSent("7/1/7"), 1);
}

TEST_F(TLossJobs, AFailedIntervalReadStillSendsTheOtherReadsAndChangesNothing) {
  emu_.AddRule(TEmuMatch::Op(17, 1, 2), {TEmuReply::Answer(1)});
  // A later read's own text must not hide the failure that counts.
  emu_.AddRule(TEmuMatch::Op(18, 3, 2), {TEmuReply::Answer(6)});
  ExpectBoxes(1);
  EXPECT_FALSE(list_.ReadLossParametersOnce());
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const QString prefix = QStringLiteral("Обмен данными|Не удалось запросить параметры Потерь : ");
  ASSERT_TRUE(boxes[0].startsWith(prefix)) << boxes[0].toStdString();
  QString direct;
  double interval = 0;
  emu_.ClearRules();
  emu_.AddRule(TEmuMatch::Op(17, 1, 2), {TEmuReply::Answer(1)});
  list_.CurrentChannel->Driver.ReadLossProfileInterval(Meter, direct, interval);
  EXPECT_EQ(boxes[0].mid(prefix.size()), direct);

  EXPECT_EQ(Sent(), [&] {
    StrVec expected = allReads_;
    expected.push_back("17/1/2");  // the direct read just above
    return expected;
  }());
  EXPECT_EQ(meter_->LossProfileInterval, 60);
  EXPECT_EQ(meter_->LossSliceCount, 3u);
  ExpectThresholds(Ranges({{7, 8}, {9, 10}, {11, 12}}));
  ExpectRunEnded();
}

TEST_F(TLossJobs, AnIntervalOfZeroIsNoInterval) {
  emu_.UpdateMeter(Meter, [](zovemu::TEmuMeterState& m) { m.reading.lossProfile.interval = 0; });
  EXPECT_TRUE(list_.ReadLossParametersOnce());
  EXPECT_EQ(meter_->LossProfileInterval, 0);
  EXPECT_EQ(meter_->HasLossProfileInterval, 0);
}

TEST_F(TLossJobs, TheWriteSendsTheThreeGroupsInArrayOrder) {
  const std::array<TAllChannelsZovSc::TLossThresholdWrite, 3> records = {{
      {3, FloatWord(3.5f), FloatWord(0.75f)},
      {1, FloatWord(10.0f), FloatWord(1.0f)},
      {2, FloatWord(4.0f), FloatWord(0.0f)},
  }};
  EXPECT_TRUE(list_.WriteLossParametersOnce(records));
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "18/3/1", "18/1/1", "18/2/1", "7/1/7"}));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запись параметров Потерь"));
  const auto thresholds = emu_.Meter(Meter)->reading.lossProfile.thresholds;
  EXPECT_EQ(thresholds[0], (std::array<std::uint32_t, 2>{FloatWord(10.0f), FloatWord(1.0f)}));
  EXPECT_EQ(thresholds[1], (std::array<std::uint32_t, 2>{FloatWord(4.0f), FloatWord(0.0f)}));
  EXPECT_EQ(thresholds[2], (std::array<std::uint32_t, 2>{FloatWord(3.5f), FloatWord(0.75f)}));
  ExpectRunEnded();
}

// ---- Commissioning and tariff protocols. ----------------------------------------------------------

/// The emulated meter's period-0 energy of tariff t (registers it derives from the request).
TIntervalData EmuEnergy(int t, TDateTime time = 0) {
  const std::uint32_t base = 200000 + 10 * std::uint32_t(t);
  TIntervalData values;
  values.Time = time;
  values.APlus = base + 1;
  values.AMinus = base + 2;
  values.RPlus = base + 3;
  values.RMinus = base + 4;
  return values;
}

TEST_F(TJobsLine, CommissioningReadsParametersInstantValuesAndTariffOneEnergy) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  meter_->Energy[0][0].Time = 1234.5;
  EXPECT_TRUE(list_.ReadCommissioningDataOnce());
  const StrVec sent = Sent();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent.front(), "7/1/6");
  EXPECT_EQ(StrVec(sent.end() - 3, sent.end()), (StrVec{"1/27/1", "2/1/6", "7/1/7"}));
  EXPECT_GT(meter_->ParamsReadTime, 0);
  EXPECT_GT(meter_->InstantReadTime, 0);
  EXPECT_EQ(meter_->Energy[0][0], EmuEnergy(0, 1234.5));  // the time is not touched
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запрос энергии по 1 тарифу "));
  ExpectRunEnded();
}

TEST_F(TJobsLine, TheTariffProtocolReadsDisplayEnergiesAndSchedule) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  EXPECT_TRUE(list_.ReadTariffProtocolDataOnce());
  const StrVec sent = Sent();
  const StrVec head{"7/1/6", "9/2/1", "9/25/1", "9/24/1", "9/1/1", "9/34/1", "9/32/1"};
  ASSERT_GT(sent.size(), head.size() + 9);
  EXPECT_EQ(StrVec(sent.begin(), sent.begin() + 7), head);
  EXPECT_EQ(StrVec(sent.begin() + 7, sent.begin() + 16), StrVec(9, "2/1/6"));
  EXPECT_EQ(CountSent("9/35/7"), 84);
  EXPECT_EQ(sent.back(), "7/1/7");
  EXPECT_EQ(meter_->FirmwareMajor, 5u);
  EXPECT_EQ(meter_->FirmwareMinor, 12u);
  EXPECT_EQ(meter_->DisplayMask, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(meter_->DisplayScrollPeriod, 10);
  for (int t = 0; t < TSchZovSc::TariffCount; ++t)
    EXPECT_EQ(meter_->Energy[std::size_t(t)][0], EmuEnergy(t)) << t;
  EXPECT_GT(meter_->CurrentRatio.ReadTime, 0);
  ExpectRunEnded();
}

TEST_F(TJobsLine, AFamily7TariffProtocolAsksOnlyForTheEnergies) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  SetIdentity(7, 0, ImplementationsQ92()[9].Code + QStringLiteral("2305001"));
  meter_->DisplayScrollPeriod = 42;
  EXPECT_TRUE(list_.ReadTariffProtocolDataOnce());
  EXPECT_EQ(Sent(), (StrVec{"7/1/6", "9/2/1", "9/25/1", "9/24/1", "9/1/1", "2/1/6", "2/1/6", "2/1/6", "2/1/6",
                            "2/1/6", "2/1/6", "2/1/6", "2/1/6", "2/1/6", "7/1/7"}));
  EXPECT_EQ(meter_->DisplayScrollPeriod, 42);
  for (int t = 0; t < TSchZovSc::TariffCount; ++t)
    EXPECT_EQ(meter_->Energy[std::size_t(t)][0], EmuEnergy(t)) << t;
}

TEST_F(TJobsLine, ATariffEnergyThatFailsIsLeftAtTheMissingMarker) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  const TIntervalData before = EmuEnergy(99, 7.0);
  for (auto& tariff : meter_->Energy) tariff[0] = before;
  emu_.AddRule(TEmuMatch::Op(2, 1, 6).Prefix({0, 3}), {TEmuReply::Answer(1)});
  ExpectBoxes(1);
  EXPECT_FALSE(list_.ReadTariffProtocolDataOnce());
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Обмен данными|Ошибка при обмене : ")))
      << boxes[0].toStdString();
  EXPECT_EQ(meter_->Energy[2][0], EmuEnergy(2, 7.0));
  TIntervalData missing = before;
  missing.APlus = missing.AMinus = missing.RPlus = missing.RMinus = TIntervalData::Missing;
  EXPECT_EQ(meter_->Energy[3][0], missing);
  EXPECT_EQ(meter_->Energy[4][0], before);
  ExpectRunEnded();
}

// ---- The all-data read of the reports. ------------------------------------------------------------

TEST(MeterDataRun, TheMaximumCountsTheChoiceTheTariffsAndTheFirstFiftyJournals) {
  using TChoice = TAllChannelsZovSc::TMeterDataChoice;
  // Tariffs 1 and 2, journals 1 to 3, instantaneous values and nothing else.
  const std::uint8_t threeJournals[] = {0x0E};
  EXPECT_EQ(TAllChannelsZovSc::MeterDataRunMaximum(0x3, threeJournals, TChoice{.InstantValues = true}), 130);
  EXPECT_EQ(TAllChannelsZovSc::MeterDataRunMaximum(0, {}, TChoice{}), 25);
  // Every flag, every one of the 32 mask bits, journal bits beyond the fiftieth not counted.
  const std::uint8_t allJournals[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(
      TAllChannelsZovSc::MeterDataRunMaximum(0xFFFFFFFF, allJournals, TChoice{true, true, true, true, true}),
      25 + 21 + 26 + 85 + 19 + 19 + 38 * 32 + 50);
}

TEST_F(TJobsLine, TheReportExampleReadsInOneSessionInARunOf130Steps) {
  ASSERT_TRUE(list_.OpenCurrentChannel());
  double maximumAtOpening = 0;
  emu_.SetObserver([&](const zovemu::TEmuRecord& record) {
    if (record.frame.classId == 7 && record.frame.operation == 6)
      DuringWait([&] { maximumAtOpening = progress_.Maximum(); });
  });
  const std::uint8_t journals[] = {0x0E};
  EXPECT_TRUE(list_.ReadMeterDataOnce(meter_, 0x3, journals, {.InstantValues = true}, 0, 0));
  EXPECT_EQ(maximumAtOpening, 130);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Идёт опрос счетчика"));
  const StrVec sent = Sent();
  EXPECT_EQ(sent.front(), "7/1/6");
  EXPECT_EQ(sent.back(), "7/1/7");
  EXPECT_EQ(CountSent("7/1/6"), 1);
  EXPECT_GT(meter_->InstantReadTime, 0);
  EXPECT_GT(meter_->EnergyReadTime[0], 0);
  EXPECT_GT(meter_->EnergyReadTime[1], 0);
  EXPECT_EQ(meter_->EnergyReadTime[2], 0);
  ExpectRunEnded();
}

}  // namespace

}  // namespace allchannelsjobstest
}  // namespace modeltest
