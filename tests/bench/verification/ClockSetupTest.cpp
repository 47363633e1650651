// The meters' clock set-up of a verification run against emulated meters on a pseudo-terminal: the
// computer's zone without its daylight part, the time dialog's values, the season settings written
// back only as read, failing writes in either mode, the family-7 pause and the level check of the
// meter being set.
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <atomic>

#include "ClockModeKit.h"
#include "model/Allchannels.h"
#include "shell/DialogsKit.h"
#include "support/SoundDouble.h"

namespace clocksetuptest {

namespace {

using namespace clockmodetest;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

constexpr std::uint8_t ClockClass = 5;
constexpr std::uint8_t SettingWrite = 2;
// The first data byte of a setting: which one it is.
constexpr std::uint8_t Zone = 2, Winter = 3, Summer = 4, Deviation = 5, SwitchFlag = 6;

class ClockSetup : public TClockModeMeters {
 protected:
  /// `count` meters of the family, each clock standing at 9 March 2024 12:00.
  void BindMeters(int count, int family) {
    Bind(count, family);
    Meters.ClearRequests();
  }
  /// The settings written to the meter, by their first byte, in order.
  std::vector<std::uint8_t> SettingsWritten(std::uint8_t address) const {
    std::vector<std::uint8_t> written;
    for (const zovemu::TEmuBytes& data : RequestsTo(address, ClockClass, 1, SettingWrite))
      written.push_back(data.empty() ? 0 : data[0]);
    return written;
  }
  zovemu::TEmuClockState ClockOf(std::uint8_t address) const { return Meters.Meter(address)->reading.clock; }
  /// The meter answers `code` to every write of the setting.
  void RefuseSetting(std::uint8_t address, std::uint8_t setting, std::uint8_t code) {
    Meters.AddRule(TEmuMatch::Op(ClockClass, 1, SettingWrite).At(address).Prefix({setting}), {TEmuReply::Answer(code)},
                   true);
  }
};

// Nothing may be said or sent when the run has no meters or more than the bench takes.
TEST_F(ClockSetup, NoMeterOrThirteenRefuseBeforeAnyExchange) {
  BindMeters(1, 1);
  const QStringList logBefore = LogLines();
  auto& bound = Bench().BoundMeters;
  const std::vector<void*> one = bound;
  for (std::size_t n : {std::size_t(0), std::size_t(13)}) {
    SCOPED_TRACE(n);
    bound.assign(n, one.front());
    EXPECT_FALSE(Form.SetBoundMetersTime(true, false));
    EXPECT_EQ(Meters.RequestCount(), 0u);
    EXPECT_EQ(LogLines(), logBefore);
  }
  bound = one;
}

// The zone written is the computer's standard offset: summer time on the computer must not move it.
TEST_F(ClockSetup, AutomaticSetUpWritesTheComputersStandardZoneAndTheSeasonSettingsUnchanged) {
  struct TCase {
    const char* zone;
    int minutes;
  };
  const TCase cases[] = {{"Asia/Omsk", 360}, {"America/Sao_Paulo", -180}, {"Europe/Berlin", 60}, {"UTC", 0}};
  BindMeters(2, 1);
  Meters.UpdateMeter(2, [](zovemu::TEmuMeterState& s) {
    s.reading.clock.summerSwitch = {1, 30, 2, 28, 3, 25};
    s.reading.clock.daylightDev = -5;
    s.reading.clock.seasonSwitchFlag = 0;
  });
  const zovemu::TEmuClockState before2 = ClockOf(2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.zone);
    if (!zovtest::HasZoneRules(c.zone)) GTEST_SKIP() << "no zone rules for " << c.zone;
    zovtest::TTimeZoneScope zone(c.zone);
    Meters.ClearRequests();
    const TDateTime start = Clock.Now();
    ASSERT_TRUE(Form.SetBoundMetersTime(false, false)) << Form.RunErrorText.toStdString();
    EXPECT_EQ(Form.TimeZoneOffset, c.minutes);
    EXPECT_GE(Form.VerificationStartTime, start);
    EXPECT_LE(Form.VerificationStartTime, Clock.Now());
    for (std::uint8_t address : {1, 2}) {
      EXPECT_EQ(ClockOf(address).timeZone, c.minutes);
      // Summer, winter, deviation and flag as read, then the zone; the clock from the start time.
      EXPECT_EQ(SettingsWritten(address),
                (std::vector<std::uint8_t>{Summer, Winter, Deviation, SwitchFlag, Zone}));
      const double setSeconds = (EmuDateTime(*ClockOf(address).fixedTime) - Form.VerificationStartTime) * 86400.0;
      // The plain request carries whole seconds, sent at the start of the computer's next second.
      EXPECT_GE(setSeconds, -1.0);
      EXPECT_LE(setSeconds, 3.0);
    }
    EXPECT_EQ(ClockOf(2).summerSwitch, before2.summerSwitch);
    EXPECT_EQ(ClockOf(2).daylightDev, -5);
    EXPECT_EQ(ClockOf(2).seasonSwitchFlag, 0);
  }
  EXPECT_TRUE(LogHas(QStringLiteral("Установка времени для счетчика 0")));
  EXPECT_TRUE(LogHas(QStringLiteral("Установка времени для счетчика 1")));
  EXPECT_FALSE(LogHas(QStringLiteral("Установка времени для счетчиков...")));
}

// A season value the meter did not deliver is not known: writing the default in its place would
// move the meter's switch to 1899 or turn its switching off.
TEST_F(ClockSetup, ASeasonValueWhoseReadFailedIsNotWrittenBack) {
  BindMeters(1, 1);
  // The first summer read (of the settings read) goes through, the second one is refused.
  Meters.AddRule(TEmuMatch::Op(ClockClass, 1, 1).At(1).Prefix({Summer}),
                 {TEmuReply::Meter(), TEmuReply::Answer(7)});
  Meters.AddRule(TEmuMatch::Op(ClockClass, 1, 1).At(1).Prefix({SwitchFlag}),
                 {TEmuReply::Meter(), TEmuReply::Answer(7)});
  const zovemu::TEmuClockState before = ClockOf(1);
  ASSERT_TRUE(Form.SetBoundMetersTime(true, false)) << Form.RunErrorText.toStdString();
  EXPECT_EQ(SettingsWritten(1), (std::vector<std::uint8_t>{Winter, Deviation, Zone}));
  EXPECT_EQ(ClockOf(1).summerSwitch, before.summerSwitch);
  EXPECT_EQ(ClockOf(1).seasonSwitchFlag, before.seasonSwitchFlag);
  EXPECT_EQ(RedLines().size(), 2);
  EXPECT_TRUE(zovtest::Sounds().Played().empty());
  EXPECT_TRUE(LogHas(QStringLiteral("Установка времени для счетчиков...")));
}

// In the automatic set-up only the clock chip's failure (4) stops at a season write; the dialog's
// values must all arrive, so there any refusal stops, with the meter's text in a box.
TEST_F(ClockSetup, ASeasonWriteRefusedStopsOnlyWhereItMust) {
  struct TCase {
    const char* name;
    bool dialog;
    std::uint8_t code;
    bool done;
    bool box;
  };
  const TCase cases[] = {
      {"automatic, code 2", false, 2, true, false},
      {"automatic, clock chip", false, 4, false, false},
      {"dialog, code 2", true, 2, false, true},
      {"dialog, clock chip", true, 4, false, true},
  };
  BindMeters(1, 1);
  TTimeDialogScope time;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    RefuseSetting(1, Winter, c.code);
    time.Dialog.TimeChange->setChecked(c.dialog);
    if (c.box) ExpectBoxes(1);
    Meters.ClearRequests();
    EXPECT_EQ(Form.SetBoundMetersTime(false, false), c.done);
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].caption, QStringLiteral("Предупреждение!"));
      EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
      if (c.code == 4) {
        EXPECT_EQ(boxes[0].text, TSchZovSc::ClockChipErrorText());
      } else {
        EXPECT_FALSE(boxes[0].text.isEmpty());
      }
    }
    // Nothing after the stop: the zone stays unwritten.
    EXPECT_EQ(SettingsWritten(1).back() == Zone, c.done);
    zovtest::Prompts().Clear();
  }
}

