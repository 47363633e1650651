// The pulse-output mode of the meter object against an emulated meter: the mode read, the switch
// with its ten steps and its two ways (plain mode write, or the service registers of older family-0
// meters inside a system-level session that is handed back at the user's level), the chip's
// save-configuration command and the register check of the test bench.

#include <bit>
#include <map>

#include "MeterLineKit.h"
#include "driver/ExecutionCodeTable.h"
#include "model/ADERegTests.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/LogSecrets.h"

namespace pulsemode {
namespace schzovscpulsemodetest {

namespace {

using meterline::CloseKey;
using meterline::OpenData;
using meterline::OpenKey;
using meterline::PasswordBytes;
using meterline::TRecordingSteps;
using meterline::TServicePasswordScope;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;

const TEmuKey IdentityKey{9, 2, 1};
const TEmuKey ModeReadKey{9, 28, 1};
const TEmuKey ModeWriteKey{9, 28, 2};
TEmuKey RegisterRead(int number) {
  return {10, std::uint8_t(number), 1};
}
TEmuKey RegisterWrite(int number) {
  return {10, std::uint8_t(number), 2};
}

// Characters that frames and log texts do not otherwise carry, so that no match in a log is accidental.
const QString UserPassword = QStringLiteral("u5~Pm|9{");
const QString ServicePassword = QStringLiteral("S3rv~|cq");
constexpr int UserLevel = 1;

/// A known identity of the family whose nominal voltage lies above 200 V or not.
TDevInfo IdentityWithVoltage(std::uint8_t family, bool above200) {
  // Family 7 takes its options from the execution code (the factory number's first six digits);
  // byte 23 of newer family-2 identities codes them: bit 4 option-coded, bit 1 220 V.
  QStringList numbers{QStringLiteral("0123456789")};
  if (family == 7)
    for (const ImplementationQ92& row : ExecutionCodeTable()) numbers << row.Code + QStringLiteral("0001");
  for (const QString& number : numbers) {
    for (const std::uint8_t options : {0x00, 0x10, 0x12}) {
      for (int type = 0; type < 256; ++type) {
        TDevInfo info;
        info.Build(0, number, family, static_cast<std::uint8_t>(type));
        QByteArray bytes(reinterpret_cast<const char*>(info.Bytes().data()), TDevInfo::Size);
        bytes[23] = static_cast<char>(options);
        info.Assign(bytes);
        if (info.IsKnownType() && (info.GetNominalVoltage() > 200) == above200) return info;
      }
    }
  }
  ADD_FAILURE() << "no type of family " << int(family) << (above200 ? " above" : " at or below") << " 200 V";
  return {};
}

/// A meter that knows the user's password at level 1 and the service password at level 2; the
/// meter object holds the user's password and level.
class PulseMode : public meterline::TMeterLineTest {
 protected:
  explicit PulseMode(zovtest::TDriverLineSetup setup = {.timeout = 1000},
                     meterline::TLineClock clock = meterline::TLineClock::Test)
      : TMeterLineTest(setup, clock) {}

  void SetUp() override {
    TMeterLineTest::SetUp();
    line_.Meter([](TEmuMeterState& m) {
      m.passwords[UserLevel] = PasswordBytes(UserPassword);
      m.passwords[2] = PasswordBytes(ServicePassword);
    });
    meter_.Password = UserPassword;
    meter_.AccessLevel = UserLevel;
  }
  /// The meter object knows the meter: family, software minor number, work mode.
  void Known(std::uint8_t family, std::uint32_t minor, int workMode) {
    meter_.DevInfo = IdentityWithVoltage(family, false);
    meter_.FirmwareMinor = minor;
    meter_.WorkMode = workMode;
  }
  void MeterMode(std::uint8_t byte) {
    line_.Meter([&](TEmuMeterState& m) { m.setup.params[28] = {byte}; });
  }
  std::uint8_t MeterModeNow() const { return line_.Meter().setup.params.at(28).at(0); }
  /// The meter's next answer to the request is `code` without data.
  void Refuse(const TEmuKey& key, std::uint8_t code, TEmuBytes prefix = {}) {
    line_.Emu().AddRule(meterline::Match(key).Prefix(prefix), {TEmuReply::Answer(code)});
  }
  void Silent(const TEmuKey& key) { line_.Emu().AddRule(meterline::Match(key), {TEmuReply::Silence()}); }
  std::vector<TEmuKey> Keys() const { return line_.RequestKeys(); }
  bool Sent(const TEmuKey& key) const { return CountOf(key) > 0; }
  /// The driver's text for a request refused with `code`, from a quiet session opening refused the
  /// same way; the request is then forgotten.
  QString RefusedOpeningText(std::uint8_t code) {
    Refuse(OpenKey, code);
    QString text;
    meter_.OpenSessionQuiet(text);
    return text;
  }

