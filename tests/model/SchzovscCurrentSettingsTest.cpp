// How an emulated meter watches and shows its values, as the meter object reads it: the 18
// measurement thresholds with the three loss-threshold groups, and the display settings per family
// and software version.

#include <bit>

#include "SchzovscOpsKit.h"

namespace schops {
namespace schzovsccurrentsettingstest {

namespace {

const TEmuKey LossCheckKey{17, 1, 2};
const TEmuKey MaskKey{9, 34, 1};
const TEmuKey PeriodKey{9, 32, 1};
const TEmuKey ReturnKey{9, 33, 1};
const TEmuKey BacklightKey{9, 43, 1};
const TEmuKey EnergyMaskKey{9, 42, 1};

TEmuKey ThresholdKey(int k) {
  return {9, static_cast<std::uint8_t>(6 + k), 1};
}
TEmuKey LossGroupKey(int group) {
  return {18, static_cast<std::uint8_t>(group), 2};
}

/// What the emulated meter keeps: threshold object o holds 100 + o, loss group g the range g .. 10 + g.
float EmuThreshold(int k) {
  return 100.0f + static_cast<float>(6 + k);
}
double EmuRangeEnd(int group) {
  return 10.0 + group;
}
double EmuRangeBegin(int group) {
  return group;
}

constexpr TLossThresholdRange OldRange{-7, -8};

class TSchThresholdsDisplay : public TMeterOps {
 protected:
  void SetUp() override {
    TMeterOps::SetUp();
    line_.Meter([](zovemu::TEmuMeterState& state) {
      for (int g = 1; g <= 3; ++g)
        state.reading.lossProfile.thresholds[std::size_t(g - 1)] = {
            std::bit_cast<std::uint32_t>(static_cast<float>(EmuRangeEnd(g))),
            std::bit_cast<std::uint32_t>(static_cast<float>(EmuRangeBegin(g)))};
      state.setup.params[42] = {0x0B};  // modulus bit set, tariff view 5
    });
    // What the object held before: a read that does not replace it must leave it.
    meter_.Thresholds.fill(-1);
    meter_.LossThresholds.fill(OldRange);
    meter_.LossUnsupported = 0;
    meter_.ThresholdsReadTime = 0;
    meter_.DisplayMask = {9, 9, 9, 9, 9};
    meter_.DisplayScrollPeriod = 99;
    meter_.DisplayReturnTime = 99;
  }
  void ExpectThresholdsFromMeter() const {
    for (int k = 0; k < 18; ++k)
      EXPECT_EQ(meter_.Thresholds[std::size_t(k)], EmuThreshold(k)) << "threshold " << k;
  }
  void ExpectGroup(int group, double rangeEnd, double rangeBegin) const {
    EXPECT_EQ(meter_.LossThresholds[std::size_t(group - 1)].RangeEnd, rangeEnd) << "group " << group;
    EXPECT_EQ(meter_.LossThresholds[std::size_t(group - 1)].RangeBegin, rangeBegin) << "group " << group;
  }
  void ExpectGroupFromMeter(int group) const { ExpectGroup(group, EmuRangeEnd(group), EmuRangeBegin(group)); }
};

// ---- Thresholds ----

TEST_F(TSchThresholdsDisplay, ThresholdsAndTheThreeLossGroupsOfAMeterWithALossProfile) {
  Family(2);
  ASSERT_TRUE(meter_.ReadThresholds(error_, &steps_)) << error_.toStdString();
  ExpectThresholdsFromMeter();
  for (int g = 1; g <= 3; ++g) ExpectGroupFromMeter(g);
  EXPECT_EQ(meter_.LossUnsupported, 0);
  EXPECT_NE(meter_.ThresholdsReadTime, 0);
  EXPECT_EQ(Requests(), 18 + 1 + 3);
  EXPECT_EQ(CountOf(ThresholdKey(17)), 1);
  EXPECT_EQ(steps_.advanced, 21);
  ASSERT_EQ(steps_.texts.size(), 21u);
  EXPECT_EQ(steps_.texts.front(), QStringLiteral("Запрос порога"));
  EXPECT_EQ(steps_.texts.back(), QStringLiteral("Запрос порога потерь"));
}

TEST_F(TSchThresholdsDisplay, FamilySevenStoresZeroThresholdsAndStillReadsTheLossGroups) {
  Family(7);
  ASSERT_TRUE(meter_.ReadThresholds(error_, &steps_)) << error_.toStdString();
  for (const float t : meter_.Thresholds) EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(CountOf(ThresholdKey(0)), 0);
  EXPECT_EQ(Requests(), 1 + 3);
  for (int g = 1; g <= 3; ++g) ExpectGroupFromMeter(g);
  EXPECT_EQ(steps_.advanced, 3);
  EXPECT_NE(meter_.ThresholdsReadTime, 0);
}

struct TLossCheckCase {
  const char* name;
  std::uint8_t code;  // the answer to the loss-profile question
  bool groupsRead;
};

class TSchLossCheck : public TSchThresholdsDisplay, public ::testing::WithParamInterface<TLossCheckCase> {};

TEST_P(TSchLossCheck, OnlyAMeterThatKnowsTheLossQuestionIsAskedForTheGroups) {
  const TLossCheckCase c = GetParam();
  Family(2);
  AnswerCode(Match(LossCheckKey), c.code);
  meter_.LossUnsupported = 1;
  ASSERT_TRUE(meter_.ReadThresholds(error_, &steps_)) << error_.toStdString();
  ExpectThresholdsFromMeter();
  EXPECT_EQ(CountOf(LossGroupKey(1)) + CountOf(LossGroupKey(2)) + CountOf(LossGroupKey(3)),
            c.groupsRead ? 3 : 0);
  EXPECT_EQ(steps_.advanced, 18 + (c.groupsRead ? 3 : 0));
  for (int g = 1; g <= 3; ++g) {
    if (c.groupsRead)
      ExpectGroupFromMeter(g);
    else
      ExpectGroup(g, OldRange.RangeEnd, OldRange.RangeBegin);
  }
  // A meter that was not asked for its groups keeps what the parameter read decided.
  EXPECT_EQ(meter_.LossUnsupported, c.groupsRead ? 0 : 1);
  EXPECT_NE(meter_.ThresholdsReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, TSchLossCheck,
                         ::testing::Values(TLossCheckCase{"Answered", 0, true},
                                           TLossCheckCase{"NoRequestedData", 6, true},
                                           TLossCheckCase{"UnknownRequest", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class TSchLossGroupFailure : public TSchThresholdsDisplay, public ::testing::WithParamInterface<int> {};

// Any failed group marks the loss thresholds unsupported, not only the last one asked.
TEST_P(TSchLossGroupFailure, AFailedGroupKeepsItsValuesMarksTheLossUnsupportedAndTheReadGoesOn) {
  const int failing = GetParam();
  Family(2);
  AnswerCode(Match(LossGroupKey(failing)), 1);
  ASSERT_TRUE(meter_.ReadThresholds(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(meter_.LossUnsupported, 1);
  for (int g = 1; g <= 3; ++g) {
    EXPECT_EQ(CountOf(LossGroupKey(g)), 1);
    if (g == failing)
      ExpectGroup(g, OldRange.RangeEnd, OldRange.RangeBegin);
    else
      ExpectGroupFromMeter(g);
  }
  EXPECT_EQ(steps_.advanced, 21);
  ExpectThresholdsFromMeter();
}

INSTANTIATE_TEST_SUITE_P(Groups, TSchLossGroupFailure, ::testing::Values(1, 2, 3));

struct TThresholdStop {
  const char* name;
  TEmuKey at;
  bool cancel;
  int requestsSent;
  int advanced;
};

class TSchThresholdsStop : public TSchThresholdsDisplay,
                           public ::testing::WithParamInterface<TThresholdStop> {};

TEST_P(TSchThresholdsStop, AFailedThresholdOrACancelAnywhereEndsTheReadAndStoresNothing) {
  const TThresholdStop c = GetParam();
  Family(2);
  if (c.cancel)
    CancelAt(Match(c.at));
  else
    AnswerCode(Match(c.at), 1);
  EXPECT_FALSE(meter_.ReadThresholds(error_, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(Cancelled(), c.cancel) << error_.toStdString();
  EXPECT_EQ(Requests(), c.requestsSent);
  EXPECT_EQ(steps_.advanced, c.advanced);
  EXPECT_EQ(meter_.Thresholds[0], -1);
  for (int g = 1; g <= 3; ++g) ExpectGroup(g, OldRange.RangeEnd, OldRange.RangeBegin);
  EXPECT_EQ(meter_.LossUnsupported, 0);
  EXPECT_EQ(meter_.ThresholdsReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TSchThresholdsStop,
    ::testing::Values(TThresholdStop{"ThresholdRefused", ThresholdKey(4), false, 5, 4},
                      TThresholdStop{"ThresholdCancelled", ThresholdKey(4), true, 5, 4},
                      TThresholdStop{"LossQuestionCancelled", LossCheckKey, true, 19, 18},
                      TThresholdStop{"LossGroupCancelled", LossGroupKey(2), true, 21, 19}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Display settings ----

struct TDisplayCase {
  const char* name;
  std::uint8_t family;
  std::uint32_t minor;
  bool backlight;
  std::int32_t modulus;  // -1: not asked or not supported
  std::int32_t mode;
};

class TSchDisplayByMeter : public TSchThresholdsDisplay,
                           public ::testing::WithParamInterface<TDisplayCase> {};

TEST_P(TSchDisplayByMeter, ReadsWhatTheFamilyAndVersionHave) {
  const TDisplayCase c = GetParam();
  Family(c.family, c.minor);
  meter_.BacklightTime = -1;
  meter_.EnergyModulusFlag = 0;
  meter_.EnergyModulusMode = 0;
  ASSERT_TRUE(meter_.ReadDisplaySettings(error_, &steps_)) << error_.toStdString();
  const bool seven = c.family == 7;
  const bool energyMask = c.modulus >= 0 || c.mode >= 0;
  std::vector<TEmuKey> expected;
  if (!seven) expected = {MaskKey, PeriodKey, ReturnKey};
  if (c.backlight) expected.push_back(BacklightKey);
  if (energyMask) expected.push_back(EnergyMaskKey);
  EXPECT_EQ(line_.RequestKeys(), expected);
  EXPECT_EQ(steps_.advanced, seven ? 0 : 3);
  EXPECT_EQ(steps_.texts.size(), expected.size());
  EXPECT_EQ(meter_.DisplayMask,
            seven ? (std::array<std::uint8_t, 5>{}) : (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(meter_.DisplayScrollPeriod, seven ? 0 : 10);
  EXPECT_EQ(meter_.DisplayReturnTime, seven ? 0u : 120u);
  EXPECT_EQ(meter_.BacklightTime, c.backlight ? 60 : -1);
  EXPECT_EQ(meter_.EnergyModulusFlag, c.modulus);
  EXPECT_EQ(meter_.EnergyModulusMode, c.mode);
  EXPECT_NE(meter_.DisplayReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Meters, TSchDisplayByMeter,
                         ::testing::Values(TDisplayCase{"Family0Minor14", 0, 14, false, -1, -1},
                                           TDisplayCase{"Family0Minor15", 0, 15, false, -1, 5},
                                           TDisplayCase{"Family1Minor13", 1, 13, true, -1, -1},
                                           TDisplayCase{"Family1Minor14", 1, 14, true, 1, -1},
                                           TDisplayCase{"Family1Minor15", 1, 15, true, 1, 5},
                                           TDisplayCase{"Family2", 2, 0, true, 1, 5},
                                           TDisplayCase{"Family7", 7, 0, false, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TSchThresholdsDisplay, TheDisplayCaptionsNameEachRequest) {
  Family(2);
  ASSERT_TRUE(meter_.ReadDisplaySettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(steps_.texts, (std::vector<QString>{
                              QStringLiteral("Запрос маски параметров выводимых на дисплей счетчика"),
                              QStringLiteral("Запрос периода смены параметров выводимых на дисплей счетчика"),
                              QStringLiteral("Запрос времени возврата в режим листания параметров"),
                              QStringLiteral("Запрос времени подстветки индикатора"),
                              QStringLiteral("Запрос маски отображения энергии"),
                          }));
}

struct TDisplayStop {
  const char* name;
  TEmuKey at;
  bool cancel;
  int advanced;
  std::int32_t backlight;  // BacklightTime afterwards, from -1
};

class TSchDisplayFailure : public TSchThresholdsDisplay,
                           public ::testing::WithParamInterface<TDisplayStop> {};

TEST_P(TSchDisplayFailure, EndsAtTheFailedRequestWithTheBlockUnchanged) {
  const TDisplayStop c = GetParam();
  Family(2);
  meter_.BacklightTime = -1;
  meter_.EnergyModulusFlag = 1;
  meter_.EnergyModulusMode = 3;
  if (c.cancel)
    CancelAt(Match(c.at));
  else
    AnswerCode(Match(c.at), 1);
  EXPECT_FALSE(meter_.ReadDisplaySettings(error_, &steps_));
  EXPECT_EQ(Cancelled(), c.cancel) << error_.toStdString();
  EXPECT_EQ(line_.RequestKeys().back(), c.at);
  EXPECT_EQ(steps_.advanced, c.advanced);
  EXPECT_EQ(meter_.DisplayMask, (std::array<std::uint8_t, 5>{9, 9, 9, 9, 9}));
  EXPECT_EQ(meter_.DisplayScrollPeriod, 99);
  EXPECT_EQ(meter_.DisplayReturnTime, 99u);
  EXPECT_EQ(meter_.DisplayReadTime, 0);
  EXPECT_EQ(meter_.BacklightTime, c.backlight);
  if (c.at == EnergyMaskKey) {
    // The last request: the backlight time is stored and the energy display fields were reset.
    EXPECT_EQ(meter_.EnergyModulusFlag, -1);
    EXPECT_EQ(meter_.EnergyModulusMode, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, TSchDisplayFailure,
                         ::testing::Values(TDisplayStop{"PeriodRefused", PeriodKey, false, 1, -1},
                                           TDisplayStop{"ReturnTimeCancelled", ReturnKey, true, 2, -1},
                                           TDisplayStop{"BacklightRefused", BacklightKey, false, 3, -1},
                                           TDisplayStop{"EnergyMaskRefused", EnergyMaskKey, false, 3, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace schzovsccurrentsettingstest
}  // namespace schops