// The dialog's zone is its index (15: UTC+3), its season values go in as they stand, the switching
// flag only when the meter's differs, and the run starts at the dialog's instant.
TEST_F(ClockSetup, DialogSetUpWritesTheDialogsValues) {
  struct TCase {
    const char* name;
    std::uint8_t meterFlag;
    bool boxTicked;
    bool flagWritten;
  };
  const TCase cases[] = {
      {"same flag", 1, true, false},
      {"meter off, box on", 0, true, true},
      {"meter on, box off", 1, false, true},
  };
  BindMeters(1, 1);
  TTimeDialogScope time;
  TSetTimeVerificationForm& d = time.Dialog;
  d.TimeChange->setChecked(true);
  d.TZComboBox->setCurrentIndex(15);
  d.Season.TypeDateSezonComboBox->setCurrentIndex(1);
  d.Season.DSTDeviation->setValue(30);
  const TDateTime instant = EncodeDateTime(2025, 6, 1, 10, 20, 30, 0);
  d.SetDatePicker->setDateTime(ToQDateTime(instant));
  d.Season.DownDatePicker->setDateTime(ToQDateTime(EncodeDateTime(2025, 3, 30, 2, 0, 0, 0)));
  d.Season.UpDatePicker->setDateTime(ToQDateTime(EncodeDateTime(2025, 10, 26, 3, 0, 0, 0)));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter(0).SeasonSwitchEnabled = c.meterFlag;
    d.Season.EnabledSezonCheckBox->setChecked(c.boxTicked);
    Meters.ClearRequests();
    ASSERT_TRUE(Form.SetBoundMetersTime(false, false)) << Form.RunErrorText.toStdString();
    std::vector<std::uint8_t> wanted{Summer, Winter, Deviation};
    if (c.flagWritten) wanted.push_back(SwitchFlag);
    wanted.push_back(Zone);
    EXPECT_EQ(SettingsWritten(1), wanted);
    const zovemu::TEmuClockState clock = ClockOf(1);
    EXPECT_EQ(clock.timeZone, 180);
    EXPECT_EQ(Form.TimeZoneOffset, 180);
    EXPECT_EQ(clock.summerSwitch, (std::array<std::uint8_t, 6>{1, 0, 2, 30, 3, 25}));
    EXPECT_EQ(clock.winterSwitch, (std::array<std::uint8_t, 6>{1, 0, 3, 26, 10, 25}));
    EXPECT_EQ(clock.daylightDev, 30);
    if (c.flagWritten) {
      EXPECT_EQ(clock.seasonSwitchFlag, c.boxTicked ? 1 : 0);
    }
    EXPECT_EQ(Form.VerificationStartTime, instant);
    EXPECT_EQ(*clock.fixedTime, (zovemu::TEmuTime{2025, 6, 1, 10, 20, 30, 0}));
  }
}