  TRecordingSteps steps_;
};

// ---- The mode read ------------------------------------------------------------------------------

struct TModeReadCase {
  std::uint8_t byte;
  bool ownSession;
  std::int32_t stored;
};

class PulseModeRead : public PulseMode, public ::testing::WithParamInterface<TModeReadCase> {};

TEST_P(PulseModeRead, StoresBitZeroInItsOwnSessionOrTheCallers) {
  const TModeReadCase& c = GetParam();
  MeterMode(c.byte);
  std::uint8_t mode = 0xAA;
  ASSERT_TRUE(meter_.ReadVerificationMode(error_, c.ownSession, mode)) << error_.toStdString();
  EXPECT_EQ(meter_.VerificationMode, c.stored);
  EXPECT_EQ(mode, c.stored);
  const std::vector<TEmuKey> expected =
      c.ownSession ? std::vector<TEmuKey>{OpenKey, ModeReadKey, CloseKey} : std::vector<TEmuKey>{ModeReadKey};
  EXPECT_EQ(Keys(), expected);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PulseModeRead,
                         ::testing::Values(TModeReadCase{0x00, true, 0}, TModeReadCase{0x01, true, 1},
                                           TModeReadCase{0x03, false, 1}, TModeReadCase{0x0A, false, 0},
                                           TModeReadCase{0xFF, true, 1}));

struct TModeReadFailure {
  const char* name;
  TEmuKey refused;
  std::vector<TEmuKey> sent;
  bool box;
  std::int32_t stored;
};
void PrintTo(const TModeReadFailure& c, std::ostream* out) {
  *out << c.name;
}

class PulseModeReadFailure : public PulseMode, public ::testing::WithParamInterface<TModeReadFailure> {};

TEST_P(PulseModeReadFailure, EndsTheReadWithTheStepsText) {
  const TModeReadFailure& c = GetParam();
  MeterMode(1);
  Refuse(c.refused, 1);
  if (c.box) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  std::uint8_t mode = 0;
  EXPECT_FALSE(meter_.ReadVerificationMode(error_, true, mode));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(Keys(), c.sent);  // a failed read leaves its session to the meter's time-out
  EXPECT_EQ(meter_.VerificationMode, c.stored);
  EXPECT_EQ(zovtest::Prompts().Boxes().size(), c.box ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PulseModeReadFailure,
    ::testing::Values(
        TModeReadFailure{"Opening", OpenKey, {OpenKey}, true, TSchZovSc::NotKnownVerificationMode},
        TModeReadFailure{
            "Read", ModeReadKey, {OpenKey, ModeReadKey}, false, TSchZovSc::NotKnownVerificationMode},
        TModeReadFailure{"Closing", CloseKey, {OpenKey, ModeReadKey, CloseKey}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The switch ---------------------------------------------------------------------------------

TEST_F(PulseMode, SwitchNeedsAnAccessLevelAboveZero) {
  meter_.AccessLevel = 0;
  EXPECT_FALSE(meter_.SetVerificationMode(error_, true, 1, &steps_));
  EXPECT_EQ(error_, "Недостаточный уровень доступа");
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(steps_.advanced, 0);
}

TEST_F(PulseMode, SwitchToTheModeTheMeterHasSendsOnlyTheReadAndClosesItsSession) {
  Known(0, 16, 1);
  for (const std::uint8_t mode : {0, 1}) {
    SCOPED_TRACE(int(mode));
    line_.Emu().ClearRequests();
    steps_.advanced = 0;
    MeterMode(mode);
    ASSERT_TRUE(meter_.SetVerificationMode(error_, true, mode, &steps_)) << error_.toStdString();
    EXPECT_EQ(Keys(), (std::vector<TEmuKey>{OpenKey, ModeReadKey, CloseKey}));
    EXPECT_EQ(meter_.VerificationMode, mode);
    EXPECT_EQ(steps_.advanced, 10);
  }
}

TEST_F(PulseMode, PlainSwitchIdentifiesAnUnknownMeterWritesTheModeAndKeepsTheSession) {
  MeterMode(0);  // the emulated meter is a family-2 meter; the object does not know it yet
  ASSERT_TRUE(meter_.SetVerificationMode(error_, true, 1, &steps_)) << error_.toStdString();
  EXPECT_EQ(Keys(), (std::vector<TEmuKey>{OpenKey, ModeReadKey, IdentityKey, ModeWriteKey}));
  EXPECT_EQ(meter_.DevInfo.GetFamily(), 2);
  EXPECT_EQ(MeterModeNow(), 1);
  EXPECT_EQ(meter_.VerificationMode, 1);
  EXPECT_EQ(steps_.advanced, 10);
  EXPECT_EQ(line_.Meter().sessionLevel, UserLevel);
}

struct TRouteCase {
  const char* name;
  std::uint8_t family;
  std::uint32_t minor;
  int workMode;
  int wanted;
  bool serviceRegisters;
};
void PrintTo(const TRouteCase& c, std::ostream* out) {
  *out << c.name;
}

class PulseModeRoute : public PulseMode, public ::testing::WithParamInterface<TRouteCase> {};

// The mode write is refused, so that each case ends right after the way was chosen.
TEST_P(PulseModeRoute, OlderFamilyZeroMetersSwitchToVerificationThroughTheServiceRegisters) {
  const TRouteCase& c = GetParam();
  {
    const TServicePasswordScope service(ServicePassword);
    Known(c.family, c.minor, c.workMode);
    MeterMode(c.wanted == 1 ? 0 : 1);
    Refuse(ModeWriteKey, 1);
    EXPECT_FALSE(meter_.SetVerificationMode(error_, false, c.wanted, &steps_));
  }
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_TRUE(Sent(ModeWriteKey));
  EXPECT_EQ(Sent(RegisterRead(70)), c.serviceRegisters);
  EXPECT_EQ(Sent(RegisterRead(72)), c.serviceRegisters);
  const std::vector<TEmuBytes> openings =
      c.serviceRegisters
          ? std::vector<TEmuBytes>{OpenData(2, ServicePassword), OpenData(UserLevel, UserPassword)}
          : std::vector<TEmuBytes>{};
  EXPECT_EQ(Openings(), openings);
  EXPECT_EQ(meter_.VerificationMode, c.wanted == 1 ? 0 : 1);  // not switched
  EXPECT_EQ(steps_.advanced, 5);
}

INSTANTIATE_TEST_SUITE_P(Meters, PulseModeRoute,
                         ::testing::Values(TRouteCase{"Q48Minor16Extended", 0, 16, 1, 1, true},
                                           TRouteCase{"Q48Minor3Modified", 0, 3, 2, 1, true},
                                           TRouteCase{"Q48Minor17", 0, 17, 1, 1, false},
                                           TRouteCase{"Q48Basic", 0, 16, 0, 1, false},
                                           TRouteCase{"Q48ToTelemetry", 0, 16, 1, 0, false},
                                           TRouteCase{"Q64", 2, 5, 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseMode, AFailedModeReadEndsTheSwitchAfterTheFirstStep) {
  Known(2, 5, 0);
  Refuse(ModeReadKey, 1);
  EXPECT_FALSE(meter_.SetVerificationMode(error_, false, 1, &steps_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(Keys(), (std::vector<TEmuKey>{ModeReadKey}));
  EXPECT_EQ(steps_.advanced, 1);
}

TEST_F(PulseMode, CancelDuringTheModeWriteEndsTheSwitch) {
  Known(2, 5, 0);
  MeterMode(0);
  CancelAt(ModeWriteKey);
  EXPECT_FALSE(meter_.SetVerificationMode(error_, false, 1, &steps_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(meter_.VerificationMode, 0);
  EXPECT_EQ(steps_.advanced, 5);
}

// ---- The service registers ----------------------------------------------------------------------

class PulseModeLogged : public PulseMode {
 protected:
  PulseModeLogged() : PulseMode({.timeout = 1000, .logLevel = 2}) {}
};

TEST_F(PulseModeLogged, ServiceSwitchWritesAHundredthHandsTheSessionBackAndLogsNoPassword) {
  const TServicePasswordScope service(ServicePassword);
  Known(0, 16, 1);
  MeterMode(0);
  line_.Meter([](TEmuMeterState& m) {
    m.setup.adeLevel = 2;  // the registers answer only at the system level
    m.setup.ade[70] = 4000;
    m.setup.ade[72] = 2500;
  });
  ASSERT_TRUE(meter_.SetVerificationMode(error_, true, 1, &steps_)) << error_.toStdString();

  EXPECT_EQ(Keys(), (std::vector<TEmuKey>{OpenKey, ModeReadKey, OpenKey, RegisterRead(70), RegisterRead(72),
                                          ModeWriteKey, OpenKey, RegisterWrite(70), RegisterWrite(72),
                                          RegisterWrite(147), RegisterWrite(150), OpenKey}));
  EXPECT_EQ(Openings(),
            (std::vector<TEmuBytes>{OpenData(UserLevel, UserPassword), OpenData(2, ServicePassword),
                                    OpenData(2, ServicePassword), OpenData(UserLevel, UserPassword)}));
  const TEmuMeterState state = line_.Meter();
  EXPECT_EQ(state.sessionLevel, UserLevel);
  EXPECT_EQ(state.setup.ade[70], 40u);
  EXPECT_EQ(state.setup.ade[72], 25u);
  EXPECT_EQ(state.setup.ade[147], 4070u);
  EXPECT_EQ(state.setup.ade[150], 0u);
  EXPECT_EQ(state.setup.params.at(28), TEmuBytes{1});
  EXPECT_EQ(meter_.ServiceRegValues, (std::array<std::int32_t, 2>{4000, 2500}));
  EXPECT_EQ(meter_.VerificationMode, 1);
  EXPECT_EQ(meter_.Password, UserPassword);
  EXPECT_EQ(meter_.AccessLevel, UserLevel);
  EXPECT_EQ(steps_.advanced, 10);

  CloseLine();
  zovtest::ExpectLineLogsKeepSecrets(line_.HomePath(), {UserPassword.toLatin1(), ServicePassword.toLatin1()});
}

enum class TFault { Refused, Silent, Cancelled };

struct TServiceFailure {
  const char* name;
  TEmuKey request;
  TFault fault;
  /// The session is back at the user's level afterwards.
  bool reopened;
};
void PrintTo(const TServiceFailure& c, std::ostream* out) {
  *out << c.name;
}

class PulseModeServiceFailure : public PulseMode, public ::testing::WithParamInterface<TServiceFailure> {};

TEST_P(PulseModeServiceFailure, HandsTheSessionBackWhileTheMeterAnswers) {
  const TServiceFailure& c = GetParam();
  const TServicePasswordScope service(ServicePassword);
  Known(0, 16, 1);
  switch (c.fault) {
    case TFault::Refused:
      Refuse(c.request, 1);
      break;
    case TFault::Silent:
      Silent(c.request);
      break;
    case TFault::Cancelled:
      CancelAt(c.request);
      break;
  }
  EXPECT_FALSE(meter_.WriteModeByServiceRegisters(error_));
  EXPECT_FALSE(error_.isEmpty());
  if (c.fault == TFault::Cancelled) {
    EXPECT_EQ(error_, OperationCancelledText);
  }
  EXPECT_FALSE(Sent(ModeWriteKey));
  std::vector<TEmuBytes> openings{OpenData(2, ServicePassword)};
  if (c.reopened) openings.push_back(OpenData(UserLevel, UserPassword));
  EXPECT_EQ(Openings(), openings);
  EXPECT_EQ(line_.Meter().sessionLevel, c.reopened ? UserLevel : 2);
  EXPECT_EQ(meter_.Password, UserPassword);
  EXPECT_EQ(meter_.AccessLevel, UserLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PulseModeServiceFailure,
    ::testing::Values(TServiceFailure{"Refused", RegisterRead(70), TFault::Refused, true},
                      TServiceFailure{"Silent", RegisterRead(72), TFault::Silent, false},
                      TServiceFailure{"Cancelled", RegisterRead(72), TFault::Cancelled, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseMode, ARefusedServiceSessionLeavesPasswordAndLevelAsTheyWere) {
  const TServicePasswordScope service(QStringLiteral("wrong!!!"));
  Known(0, 16, 1);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.WriteModeByServiceRegisters(error_));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(Openings(), (std::vector<TEmuBytes>{OpenData(2, QStringLiteral("wrong!!!"))}));
  EXPECT_EQ(meter_.Password, UserPassword);
  EXPECT_EQ(meter_.AccessLevel, UserLevel);
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, "Открытие сеанса обмена");
}

TEST_F(PulseMode, AFailedReopeningIsTheFailureReported) {
  const TServicePasswordScope service(ServicePassword);
  Known(0, 16, 1);
  const QString reopenText = RefusedOpeningText(3);
  line_.Emu().ClearRequests();
  Refuse(RegisterRead(70), 1);
  Refuse(OpenKey, 3, {UserLevel});
  EXPECT_FALSE(meter_.WriteModeByServiceRegisters(error_));
  EXPECT_EQ(error_, reopenText);
  EXPECT_EQ(Openings(),
            (std::vector<TEmuBytes>{OpenData(2, ServicePassword), OpenData(UserLevel, UserPassword)}));
}

// ---- Save configuration -------------------------------------------------------------------------

class PulseModeSaveConfig : public PulseMode {
 protected:
  PulseModeSaveConfig() : PulseMode({.addresses = {5}, .timeout = 1000}) { meter_.Address = 5; }
};

TEST_F(PulseModeSaveConfig, UpToThreeAttemptsAndTheMeterAddressInTheText) {
  struct TCase {
    int refusals;
    int requests;
    bool saved;
  };
  for (const TCase c : {TCase{0, 1, true}, TCase{2, 3, true}, TCase{3, 3, false}}) {
    SCOPED_TRACE(c.refusals);
    line_.Emu().ClearRequests();
    line_.Emu().ClearRules();
    line_.Meter([](TEmuMeterState& m) { m.setup.ade[151] = 0; });
    for (int i = 0; i < c.refusals; ++i) Refuse(RegisterWrite(151), 1);
    error_.clear();
    const int result = meter_.WriteSaveConfigRegister(error_);
    EXPECT_EQ(result == 0, c.saved) << result;
    EXPECT_EQ(CountOf(RegisterWrite(151)), c.requests);
    EXPECT_EQ(line_.Meter().setup.ade[151], c.saved ? 1u : 0u);
    EXPECT_TRUE(error_.endsWith("(5-151)")) << error_.toStdString();
    EXPECT_EQ(line_.Drv().Timeout, 1000);
  }
}

// The subject is the real-time wait: the meter answers a second late, over three times the channel's
// time-out, yet a tenth of the time-out the command gets.
class PulseModeSaveConfigRealTime : public PulseMode {
 protected:
  PulseModeSaveConfigRealTime() : PulseMode({.addresses = {5}, .timeout = 1000}, meterline::TLineClock::Real) {
    meter_.Address = 5;
  }
};

TEST_F(PulseModeSaveConfigRealTime, TheMeterGetsTenSecondsMoreToAnswer) {
  line_.Drv().Timeout = 300;
  line_.Emu().AddRule(TEmuMatch::Op(10, 151, 2), {TEmuReply::Meter().WithDelay(1000)});
  EXPECT_EQ(meter_.WriteSaveConfigRegister(error_), 0) << error_.toStdString();
  EXPECT_EQ(CountOf(RegisterWrite(151)), 1);
  EXPECT_EQ(line_.Drv().Timeout, 300);
}

// ---- The register check -------------------------------------------------------------------------

/// Puts the family-7 table back when the test ends.
class TQ92Scope {
 public:
  TQ92Scope() : saved_(AdeRegisterTestsQ92) {}
  ~TQ92Scope() { AdeRegisterTestsQ92 = saved_; }

 private:
  TADERegTests saved_;
};

struct TCheckCase {
  const char* name;
  std::uint8_t family;
  bool above200;
  const TADERegTests* table;
};
void PrintTo(const TCheckCase& c, std::ostream* out) {
  *out << c.name;
}

class PulseModeRegisterCheck : public PulseMode, public ::testing::WithParamInterface<TCheckCase> {
 protected:
  void SetUp() override {
    PulseMode::SetUp();
    line_.Meter([](TEmuMeterState& m) {
      m.setup.ade[57] = static_cast<std::uint32_t>(-15);
      m.setup.ade[135] = std::bit_cast<std::uint32_t>(6.2e-6f);
    });
  }
  const TQ92Scope q92_;
};

TEST_P(PulseModeRegisterCheck, ReadsTheFamilysTableWithTheVoltagesColumns) {
  const TCheckCase& c = GetParam();
  AdeRegisterTestsQ92 = {{57, 1, 2, 3, 4}, {135, 5, 6, 7, 8}, {35, 9, 10, 11, 12}};
  meter_.DevInfo = IdentityWithVoltage(c.family, c.above200);
  ASSERT_TRUE(meter_.ReadAdeRegistersForTest());

  const TADERegTests& table = *c.table;
  ASSERT_EQ(meter_.AdeRegisters.size(), table.size());
  const TEmuMeterState state = line_.Meter();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TADERegister& reading = meter_.AdeRegisters[i];
    const TADERegTest& entry = table[i];
    SCOPED_TRACE(entry.Code);
    EXPECT_EQ(reading.Code, entry.Code);
    EXPECT_EQ(reading.RequiredValue, c.above200 ? entry.NormalValueD : entry.NormalValueT);
    EXPECT_EQ(reading.Tolerance, c.above200 ? entry.ScopeD : entry.ScopeT);
    // A signed integer, a float32 of an LSB register, and the emulator's own value.
    const std::map<std::int32_t, double> values = {{57, -15.0}, {135, double(6.2e-6f)}, {35, 35000.0}};
    if (const auto found = values.find(entry.Code); found != values.end()) {
      EXPECT_EQ(reading.Value, found->second);
    }
  }
  EXPECT_EQ(CountOf(RegisterRead(57)), 1);
}

INSTANTIATE_TEST_SUITE_P(Families, PulseModeRegisterCheck,
                         ::testing::Values(TCheckCase{"Q48At57V", 0, false, &AdeRegisterTestsQ48},
                                           TCheckCase{"Q48At220V", 0, true, &AdeRegisterTestsQ48},
                                           TCheckCase{"Q64At220V", 2, true, &AdeRegisterTestsQ64},
                                           TCheckCase{"Q64At57V", 2, false, &AdeRegisterTestsQ64},
                                           TCheckCase{"Q56", 1, true, &AdeRegisterTestsQ64},
                                           TCheckCase{"Q92", 7, true, &AdeRegisterTestsQ92}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseMode, TheFirstFailedRegisterReadEndsTheCheckKeepingTheReadingsSoFar) {
  meter_.DevInfo = IdentityWithVoltage(2, true);
  std::size_t before = 0;
  while (AdeRegisterTestsQ64[before].Code != 57) ++before;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    line_.Emu().ClearRequests();
    if (cancel)
      CancelAt(RegisterRead(57));
    else
      Refuse(RegisterRead(57), 1);
    EXPECT_FALSE(meter_.ReadAdeRegistersForTest());
    EXPECT_EQ(meter_.AdeRegisters.size(), before);
    EXPECT_EQ(Keys().size(), before + 1);
  }
}

}  // namespace

}  // namespace schzovscpulsemodetest
}  // namespace pulsemode
