// "Канал GSM" of the parameter dialog against the meter emulator: switching the channel off and on
// (with the modem start-up countdown on a clock whose pauses pass at once), the module settings a
// write sends, the port check before anything is sent, the GPRS time-out a module does not answer,
// and the modem restart.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "SetPrmKit.h"
#include "platform/KeptValue.h"
#include "platform/ProgramFolder.h"
#include "support/EmuRequestKeys.h"
#include "support/LogSecrets.h"
#include "support/NoPauseClock.h"

namespace setprmgsmtest {

namespace {

using setprmtest::ParamWrite;
using zovemu::TEmuBytes;
using zovemu::TEmuReply;

constexpr std::uint8_t GsmChannelParam = 13, TcpServerParam = 26;
using zovemu::ConnWriteKey;
const zovemu::TEmuKey GprsTimeoutWrite{37, 13, 0};
const zovemu::TEmuKey AntiSpamWrite{37, 15, 0};
const zovemu::TEmuKey ModemReset{37, 6, 0};

/// The GSM channel record: time-out (min), inter-frame delay, protocol, speed code, format.
TEmuBytes Channel(std::uint32_t timeout, std::uint8_t speed) {
  return {std::uint8_t(timeout), std::uint8_t(timeout >> 8), std::uint8_t(timeout >> 16), std::uint8_t(timeout >> 24),
          0, 0, 0, speed, 3};
}

class TSetPrmGsm : public setprmtest::TDialogLine {
 protected:
  /// The dialog on a GSM meter whose channel is on (speed code 6) or off, its tab queried.
  void OpenGsm(bool on) {
    emu_.UpdateMeter(modeltest::Meter, [on](zovemu::TEmuMeterState& s) {
      s.comm.conn[GsmChannelParam] = on ? Channel(20, 6) : Channel(0, 0);
      s.comm.prm[80] = {1};  // Cyrillic SMS: no question about Latin texts
      s.comm.conn[TcpServerParam] = {0x88, 0x13, 2, 1};  // port 5000, transparent, on
    });
    Open();
    meter_->HasGsm = 1;
    meter_->HasChannelParams = 1;
    Press("QueryGSMButton");
    ASSERT_TRUE(Boxes().isEmpty());
    ASSERT_NE(meter_->GsmParams.ModuleReadTime, 0);
    emu_.ClearRequests();
    textsBefore_ = progress_.Texts().size();
  }
  TEmuBytes Stored(std::uint8_t parameter) const {
    return emu_.Meter(modeltest::Meter)->comm.conn.at(parameter);
  }
  /// The countdown texts the progress window showed.
  QStringList Countdown() const {
    QStringList texts;
    const std::vector<QString>& all = progress_.Texts();
    for (std::size_t i = textsBefore_; i < all.size(); ++i)
      if (const QString& t = all[i]; t.startsWith(QStringLiteral("Инициализация модема GSM осталось"))) texts << t;
    return texts;
  }
  int ModuleWrites() const {
    int n = 0;
    for (const auto& key : Keys()) {
      const auto [cls, object, op] = key;
      n += cls == 37 && op != 1 && op != 4 && op != 7 && op != 10 && op != 13 ? 1 : 0;
    }
    return n;
  }

