// The meter base object: the program-wide defaults, reset, exchange sessions and identification
// against an emulated meter on a pseudo-terminal.

#include <cstring>
#include <functional>

#include "BaseschzovscKit.h"
#include "driver/DeviceCatalogueFile.h"
#include "driver/ExecutionCodeTable.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace basesch {
namespace baseschzovsctest {

namespace {

using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;

TEmuBytes FloatBytes(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
}

QByteArray ToBytes(const TEmuBytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A family-2 meter of a known type, as the emulator identifies itself by default.
const TEmuBytes KnownFamily2 = IdentityBytes(2, 3, QStringLiteral("0123456789"));
// Family 0 has 32 types: index 40 is none of them.
const TEmuBytes UnknownFamily0 = IdentityBytes(0, 40, QStringLiteral("4800012345"));

constexpr float MeterCurrentRatio = 150.0f;
constexpr float MeterVoltageRatio = 2.5f;

TEST(BaseSchZovSc, NewObjectsTakeTheProgramDefaultsAndResetForgetsTheReadings) {
  TDefaultAccessScope restore;
  EXPECT_EQ(GetDefaultMeterPassword(), DefaultPasswordTexts()[0]);
  {
    const TBaseSchZovSc meter;
    EXPECT_EQ(meter.Driver, nullptr);
    EXPECT_EQ(meter.Password, DefaultPasswordTexts()[0]);
    EXPECT_EQ(meter.AccessLevel, GetDefaultAccessLevel());
    EXPECT_TRUE(meter.DevInfo.IsEmpty());
    EXPECT_TRUE(meter.CurrentRatio.IsEmpty());
    EXPECT_TRUE(meter.VoltageRatio.IsEmpty());
    EXPECT_EQ(meter.ClockDifference, EncodeDate(4000, 1, 1));
    EXPECT_EQ(meter.ClockDifferenceTime, 0);
    EXPECT_EQ(meter.WorkMode, 0);
  }

  ASSERT_TRUE(SetDefaultMeterAccess(QStringLiteral("7654321"), 1));
  TBaseSchZovSc meter;
  EXPECT_EQ(meter.Password, QStringLiteral("7654321"));
  EXPECT_EQ(meter.AccessLevel, 1);

  TDrvZOVSC* const someDriver = reinterpret_cast<TDrvZOVSC*>(&meter);  // never called
  meter.Driver = someDriver;
  meter.Address = 5;
  meter.SessionAddress = 6;
  meter.Password = QStringLiteral("mine");
  meter.AccessLevel = 2;
  meter.ClockDifference = 0.25;
  meter.ClockDifferenceTime = 45000.5;
  meter.DevInfo.Assign(ToBytes(KnownFamily2));
  meter.CurrentRatio = {MeterCurrentRatio, 45000.5};
  meter.VoltageRatio = {MeterVoltageRatio, 45000.5};
  meter.WorkMode = 2;
  SetDefaultMeterAccess(QStringLiteral("11112222"), 0);

  meter.Reset();
  EXPECT_EQ(meter.Driver, someDriver);
  EXPECT_EQ(meter.Address, 5);
  EXPECT_EQ(meter.SessionAddress, 6);
  EXPECT_EQ(meter.Password, QStringLiteral("11112222"));
  EXPECT_EQ(meter.AccessLevel, 0);
  EXPECT_EQ(meter.ClockDifference, TBaseSchZovSc::NotMeasuredClockDifference());
  EXPECT_EQ(meter.ClockDifferenceTime, 0);
  EXPECT_TRUE(meter.DevInfo.IsEmpty());
  EXPECT_TRUE(meter.CurrentRatio.IsEmpty());
  EXPECT_TRUE(meter.VoltageRatio.IsEmpty());
  EXPECT_EQ(meter.CurrentRatio.Value, MeterCurrentRatio);  // marked unread, value kept
  EXPECT_EQ(meter.VoltageRatio.Value, MeterVoltageRatio);
  EXPECT_EQ(meter.WorkMode, 0);
}

TEST(BaseSchZovSc, WithoutAChannelNothingIsSentAndTheChannelIsReportedClosed) {
  TBaseSchZovSc meter;
  QString message;
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_EQ(meter.OpenSession(message, true), 3);
  EXPECT_EQ(message, QStringLiteral("Не открыт канал связи!"));
  EXPECT_EQ(meter.CloseSessionQuiet(message), 3);
  EXPECT_EQ(meter.Identify(message, false, true, true), 3);
  EXPECT_EQ(meter.ReadWorkMode(message), 3);
  zovtest::Prompts().CheckAllUsed();
  zovtest::Prompts().Clear();
}

class Sessions : public TMeterObjectLine {
 protected:
  Sessions() : TMeterObjectLine({.addresses = {MeterAddress, 9}}) {}
};

TEST_F(Sessions, OpeningCarriesLevelAndPasswordCopiesTheAddressAndWarnsOnlyWhenAsked) {
  const QString password = QStringLiteral("Ab~1|x{");
  struct TCase {
    const char* name;
    std::function<void(TEmuMeterState&)> meter;
    bool showBox;
    int result;
  } cases[] = {
      {"accepted", [&](TEmuMeterState& m) { m.passwords[1] = PasswordBytes(password); }, true, 0},
      {"wrong password, box",
       [](TEmuMeterState& m) { m.passwords[1] = PasswordBytes(QStringLiteral("other")); }, true, 3},
      {"wrong password, quiet",
       [](TEmuMeterState& m) { m.passwords[1] = PasswordBytes(QStringLiteral("other")); }, false, 3},
      {"level above the meter's highest", [](TEmuMeterState& m) { m.highestLevel = 0; }, true, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Meter([&](TEmuMeterState& m) {
      m = TEmuMeterState{};
      m.address = MeterAddress;
      c.meter(m);
    });
    line_.Emu().ClearRequests();
    zovtest::Prompts().Clear();
    const bool boxExpected = c.result != 0 && c.showBox;
    if (boxExpected) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    meter_.Password = password;
    meter_.AccessLevel = 1;
    meter_.SessionAddress = 77;

    EXPECT_EQ(meter_.OpenSession(message_, c.showBox), c.result) << message_.toStdString();
    EXPECT_EQ(meter_.SessionAddress, MeterAddress);
    ASSERT_EQ(Openings().size(), 1u);
    EXPECT_EQ(Openings()[0], OpenData(1, password));
    EXPECT_EQ(Boxes(), boxExpected
                           ? std::vector<QString>{QStringLiteral("Открытие сеанса обмена|") + message_}
                           : std::vector<QString>{});
    EXPECT_EQ(line_.Meter().sessionLevel, c.result == 0 ? 1 : -1);
    zovtest::Prompts().CheckAllUsed();
  }
  // The quiet form never shows a box.
  zovtest::Prompts().Clear();
  EXPECT_EQ(meter_.OpenSessionQuiet(message_), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sessions, ClosingWarnsOnlyWhenAsked) {
  for (const bool showBox : {true, false}) {
    SCOPED_TRACE(showBox ? "box" : "quiet");
    zovtest::Prompts().Clear();
    line_.Emu().AddRule(TEmuMatch::Op(7, 1, 7), {TEmuReply::Answer(3)});
    if (showBox) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(meter_.CloseSession(message_, showBox), 3);
    EXPECT_EQ(Boxes(), showBox ? std::vector<QString>{QStringLiteral("Закрытие сеанса обмена|") + message_}
                               : std::vector<QString>{});
  }
  zovtest::Prompts().Clear();
  EXPECT_EQ(meter_.CloseSessionQuiet(message_), 0) << message_.toStdString();
  EXPECT_EQ(meter_.CloseSession(message_, true), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sessions, AFamily7MeterClosesWithTheAddressOfTheOpeningAfterAnAddressChange) {
  const TExecutionCodeTableScope table({{QStringLiteral("735001"), 0, QStringLiteral("Q92 test")}});
  struct TCase {
    const char* name;
    TEmuBytes identity;
    std::uint8_t closedAt;
  } cases[] = {
      {"family 7", IdentityBytes(2, 3, QStringLiteral("7350010001")), MeterAddress},
      {"family 2", KnownFamily2, 9},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    meter_.DevInfo.Assign(ToBytes(c.identity));
    meter_.Address = MeterAddress;
    ASSERT_EQ(meter_.OpenSessionQuiet(message_), 0) << message_.toStdString();
    meter_.Address = 9;  // the meter took a new address inside the session
    line_.Emu().ClearRequests();
    EXPECT_EQ(meter_.CloseSessionQuiet(message_), 0) << message_.toStdString();
    const auto requests = line_.Emu().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].frame.address, c.closedAt);
    EXPECT_EQ(meter_.SessionAddress, MeterAddress);
  }
}

class Identification : public TMeterObjectLine {
 protected:
  void SetUp() override {
    TMeterObjectLine::SetUp();
    line_.Meter([](TEmuMeterState& m) {
      m.setup.params[24] = FloatBytes(MeterCurrentRatio);
      m.setup.params[25] = FloatBytes(MeterVoltageRatio);
    });
  }
  /// A meter object that knows nothing, then the emulator's record emptied.
  void Forget() {
    meter_.Reset();
    line_.Emu().ClearRequests();
    zovtest::Prompts().Clear();
  }
};

TEST_F(Identification, EachFlagSendsItsRequestsAndFillsItsFields) {
  for (int flags = 0; flags < 8; ++flags) {
    const bool openSession = flags & 1, readRatios = flags & 2, readIdentity = flags & 4;
    SCOPED_TRACE(testing::Message() << "session " << openSession << ", ratios " << readRatios << ", identity "
                                    << readIdentity);
    Forget();
    std::vector<TEmuKey> expected;
    if (openSession) expected.push_back(OpenKey);
    if (readIdentity) expected.push_back(IdentityKey);
    if (readRatios) expected.insert(expected.end(), {VoltageRatioKey, CurrentRatioKey});
    if (openSession) expected.push_back(CloseKey);

    const TDateTime before = Clock().Now();
    EXPECT_EQ(meter_.Identify(message_, openSession, readRatios, readIdentity), 0) << message_.toStdString();
    const TDateTime after = Clock().Now();
    EXPECT_EQ(line_.RequestKeys(), expected);
    EXPECT_EQ(meter_.DevInfo.IsEmpty(), !readIdentity);
    if (readIdentity) {
      EXPECT_EQ(TEmuBytes(meter_.DevInfo.Bytes().begin(), meter_.DevInfo.Bytes().end()), KnownFamily2);
    }
    EXPECT_EQ(meter_.CurrentRatio.IsEmpty(), !readRatios);
    EXPECT_EQ(meter_.VoltageRatio.IsEmpty(), !readRatios);
    if (readRatios) {
      EXPECT_EQ(meter_.CurrentRatio.Value, MeterCurrentRatio);
      EXPECT_EQ(meter_.VoltageRatio.Value, MeterVoltageRatio);
      EXPECT_GE(meter_.CurrentRatio.ReadTime, before);
      EXPECT_LE(meter_.CurrentRatio.ReadTime, after);
      EXPECT_EQ(meter_.VoltageRatio.ReadTime, meter_.CurrentRatio.ReadTime);
    }
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(Identification, AFailureReturnsAtOnceAndLeavesTheSessionOpen) {
  struct TCase {
    const char* name;
    std::function<void(zovtest::TDriverMeterLine&)> meter;
    int result;
    std::vector<TEmuKey> sent;
    const char* text;  // nullptr: the driver's own text
  } cases[] = {
      {"refused opening",
       [](zovtest::TDriverMeterLine& l) { l.Emu().AddRule(TEmuMatch::Op(7, 1, 6), {TEmuReply::Answer(3)}); },
       3,
       {OpenKey},
       nullptr},
      {"identity refused",
       [](zovtest::TDriverMeterLine& l) { l.Emu().AddRule(TEmuMatch::Op(9, 2, 1), {TEmuReply::Answer(1)}); },
       1,
       {OpenKey, IdentityKey},
       nullptr},
      {"unknown type",
       [](zovtest::TDriverMeterLine& l) {
         l.Meter([](TEmuMeterState& m) { m.setup.params[2] = UnknownFamily0; });
       },
       19,
       {OpenKey, IdentityKey},
       "Неизвестная модификация счетчика!"},
      {"voltage ratio all 0xFF",
       [](zovtest::TDriverMeterLine& l) {
         l.Meter([](TEmuMeterState& m) { m.setup.params[25] = {0xFF, 0xFF, 0xFF, 0xFF}; });
       },
       19,
       {OpenKey, IdentityKey, VoltageRatioKey},
       nullptr},
      {"current ratio 0",
       [](zovtest::TDriverMeterLine& l) {
         l.Meter([](TEmuMeterState& m) { m.setup.params[24] = FloatBytes(0.0f); });
       },
       19,
       {OpenKey, IdentityKey, VoltageRatioKey, CurrentRatioKey},
       nullptr},
      {"current ratio negative",
       [](zovtest::TDriverMeterLine& l) {
         l.Meter([](TEmuMeterState& m) { m.setup.params[24] = FloatBytes(-40.0f); });
       },
       19,
       {OpenKey, IdentityKey, VoltageRatioKey, CurrentRatioKey},
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Meter([](TEmuMeterState& m) {
      m.setup.params[2] = KnownFamily2;
      m.setup.params[24] = FloatBytes(MeterCurrentRatio);
      m.setup.params[25] = FloatBytes(MeterVoltageRatio);
    });
    c.meter(line_);
    Forget();
    const bool box = c.sent.size() == 1;
    if (box) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);

    EXPECT_EQ(meter_.Identify(message_, true, true, true), c.result);
    EXPECT_EQ(line_.RequestKeys(), c.sent);
    if (c.text != nullptr) {
      EXPECT_EQ(message_, QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(message_.isEmpty());
    EXPECT_TRUE(meter_.CurrentRatio.IsEmpty());
    EXPECT_TRUE(meter_.VoltageRatio.IsEmpty());
    EXPECT_EQ(Boxes(), box ? std::vector<QString>{QStringLiteral("Открытие сеанса обмена|") + message_}
                           : std::vector<QString>{});
    zovtest::Prompts().CheckAllUsed();
  }
}

TEST_F(Identification, EnsureIdentifiedAsksOnlyForWhatIsMissing) {
  struct TCase {
    const char* name;
    TEmuBytes known;  // the identity the object already holds; empty: none
    bool identify;
    TEmuBytes meterIdentity;
    bool result;
    std::vector<TEmuKey> sent;
  } cases[] = {
      {"identified, known", KnownFamily2, true, KnownFamily2, true, {}},
      {"identified, unknown type", UnknownFamily0, true, KnownFamily2, false, {}},
      {"not identified, not asked to", {}, false, KnownFamily2, false, {}},
      {"not identified", {}, true, KnownFamily2, true, {IdentityKey}},
      {"not identified, meter of an unknown type", {}, true, UnknownFamily0, false, {IdentityKey}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Meter([&](TEmuMeterState& m) { m.setup.params[2] = c.meterIdentity; });
    Forget();
    if (!c.known.empty()) meter_.DevInfo.Assign(ToBytes(c.known));
    EXPECT_EQ(meter_.EnsureIdentified(message_, false, c.identify), c.result);
    EXPECT_EQ(line_.RequestKeys(), c.sent);
    EXPECT_TRUE(meter_.CurrentRatio.IsEmpty());
  }
}

TEST_F(Identification, EnsureIdentifiedWithRatiosReadsTheRatiosOnlyWhenUnread) {
  struct TCase {
    const char* name;
    bool identified;
    bool ratiosRead;
    bool openSession;
    std::vector<TEmuKey> sent;
  } cases[] = {
      {"identified, ratios unread", true, false, false, {VoltageRatioKey, CurrentRatioKey}},
      {"identified, ratios unread, own session",
       true,
       false,
       true,
       {OpenKey, VoltageRatioKey, CurrentRatioKey, CloseKey}},
      {"identified, ratios read", true, true, true, {}},
      {"not identified, ratios read", false, true, false, {IdentityKey}},
      {"nothing known", false, false, false, {IdentityKey, VoltageRatioKey, CurrentRatioKey}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    if (c.identified) meter_.DevInfo.Assign(ToBytes(KnownFamily2));
    if (c.ratiosRead) meter_.CurrentRatio = meter_.VoltageRatio = {1.0f, 45000.0};
    EXPECT_TRUE(meter_.EnsureIdentifiedWithRatios(message_, c.openSession, true)) << message_.toStdString();
    EXPECT_EQ(line_.RequestKeys(), c.sent);
    EXPECT_FALSE(meter_.CurrentRatio.IsEmpty());
    if (!c.ratiosRead) {
      EXPECT_EQ(meter_.CurrentRatio.Value, MeterCurrentRatio);
    }
  }
  Forget();
  EXPECT_FALSE(meter_.EnsureIdentifiedWithRatios(message_, false, false));
  EXPECT_TRUE(line_.RequestKeys().empty());
}

}  // namespace

}  // namespace baseschzovsctest
}  // namespace basesch
