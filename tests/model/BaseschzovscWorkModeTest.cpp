// The work mode of a family-0 meter: from the pulse-output mode byte on software x.17 and later,
// else from the metering chip's FLASH cell inside a system-level session, after which the session
// goes back to the object's own level and password.

#include <functional>

#include "BaseschzovscKit.h"

namespace basesch {
namespace baseschzovscworkmodetest {

namespace {

using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;

const QString UserPassword = QStringLiteral("u7~Kq|3{");
constexpr int UserLevel = 1;

/// A family-0 meter that knows the user's password at level 1 and the service password at level 2.
class WorkMode : public TMeterObjectLine {
 protected:
  explicit WorkMode(zovtest::TDriverLineKind kind = zovtest::TDriverLineKind::Pty)
      // Over TCP the kit's test clock has no look at what is in flight, so the exchanges run on the
      // real clock; every meter there answers, and its time-out is only a hang check.
      : TMeterObjectLine({.kind = kind, .timeout = kind == zovtest::TDriverLineKind::Pty ? 1000 : 30000}) {}

  void SetUp() override {
    TMeterObjectLine::SetUp();
    line_.Meter([](TEmuMeterState& m) {
      m.setup.params[2] = IdentityBytes(0, 1, QStringLiteral("4800012345"));
      m.passwords[UserLevel] = PasswordBytes(UserPassword);
      m.passwords[2] = PasswordBytes(GetServicePassword());
    });
    meter_.Password = UserPassword;
    meter_.AccessLevel = UserLevel;
  }

