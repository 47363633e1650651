// The reduced parameter read of the group operation and the capability probes, against an emulated
// meter on a pseudo-terminal.

#include <gtest/gtest.h>

#include <string>

#include "SchzovscParamsKit.h"
#include "platform/DateTime.h"

namespace schzovscparamsgrouptest {

namespace {

using namespace paramstest;
using zovemu::TEmuKey;

/// Requests the reduced read never sends.
const TEmuKey FullReadOnly[] = {
    {9, 29, 1},  // TS state
    {9, 30, 1},  // energy limit
    {9, 31, 1},  // power threshold
    {9, 39, 1},  // TS debounce
    {9, 73, 1},  // device test version
    {17, 1, 2},  // loss-profile interval
    {15, 1, 1},  // TU descriptors
    {9, 40, 1},  // pending intervals
};

TEST_F(TParamsLine, GroupReadOfFamily2) {
  MakeMeter(Family2);
  meter_.TsState = 9;
  meter_.EnergyLimit = 9;
  meter_.MaxPowerThreshold = 9;
  meter_.TsDebounce.fill(9);
  meter_.ParamsReadError = 1;
  ASSERT_TRUE(meter_.ReadParametersForGroup(error_, &steps_)) << error_.toStdString();
  for (const TEmuKey& key : FullReadOnly)
    EXPECT_EQ(CountOf(key), 0) << int(std::get<0>(key)) << "." << int(std::get<1>(key));
  EXPECT_EQ(CountOf({9, 45, 1}), 1);
  EXPECT_EQ(CountOf({9, 72, 1}), 1);
  EXPECT_EQ(meter_.FirmwareMajor, 5u);
  EXPECT_EQ(meter_.RunTimeSinceReset, 86400u);
  EXPECT_EQ(meter_.TsState, 0u);
  EXPECT_EQ(meter_.EnergyLimit, 0u);
  EXPECT_EQ(meter_.MaxPowerThreshold, 0.0);
  EXPECT_EQ(meter_.TsDebounce, (std::array<std::uint32_t, TSchZovSc::TsDebounceCount>{}));
  EXPECT_EQ(meter_.TuDescriptorInfo, -1);
  EXPECT_EQ(meter_.NewTechnicalSliceInterval, meter_.TechnicalSliceInterval);
  EXPECT_EQ(meter_.HasRs485, 1);
  EXPECT_EQ(meter_.HasChannelParams, 1);
  EXPECT_GT(meter_.ParamsReadTime, 0.0);
  EXPECT_EQ(meter_.ParamsReadError, 1);  // only the full read keeps this flag
  // Identity to production date less the session time-out, the check sum and the first channel.
  EXPECT_EQ(steps_.advanced, 13);
  EXPECT_EQ(steps_.grown, 0);
}

TEST_F(TParamsLine, GroupReadOfFamily7) {
  MakeMeter(Family7);
  meter_.TuDescriptorInfo = 5;
  ASSERT_TRUE(meter_.ReadParametersForGroup(error_)) << error_.toStdString();
  EXPECT_EQ(meter_.TechnicalSliceInterval, 0u);  // never asked of family 7 here
  EXPECT_EQ(CountOf({9, 27, 1}), 0);
  EXPECT_EQ(CountOf({9, 45, 1}), 0);
  EXPECT_EQ(CountOf({9, 53, 1}), 0);
  EXPECT_EQ(CountOf({9, 72, 1}), 0);
  EXPECT_EQ(meter_.TuDescriptorInfo, 5);
  EXPECT_DOUBLE_EQ(meter_.ProductionDate, EncodeDate(2017, 5, 1));
  EXPECT_EQ(meter_.SessionTimeout, 120);
  EXPECT_GT(meter_.GroupAddress.ReadTime, 0.0);
}

struct TGroupFailureCase {
  const char* name;
  TEmuMatch at;
  std::vector<TEmuReply> replies;
  bool passes;
};

TEST_F(TParamsLine, GroupReadEndsAtTheFirstFailureWithoutABox) {
  const TGroupFailureCase cases[] = {
      {"run time", TEmuMatch::Op(9, 3, 1), {TEmuReply::Answer(9)}, false},
      {"release date", TEmuMatch::Op(9, 5, 1), {TEmuReply::Answer(1)}, false},
      {"pulse mode", TEmuMatch::Op(9, 28, 1), {TEmuReply::Answer(1)}, false},
      {"verification date", TEmuMatch::Op(9, 45, 1), {TEmuReply::Answer(1)}, false},
      {"group address", Conn(4), {TEmuReply::Answer(1)}, false},
      {"first channel", Conn(11), {TEmuReply::Meter(), TEmuReply::Meter(), TEmuReply::Answer(9)}, false},
      {"scheme unknown", TEmuMatch::Op(9, 53, 1), {TEmuReply::Answer(1)}, true},
      {"check sum", TEmuMatch::Op(9, 72, 1), {TEmuReply::Answer(1)}, true},
  };
  MakeMeter(Family2);
  for (const TGroupFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Emu().ClearRules();
    line_.Emu().AddRule(c.at, c.replies);
    meter_.ParamsReadTime = 0;
    error_.clear();
    EXPECT_EQ(meter_.ReadParametersForGroup(error_), c.passes);
    EXPECT_EQ(meter_.ParamsReadTime != 0, c.passes);
    if (!c.passes) {
      EXPECT_FALSE(error_.isEmpty());
    }
  }
  EXPECT_EQ(meter_.FirmwareMd5, QString());  // the last case: no check sum
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

TEST_F(TParamsLine, GroupReadAcceptsAnUndeliveredPreviousTime) {
  MakeMeter(Family2);
  line_.Meter([](TEmuMeterState& s) {
    s.previousAccessLevel = 3;
    s.reading.session.previousConnection.month = 13;
  });
  EXPECT_TRUE(meter_.ReadParametersForGroup(error_)) << error_.toStdString();
  EXPECT_EQ(meter_.LastAccessTime, 0);
  EXPECT_EQ(meter_.LastAccessLevel, 3u);

  line_.Meter([](TEmuMeterState& s) { s.reading.session.previousConnection.month = 3; });
  meter_.ParamsReadTime = 0;
  EXPECT_FALSE(meter_.ReadParametersForGroup(error_));
  EXPECT_EQ(error_,
            QStringLiteral("Поле \"Уровень доступа пользователя при предыдущем подключении\" - некорректно"));
  EXPECT_EQ(meter_.ParamsReadTime, 0);
}

// ---- Probes ----

/// Gives the meter object an identity without asking the meter.
void Identity(TSchZovSc& meter, const TMeterKind& kind) {
  const QString number =
      kind.family == 7 ? ProfileExecutionCode() + QStringLiteral("1705001") : QStringLiteral("0123456789");
  const std::vector<std::uint8_t> bytes = meterline::IdentityBytes(kind.family, kind.type, number);
  meter.DevInfo.Assign(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  meter.FirmwareMajor = kind.major;
}

struct TChannelProbeCase {
  const char* name;
  TMeterKind kind;
  bool answer;
  int requests;
  std::uint8_t hasChannelParams;
  std::uint8_t answered;  // ChannelParamsAnswered; 9 = left alone
};

TEST_F(TParamsLine, ChannelParameterProbe) {
  TMeterKind oldFamily2 = Family2;
  oldFamily2.major = 0;
  const TChannelProbeCase cases[] = {
      {"family 0", Family0Minor3, false, 0, 0, 9},
      {"family 1", Family1, false, 0, 0, 9},
      {"family 2, software 0.x", oldFamily2, false, 0, 0, 9},
      {"family 7", Family7, true, 0, 1, 0},
      {"family 2", Family2, true, 2, 1, 0},  // the first request is refused, the second answered
  };
  for (const TChannelProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Identity(meter_, c.kind);
    meter_.HasChannelParams = 7;
    meter_.ChannelParamsAnswered = 9;
    line_.Emu().ClearRequests();
    line_.Emu().ClearRules();
    line_.Emu().AddRule(Conn(11), {TEmuReply::Answer(1)});
    EXPECT_EQ(meter_.ProbeChannelParameters(), c.answer);
    EXPECT_EQ(int(line_.Emu().RequestCount()), c.requests);
    EXPECT_EQ(meter_.HasChannelParams, c.hasChannelParams);
    EXPECT_EQ(meter_.ChannelParamsAnswered, c.answered);
  }
}

TEST_F(TParamsLine, GsmSignalLevelProbe) {
  line_.Meter([](TEmuMeterState& s) { s.comm.gsm[{10, 1}] = {23, 0}; });
  TMeterKind oldFamily2 = Family2;
  oldFamily2.major = 0;
  for (const TMeterKind& kind : {Family1, oldFamily2}) {
    SCOPED_TRACE(kind.name);
    Identity(meter_, kind);
    meter_.HasGsmSignalLevel = 1;
    EXPECT_FALSE(meter_.ProbeGsmSignalLevel());
    EXPECT_EQ(meter_.HasGsmSignalLevel, 0);
  }
  EXPECT_EQ(line_.Emu().RequestCount(), 0u);

  Identity(meter_, Family2);
  EXPECT_TRUE(meter_.ProbeGsmSignalLevel());
  EXPECT_EQ(meter_.HasGsmSignalLevel, 1);
  EXPECT_EQ(meter_.GsmSignalLevel, 23);
  line_.Emu().AddRule(TEmuMatch::Op(37, 10, 1), {TEmuReply::Answer(1)});
  EXPECT_FALSE(meter_.ProbeGsmSignalLevel());
  EXPECT_EQ(meter_.HasGsmSignalLevel, 0);
}

TEST_F(TParamsLine, JournalInitiativeLayoutFollowsTheTestVersionAsAPair) {
  struct TCase {
    std::uint8_t first, second;
    int generation;
    bool newer;
  };
  // 5.10 is newer than 4.102 although 10 < 102: it has the 7-byte layout.
  const TCase cases[] = {{5, 10, 2, true}, {4, 102, 2, true}, {4, 101, 1, false}, {0, 0, 1, false}};
  Identity(meter_, Family2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "." + std::to_string(c.second));
    line_.Meter([&](TEmuMeterState& s) {
      s.comm.generation = c.generation;
      s.comm.conn[23] =
          c.newer ? zovemu::TEmuCommBytes{1, 2, 3, 4, 5, 6, 0x40} : zovemu::TEmuCommBytes{1, 2, 3, 4, 5, 6};
    });
    meter_.DeviceTestVersion = {c.first, c.second};
    meter_.JournalInitiative.Value = {};
    meter_.JournalInitiativeEx.Value = {};
    EXPECT_TRUE(meter_.ProbeJournalInitiative());
    const auto& filled = c.newer ? meter_.JournalInitiativeEx.Value : meter_.JournalInitiative.Value;
    const auto& untouched = c.newer ? meter_.JournalInitiative.Value : meter_.JournalInitiativeEx.Value;
    EXPECT_EQ(filled.Bits[0], 1);
    EXPECT_EQ(filled.Bits[6], c.newer ? 0x40 : 0);
    EXPECT_EQ(untouched.Bits, (std::array<std::uint8_t, 7>{}));
  }
}

TEST_F(TParamsLine, ProbesAnswerWhetherTheMeterAnswered) {
  Identity(meter_, Family2);
  line_.Meter([](TEmuMeterState& s) { s.setup.params[82] = {1}; });
  EXPECT_TRUE(meter_.ProbeDisplayWithRatios());
  EXPECT_EQ(meter_.DisplayWithRatios, 1);
  EXPECT_TRUE(meter_.ProbeTsModule());
  EXPECT_TRUE(meter_.ProbeTuModule());
  EXPECT_TRUE(meter_.ProbeEthernetInitiative());
  EXPECT_TRUE(meter_.ProbeGsmInitiative());

  // A meter that does not know the requests.
  for (std::uint8_t parameter : {21, 22}) line_.Emu().AddRule(Conn(parameter), {TEmuReply::Answer(1)});
  line_.Emu().AddRule(TEmuMatch::Op(9, 82, 1), {TEmuReply::Answer(1)});
  EXPECT_FALSE(meter_.ProbeEthernetInitiative());
  EXPECT_FALSE(meter_.ProbeGsmInitiative());
  EXPECT_FALSE(meter_.ProbeDisplayWithRatios());

  // Only family 2 is asked about the display.
  Identity(meter_, Family1);
  const std::size_t sent = line_.Emu().RequestCount();
  EXPECT_FALSE(meter_.ProbeDisplayWithRatios());
  EXPECT_EQ(line_.Emu().RequestCount(), sent);
}

}  // namespace

}  // namespace schzovscparamsgrouptest