// The set-up after the tests keeps the run's start and takes the computer's clock and zone, whatever
// the dialog says.
TEST_F(ClockSetup, TheSetUpAfterTheTestsIgnoresTheDialogAndKeepsTheStart) {
  BindMeters(1, 1);
  TTimeDialogScope time;
  time.Dialog.TimeChange->setChecked(true);
  time.Dialog.TZComboBox->setCurrentIndex(20);
  zovtest::TTimeZoneScope zone("UTC");
  const TDateTime start = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);
  Form.VerificationStartTime = start;
  ASSERT_TRUE(Form.SetBoundMetersTime(true, true)) << Form.RunErrorText.toStdString();
  EXPECT_EQ(Form.VerificationStartTime, start);
  EXPECT_EQ(Form.TimeZoneOffset, 0);
  EXPECT_EQ(ClockOf(1).timeZone, 0);
  EXPECT_TRUE(RequestsTo(1, ClockClass, 1, 9).empty()) << "the plain time request only";
  const double setSeconds = (EmuDateTime(*ClockOf(1).fixedTime) - Clock.Now()) * 86400.0;
  EXPECT_LE(std::abs(setSeconds), 3.0);
}

// A family-7 meter needs its pause after its session before anything else reaches the line;
// a meter of another family is followed at once.
TEST_F(ClockSetup, OnlyAFamily7MeterIsFollowedByThePause) {
  BindMeters(2, 1);
  Meter(1).DevInfo.Build(0, QStringLiteral("0123456789"), 7, 0);
  std::atomic<std::int64_t> closed1{-1}, first2{-1}, closed2{-1};
  Meters.SetObserver([&](const zovemu::TEmuRecord& r) {
    const bool close = r.frame.classId == gainphasetest::SessionClass && r.frame.operation == 7;
    if (r.frame.address == 1 && close) closed1 = Clock.SteadyMs();
    if (r.frame.address == 2 && first2.load() < 0) first2 = Clock.SteadyMs();
    if (r.frame.address == 2 && close) closed2 = Clock.SteadyMs();
  });
  ASSERT_TRUE(Form.SetBoundMetersTime(false, false)) << Form.RunErrorText.toStdString();
  const std::int64_t end = Clock.SteadyMs();
  Meters.SetObserver({});
  ASSERT_GE(closed1.load(), 0);
  ASSERT_GE(closed2.load(), 0);
  EXPECT_LT(first2.load() - closed1.load(), 2000) << "family 1: no pause";
  EXPECT_GE(end - closed2.load(), 2000) << "family 7: the pause";
  EXPECT_LT(end - closed2.load(), 3000);
}

// The level check is the meter's own: a meter at level 0 after one at level 1 asks for its own
// level, and a refusal leaves it untouched.
TEST_F(ClockSetup, EachMeterIsCurrentForItsOwnLevelCheck) {
  BindMeters(2, 1);
  Meter(1).AccessLevel = 0;
  Channels.CurrentMeter = &Meter(0);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Cancel);
  EXPECT_FALSE(Form.SetBoundMetersTime(false, false));
  const auto asked = zovtest::Prompts().Records();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].caption.endsWith(QStringLiteral("Счетчик 2 Канал %1").arg(gainphasetest::MeterCom)))
      << asked[0].caption.toStdString();
  EXPECT_FALSE(SettingsWritten(1).empty());
  EXPECT_EQ(RequestCountTo(2), 0u);
  EXPECT_EQ(Channels.CurrentMeter, &Meter(1));
}

// A meter that refuses its session ends the set-up: the meters after it keep their clocks.
TEST_F(ClockSetup, AMeterRefusingItsSessionEndsTheSetUp) {
  BindMeters(2, 1);
  RefuseSessions(1);
  ExpectBoxes(1);  // the session's own box
  EXPECT_FALSE(Form.SetBoundMetersTime(false, false));
  EXPECT_TRUE(SettingsWritten(1).empty());
  EXPECT_EQ(RequestCountTo(2), 0u);
  EXPECT_FALSE(LogHas(QStringLiteral("Установка времени для счетчика 1")));
}

}  // namespace

}  // namespace clocksetuptest