  void Version(std::uint8_t major, std::uint8_t minor) {
    line_.Meter([&](TEmuMeterState& m) { m.setup.params[1] = {major, minor}; });
  }
  /// The meter's next answer to the request is `code` without data.
  void Refuse(const TEmuKey& key, std::uint8_t code) {
    line_.Emu().AddRule(meterline::Match(key), {TEmuReply::Answer(code)});
  }
  /// The text the driver gives for the request refused with `code`: the key's own driver call
  /// against a refusing meter, its request then forgotten.
  QString DriverText(const TEmuKey& key, std::uint8_t code) {
    Refuse(key, code);
    QString text;
    std::uint8_t major = 0, minor = 0;
    std::int32_t mode = 0;
    std::uint32_t value = 0;
    TDrvZOVSC& d = line_.Drv();
    if (key == VersionKey) d.ReadSoftwareVersion(MeterAddress, text, major, minor);
    if (key == PulseModeKey) d.ReadPulseOutputMode(MeterAddress, text, mode);
    if (key == SectorWriteKey) d.WriteAdeRegister(MeterAddress, 148, 2, text);
    if (key == OffsetWriteKey) d.WriteAdeRegister(MeterAddress, 147, 8, text);
    if (key == FlashReadKey) d.ReadAdeRegister(MeterAddress, 149, text, value);
    line_.Emu().ClearRequests();
    return text;
  }
  void ExpectOwnAccessKept() {
    EXPECT_EQ(meter_.Password, UserPassword);
    EXPECT_EQ(meter_.AccessLevel, UserLevel);
  }
};

TEST_F(WorkMode, FromMinor17OnThePulseModeByteGivesTheMode) {
  struct TCase {
    std::uint8_t major, minor, pulseByte;
    int mode;
  } cases[] = {
      {5, 17, 0x02, 1}, {5, 17, 0x0A, 2}, {5, 17, 0x01, 0},
      {5, 17, 0x08, 2}, {0, 17, 0x02, 1}, {9, 200, 0x0A, 2},  // the major number plays no part
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.major) << '.' << int(c.minor) << " byte " << int(c.pulseByte));
    Version(c.major, c.minor);
    line_.Meter([&](TEmuMeterState& m) { m.setup.params[28] = {c.pulseByte}; });
    line_.Emu().ClearRequests();
    meter_.WorkMode = 7;
    EXPECT_EQ(meter_.ReadWorkMode(message_), 0) << message_.toStdString();
    EXPECT_EQ(meter_.WorkMode, c.mode);
    EXPECT_EQ(line_.RequestKeys(), (std::vector<TEmuKey>{VersionKey, PulseModeKey}));
    ExpectOwnAccessKept();
  }
}

TEST_F(WorkMode, UpToMinor16TheFlashCellGivesTheModeAndTheSessionReturnsToTheUsersLevel) {
  struct TCase {
    std::uint8_t major, minor;
    std::uint32_t flash;
    int mode;
  } cases[] = {
      {5, 16, 0x01, 1}, {5, 16, 0x05, 2}, {5, 16, 0x04, 2},
      {5, 16, 0x00, 0}, {6, 16, 0x01, 1}, {1, 0, 0x05, 2},  // the major number plays no part
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.major) << '.' << int(c.minor) << " FLASH " << c.flash);
    Version(c.major, c.minor);
    line_.Meter([&](TEmuMeterState& m) {
      m.setup.ade[147] = m.setup.ade[148] = 0;
      m.setup.ade[149] = c.flash;
    });
    line_.Emu().ClearRequests();
    meter_.WorkMode = 7;
    EXPECT_EQ(meter_.ReadWorkMode(message_), 0) << message_.toStdString();
    EXPECT_EQ(meter_.WorkMode, c.mode);
    EXPECT_EQ(line_.RequestKeys(), (std::vector<TEmuKey>{VersionKey, OpenKey, SectorWriteKey, OffsetWriteKey,
                                                         FlashReadKey, OpenKey}));
    EXPECT_EQ(line_.Meter().setup.ade[148], 2u);
    EXPECT_EQ(line_.Meter().setup.ade[147], 8u);
    EXPECT_EQ(Openings(),
              (std::vector<TEmuBytes>{OpenData(2, GetServicePassword()), OpenData(UserLevel, UserPassword)}));
    EXPECT_EQ(line_.Meter().sessionLevel, UserLevel);
    ExpectOwnAccessKept();
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(WorkMode, TheSystemLevelOpeningUsesTheServicePasswordSetting) {
  const TServicePasswordScope restore;
  EXPECT_EQ(GetServicePassword(), QString::fromLatin1(DefaultServicePassword));
  SetServicePassword(QStringLiteral("S3rv~ic"));
  line_.Meter([](TEmuMeterState& m) { m.passwords[2] = PasswordBytes(QStringLiteral("S3rv~ic")); });
  Version(5, 16);
  EXPECT_EQ(meter_.ReadWorkMode(message_), 0) << message_.toStdString();
  ASSERT_FALSE(Openings().empty());
  EXPECT_EQ(Openings()[0], OpenData(2, QStringLiteral("S3rv~ic")));
}

TEST_F(WorkMode, ARefusedSystemLevelOpeningIsShownAndTheOwnAccessIsKept) {
  struct TCase {
    const char* name;
    std::function<void(TEmuMeterState&)> meter;
    int result;
  } cases[] = {
      {"wrong service password",
       [](TEmuMeterState& m) { m.passwords[2] = PasswordBytes(QStringLiteral("nope")); }, 3},
      {"no system level", [](TEmuMeterState& m) { m.highestLevel = 1; }, 2},
  };
  Version(5, 16);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    line_.Meter([&](TEmuMeterState& m) {
      m.passwords[2] = PasswordBytes(GetServicePassword());
      m.highestLevel = 4;
      c.meter(m);
    });
    line_.Emu().ClearRequests();
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    meter_.WorkMode = 7;
    EXPECT_EQ(meter_.ReadWorkMode(message_), c.result);
    EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("Открытие сеанса обмена|") + message_});
    EXPECT_EQ(line_.RequestKeys(), (std::vector<TEmuKey>{VersionKey, OpenKey}));
    EXPECT_EQ(meter_.WorkMode, 7);
    ExpectOwnAccessKept();
    zovtest::Prompts().CheckAllUsed();
  }
}

TEST_F(WorkMode, AFailedRegisterAccessStillReturnsTheSessionToTheUsersLevel) {
  Version(5, 16);
  struct TCase {
    TEmuKey failing;
    std::vector<TEmuKey> sent;
  } cases[] = {
      {SectorWriteKey, {VersionKey, OpenKey, SectorWriteKey, OpenKey}},
      {OffsetWriteKey, {VersionKey, OpenKey, SectorWriteKey, OffsetWriteKey, OpenKey}},
      {FlashReadKey, {VersionKey, OpenKey, SectorWriteKey, OffsetWriteKey, FlashReadKey, OpenKey}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::get<1>(c.failing));
    const QString driverText = DriverText(c.failing, 1);
    Refuse(c.failing, 1);
    meter_.WorkMode = 7;
    EXPECT_EQ(meter_.ReadWorkMode(message_), 1);
    EXPECT_EQ(message_, QStringLiteral("Ошибка обмена! : ") + driverText);
    EXPECT_EQ(line_.RequestKeys(), c.sent);
    EXPECT_EQ(Openings().back(), OpenData(UserLevel, UserPassword));
    EXPECT_EQ(line_.Meter().sessionLevel, UserLevel);
    EXPECT_EQ(meter_.WorkMode, 7);
    ExpectOwnAccessKept();
    line_.Emu().ClearRequests();
  }
}

