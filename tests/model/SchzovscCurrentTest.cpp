// The meter object's current values against an emulated meter: the 26 instantaneous values (one by
// one or together), the by-mask read, the symmetrical components, the loss coefficient and their
// probes, the FLASH protection flag, and the texts of stored values.

#include <bit>
#include <cstring>

#include "SchzovscOpsKit.h"
#include "driver/CurrentValues.h"
#include "driver/DriverCatalogueTexts.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "support/DecimalSeparatorScope.h"

namespace schops {
namespace schzovsccurrenttest {

namespace {

const TEmuKey AllValuesKey{1, 27, 1};
const TEmuKey MaskKey{1, 1, 7};
const TEmuKey LossStateKey{17, 1, 6};

TEmuKey ValueKey(int parameter) {
  return {1, static_cast<std::uint8_t>(parameter), 1};
}

/// A value the meter sends for parameter p: exact in single precision, different for every parameter.
double EmuValue(int p) {
  if (p == 25) return 3;     // tariff byte
  if (p == 26) return 0x10;  // self-diagnostics word: FLASH unprotected
  return 100 + p + 0.25;
}

class TSchCurrentValues : public TMeterOps {
 protected:
  void SetUp() override {
    TMeterOps::SetUp();
    line_.Meter([](zovemu::TEmuMeterState& state) {
      for (int p = 1; p <= 37; ++p) state.reading.current.values[std::size_t(p - 1)] = EmuValue(p);
    });
    // Values that a failed read must leave alone.
    meter_.InstantValues.fill(-1);
    meter_.SymmetricalValues.fill(-2);
    meter_.InstantReadTime = 0;
  }
  void ExpectAllInstantFromMeter() const {
    for (int n = 1; n <= TSchZovSc::InstantValueCount; ++n)
      EXPECT_EQ(meter_.InstantValues[std::size_t(n - 1)], EmuValue(n)) << "value " << n;
  }
};

// ---- The 26 instantaneous values ----

struct TInstantCase {
  std::uint8_t family;
  std::uint32_t minor;
  bool oneByOne;
};

class TSchInstantByMeter : public TSchCurrentValues, public ::testing::WithParamInterface<TInstantCase> {};

TEST_P(TSchInstantByMeter, ReadsEveryValueTheWayTheMeterKnows) {
  const TInstantCase c = GetParam();
  Family(c.family, c.minor);
  const TDateTime before = Clock().Now();
  ASSERT_TRUE(meter_.ReadInstantValues(error_, &steps_)) << error_.toStdString();
  ExpectAllInstantFromMeter();
  EXPECT_GE(meter_.InstantReadTime, before);
  EXPECT_LE(meter_.InstantReadTime, Clock().Now());
  EXPECT_EQ(steps_.advanced, 26);
  EXPECT_EQ(steps_.grown, 0);
  if (c.oneByOne) {
    EXPECT_EQ(Requests(), 26);
    for (int n = 1; n <= 26; ++n) EXPECT_EQ(CountOf(ValueKey(n)), 1) << "value " << n;
    ASSERT_EQ(steps_.texts.size(), 26u);
    EXPECT_EQ(steps_.texts[0], QStringLiteral("Запрос : ") + ParamCaptionWithPhase(InstantValueDescs[0]));
    EXPECT_EQ(steps_.texts[25], QStringLiteral("Запрос : ") + ParamCaptionWithPhase(InstantValueDescs[25]));
  } else {
    EXPECT_EQ(line_.RequestKeys(), std::vector<TEmuKey>{AllValuesKey});
    EXPECT_EQ(steps_.texts, std::vector<QString>{QStringLiteral("Запрос мгновенных данных:")});
  }
}

INSTANTIATE_TEST_SUITE_P(Families, TSchInstantByMeter,
                         ::testing::Values(TInstantCase{0, 9, true}, TInstantCase{0, 10, false},
                                           TInstantCase{1, 0, false}, TInstantCase{2, 0, false},
                                           TInstantCase{7, 0, false}));

TEST_F(TSchCurrentValues, AValueTheMeterMarksAbsentIsStoredAsNotDeliveredAndShownAsDashes) {
  Family(2);
  line_.Meter([](zovemu::TEmuMeterState& state) { state.reading.current.absent[3] = true; });
  ASSERT_TRUE(meter_.ReadInstantValues(error_, &steps_)) << error_.toStdString();
  EXPECT_TRUE(meter_.IsInstantValueMissing(4));
  EXPECT_EQ(meter_.FormatInstantValue(4, 2), QStringLiteral("----"));
  EXPECT_FALSE(meter_.IsInstantValueMissing(5));
}

struct TFailureCase {
  const char* name;
  std::uint32_t minor;  // family 0: below 10 one by one
  TEmuKey failing;      // the request that fails
  bool cancel;          // the user cancels it instead of the meter refusing it
  int requestsSent;
  int advanced;
};

class TSchInstantFailure : public TSchCurrentValues, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(TSchInstantFailure, EndsAtTheFailedRequestAndKeepsTheStoredValues) {
  const TFailureCase c = GetParam();
  Family(0, c.minor);
  if (c.cancel)
    CancelAt(Match(c.failing));
  else
    AnswerCode(Match(c.failing), 1);
  EXPECT_FALSE(meter_.ReadInstantValues(error_, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(Cancelled(), c.cancel) << error_.toStdString();
  EXPECT_EQ(Requests(), c.requestsSent);
  EXPECT_EQ(steps_.advanced, c.advanced);
  EXPECT_EQ(meter_.InstantValues[0], -1);
  EXPECT_EQ(meter_.InstantReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, TSchInstantFailure,
                         ::testing::Values(TFailureCase{"Together", 10, AllValuesKey, false, 1, 0},
                                           TFailureCase{"OneByOne", 9, ValueKey(5), false, 5, 4},
                                           TFailureCase{"CancelTogether", 10, AllValuesKey, true, 1, 0},
                                           TFailureCase{"CancelOneByOne", 9, ValueKey(12), true, 12, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The parameters step ----

using TOperation = bool (TSchZovSc::*)(QString&, TStepReporter*);

class TSchCurrentParametersFirst : public TSchCurrentValues,
                                   public ::testing::WithParamInterface<TOperation> {};

TEST_P(TSchCurrentParametersFirst, AMeterNeverReadGetsItsParametersFirstAndACancelThereEndsTheRead) {
  Family(2);
  meter_.ParamsReadTime = 0;
  CancelAt(TEmuMatch::Any());
  // Whether the parameter read reports the cancel in a box of its own is its business, not this test's.
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE((meter_.*GetParam())(error_, &steps_));
  zovtest::Prompts().Clear();
  EXPECT_TRUE(Cancelled()) << error_.toStdString();
  EXPECT_GE(steps_.grown, 19);
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(meter_.InstantReadTime, 0);
  EXPECT_EQ(meter_.DisplayReadTime, 0);
}

TEST_P(TSchCurrentParametersFirst, AMeterNeverReadGetsItsParametersFirst) {
  meter_.DevInfo.Build(0, QStringLiteral("0123456789"), 2, 3);
  meter_.ParamsReadTime = 0;
  ASSERT_TRUE((meter_.*GetParam())(error_, &steps_)) << error_.toStdString();
  EXPECT_NE(meter_.ParamsReadTime, 0);
  EXPECT_GE(steps_.grown, 19);
  const std::vector<TEmuKey> keys = line_.RequestKeys();
  ASSERT_FALSE(keys.empty());
  // The operation's own requests come after the parameter read's.
  EXPECT_TRUE(std::get<0>(keys.back()) == 1 || std::get<1>(keys.back()) == 42)
      << int(std::get<1>(keys.back()));
}

INSTANTIATE_TEST_SUITE_P(Operations, TSchCurrentParametersFirst,
                         ::testing::Values(&TSchZovSc::ReadInstantValues,
                                           &TSchZovSc::ReadSymmetricalComponents,
                                           &TSchZovSc::ReadDisplaySettings));

// ---- By mask ----

struct TMaskCase {
  const char* name;
  std::vector<std::uint8_t> mask;
  std::vector<int> delivered;  // parameters 1..26 and 29..37 expected from the meter
};

class TSchInstantByMask : public TSchCurrentValues, public ::testing::WithParamInterface<TMaskCase> {};

TEST_P(TSchInstantByMask, StoresTheSelectedValuesAndMarksEveryOtherNotDelivered) {
  const TMaskCase c = GetParam();
  Family(2);
  ASSERT_TRUE(meter_.ReadInstantValuesByMask(c.mask, error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(line_.RequestKeys(), std::vector<TEmuKey>{MaskKey});
  EXPECT_EQ(steps_.advanced, 4 * static_cast<int>(c.mask.size()));
  EXPECT_NE(meter_.InstantReadTime, 0);
  auto delivered = [&](int p) {
    return std::find(c.delivered.begin(), c.delivered.end(), p) != c.delivered.end();
  };
  for (int n = 1; n <= 26; ++n) {
    if (delivered(n))
      EXPECT_EQ(meter_.InstantValues[std::size_t(n - 1)], EmuValue(n)) << "value " << n;
    else
      EXPECT_EQ(meter_.FormatInstantValue(n, 3), QStringLiteral("----")) << "value " << n;
  }
  for (int k = 0; k < 9; ++k) {
    if (delivered(29 + k))
      EXPECT_EQ(meter_.SymmetricalValues[std::size_t(k)], EmuValue(29 + k)) << "parameter " << 29 + k;
    else
      EXPECT_EQ(meter_.FormatSymmetricalValue(k, 3), QStringLiteral("----")) << "parameter " << 29 + k;
  }
}

std::vector<int> AllParameters() {
  std::vector<int> all;
  for (int p = 1; p <= 37; ++p)
    if (p != 27 && p != 28) all.push_back(p);
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, TSchInstantByMask,
    ::testing::Values(TMaskCase{"ValuesOneAndThree", {0x05}, {1, 3}},
                      TMaskCase{"SelfDiagnosticsAndASymmetricalValue", {0, 0, 0, 0x02, 0x01}, {26, 33}},
                      TMaskCase{"Everything", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, AllParameters()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TSchCurrentValues, AnEmptyMaskSendsNothing) {
  Family(2);
  EXPECT_TRUE(meter_.ReadInstantValuesByMask({}, error_, &steps_));
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(meter_.InstantReadTime, 0);
  EXPECT_EQ(steps_.advanced, 0);
}

TEST_F(TSchCurrentValues, AFailedMaskReadKeepsBothBlocks) {
  Family(2);
  AnswerCode(Match(MaskKey), 1);
  EXPECT_FALSE(meter_.ReadInstantValuesByMask({0x05}, error_, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(meter_.InstantValues[0], -1);
  EXPECT_EQ(meter_.SymmetricalValues[0], -2);
  EXPECT_EQ(meter_.InstantReadTime, 0);
  EXPECT_EQ(steps_.advanced, 0);
}

// ---- Symmetrical components and the loss coefficient ----

class TSchSymmetricalByFamily : public TSchCurrentValues,
                                public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(TSchSymmetricalByFamily, FamiliesTwoAndSevenReadNineValuesTheOthersStoreZeros) {
  const std::uint8_t family = GetParam();
  const bool reads = family == 2 || family == 7;
  Family(family);
  ASSERT_TRUE(meter_.ReadSymmetricalComponents(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(Requests(), reads ? 9 : 0);
  EXPECT_EQ(steps_.advanced, reads ? 9 : 0);
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(meter_.SymmetricalValues[std::size_t(k)], reads ? EmuValue(29 + k) : 0.0)
        << "parameter " << 29 + k;
  EXPECT_NE(meter_.InstantReadTime, 0);
  if (reads) {
    EXPECT_EQ(CountOf(ValueKey(37)), 1);
    EXPECT_EQ(steps_.texts.back(),
              QStringLiteral("Запрос : ") + ParamCaptionWithPhase(SymmetricalComponentDescs[8]));
  }
}

INSTANTIATE_TEST_SUITE_P(Families, TSchSymmetricalByFamily, ::testing::Values(0, 1, 2, 7));

TEST_F(TSchCurrentValues, ASymmetricalReadEndsAtItsFirstFailureOrCancel) {
  Family(2);
  AnswerCode(Match(ValueKey(31)), 1);
  EXPECT_FALSE(meter_.ReadSymmetricalComponents(error_, &steps_));
  EXPECT_EQ(Requests(), 3);
  EXPECT_EQ(steps_.advanced, 2);
  EXPECT_EQ(meter_.SymmetricalValues[0], -2);

  error_.clear();
  CancelAt(Match(ValueKey(30)));
  EXPECT_FALSE(meter_.ReadSymmetricalComponents(error_, &steps_));
  EXPECT_TRUE(Cancelled()) << error_.toStdString();
  EXPECT_EQ(meter_.SymmetricalValues[0], -2);
  EXPECT_EQ(meter_.InstantReadTime, 0);
}

TEST_F(TSchCurrentValues, ProbesStoreWhetherTheMeterAnswersAndSwallowTheirText) {
  Family(2);
  EXPECT_TRUE(meter_.ProbeSymmetricalComponents());
  EXPECT_EQ(meter_.HasSymmetricalValues, 1);
  EXPECT_TRUE(meter_.ProbeLossCoefficient());
  EXPECT_EQ(meter_.HasLossCoefficient, 1);
  EXPECT_EQ(CountOf(ValueKey(29)), 1);
  EXPECT_EQ(CountOf(LossStateKey), 1);

  AnswerCode(Match(ValueKey(29)), 1);
  line_.Meter([](zovemu::TEmuMeterState& state) { state.reading.energy.lossFunction = false; });
  EXPECT_FALSE(meter_.ProbeSymmetricalComponents());
  EXPECT_EQ(meter_.HasSymmetricalValues, 0);
  EXPECT_FALSE(meter_.ProbeLossCoefficient());
  EXPECT_EQ(meter_.HasLossCoefficient, 0);
}

TEST_F(TSchCurrentValues, TheLossCoefficientIsReadByFamiliesTwoAndSevenAndTakenFromTheProbeByTheOthers) {
  const float coefficient = 0.0625f;
  line_.Meter([&](zovemu::TEmuMeterState& state) { state.reading.lossProfile.coefficient = coefficient; });
  for (const std::uint8_t family : {2, 7}) {
    SCOPED_TRACE(family);
    Family(family);
    meter_.LossCoefficient = 0;
    line_.Emu().ClearRequests();
    steps_ = {};
    ASSERT_TRUE(meter_.ReadLossCoefficient(error_, &steps_)) << error_.toStdString();
    EXPECT_EQ(meter_.LossCoefficient, coefficient);
    EXPECT_EQ(CountOf(LossStateKey), 1);
    EXPECT_EQ(steps_.advanced, 1);
    EXPECT_EQ(steps_.texts.size(), 1u);
  }

  // Family 0 sends nothing of its own: the value comes from the probe just before.
  Family(0);
  meter_.LossCoefficient = 0;
  line_.Meter([](zovemu::TEmuMeterState& state) { state.reading.lossProfile.coefficient = 0.5f; });
  ASSERT_TRUE(meter_.ProbeLossCoefficient());
  line_.Emu().ClearRequests();
  steps_ = {};
  meter_.InstantReadTime = 0;
  ASSERT_TRUE(meter_.ReadLossCoefficient(error_, &steps_));
  EXPECT_EQ(meter_.LossCoefficient, 0.5f);
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(steps_.advanced, 0);
  EXPECT_NE(meter_.InstantReadTime, 0);
}

TEST_F(TSchCurrentValues, AFailedOrCancelledLossCoefficientReadKeepsTheStoredValue) {
  Family(2);
  meter_.LossCoefficient = 7.5f;
  AnswerCode(Match(LossStateKey), 1);
  EXPECT_FALSE(meter_.ReadLossCoefficient(error_, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  CancelAt(Match(LossStateKey));
  EXPECT_FALSE(meter_.ReadLossCoefficient(error_, &steps_));
  EXPECT_TRUE(Cancelled()) << error_.toStdString();
  EXPECT_EQ(meter_.LossCoefficient, 7.5f);
  EXPECT_EQ(meter_.InstantReadTime, 0);
  EXPECT_EQ(steps_.advanced, 0);
}

// ---- The FLASH protection flag ----

struct TFlashCase {
  const char* name;
  double word;        // the self-diagnostics word the meter keeps
  bool absent;        // the meter marks the word absent
  std::uint8_t code;  // an answer code scripted for the request instead (0: none)
  int result;
  std::uint8_t stored;  // FlashUnprotected afterwards, starting from 1
};

class TSchFlashFlag : public TSchCurrentValues, public ::testing::WithParamInterface<TFlashCase> {};

TEST_P(TSchFlashFlag, ReturnsTheDriverCodeAndStoresTheFlagOnlyOnSuccess) {
  const TFlashCase c = GetParam();
  Family(2);
  line_.Meter([&](zovemu::TEmuMeterState& state) {
    state.reading.current.values[25] = c.word;
    state.reading.current.absent[25] = c.absent;
  });
  if (c.code != 0) AnswerCode(Match(AllValuesKey), c.code);
  meter_.FlashUnprotected = 1;
  bool unprotected = true;
  EXPECT_EQ(meter_.ReadFlashUnprotectedFlag(unprotected, error_), c.result);
  EXPECT_EQ(meter_.FlashUnprotected, c.stored);
  if (c.result == 0)
    EXPECT_EQ(unprotected, c.stored == 1);
  else
    EXPECT_FALSE(error_.isEmpty());  // the driver's text reaches the caller
}

INSTANTIATE_TEST_SUITE_P(Words, TSchFlashFlag,
                         ::testing::Values(TFlashCase{"Bit4Set", 16, false, 0, 0, 1},
                                           TFlashCase{"Bit4Clear", 256, false, 0, 0, 0},
                                           TFlashCase{"WordAbsent", 16, true, 0, 6, 1},
                                           TFlashCase{"RequestRefused", 0, false, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TSchCurrentValues, TheFlashFlagReadCanBeCancelled) {
  Family(2);
  meter_.FlashUnprotected = 1;
  CancelAt(Match(AllValuesKey));
  bool unprotected = true;
  EXPECT_EQ(meter_.ReadFlashUnprotectedFlag(unprotected, error_), 17);
  EXPECT_TRUE(Cancelled()) << error_.toStdString();
  EXPECT_EQ(meter_.FlashUnprotected, 1);
}

// ---- Texts of stored values ----

using zovtest::TSeparatorScope;

double MissingDouble() {
  return MissingValueMarker();
}

TEST(SchZovScCurrentText, ValuesAreWrittenInFixedNotationWithTheProgramSeparatorAndDashesWhenNotDelivered) {
  TSchZovSc meter;
  // Never read: every value counts as missing, but the stored zeros are still written as numbers.
  EXPECT_TRUE(meter.IsInstantValueMissing(1));
  EXPECT_EQ(meter.FormatInstantValue(1, 3),
            QStringLiteral("0.000").replace(QLatin1Char('.'), DecimalSeparator()));

  meter.InstantReadTime = 45000;
  meter.InstantValues[13] = 230.456;
  meter.InstantValues[14] = MissingDouble();
  meter.InstantValues[19] = -0.0004;
  meter.SymmetricalValues[0] = 1234567.5;
  meter.SymmetricalValues[1] = MissingDouble();
  meter.LossCoefficient = 0.0125f;

  struct TCase {
    QChar separator;
    QString voltage, temperature, symmetrical, loss;
  };
  for (const TCase& c : {TCase{QLatin1Char(','), QStringLiteral("230,46"), QStringLiteral("0,000"),
                               QStringLiteral("1234567,5"), QStringLiteral("0,0125")},
                         TCase{QLatin1Char('.'), QStringLiteral("230.46"), QStringLiteral("0.000"),
                               QStringLiteral("1234567.5"), QStringLiteral("0.0125")}}) {
    TSeparatorScope scope(c.separator);
    EXPECT_EQ(meter.FormatInstantValue(14, 2), c.voltage);
    EXPECT_EQ(meter.FormatInstantValue(20, 3), c.temperature);  // a rounded zero carries no sign
    EXPECT_EQ(meter.FormatSymmetricalValue(0, 1), c.symmetrical);
    EXPECT_EQ(FormatInstantFloat(meter, 0, 4), c.loss);
  }
  EXPECT_FALSE(meter.IsInstantValueMissing(14));
  EXPECT_TRUE(meter.IsInstantValueMissing(15));
  EXPECT_EQ(meter.FormatInstantValue(15, 2), QStringLiteral("----"));
  EXPECT_EQ(meter.FormatSymmetricalValue(1, 2), QStringLiteral("----"));
  EXPECT_EQ(meter.FormatInstantValue(14, 0), QStringLiteral("230"));

  float missingFloat = 0;
  std::memset(&missingFloat, 0xFF, sizeof missingFloat);
  meter.LossCoefficient = missingFloat;
  EXPECT_EQ(FormatInstantFloat(meter, 0, 4), QStringLiteral("----"));
}

TEST(SchZovScCurrentText, NumbersOutsideTheBlocksAreNoValues) {
  TSchZovSc meter;
  meter.InstantReadTime = 45000;
  for (const int n : {0, 27, -1}) {
    EXPECT_TRUE(meter.IsInstantValueMissing(n)) << n;
    EXPECT_EQ(meter.FormatInstantValue(n, 2), QStringLiteral("----")) << n;
  }
  EXPECT_EQ(meter.FormatSymmetricalValue(9, 2), QStringLiteral("----"));
  EXPECT_EQ(meter.FormatSymmetricalValue(-1, 2), QStringLiteral("----"));
  EXPECT_EQ(FormatInstantFloat(meter, 1, 2), QStringLiteral("----"));
}

}  // namespace

}  // namespace schzovsccurrenttest
}  // namespace schops
