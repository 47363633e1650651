// The GSM settings read and the SMS encoding read against the emulated meter: what each request
// fills, which answer codes of the GSM module are tolerated (the setting is marked unsupported) and
// which end the read, the range checks, the switch taken from either GSM record, the bar's steps and
// the user's cancel.

#include <optional>

#include "SchzovscCommKit.h"
#include "platform/Clock.h"

namespace commtest {
namespace schzovsccommtest {

namespace {

const QString CancelText = QStringLiteral("Операция отменена пользователем!");

/// The module requests in the order the read sends them, after the GSM record and before the SIM
/// state and the software version.
const std::vector<TEmuKey> ModuleKeys{
    ChannelTypeKey, SmsCodingKey, ServiceInfoKey, AntiSpamKey, ConnectionTypeKey, IpAddressKey, IpPortKey,
    CsdPhoneKey,    LoginKey,     PasswordKey,    ApnKey,      {37, 4, 1},        {37, 4, 4},   {37, 4, 7},
    {37, 4, 10},    {37, 4, 13},  ResetTimeoutKey};

std::vector<TEmuKey> Join(std::vector<TEmuKey> a, const std::vector<TEmuKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool AllSupported(const TParamsGSM& params) {
  for (std::uint8_t flag : params.SettingSupported)
    if (flag != 1) return false;
  return true;
}

/// The module's part of the record as Reset leaves it.
void ExpectModuleDefaults(const TParamsGSM& params) {
  EXPECT_EQ(params.ChannelType, 3);
  EXPECT_EQ(params.ConnectionType, 2);
  EXPECT_TRUE(params.ServerAddress.isEmpty());
  EXPECT_EQ(params.ServerPort, 0u);
  EXPECT_TRUE(params.InternetPassword.isEmpty());
  EXPECT_EQ(params.SmsEncoding, 1);
  EXPECT_EQ(params.ServiceInfo, 1);
  EXPECT_EQ(params.AntiSpam, 2);
  EXPECT_TRUE(AllSupported(params));
  EXPECT_EQ(params.ReadTime, 0);
}

class GsmRead : public TCommLine {
 protected:
  void SetUp() override {
    TCommLine::SetUp();
    line_.Meter(FillGsmModule);
    meter_.HasChannelParams = 1;
    meter_.FirmwareMajor = 1;  // the signal level is asked, so the SIM state is read
  }
  meterline::TRecordingSteps steps_;
};

TEST_F(GsmRead, FillsEverySettingOfTheModule) {
  meter_.GsmParams.Reserved0 = 9;  // not the read's: the reset clears it
  const TDateTime before = Clock().Now();
  ASSERT_TRUE(meter_.ReadGsmSettings(error_, &steps_)) << error_.toStdString();

  const TParamsGSM& p = meter_.GsmParams;
  EXPECT_EQ(p.Reserved0, 0);
  EXPECT_EQ(meter_.GsmChannelSettings.Timeout, 30u);
  EXPECT_EQ(meter_.GsmChannelSettings.Speed, 5);
  EXPECT_TRUE(p.GsmSettings.Enabled());
  EXPECT_EQ(p.GsmSettings.Timeout, 30u);
  EXPECT_EQ(p.ChannelType, 2);
  EXPECT_EQ(p.SmsEncoding, 0);
  EXPECT_EQ(p.ServiceInfo, 0);
  EXPECT_EQ(p.AntiSpam, 1);
  EXPECT_EQ(p.ConnectionType, 1);
  EXPECT_EQ(p.ServerAddress, QStringLiteral("10.20.30.40"));
  EXPECT_EQ(p.ServerPort, 5000u);
  EXPECT_EQ(p.CsdPhone, QStringLiteral("+70001112233"));
  EXPECT_EQ(p.InternetLogin, QStringLiteral("gprs-user"));
  EXPECT_EQ(p.InternetPassword, GprsPassword);
  EXPECT_EQ(p.Apn, QStringLiteral("internet.apn"));
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(p.PhoneBook.Phones[k], QStringLiteral("+7900000000") + QString::number(k + 1));
  EXPECT_EQ(p.ResetTimeout, (TGsmResetTimeout{5, 4, 3, 2}));
  EXPECT_TRUE(AllSupported(p));
  EXPECT_GE(p.ModuleReadTime, before);
  EXPECT_GE(p.ReadTime, p.ModuleReadTime);
  EXPECT_EQ(meter_.HasGsmSignalLevel, 1);
  EXPECT_EQ(meter_.GsmSignalLevel, 17);
  EXPECT_EQ(meter_.GsmSimState, 1);
  EXPECT_EQ(meter_.GsmModuleVersion, 3 | 12 << 8);

  EXPECT_EQ(Keys(), Join(Join({ConnReadKey}, ModuleKeys), {SignalKey, SimKey, VersionKey}));
  EXPECT_EQ(line_.Emu().Requests().front().frame.data, TEmuBytes{GsmChannelConn});
  EXPECT_EQ(steps_.advanced, 20);
  EXPECT_EQ(steps_.texts, std::vector<QString>{QStringLiteral("Запрос настроек GSM")});
}

TEST_F(GsmRead, WithoutSimStateAndVersionTheBarMovesEighteenTimes) {
  meter_.FirmwareMajor = 0;  // the signal level is not asked
  meter_.GsmModuleVersion = 0x0101;
  meter_.GsmSimState = 7;
  Answer(VersionKey, 1);
  ASSERT_TRUE(meter_.ReadGsmSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(meter_.GsmModuleVersion, 0);
  EXPECT_EQ(meter_.GsmSimState, 7);
  EXPECT_EQ(meter_.HasGsmSignalLevel, 0);
  EXPECT_EQ(steps_.advanced, 18);
  EXPECT_EQ(Keys(), Join(Join({ConnReadKey}, ModuleKeys), {VersionKey}));
}

// Where the switch and the data time-out come from: the GSM channel record of newer meters (speed
// code 0 = off), or bit 0 of the 5-byte GSM parameters; the other flag bits stay as the meter has them.
struct TSwitchCase {
  const char* name;
  bool channelParams;
  TEmuBytes record;
  bool on;
  std::uint32_t timeout;
  std::uint8_t flags;
};

class GsmSwitch : public GsmRead, public ::testing::WithParamInterface<TSwitchCase> {};

TEST_P(GsmSwitch, ComesFromTheRecordTheMeterHas) {
  const TSwitchCase& c = GetParam();
  meter_.HasChannelParams = c.channelParams ? 1 : 0;
  line_.Meter(
      [&](TEmuMeterState& m) { m.comm.conn[c.channelParams ? GsmChannelConn : GsmParamsConn] = c.record; });
  ASSERT_TRUE(meter_.ReadGsmSettings(error_, &steps_)) << error_.toStdString();
  const TParamsGSM& p = meter_.GsmParams;
  EXPECT_EQ(p.GsmSettings.Enabled(), c.on);
  EXPECT_EQ(p.GsmSettings.Timeout, c.timeout);
  EXPECT_EQ(p.GsmSettings.Flags, c.flags);
  EXPECT_GT(p.ModuleReadTime, 0);
  EXPECT_EQ(line_.Emu().Requests().front().frame.data,
            TEmuBytes{c.channelParams ? GsmChannelConn : GsmParamsConn});
  if (c.on) {
    EXPECT_GT(p.ReadTime, 0);
    EXPECT_EQ(p.ChannelType, 2);
    return;
  }
  // Switched off: only the GSM record was read and the module keeps its defaults.
  EXPECT_EQ(Keys(), std::vector<TEmuKey>{ConnReadKey});
  EXPECT_EQ(steps_.advanced, 1);
  ExpectModuleDefaults(p);
}

INSTANTIATE_TEST_SUITE_P(
    Records, GsmSwitch,
    ::testing::Values(TSwitchCase{"ChannelOn", true, {45, 0, 0, 0, 0, 0, 0, 3, 4}, true, 45, 1},
                      TSwitchCase{"ChannelOff", true, {45, 0, 0, 0, 0, 0, 0, 0, 4}, false, 45, 0},
                      TSwitchCase{"ParamsOn", false, {15, 1, 0, 0, 0x05}, true, 256 + 15, 0x05},
                      TSwitchCase{"ParamsOff", false, {15, 0, 0, 0, 0x04}, false, 15, 0x04}),
    [](const auto& info) { return std::string(info.param.name); });

// How each answer code of a module request is taken.
struct TCodeCase {
  const char* name;
  TEmuKey key;
  std::uint8_t code;
  bool ok;
  int unsupported;  ///< SettingSupported index cleared; -1 none
};

class GsmCodes : public GsmRead, public ::testing::WithParamInterface<TCodeCase> {};

TEST_P(GsmCodes, TolerateTheUnknownAndStopOnTheRest) {
  const TCodeCase& c = GetParam();
  Answer(c.key, c.code);
  const bool ok = meter_.ReadGsmSettings(error_, &steps_);
  ASSERT_EQ(ok, c.ok) << error_.toStdString();
  const TParamsGSM& p = meter_.GsmParams;
  if (!c.ok) {
    // The driver's text; the module's settings stay at their defaults and nothing follows.
    EXPECT_TRUE(error_.startsWith(QStringLiteral("Ответ счетчика - "))) << error_.toStdString();
    EXPECT_EQ(Keys().back(), c.key);
    EXPECT_TRUE(p.GsmSettings.Enabled());
    EXPECT_EQ(p.GsmSettings.Timeout, 30u);
    ExpectModuleDefaults(p);
    return;
  }
  for (int i = 0; i < TParamsGSM::SettingCount; ++i)
    EXPECT_EQ(p.SettingSupported[std::size_t(i)], i == c.unsupported ? 0 : 1) << "setting " << i;
  // The value not delivered keeps its default; the others are read.
  if (c.key == AntiSpamKey) {
    EXPECT_EQ(p.AntiSpam, 2);
  }
  if (c.key == ServiceInfoKey) {
    EXPECT_EQ(p.ServiceInfo, 1);
  }
  if (c.key == IpAddressKey) {
    EXPECT_TRUE(p.ServerAddress.isEmpty());
  }
  if (c.key == PhoneKey1) {
    EXPECT_TRUE(p.PhoneBook.Phones[0].isEmpty());
  }
  if (c.key == ResetTimeoutKey) {
    EXPECT_EQ(p.ResetTimeout.Packed(), 0u);
  }
  if (c.key == ChannelTypeKey) {
    EXPECT_EQ(p.ChannelType, 3);
  }
  EXPECT_EQ(p.InternetPassword, GprsPassword);
  EXPECT_GT(p.ReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, GsmCodes,
                         ::testing::Values(TCodeCase{"AntiSpamUnknown", AntiSpamKey, 1, true, 16},
                                           TCodeCase{"AntiSpamLacking", AntiSpamKey, 10, true, 16},
                                           TCodeCase{"ServiceInfoLacking", ServiceInfoKey, 10, true, 15},
                                           TCodeCase{"ChannelTypeUnknown", ChannelTypeKey, 1, true, 1},
                                           TCodeCase{"IpAddressNoData", IpAddressKey, 6, true, -1},
                                           TCodeCase{"PhoneBookUnknown", PhoneKey1, 1, true, 9},
                                           TCodeCase{"ResetTimeoutUnknown", ResetTimeoutKey, 1, true, 10},
                                           TCodeCase{"EncodingLackingIsFatal", SmsCodingKey, 10, false, -1},
                                           TCodeCase{"ChannelTypeLackingIsFatal", ChannelTypeKey, 10, false,
                                                     -1},
                                           TCodeCase{"ConnectionNoAccess", ConnectionTypeKey, 2, false, -1},
                                           TCodeCase{"PasswordBadFormat", PasswordKey, 11, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GsmRead, AFailedSimStateReadEndsTheReadAfterTheSettingsWereTaken) {
  meter_.GsmSimState = 7;
  Answer(SimKey, 2);
  EXPECT_FALSE(meter_.ReadGsmSettings(error_, &steps_));
  EXPECT_TRUE(error_.startsWith(QStringLiteral("Ответ счетчика - "))) << error_.toStdString();
  EXPECT_EQ(meter_.GsmSimState, 7);
  EXPECT_EQ(meter_.GsmParams.InternetPassword, GprsPassword);
  EXPECT_GT(meter_.GsmParams.ReadTime, 0);
  EXPECT_EQ(Keys().back(), SimKey);
}

TEST_F(GsmRead, AModuleThatDoesNotAnswerARequestIsReadOn) {
  line_.Emu().AddRule(Match(PasswordKey), {TEmuReply::Silence()});
  ASSERT_TRUE(meter_.ReadGsmSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(meter_.GsmParams.SettingSupported[7], 0);
  EXPECT_TRUE(meter_.GsmParams.InternetPassword.isEmpty());
  EXPECT_EQ(meter_.GsmParams.Apn, QStringLiteral("internet.apn"));
}

TEST_F(GsmRead, TheGsmRecordMustBeRead) {
  Answer(ConnReadKey, 6);  // newer meters: no data keeps the record's defaults
  ASSERT_TRUE(meter_.ReadGsmSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(meter_.GsmParams.GsmSettings.Timeout, 20u);
  EXPECT_EQ(meter_.GsmChannelSettings.Speed, 6);

  line_.Emu().ClearRequests();
  meter_.HasChannelParams = 0;  // older meters: any failure ends the read
  Answer(ConnReadKey, 6);
  EXPECT_FALSE(meter_.ReadGsmSettings(error_, &steps_));
  EXPECT_EQ(Keys(), std::vector<TEmuKey>{ConnReadKey});
  EXPECT_EQ(meter_.GsmParams.ModuleReadTime, 0);
}

// Values the module cannot mean end the read with their text; the meter keeps the defaults.
struct TRangeCase {
  const char* name;
  TEmuKey key;
  std::uint8_t value;
  const char* text;
};

class GsmRange : public GsmRead, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(GsmRange, EndsTheReadWithItsText) {
  const TRangeCase& c = GetParam();
  line_.Emu().AddRule(Match(c.key), {TEmuReply::Answer(0, {c.value})});
  EXPECT_FALSE(meter_.ReadGsmSettings(error_, &steps_));
  EXPECT_EQ(error_, QString::fromUtf8(c.text));
  EXPECT_EQ(Keys().back(), c.key);
  ExpectModuleDefaults(meter_.GsmParams);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GsmRange,
    ::testing::Values(
        TRangeCase{"ChannelType", ChannelTypeKey, 4, "Ошибка в индексе типа канала GSM!"},
        TRangeCase{"Encoding", SmsCodingKey, 2, "Ошибка в кодировке сообщений. Неверный тип!"},
        TRangeCase{
            "ServiceInfo", ServiceInfoKey, 2,
            "Ошибка в получении данных об использовании служебной информации в сообщениях. Неверный тип!"},
        TRangeCase{
            "AntiSpam", AntiSpamKey, 3,
            "Ошибка в получении данных об использовании защиты от спам-фильтров в сообщениях. Неверный "
            "тип!"},
        TRangeCase{"ConnectionType", ConnectionTypeKey, 3, "Ошибка в индексе типа соединения канала GSM!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GsmRead, TheHighestValuesInRangeAreTaken) {
  line_.Meter([](TEmuMeterState& m) {
    m.comm.gsm[{1, 1}] = {3};
    m.comm.gsm[{1, 4}] = {2};
    m.comm.gsm[{15, 1}] = {2};
    m.comm.prm[80] = {1};
    m.comm.prm[81] = {1};
  });
  meter_.GsmParams.ChannelType = 0;
  ASSERT_TRUE(meter_.ReadGsmSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(meter_.GsmParams.ChannelType, 3);
  EXPECT_EQ(meter_.GsmParams.ConnectionType, 2);
  EXPECT_EQ(meter_.GsmParams.AntiSpam, 2);
}

TEST_F(GsmRead, OtherFamiliesAreRefusedBeforeAnyRequest) {
  for (std::uint8_t family : {0, 1, 7}) {
    SetFamily(family);
    EXPECT_FALSE(meter_.ReadGsmSettings(error_, &steps_));
    EXPECT_EQ(error_, QStringLiteral("GSM не поддерживается счетчиком!"));
    EXPECT_FALSE(meter_.ReadSmsEncoding(error_, &steps_));
    EXPECT_EQ(error_, QStringLiteral("GSM не поддерживается счетчиком!"));
  }
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(steps_.advanced, 0);
}

// The user's cancel ends the read wherever it comes, also during the module's software version,
// which otherwise may fail without ending the read.
class GsmCancel : public GsmRead, public ::testing::WithParamInterface<TEmuKey> {};

TEST_P(GsmCancel, EndsTheRead) {
  CancelAt(GetParam());
  EXPECT_FALSE(meter_.ReadGsmSettings(error_, &steps_));
  EXPECT_TRUE(error_.contains(CancelText)) << error_.toStdString();
  EXPECT_EQ(Keys().back(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(During, GsmCancel, ::testing::Values(LoginKey, SimKey, VersionKey));

TEST_F(GsmRead, ACancelBeforeTheSettingsAreTakenLeavesTheDefaults) {
  CancelAt(LoginKey);
  EXPECT_FALSE(meter_.ReadGsmSettings(error_, &steps_));
  ExpectModuleDefaults(meter_.GsmParams);
  EXPECT_EQ(steps_.advanced, 1 + 1 + 1 + 2 + 2 + 2 + 1 + 3);  // up to the CSD phone
}

// The SMS encoding alone: answered, not known (Cyrillic), or a failure.
struct TEncodingCase {
  const char* name;
  std::optional<TEmuReply> reply;
  bool ok;
  std::uint8_t encoding;
  int steps;
  const char* text;  ///< the error text's start
};

class SmsEncoding : public TCommLine, public ::testing::WithParamInterface<TEncodingCase> {};

TEST_P(SmsEncoding, IsReadAlone) {
  const TEncodingCase& c = GetParam();
  line_.Meter([](TEmuMeterState& m) { m.comm.prm[80] = {0}; });
  if (c.reply) line_.Emu().AddRule(Match(SmsCodingKey), {*c.reply});
  meter_.GsmParams.SmsEncoding = 5;
  meterline::TRecordingSteps steps;
  EXPECT_EQ(meter_.ReadSmsEncoding(error_, &steps), c.ok) << error_.toStdString();
  EXPECT_EQ(meter_.GsmParams.SmsEncoding, c.encoding);
  EXPECT_EQ(Keys(), std::vector<TEmuKey>{SmsCodingKey});
  EXPECT_EQ(steps.texts, std::vector<QString>{QStringLiteral("Запрос настроек GSM")});
  EXPECT_EQ(steps.advanced, c.steps);
  if (!c.ok) {
    EXPECT_TRUE(error_.startsWith(QString::fromUtf8(c.text))) << error_.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SmsEncoding,
                         ::testing::Values(TEncodingCase{"Latin", std::nullopt, true, 0, 2, ""},
                                           TEncodingCase{"NoData", TEmuReply::Answer(6), true, 1, 2, ""},
                                           TEncodingCase{"Unknown", TEmuReply::Answer(1), true, 1, 2, ""},
                                           TEncodingCase{"BadPassword", TEmuReply::Answer(3), false, 5, 1,
                                                         "Ответ счетчика - Неверный пароль"},
                                           TEncodingCase{"OutOfRange", TEmuReply::Answer(0, {2}), false, 5, 2,
                                                         "Ошибка в кодировке сообщений. Неверный тип!"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace schzovsccommtest
}  // namespace commtest
