// The full parameter read against an emulated meter on a pseudo-terminal: the steps each family
// gets, what the read stores, the failures that end it and the ones it survives, the user's cancel.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>
#include <string>

#include "SchzovscParamsKit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace schzovscparamslinetest {

namespace {

using namespace paramstest;

// Requests that tell the step sets of the families apart, by name.
const std::set<std::string> Markers = {
    "test version", "losses",        "session timeout", "run time",
    "ts state",     "debounce",      "pending",         "verification date",
    "md5",          "group address", "channel speed 1", "channel parameters 1"};

/// The name of a request when it is one of the markers, else "".
std::string MarkerName(const zovemu::TEmuFrame& f) {
  const auto is = [&f](int c, int o, int op) { return f.classId == c && f.object == o && f.operation == op; };
  const int conn = is(8, 1, 1) && !f.packet && !f.data.empty() ? f.data[0] : -1;
  if (is(9, 73, 1)) return "test version";
  if (is(17, 1, 2)) return "losses";
  if (is(6, 1, 1)) return "session timeout";
  if (is(9, 3, 1)) return "run time";
  if (is(9, 29, 1)) return "ts state";
  if (is(9, 39, 1) || is(9, 54, 1)) return "debounce";
  if (is(9, 40, 1)) return "pending";
  if (is(9, 45, 1)) return "verification date";
  if (is(9, 72, 1)) return "md5";
  if (conn == 4) return "group address";
  if (conn == 1) return "channel speed 1";
  if (conn == 11) return "channel parameters 1";
  return "";
}

/// The markers among the requests the meter received.
std::set<std::string> MarkersSent(const zovemu::TMeterEmulator& emu) {
  std::set<std::string> sent;
  for (const auto& record : emu.Requests())
    if (const std::string name = MarkerName(record.frame); !name.empty()) sent.insert(name);
  return sent;
}

struct TStepSetCase {
  TMeterKind kind;
  std::set<std::string> sent;  // the markers this family gets; it gets no other
  int advanced;
  int grown;
};

TEST_F(TParamsLine, EachFamilyGetsItsStepsAndBarSteps) {
  const TStepSetCase cases[] = {
      {Family0Minor3, {"run time", "ts state", "channel speed 1"}, 16, 0},
      {Family0Minor13, {"run time", "ts state", "debounce", "pending", "channel speed 1"}, 18, 2},
      {Family0Minor16,
       {"run time", "ts state", "debounce", "pending", "verification date", "channel speed 1"},
       18,
       2},
      {Family1, {"run time", "ts state", "debounce", "pending", "channel speed 1"}, 18, 2},
      {Family2,
       {"test version", "losses", "run time", "ts state", "debounce", "pending", "verification date", "md5",
        "group address", "channel parameters 1"},
       21,
       2},
      {Family7,
       {"session timeout", "verification date", "md5", "group address", "channel parameters 1"},
       13,
       0},
  };
  for (const TStepSetCase& c : cases) {
    SCOPED_TRACE(c.kind.name);
    MakeMeter(c.kind);
    line_.Emu().ClearRequests();
    meter_.ParamsReadTime = 0;
    steps_ = {};
    EXPECT_TRUE(meter_.ReadParameters(error_, &steps_)) << error_.toStdString();
    EXPECT_EQ(MarkersSent(line_.Emu()), c.sent);
    EXPECT_EQ(steps_.advanced, c.advanced);
    EXPECT_EQ(steps_.grown, c.grown);
  }
}

TEST_F(TParamsLine, CaptionsOfAFamily2Read) {
  MakeMeter(Family2);
  ASSERT_TRUE(meter_.ReadParameters(error_, &steps_)) << error_.toStdString();
  const std::vector<QString> expected = {
      "Запрос заводского номера счетчика",
      "Запрос адреса счетчика",
      "Запрос версии ПО счетчика",
      "Запрос кода изготовления",
      "Запрос потерь счетчика",
      "Запрос коэффициентов трансформации и информации о типе счетчика",
      "Запрос наименования точки учета",
      "Запрос интервала суммирования коммерческих срезов",
      "Запрос интервала суммирования технических срезов",
      "Запрос типа пользователя последнего подключения",
      "Запрос времени и даты последнего подключения",
      "Запрос времени работы от сброса",
      "Запрос даты выпуска",
      "Запрос состояния ТС",
      "Запрос лимита потребления энергии",
      "Запрос порога отключения по мощности",
      "Запрос величины дребезга ТС",
      "Запрос режима работы счетчика",
      "Запрос устанавливаемого интервала суммирования коммерческих срезов",
      "Запрос устанавливаемого интервала суммирования технических срезов",
      "Запрос даты поверки счетчика",
      "Запрос контрольной суммы ПО счетчика (MD5)",
      "Запрос конфигурации первого канала",
  };
  EXPECT_EQ(steps_.texts, expected);
}

TEST_F(TParamsLine, Family2ReadFillsFieldsAndFlags) {
  MakeMeter(Family2);
  line_.Meter([](TEmuMeterState& s) {
    s.versionHigh = 5;  // device test version 5.10: the newer journal layout
    s.versionLow = 10;
    s.comm.conn[3] = {7};
    s.comm.conn[4] = {42};
    s.comm.conn[11] = {0x10, 0, 1, 8, 3, 0, 0};
    s.setup.params[4] = {'P', 'o', 'i', 'n', 't', ' ', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.setup.params[39] = {4};
    s.setup.params[40] = {15};
    s.setup.params[41] = {5};
    s.setup.params[53] = {2, 0};
    s.setup.params[45] = {1, 2, 23};
    s.reading.lossProfile.interval = 15;
    s.reading.lossProfile.sliceCount = 77;
  });
  meter_.ParamsReadError = 1;
  const TDateTime before = Clock().Now();
  ASSERT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();

  EXPECT_EQ(meter_.FirmwareMajor, 5u);
  EXPECT_EQ(meter_.FirmwareMinor, 12u);
  EXPECT_EQ(meter_.GetDeviceTestVersionText(), QStringLiteral("5.10"));
  EXPECT_EQ(meter_.MeterAddressRead, 7);
  EXPECT_EQ(meter_.PointName, QStringLiteral("Point 1"));
  EXPECT_EQ(meter_.CommercialSliceInterval, 30u);
  EXPECT_EQ(meter_.TechnicalSliceInterval, 3u);
  EXPECT_EQ(meter_.NewCommercialSliceInterval, 15u);
  EXPECT_EQ(meter_.NewTechnicalSliceInterval, 5u);
  EXPECT_EQ(meter_.LastAccessLevel, 0u);
  EXPECT_DOUBLE_EQ(meter_.LastAccessTime, EncodeDateTime(2024, 3, 8, 17, 30, 5, 0));
  EXPECT_EQ(meter_.RunTimeSinceReset, 86400u);
  EXPECT_DOUBLE_EQ(meter_.ProductionDate, EncodeDate(2023, 6, 15));
  EXPECT_EQ(meter_.TsState, 3u);
  EXPECT_EQ(meter_.EnergyLimit, 5000u);
  EXPECT_DOUBLE_EQ(meter_.MaxPowerThreshold, 12.5);
  EXPECT_EQ(meter_.TsDebounce[0], 200u);  // the register counts 50 ms steps
  EXPECT_DOUBLE_EQ(meter_.LossProfileInterval, 15.0);
  EXPECT_EQ(meter_.HasLossProfileInterval, 1);
  EXPECT_EQ(meter_.LossSliceCount, 77u);
  EXPECT_EQ(meter_.LossUnsupported, 0);
  EXPECT_EQ(meter_.GroupAddress.Value, 42);
  EXPECT_GE(meter_.GroupAddress.ReadTime, before);
  EXPECT_EQ(meter_.ConnectionScheme, 2);
  EXPECT_GE(meter_.ConnectionSchemeReadTime, before);
  EXPECT_EQ(meter_.FirmwareMd5, QStringLiteral("d41d8cd9"));
  EXPECT_EQ(meter_.VerificationMode, 0);
  EXPECT_DOUBLE_EQ(meter_.VerificationDate, EncodeDate(2023, 2, 1));
  EXPECT_EQ(meter_.TuDescriptorInfo, -1);  // a meter without two TU outputs has no descriptors
  EXPECT_FLOAT_EQ(meter_.CurrentRatio.Value, 40.0f);

  // "RS485, ETHERNET" of its type row; the probes the emulator answers.
  EXPECT_EQ(meter_.HasRs485, 1);
  EXPECT_EQ(meter_.HasRs485NotFamily0, 1);
  EXPECT_EQ(meter_.HasEthernet, 1);
  EXPECT_EQ(meter_.HasCan + meter_.HasTwoRs485 + meter_.HasGsm + meter_.HasZigBee + meter_.HasPlc, 0);
  EXPECT_EQ(meter_.HasJournalInitiative, 1);
  EXPECT_EQ(meter_.HasModbusTs, 1);
  EXPECT_EQ(meter_.HasModbusTu, 1);
  EXPECT_EQ(meter_.HasGsmInitiative, 1);
  EXPECT_EQ(meter_.HasEthernetInitiative, 1);
  EXPECT_EQ(meter_.HasDisplayWithRatios, 1);
  EXPECT_EQ(meter_.HasChannelParams, 1);
  EXPECT_EQ(meter_.ChannelParamsAnswered, 1);
  EXPECT_EQ(meter_.Channel1SpeedIndex, 8);
  EXPECT_EQ(meter_.Channel1Settings.Delay, 0x10);

  EXPECT_GE(meter_.ParamsReadTime, before);
  EXPECT_LE(meter_.ParamsReadTime, Clock().Now());
  EXPECT_EQ(meter_.ParamsReadError, 0);
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

TEST_F(TParamsLine, Family7ReadTakesTheDateFromTheFactoryNumber) {
  MakeMeter(Family7);
  line_.Meter([](TEmuMeterState& s) {
    s.reading.session.sessionTimeout = 90;
    s.comm.conn[11] = {0, 0, 0, 5, 0, 0, 0};
  });
  meter_.TsState = 9;  // not asked of this family: stored as zero
  meter_.EnergyLimit = 9;
  ASSERT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
  EXPECT_EQ(meter_.DevInfo.GetFamily(), 7);
  EXPECT_DOUBLE_EQ(meter_.ProductionDate, EncodeDate(2017, 5, 1));
  EXPECT_EQ(meter_.ProductionYearOnly, 0);
  EXPECT_EQ(meter_.SessionTimeout, 90);
  EXPECT_EQ(meter_.TechnicalSliceInterval, 3u);  // the execution has a load profile
  EXPECT_EQ(meter_.TsState, 0u);
  EXPECT_EQ(meter_.EnergyLimit, 0u);
  EXPECT_EQ(meter_.RunTimeSinceReset, 0u);
  EXPECT_EQ(meter_.HasChannelParams, 1);
  EXPECT_EQ(meter_.ChannelParamsAnswered, 0);
  EXPECT_EQ(meter_.HasModificationT, 1);
  EXPECT_EQ(meter_.HasRs485, 1);
  EXPECT_EQ(meter_.HasRs485NotFamily0, 0);
  EXPECT_EQ(meter_.HasDisplayWithRatios, 0);  // only family 2 is asked
  EXPECT_EQ(meter_.Channel1SpeedIndex, 5);
  EXPECT_GT(meter_.GroupAddress.ReadTime, 0.0);
  EXPECT_EQ(meter_.FirmwareMd5, QStringLiteral("d41d8cd9"));
}

TEST_F(TParamsLine, Family7YearOnlyAndAnUnreadableNumber) {
  SetIdentity(7, 0, ProfileExecutionCode() + QStringLiteral("2305001"));
  ASSERT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
  EXPECT_EQ(meter_.ProductionYearOnly, 1);
  EXPECT_EQ(meter_.ProductionYear, 2023);
  EXPECT_DOUBLE_EQ(meter_.ProductionDate, EncodeDate(2000, 1, 1));

  // A month that does not exist: the date of 2000 and a box, the read goes on and succeeds.
  SetIdentity(7, 0, ProfileExecutionCode() + QStringLiteral("1713001"));
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
  EXPECT_DOUBLE_EQ(meter_.ProductionDate, EncodeDate(2000, 1, 1));
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Предупреждение!"));
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("Ошибка запроса даты выпуска счетчика!"));
  EXPECT_EQ(meter_.ParamsReadError, 0);
}

TEST_F(TParamsLine, Family0And1ReadFillsFieldsAndSpeedCodes) {
  struct TCase {
    TMeterKind kind;
    int speed1, speed2;
    std::uint8_t rs485NotFamily0;
  };
  TMeterKind family0 = Family0Minor16;
  family0.options = 0x20;  // family 0 lists its ports from the identity's option bits
  TMeterKind family1 = Family1;
  family1.type = 1;  // "2*RS485" of its type row
  const TCase cases[] = {{family0, 4, 9, 0}, {family1, 3, 10, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind.name);
    MakeMeter(c.kind);
    line_.Meter([&](TEmuMeterState& s) {
      s.comm.conn[1] = {std::uint8_t(c.speed1)};
      s.comm.conn[2] = {std::uint8_t(c.speed2)};
    });
    meter_.ParamsReadTime = 0;
    ASSERT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
    EXPECT_GT(meter_.ParamsReadTime, 0.0);
    EXPECT_EQ(meter_.FirmwareMajor, c.kind.major);
    EXPECT_EQ(meter_.FirmwareMinor, c.kind.minor);
    EXPECT_EQ(meter_.DevInfo.GetFamily(), c.kind.family);
    EXPECT_EQ(meter_.RunTimeSinceReset, 86400u);
    EXPECT_EQ(meter_.TsState, 3u);
    EXPECT_DOUBLE_EQ(meter_.ProductionDate, EncodeDate(2023, 6, 15));
    EXPECT_EQ(meter_.NewCommercialSliceInterval, 30u);
    EXPECT_EQ(meter_.FirmwareMd5, QString());
    EXPECT_EQ(meter_.GroupAddress.ReadTime, 0.0);
    EXPECT_EQ(meter_.HasTwoRs485, 1);
    EXPECT_EQ(meter_.HasRs485NotFamily0, c.rs485NotFamily0);
    EXPECT_EQ(meter_.HasChannelParams, 0);
    EXPECT_EQ(meter_.Channel1SpeedIndex, c.speed1);
    EXPECT_EQ(meter_.Channel2SpeedIndex, c.speed2);
    EXPECT_EQ(meter_.TsDebounce[0], 200u);
    EXPECT_EQ(meter_.HasThresholds, c.kind.family == 0 ? 1 : 0);  // family 0 lists its functions itself
  }
}

struct TLevelCase {
  const char* name;
  std::uint8_t level;
  bool timeDelivered;
  bool passes;
};

TEST_F(TParamsLine, PreviousAccessLevelOutOfRangeEndsTheRead) {
  const TLevelCase cases[] = {
      {"level 3 with a time", 3, true, false},    {"level 254 with a time", 254, true, false},
      {"level 3 without a time", 3, false, true}, {"level 2 with a time", 2, true, true},
      {"level 255 with a time", 255, true, true},
  };
  MakeMeter(Family2);
  for (const TLevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Meter([&](TEmuMeterState& s) {
      s.previousAccessLevel = c.level;
      s.reading.session.previousConnection.month = c.timeDelivered ? 3 : 13;
    });
    meter_.ParamsReadTime = 0;
    line_.Emu().ClearRequests();
    EXPECT_EQ(meter_.ReadParameters(error_), c.passes);
    EXPECT_EQ(meter_.ParamsReadTime != 0, c.passes);
    if (!c.passes) {
      EXPECT_EQ(
          error_,
          QStringLiteral("Поле \"Уровень доступа пользователя при предыдущем подключении\" - некорректно"));
      EXPECT_EQ(CountOf({9, 3, 1}), 0);  // nothing after the check
    } else {
      EXPECT_DOUBLE_EQ(meter_.LastAccessTime,
                       c.timeDelivered ? EncodeDateTime(2024, 3, 8, 17, 30, 5, 0) : 0.0);
    }
  }
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

struct TSpeedCase {
  const char* name;
  TMeterKind kind;
  std::uint8_t options;
  std::uint8_t parameter;  // the CONN parameter that carries the code
  std::uint8_t code;
  const char* error;  // "" = accepted
};

TEST_F(TParamsLine, SpeedCodesOutOfRangeEndTheRead) {
  TMeterKind oldFamily2 = Family2;
  oldFamily2.type = 2;   // "RS485, CAN"
  oldFamily2.major = 0;  // no channel parameter requests
  const TSpeedCase cases[] = {
      {"channel 1 at 11", Family0Minor3, 0, 1, 11, "Ошибка в индексе скорости канала 1"},
      {"channel 1 at 10", Family0Minor3, 0, 1, 10, ""},
      {"second RS-485 at 11", Family0Minor3, 0x20, 2, 11, "Ошибка в индексе скорости RS485-2"},
      {"second RS-485 at 10", Family0Minor3, 0x20, 2, 10, ""},
      {"CAN of family 2 at 10", oldFamily2, 0, 5, 10, "Ошибка в индексе скорости канала CAN"},
      {"CAN of family 2 at 9", oldFamily2, 0, 5, 9, ""},
      {"CAN of family 0 at 10", Family0Minor3, 0x80, 2, 10, "Ошибка в индексе скорости канала CAN"},
  };
  for (const TSpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMeterKind kind = c.kind;
    kind.options = c.options;
    MakeMeter(kind);
    line_.Meter([&](TEmuMeterState& s) {
      s.comm.conn.clear();
      s.comm.conn[c.parameter] = {c.code};
    });
    meter_.ParamsReadTime = 0;
    const bool accepted = std::string(c.error).empty();
    EXPECT_EQ(meter_.ReadParameters(error_), accepted);
    EXPECT_EQ(meter_.ParamsReadTime != 0, accepted);
    if (!accepted) {
      EXPECT_EQ(error_, QString::fromUtf8(c.error));
    }
  }
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

struct TFatalCase {
  const char* name;
  TEmuReply reply;
};

TEST_F(TParamsLine, FatalAnswerEndsTheReadAfterItsBox) {
  MakeMeter(Family2);
  const TFatalCase cases[] = {{"access level", TEmuReply::Answer(2)},
                              {"no session", TEmuReply::Answer(3)},
                              {"no answer", TEmuReply::Silence()}};
  for (const TFatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Emu().ClearRules();
    line_.Emu().AddRule(Conn(3), {c.reply});
    line_.Emu().ClearRequests();
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(meter_.ReadParameters(error_));
    ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
    EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Запрос адреса счетчика"));
    EXPECT_EQ(zovtest::Prompts().Boxes()[0].icon, TPromptIcon::Warning);
    EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, error_);
    EXPECT_EQ(meter_.ParamsReadTime, 0);
    EXPECT_EQ(meter_.ParamsReadError, 0);
    EXPECT_EQ(line_.Emu().Requests().size(), 2u);  // identity, address
  }
}

TEST_F(TParamsLine, ToleratedFailureIsBoxedAndFlagged) {
  MakeMeter(Family2);
  line_.Emu().AddRule(TEmuMatch::Op(9, 29, 1), {TEmuReply::Answer(9)});
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.ReadParameters(error_));
  EXPECT_EQ(error_, QStringLiteral("Возникла ошибка при считывании параметров."));
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Запрос состояния ТС"));
  EXPECT_GT(meter_.ParamsReadTime, 0.0);
  EXPECT_TRUE(meter_.NeedsParameterReread());
  EXPECT_EQ(meter_.TsState, 0u);
  EXPECT_EQ(meter_.EnergyLimit, 5000u);  // the read went on
  EXPECT_GT(CountOf({9, 72, 1}), 0);

  // "No data" to the TS state passes without a box; the next read clears the flag.
  zovtest::Prompts().Clear();
  line_.Emu().ClearRules();
  line_.Emu().AddRule(TEmuMatch::Op(9, 29, 1), {TEmuReply::Answer(6)});
  EXPECT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
  EXPECT_FALSE(meter_.NeedsParameterReread());
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

TEST_F(TParamsLine, SilentStepsFailWithoutBoxOrFlag) {
  MakeMeter(Family2);
  // Verification date, check sum, loss slice count and pulse mode: none of them is a read error.
  for (const auto& key : {TEmuMatch::Op(9, 45, 1), TEmuMatch::Op(9, 72, 1), TEmuMatch::Op(17, 1, 4),
                          TEmuMatch::Op(9, 28, 1), TEmuMatch::Op(9, 73, 1)})
    line_.Emu().AddRule(key, {TEmuReply::Answer(1)}, true);
  meter_.DeviceTestVersion = {4, 77};
  ASSERT_TRUE(meter_.ReadParameters(error_, &steps_)) << error_.toStdString();
  EXPECT_DOUBLE_EQ(meter_.VerificationDate, -657434.0);
  EXPECT_DOUBLE_EQ(meter_.VerificationDate, EncodeDate(100, 1, 1));
  EXPECT_EQ(meter_.FirmwareMd5, QString());
  EXPECT_EQ(meter_.LossUnsupported, 1);
  EXPECT_EQ(meter_.LossSliceCount, 0u);
  EXPECT_EQ(meter_.GetDeviceTestVersionText(), QStringLiteral("4.77"));  // kept
  EXPECT_EQ(steps_.advanced, 22);                                        // the failed mode read moves the bar
  EXPECT_EQ(meter_.ParamsReadError, 0);
}

TEST_F(TParamsLine, AcceptedAnswersOfScheme) {
  MakeMeter(Family2);
  line_.Emu().AddRule(TEmuMatch::Op(9, 53, 1), {TEmuReply::Answer(1)});
  line_.Meter([](TEmuMeterState& s) { s.reading.session.previousConnection.month = 13; });
  meter_.ConnectionScheme = 5;
  ASSERT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
  EXPECT_EQ(meter_.ConnectionScheme, 0);
  EXPECT_EQ(meter_.ConnectionSchemeReadTime, 0);
  EXPECT_EQ(meter_.LastAccessTime, 0);
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

struct TCancelCase {
  const char* name;
  TEmuMatch at;
  const char* box;  // "" = the step shows none
};

TEST_F(TParamsLine, CancelInAnyStepEndsTheRead) {
  MakeMeter(Family2);
  const TCancelCase cases[] = {
      {"point name", TEmuMatch::Op(9, 4, 1), "Запрос наименования точки учета"},
      {"journal probe", Conn(23), ""},
      {"verification date", TEmuMatch::Op(9, 45, 1), ""},
      {"test version", TEmuMatch::Op(9, 73, 1), ""},
  };
  for (const TCancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Emu().ClearRules();
    line_.Emu().ClearRequests();
    zovtest::Prompts().Clear();
    const bool box = !std::string(c.box).empty();
    if (box) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    CancelAt(c.at);
    meter_.ParamsReadTime = 0;
    EXPECT_FALSE(meter_.ReadParameters(error_));
    line_.Emu().SetObserver({});
    EXPECT_TRUE(error_.contains(QStringLiteral("Операция отменена пользователем"))) << error_.toStdString();
    EXPECT_EQ(meter_.ParamsReadTime, 0);
    ASSERT_EQ(zovtest::Prompts().Boxes().size(), box ? 1u : 0u);
    if (box) {
      EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QString::fromUtf8(c.box));
    }
    EXPECT_TRUE(c.at.Matches(line_.Emu().Requests().back().frame));  // nothing sent after the cancel
    zovtest::Prompts().CheckAllUsed();
  }
}

}  // namespace

namespace {

TEST_F(TParamsLine, OptionCodedFamily2ReadsDescriptorsAndExtendedDebounce) {
  MakeMeter(Family2);
  // Variant 4 (four TS inputs, two TU outputs), CAN, designation letters L and Q.
  std::vector<std::uint8_t> identity = meterline::IdentityBytes(2, 0, QStringLiteral("0123456789"));
  identity[22] = 4 << 3;
  identity[23] = 0x90;
  identity[25] = 0x28;
  line_.Meter([&](TEmuMeterState& s) {
    s.setup.params[2] = identity;
    s.comm.conn[5] = {3};
  });
  meter_.TuDescriptors1.resize(1);
  ASSERT_TRUE(meter_.ReadParameters(error_)) << error_.toStdString();
  EXPECT_EQ(CountOf({9, 54, 1}), 1);
  EXPECT_EQ(CountOf({9, 39, 1}), 0);
  EXPECT_EQ(meter_.TsDebounce[1], 50u);
  EXPECT_EQ(meter_.TsDebounce[2], 0u);
  EXPECT_EQ(CountOf({15, 1, 1}), 1);
  EXPECT_TRUE(meter_.TuDescriptors1.empty());  // the meter lists none
  EXPECT_EQ(meter_.TuDescriptorInfo, 1);
  EXPECT_EQ(meter_.HasCan, 1);
  EXPECT_EQ(meter_.HasLoss, 1);
  EXPECT_EQ(meter_.HasThresholds, 1);
  EXPECT_EQ(meter_.HasModificationQ, 1);
  EXPECT_EQ(meter_.HasModificationT, 0);
  EXPECT_EQ(meter_.Channel2SpeedIndex, 3);  // the CAN channel's code
}

TEST_F(TParamsLine, ClockNeverReadBringsTheTimeSettings) {
  MakeMeter(Family2);
  meter_.ClockDifferenceTime = 0;
  ASSERT_TRUE(meter_.ReadParameters(error_, &steps_)) << error_.toStdString();
  EXPECT_GT(meter_.ClockDifferenceTime, 0.0);
  EXPECT_GT(meter_.TimeSettingsReadTime, 0.0);
  // The pending intervals' two steps and the time settings' seven: with the 19 its callers grow the
  // bar by, the read steps exactly as far as the bar was grown.
  EXPECT_EQ(steps_.grown, 2 + 7);
  EXPECT_EQ(steps_.advanced, 19 + steps_.grown);

  // A meter whose clock requests all fail: boxed, flagged, and the read goes on.
  meter_.ClockDifferenceTime = 0;
  TEmuMatch clock;
  clock.classId = 5;
  line_.Emu().AddRule(clock, {TEmuReply::Answer(9)}, true);
  line_.Emu().ClearRequests();
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.ReadParameters(error_));
  EXPECT_EQ(error_, QStringLiteral("Возникла ошибка при считывании параметров."));
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Запрос текущего времени счетчика"));
  EXPECT_EQ(CountOf({9, 40, 1}), 1);
  EXPECT_EQ(meter_.ParamsReadError, 1);
}

}  // namespace

}  // namespace schzovscparamslinetest