TEST_F(WorkMode, ASilentMeterIsNotAskedToReopen) {
  Version(5, 16);
  line_.Emu().AddRule(TEmuMatch::Op(10, 149, 1), {TEmuReply::Silence()});
  EXPECT_EQ(meter_.ReadWorkMode(message_), 14);
  EXPECT_TRUE(message_.startsWith(QStringLiteral("Ошибка обмена! : "))) << message_.toStdString();
  EXPECT_EQ(line_.RequestKeys(),
            (std::vector<TEmuKey>{VersionKey, OpenKey, SectorWriteKey, OffsetWriteKey, FlashReadKey}));
  ExpectOwnAccessKept();
}

TEST_F(WorkMode, ARefusedReopeningIsTheResult) {
  Version(5, 16);
  line_.Meter([](TEmuMeterState& m) { m.setup.ade[149] = 0x05; });
  // The system-level opening passes; the one at the user's level is refused.
  line_.Emu().AddRule(TEmuMatch::Op(7, 1, 6).Prefix({UserLevel}), {TEmuReply::Answer(3)});
  EXPECT_EQ(meter_.ReadWorkMode(message_), 3);
  EXPECT_FALSE(message_.startsWith(QStringLiteral("Ошибка обмена")));
  EXPECT_FALSE(message_.isEmpty());
  EXPECT_EQ(meter_.WorkMode, 2);  // the read itself succeeded
  EXPECT_EQ(Openings().size(), 2u);
  EXPECT_TRUE(Boxes().empty());  // the reopening is quiet
  ExpectOwnAccessKept();
}

TEST_F(WorkMode, FailedVersionAndPulseReadsSayWhatFailed) {
  struct TCase {
    TEmuKey failing;
    std::uint8_t minor;
    const char* prefix;
    std::vector<TEmuKey> sent;
  } cases[] = {
      {VersionKey, 16, "Не удалось считать версию ПО! : ", {VersionKey}},
      {PulseModeKey, 17, "Ошибка обмена! : ", {VersionKey, PulseModeKey}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.prefix);
    Version(5, c.minor);
    const QString driverText = DriverText(c.failing, 1);
    ASSERT_FALSE(driverText.isEmpty());
    Refuse(c.failing, 1);
    meter_.WorkMode = 7;
    EXPECT_EQ(meter_.ReadWorkMode(message_), 1);
    EXPECT_EQ(message_, QString::fromUtf8(c.prefix) + driverText);
    EXPECT_EQ(line_.RequestKeys(), c.sent);
    EXPECT_EQ(meter_.WorkMode, 7);
    line_.Emu().ClearRequests();
  }
}

/// Identification of a family-0 meter with software 5.16 from opening to closing, over a
/// pseudo-terminal and over loopback TCP.
class WorkModeIdentify : public WorkMode, public ::testing::WithParamInterface<zovtest::TDriverLineKind> {
 protected:
  WorkModeIdentify() : WorkMode(GetParam()) {}
};

TEST_P(WorkModeIdentify, TakesTheServiceRegisterPathAndClosesAtTheUsersLevel) {
  Version(5, 16);
  line_.Meter([](TEmuMeterState& m) { m.setup.ade[149] = 0x01; });
  EXPECT_EQ(meter_.Identify(message_, true, true, true), 0) << message_.toStdString();
  EXPECT_EQ(meter_.WorkMode, 1);
  EXPECT_EQ(meter_.DevInfo.GetFamily(), 0);
  EXPECT_FALSE(meter_.CurrentRatio.IsEmpty());
  EXPECT_EQ(line_.RequestKeys(),
            (std::vector<TEmuKey>{OpenKey, IdentityKey, VersionKey, OpenKey, SectorWriteKey, OffsetWriteKey,
                                  FlashReadKey, OpenKey, VoltageRatioKey, CurrentRatioKey, CloseKey}));
  EXPECT_EQ(Openings(),
            (std::vector<TEmuBytes>{OpenData(UserLevel, UserPassword), OpenData(2, GetServicePassword()),
                                    OpenData(UserLevel, UserPassword)}));
  EXPECT_EQ(line_.Meter().sessionLevel, -1);
  ExpectOwnAccessKept();
}

INSTANTIATE_TEST_SUITE_P(Lines, WorkModeIdentify,
                         ::testing::Values(zovtest::TDriverLineKind::Pty, zovtest::TDriverLineKind::Tcp),
                         [](const auto& info) {
                           return info.param == zovtest::TDriverLineKind::Pty ? "Pty" : "Tcp";
                         });

}  // namespace

}  // namespace baseschzovscworkmodetest
}  // namespace basesch