  std::size_t textsBefore_ = 0;
  zovtest::TNoPauseClock clock_{false};
  TClockScope clockScope_{clock_};
};

TEST_F(TSetPrmGsm, SwitchingOffWritesSpeedZeroAndQueriesWithoutTheWait) {
  OpenGsm(true);
  C<QCheckBox>("EnableGSMCheckBox")->setChecked(false);
  Press("SaveGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Stored(GsmChannelParam), Channel(0, 0));
  EXPECT_TRUE(Countdown().isEmpty());
  EXPECT_EQ(ModuleWrites(), 0);
  EXPECT_FALSE(C<QCheckBox>("EnableGSMCheckBox")->isChecked()) << "shown after the re-query";
}

TEST_F(TSetPrmGsm, SwitchingOnWritesSpeedTenCountsDownAndWritesNoModuleSetting) {
  OpenGsm(false);
  C<QComboBox>("cbSpeedGSM")->setCurrentIndex(2);
  C<QCheckBox>("EnableGSMCheckBox")->setChecked(true);
  EXPECT_EQ(C<QSpinBox>("seTimeOutDataGSM")->value(), 20);
  Press("SaveGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Stored(GsmChannelParam)[7], 10) << "whatever the speed list shows";
  const QStringList countdown = Countdown();
  ASSERT_EQ(countdown.size(), 30);
  EXPECT_EQ(countdown.front(), QStringLiteral("Инициализация модема GSM осталось 30 сек"));
  EXPECT_EQ(countdown.back(), QStringLiteral("Инициализация модема GSM осталось 1 сек"));
  EXPECT_EQ(ModuleWrites(), 0);
  EXPECT_EQ(CountOf(ConnWriteKey), 1);
  EXPECT_TRUE(C<QCheckBox>("EnableGSMCheckBox")->isChecked()) << "queried after the wait";
}

TEST_F(TSetPrmGsm, ChangedTimeoutWritesTheChannelWaitsAndThenTheModule) {
  OpenGsm(true);
  C<QSpinBox>("seTimeOutDataGSM")->setValue(45);
  Press("SaveGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Stored(GsmChannelParam), Channel(45, 6));
  EXPECT_EQ(Countdown().size(), 30);
  EXPECT_EQ(CountOf(AntiSpamWrite), 1) << "the module settings follow the wait";
}

TEST_F(TSetPrmGsm, UnchangedWriteStillSendsTheSmsFlagsTcpServerAndGprsTimeout) {
  OpenGsm(true);
  Press("SaveGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_TRUE(Countdown().isEmpty());
  EXPECT_EQ(CountOf(ParamWrite(80)), 1) << "SMS coding";
  EXPECT_EQ(CountOf(ParamWrite(81)), 1) << "service information";
  EXPECT_EQ(CountOf(AntiSpamWrite), 1);
  EXPECT_EQ(CountOf(ConnWriteKey), 1) << "the TCP/IP server only";
  EXPECT_EQ(CountOf(GprsTimeoutWrite), 1);
  EXPECT_EQ(Stored(TcpServerParam), (TEmuBytes{0x88, 0x13, 2, 1})) << "port 5000, transparent, on";
}

TEST_F(TSetPrmGsm, ChangedModuleSettingsReachTheModule) {
  OpenGsm(true);
  // Only the fifth number differs: the phone book is written whole.
  Edit("Phone5LabeledEdit")->setText(QStringLiteral("+79160000005"));
  C<QSpinBox>("DayCSEdit")->setValue(1);
  C<QSpinBox>("HourCSEdit")->setValue(2);
  C<QSpinBox>("MinCSEdit")->setValue(3);
  C<QSpinBox>("SecCSEdit")->setValue(4);
  Edit("PasswordEdit")->setText(QStringLiteral("s3cret"));
  Press("SaveGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  // Each number goes as a write (read operation - 1) or, when empty, as a clear (read operation + 1).
  for (const std::uint8_t read : {1, 4, 7, 10, 13})
    EXPECT_EQ(CountOf({37, 4, std::uint8_t(read - 1)}) + CountOf({37, 4, std::uint8_t(read + 1)}), 1) << int(read);
  EXPECT_EQ(meter_->GsmParams.ResetTimeout.Packed(), 0x01020304u);
  EXPECT_EQ(meter_->GsmParams.PhoneBook.Phones[4], QStringLiteral("+79160000005"));
  EXPECT_EQ(meter_->GsmParams.InternetPassword, QStringLiteral("s3cret"));
  EXPECT_EQ(Edit("PasswordEdit")->echoMode(), QLineEdit::Password) << "masked after the refill";
}

TEST_F(TSetPrmGsm, LatinCodingWithACyrillicPointNameAsksAndCancelStops) {
  OpenGsm(true);
  C<QCheckBox>("cbSMSEncoding")->setChecked(false);
  Edit("NameTUEdit")->setText(QStringLiteral("Подстанция"));
  prompt_.QueueAnswer(TPromptAnswer::Cancel);
  Press("SaveGSMButton");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Имя точки учета содержит символы кириллицы!")));
  EXPECT_EQ(CountOf(ParamWrite(80)), 0) << "the coding is not written";
  EXPECT_EQ(CountOf(AntiSpamWrite), 0) << "nor anything after it";
}

TEST_F(TSetPrmGsm, GprsPasswordLeavesNoTraceInTheLogsNorTheProgressTexts) {
  meter_->Driver->SetLogLevel(2);
  OpenGsm(true);
  const QByteArray password("Gx7pq");
  Edit("PasswordEdit")->setText(QString::fromLatin1(password));
  Press("SaveGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(meter_->GsmParams.InternetPassword, QString::fromLatin1(password)) << "written and read back";
  for (const QString& text : progress_.Texts()) EXPECT_FALSE(text.contains(QString::fromLatin1(password)));
  list_.CloseAllChannels();
  zovtest::ExpectLineLogsKeepSecrets(ProgramFolder(), {password, password.toHex(), password.toHex().toUpper(),
                                                       password.toHex(' ').toUpper()});
}

TEST_F(TSetPrmGsm, PortThatIsNoTwoByteIntegerIsRefusedBeforeAnyRequest) {
  struct TCase {
    const char* port;
    const char* box;
  };
  const TCase cases[] = {
      {"12a", nullptr},  // the number message
      {"70000", "Проверка данных|Порт должен быть в диапазоне от 0 до 65535!"},
      {"-1", "Проверка данных|Порт должен быть в диапазоне от 0 до 65535!"},
  };
  OpenGsm(true);
  for (const TCase& c : cases) {
    Edit("IPPortEdit")->setText(QString::fromLatin1(c.port));
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    emu_.ClearRequests();
    Press("SaveGSMButton");
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1) << c.port;
    if (c.box != nullptr) {
      EXPECT_EQ(boxes[0], QString::fromUtf8(c.box));
    }
    EXPECT_EQ(emu_.RequestCount(), 0u) << c.port;
  }
}

TEST_F(TSetPrmGsm, GprsTimeoutWithoutAnswerLeavesTheQuerySuccessfulAndTheControlDisabled) {
  OnTestClock(*channel_);  // the unanswered request waits its time-out out
  OpenGsm(true);
  emu_.AddRule(paneltest::Match({37, 13, 1}), {TEmuReply::Silence()});
  Press("QueryGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(meter_->HasGprsTimeout, 0);
  EXPECT_FALSE(C<QSpinBox>("cxtimeoutGPRS")->isEnabled());
  EXPECT_EQ(CountOf({7, 1, 7}), 1) << "the session was closed";
}

TEST_F(TSetPrmGsm, ModemRestartWithoutAnswerIsDoneAndARefusalIsShown) {
  OnTestClock(*channel_);  // the unanswered request waits its time-out out
  OpenGsm(true);
  emu_.AddRule(paneltest::Match(ModemReset), {TEmuReply::Silence()});
  Press("ResetModemGSMButton");
  EXPECT_TRUE(Boxes().isEmpty());
  emu_.AddRule(paneltest::Match(ModemReset), {TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("ResetModemGSMButton");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Обмен данными|")));
}

TEST_F(TSetPrmGsm, ProtocolTableLocksTheFormatAndTheServerListReappliesIt) {
  OpenGsm(true);
  struct TCase {
    int protocol;
    bool intervalEditable;
    int interval;
  };
  for (const TCase& c : {TCase{0, false, 0}, TCase{1, false, 0}, TCase{2, true, 100}}) {
    auto* proto = C<QComboBox>("cbProtoGSM");
    proto->setCurrentIndex(c.protocol);
    emit proto->activated(c.protocol);
    EXPECT_EQ(C<QComboBox>("cbEvenGSM")->currentText(), QStringLiteral("нет")) << c.protocol;
    EXPECT_EQ(C<QComboBox>("cbCountInfoBitGSM")->currentText(), QStringLiteral("8"));
    EXPECT_EQ(C<QSpinBox>("seDelayGSM")->isEnabled(), c.intervalEditable);
    EXPECT_EQ(C<QSpinBox>("seDelayGSM")->value(), c.interval);
  }
  C<QSpinBox>("seDelayGSM")->setValue(250);
  auto* server = C<QComboBox>("cbTCPServerProt");
  server->setCurrentIndex(3);
  emit server->activated(3);
  EXPECT_EQ(C<QSpinBox>("seDelayGSM")->value(), 100);
}

TEST_F(TSetPrmGsm, CsdChannelTypeIsTurnedIntoData) {
  OpenGsm(true);
  auto* type = C<QComboBox>("TpChanComboBox");
  type->setCurrentIndex(2);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  emit type->activated(2);
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Тип канала|Тип канала CSD не поддерживается, используйте тип DATA.")});
  EXPECT_EQ(type->currentIndex(), 3);
}

}  // namespace

namespace {

// ---- The fill, without a line. ----

class TSetPrmGsmFill : public setprmtest::TDialogAlone {
 protected:
  void SetUp() override {
    ReadAs(2);
    meter_->HasGsm = 1;
    meter_->GsmParams.ModuleReadTime = 45000;
    meter_->GsmParams.GsmSettings.SetEnabled(true);
  }
};

TEST_F(TSetPrmGsmFill, SignalLevelAndModuleVersion) {
  meter_->HasGsmSignalLevel = 1;
  meter_->GsmModuleVersion = 0x0203;
  struct TCase {
    int level;
    const char* hint;
    int position;
  };
  for (const TCase& c : {TCase{0, "-113dBm", 0}, TCase{31, "-51dBm", 31}, TCase{32, "Не возможно определить", 0}}) {
    meter_->GsmSignalLevel = static_cast<std::uint16_t>(c.level);
    form_.FillFromMeter();
    auto* bar = C<QProgressBar>("LevelSignalGSM");
    EXPECT_EQ(bar->toolTip(), QString::fromUtf8(c.hint)) << c.level;
    EXPECT_EQ(bar->value(), c.position) << c.level;
  }
  EXPECT_TRUE(OnPage("gbStateInfoGSM"));
  EXPECT_EQ(C<QLabel>("SoftWareVersionGSM")->text(), QStringLiteral("Версия ПО модуля GSM: 3.2"));
}

TEST_F(TSetPrmGsmFill, NeverReadChannelLocksTheTabWithDefaults) {
  meter_->GsmParams.ModuleReadTime = 0;
  form_.FillFromMeter();
  EXPECT_FALSE(C<QCheckBox>("EnableGSMCheckBox")->isEnabled());
  EXPECT_FALSE(C<QPushButton>("SaveGSMButton")->isEnabled());
  EXPECT_FALSE(C<QComboBox>("TpChanComboBox")->isEnabled());
  EXPECT_EQ(C<QComboBox>("TpChanComboBox")->currentIndex(), 3);
  EXPECT_EQ(C<QSpinBox>("cxtimeoutGPRS")->value(), 10);
}

// The data time-out of a meter read before: the defaults' 20 min only where the time-out itself was
// never read, and then the write takes the 20 shown; a time-out read beside module settings never
// read stays the meter's own.
TEST_F(TSetPrmGsmFill, TheDataTimeOutTakesTheDefaultOnlyWhenItWasNeverRead) {
  const struct {
    const char* title;
    TDateTime moduleRead;    ///< the enable state and time-out
    TDateTime settingsRead;  ///< the module settings
    int shown;
    long long written;
  } cases[] = {
      {"never read", 0, 0, 20, 20},
      {"module settings never read", 45000, 0, 1440, 2000},
      {"all read", 45000, 45000, 1440, 2000},
  };
  auto* timeout = C<QSpinBox>("seTimeOutDataGSM");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // First a meter read in full, whose 2000 min the control keeps.
    meter_->GsmParams.GsmSettings.Timeout = 2000;
    meter_->GsmParams.ModuleReadTime = meter_->GsmParams.ReadTime = 45000;
    form_.FillFromMeter();
    ASSERT_TRUE(TKeptValue::Kept(*timeout));
    meter_->GsmParams.ModuleReadTime = c.moduleRead;
    meter_->GsmParams.ReadTime = c.settingsRead;
    form_.FillFromMeter();
    EXPECT_EQ(timeout->value(), c.shown);
    EXPECT_EQ(TKeptValue::Written(*timeout, timeout->value()), c.written);
    EXPECT_EQ(timeout->toolTip().contains(TKeptValue::TipLine(QStringLiteral("2000"))), c.written == 2000)
        << timeout->toolTip().toStdString();
  }
}

TEST_F(TSetPrmGsmFill, PasswordIsMaskedUntilRevealed) {
  meter_->GsmParams.ReadTime = 45000;
  meter_->GsmParams.InternetPassword = QStringLiteral("pa55");
  form_.FillFromMeter();
  QLineEdit* password = Edit("PasswordEdit");
  EXPECT_EQ(password->text(), QStringLiteral("pa55"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  auto* reveal = password->findChild<QAction*>(QStringLiteral("PasswordEditReveal"));
  ASSERT_NE(reveal, nullptr);
  reveal->trigger();
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
}

TEST_F(TSetPrmGsmFill, ModuleSettingTheModuleLacksIsDisabled) {
  meter_->GsmParams.ReadTime = 45000;
  meter_->GsmParams.SettingSupported[ApnSetting] = 0;
  meter_->GsmParams.SettingSupported[PhoneBookSetting] = 0;
  form_.FillFromMeter();
  EXPECT_TRUE(Edit("LoginEdit")->isEnabled());
  EXPECT_FALSE(Edit("APNEdit")->isEnabled());
  EXPECT_FALSE(Edit("Phone3LabeledEdit")->isEnabled());
}

}  // namespace

}  // namespace setprmgsmtest
