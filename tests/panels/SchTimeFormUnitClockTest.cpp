// The meter time panel's clock actions against the meter emulator, with the requests the meter
// received as the oracle: the clock setting with its season read-back (a value whose read failed
// is not written back, a write answered 4 stops before the clock), the verification run's setting
// through the hook, the defaults under several TZ values, the time parameters dialog's choices, the
// deviation byte beyond 127 both ways, the corrections, and the family-7 pause during which events
// keep running.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "model/AllchannelsLineKit.h"
#include "model/Schzovsc_ClockHook.h"
#include "panels/PanelKit.h"
#include "support/PauseWatchClock.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/SetTimeUnit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "protocol/IecTime.h"
#include "support/LevelDialogDouble.h"
#include "support/ModalHand.h"
#include "support/WindowInput.h"

namespace schtimeformunitclocktest {

namespace {

using zovemu::TEmuMatch;
using zovemu::TEmuReply;

/// The computer's zone for one test, put back afterwards.
class TZoneScope {
 public:
  explicit TZoneScope(const char* zone) : saved_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~TZoneScope() {
    if (saved_.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", saved_);
    tzset();
  }
  TZoneScope(const TZoneScope&) = delete;
  TZoneScope& operator=(const TZoneScope&) = delete;

 private:
  QByteArray saved_;
};

/// A clock setting request (class 5 object 1) as the trace names it.
QString Name(const zovemu::TEmuFrame& f) {
  const int first = f.data.empty() ? -1 : f.data[0];
  switch (f.operation) {
    case 1:
      return QStringLiteral("R%1").arg(first);
    case 2:
      return QStringLiteral("W%1").arg(first);
    case 6:
    case 9:
      return QStringLiteral("T");
    case 7:
      return QStringLiteral("C%1").arg(static_cast<std::int8_t>(first));
    case 8:
      return QStringLiteral("I");
    case 11:
      return QStringLiteral("D");
    default:
      return QStringLiteral("op%1").arg(f.operation);
  }
}

class SchTimeClock : public paneltest::TPanelLine {
 protected:
  SchTimeClock() {
    SetTimeForm = &dialog_;
    list_.LevelDialog = &levelDialog_;
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
    Meter().AccessLevel = 1;
    // The meter's clock runs on the program's clock, so differences are exact.
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) {
      m.reading.clock.fixedTime.reset();
      m.reading.clock.programNow = [] { return Clock().Now(); };
      m.reading.clock.offsetMs = -75000;
    });
    panel_.show();
  }
  void TearDown() override {
    panel_.hide();
    SetTimeForm = nullptr;
    TPanelLine::TearDown();
  }
  TSchZovSc& Meter() { return *list_.CurrentChannel->Meters.front(); }
  zovemu::TEmuClockState MeterClock() {
    zovemu::TEmuClockState clock;
    emu_.UpdateMeter(modeltest::Meter, [&clock](zovemu::TEmuMeterState& m) { clock = m.reading.clock; });
    return clock;
  }
  /// Each session's clock requests, oldest first: "R4 R3 W4 T close".
  QStringList Sessions() const {
    QStringList sessions;
    for (const auto& record : emu_.Requests()) {
      const auto& f = record.frame;
      if (f.classId == 7 && f.operation == 6) {
        sessions << QString();
        continue;
      }
      if (sessions.isEmpty()) continue;
      QString name;
      if (f.classId == 7 && f.operation == 7) name = QStringLiteral("close");
      if (f.classId == 5 && f.object == 1) name = Name(f);
      if (name.isEmpty()) continue;
      sessions.back() += (sessions.back().isEmpty() ? QString() : QStringLiteral(" ")) + name;
    }
    return sessions;
  }
  /// The time settings known to the panel, as the first press of "Запросить" leaves them.
  void Query() {
    ASSERT_TRUE(panel_.QueryTimeData());
    emu_.ClearRequests();
  }
  QString Text(const char* name) { return panel_.findChild<QLabel*>(QLatin1String(name))->text(); }
  /// The question of a handler, answered OK.
  void Confirm() { prompt_.QueueAnswer(TPromptAnswer::Ok); }
  /// The one box shown since the last call.
  zovtest::TPromptRecord TakeBox() {
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? zovtest::TPromptRecord{} : boxes.back();
  }

  /// The counted pauses the computer's clock was asked for.
  std::vector<std::int64_t> TakePauses() {
    const std::lock_guard hold(pausesGuard_);
    return std::exchange(pauses_, {});
  }

  std::mutex pausesGuard_;
  std::vector<std::int64_t> pauses_;
  // Setting the clock waits for the computer's next whole second, which the written time relies on.
  TSystemClock real_;
  zovtest::TPauseWatchClock realClock_{real_, [this](std::int64_t ms) {
                                         const std::lock_guard hold(pausesGuard_);
                                         pauses_.push_back(ms);
                                         return ms;
                                       }};
  TClockScope realClockScope_{realClock_};
  zovtest::TLevelDialogDouble levelDialog_;
  TSetTimeForm dialog_;
  TSchTimeForm panel_;
  zovtest::TModalHand hand_;
};

TEST_F(SchTimeClock, SettingTheClockWritesBackOnlyWhatWasReadAndStopsOnAWriteAnswered4) {
  const auto readOf = [](std::uint8_t selector) { return TEmuMatch::Op(5, 1, 1).Prefix({selector}); };
  const auto writeOf = [](std::uint8_t selector) { return TEmuMatch::Op(5, 1, 2).Prefix({selector}); };
  struct TCase {
    const char* name;
    TEmuMatch match;
    std::vector<TEmuReply> replies;  ///< the first for the panel's query, the second for the handler
    QString session;                 ///< the handler's session
    bool clockSet;
  };
  const TCase cases[] = {
      {"all read", TEmuMatch::Op(9, 9, 9), {}, QStringLiteral("R4 R3 R6 R5 W4 W3 W5 W6 T"), true},
      {"spring read refused",
       readOf(4),
       {TEmuReply::Meter(), TEmuReply::Answer(1)},
       QStringLiteral("R4 R3 R6 R5 W3 W5 W6 T"),
       true},
      {"deviation read refused",
       readOf(5),
       {TEmuReply::Meter(), TEmuReply::Answer(5)},
       QStringLiteral("R4 R3 R6 R5 W4 W3 W6 T"),
       true},
      {"autumn write answered 4",
       writeOf(3),
       {TEmuReply::Answer(4)},
       QStringLiteral("R4 R3 R6 R5 W4 W3"),
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) {
      m.reading.clock.offsetMs = -75000;
      m.reading.clock.summerSwitch = {2, 0, 2, 29, 3, 26};
      m.reading.clock.daylightDev = 60;
    });
    emu_.ClearRequests();
    if (!c.replies.empty()) emu_.AddRule(c.match, c.replies);
    // The panel's buttons stay off while the handler exchanges.
    auto buttonsOff = std::make_shared<std::atomic<int>>(-1);
    emu_.SetObserver([this, buttonsOff](const zovemu::TEmuRecord& record) {
      if (record.frame.classId == 5 && record.frame.operation == 2 && buttonsOff->load() < 0)
        modeltest::DuringWait([this, buttonsOff] {
          *buttonsOff = !panel_.SetTimeButton->isEnabled() && !panel_.QTimeButton->isEnabled() ? 1 : 0;
        });
    });
    Confirm();
    if (!c.clockSet) ExpectBox();
    panel_.SetTimeButton->click();
    emu_.SetObserver({});
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    const QStringList sessions = Sessions();
    ASSERT_GE(sessions.size(), 2);
    EXPECT_EQ(sessions[1].toStdString(), c.session.toStdString());
    EXPECT_EQ(buttonsOff->load(), 1);
    EXPECT_TRUE(panel_.SetTimeButton->isEnabled());
    EXPECT_EQ(progress_.Position(), 0);
    const zovemu::TEmuClockState clock = MeterClock();
    if (c.clockSet) {
      // The final query of its own, closed, and the meter's clock on the computer's.
      EXPECT_EQ(sessions.size(), 3);
      EXPECT_TRUE(sessions.back().endsWith(QStringLiteral("close")));
      EXPECT_LT(std::abs(clock.offsetMs), 2000) << clock.offsetMs;  // whole seconds plus the line's latency
      EXPECT_EQ(boxes.size(), 1u);  // the question only
      EXPECT_NEAR(Meter().ClockDifference * 86400, 0, 1.0);
    } else {
      EXPECT_EQ(sessions.size(), 2);
      EXPECT_EQ(clock.offsetMs, -75000);
      ASSERT_EQ(boxes.size(), 2u);
      EXPECT_EQ(boxes[1].caption, QStringLiteral("Предупреждение!"));
      EXPECT_EQ(boxes[1].icon, TPromptIcon::Warning);
      EXPECT_FALSE(boxes[1].text.isEmpty());
    }
    // What was read went back unchanged.
    EXPECT_EQ(clock.summerSwitch, (std::array<std::uint8_t, 6>{2, 0, 2, 29, 3, 26}));
    EXPECT_EQ(clock.daylightDev, 60);
    emu_.ClearRules();
  }
}

TEST_F(SchTimeClock, TheVerificationRunSetsTheClockWithoutAQuestionStepByStep) {
  CallSetTimeInPoverka();
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_LT(std::abs(MeterClock().offsetMs), 2000);  // whole seconds plus the line's latency
  const QStringList sessions = Sessions();
  ASSERT_EQ(sessions.size(), 3);
  EXPECT_EQ(sessions[1].toStdString(), "R4 R3 R6 R5 W4 W3 W5 W6 T");
  // The bar went 1..11 in one run.
  const std::vector<double>& positions = progress_.Positions();
  const std::vector<double> steps{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_NE(std::search(positions.begin(), positions.end(), steps.begin(), steps.end()), positions.end());
  EXPECT_EQ(progress_.Position(), 0);
  // With a season read refused its write is left out, and the bar still counts it.
  emu_.ClearRequests();
  emu_.AddRule(TEmuMatch::Op(5, 1, 1).Prefix({6}), {TEmuReply::Meter(), TEmuReply::Answer(1)});
  CallSetTimeInPoverka();
  EXPECT_EQ(Sessions().value(1).toStdString(), "R4 R3 R6 R5 W4 W3 W5 T");
  EXPECT_NE(std::search(positions.begin(), positions.end(), steps.begin(), steps.end()), positions.end());
}

TEST_F(SchTimeClock, TheDefaultsWriteTheComputersWholeHourZoneAndSwitchingOff) {
  struct TCase {
    const char* zone;
    std::int16_t minutes;
  };
  for (const TCase& c :
       {TCase{"Europe/Moscow", 180}, TCase{"Asia/Kolkata", 300}, TCase{"America/St_Johns", -180}}) {
    SCOPED_TRACE(c.zone);
    TZoneScope zone(c.zone);
    panel_.hide();
    panel_.show();
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) {
      m.reading.clock.seasonSwitchFlag = 1;
      m.reading.clock.timeZone = 0;
    });
    emu_.ClearRequests();
    Confirm();
    panel_.SetTimeParButton->click();
    EXPECT_EQ(prompt_.Boxes().size(), 1u);
    prompt_.Clear();
    const QStringList sessions = Sessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].toStdString(), "W6 W2 close");
    EXPECT_EQ(MeterClock().timeZone, c.minutes);
    EXPECT_EQ(MeterClock().seasonSwitchFlag, 0);
    EXPECT_EQ(MeterClock().offsetMs, -75000);
    EXPECT_EQ(Text("ChangeSezonEnLabel"), QStringLiteral("Запрещено"));
  }
}

TEST_F(SchTimeClock, TheDialogsChoiceIsWrittenAsChosen) {
  Query();
  const TDateTime now = Clock().Now();
  struct TCase {
    const char* name;
    int level;
    std::uint8_t flagBefore;  ///< the meter's switching flag, which the dialog is preset from
    std::function<void(TSetTimeForm&)> choose;
    QString session;        ///< the handler's requests, up to the first clock request or the close
    std::int64_t offsetMs;  ///< the meter clock against the computer's afterwards
    std::int16_t zone;
    std::uint8_t flag;
  };
  const auto computed = [now](TSetTimeForm& d) {
    d.Season.DownDatePicker->setDateTime(ToQDateTime(SummerTimeStart(now)));
    d.Season.DownTimePicker->setTime(ToQDateTime(SummerTimeStart(now)).time());
    d.Season.UpDatePicker->setDateTime(ToQDateTime(WinterTimeStart(now)));
    d.Season.UpTimePicker->setTime(ToQDateTime(WinterTimeStart(now)).time());
  };
  const TCase cases[] = {
      {"zone 180 to 300", 1, 0,
       [](TSetTimeForm& d) {
         d.EnabledTZCheckBox->setChecked(true);
         d.TZComboBox->setCurrentIndex(17);
       },
       QStringLiteral("R2 W2"), -75000 + 120 * 60000, 300, 0},
      {"season ticked, flag already set", 1, 1,
       [computed](TSetTimeForm& d) {
         d.Season.EnabledSezonCheckBox->setChecked(true);
         computed(d);
         d.Season.TypeDateSezonComboBox->setCurrentIndex(0);
       },
       QStringLiteral("W4 W3 W5 close"), -75000, 180, 1},
      {"season unticked", 1, 1, [](TSetTimeForm& d) { d.Season.EnabledSezonCheckBox->setChecked(false); },
       QStringLiteral("W6 close"), -75000, 180, 0},
      {"correction by -90 s, no level asked", 0, 0,
       [](TSetTimeForm& d) {
         d.TimeChange->setChecked(true);
         d.CorrTimeCheckBox->setChecked(true);
         d.CorrTimeCSpinEdit->setValue(-90);
       },
       QStringLiteral("C-90 close"), -75000 - 90000, 180, 0},
      {"shift 11 h", 1, 0,
       [](TSetTimeForm& d) {
         d.TimeChange->setChecked(true);
         d.ShiftHourOfTime->setChecked(true);
         d.ShiftHourValue->setValue(11);
       },
       QString(), -75000 + 11 * 3600000LL, 180, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.UpdateMeter(modeltest::Meter, [&c](zovemu::TEmuMeterState& m) {
      m.reading.clock.offsetMs = -75000;
      m.reading.clock.timeZone = 180;
      m.reading.clock.seasonSwitchFlag = c.flagBefore;
    });
    Query();
    Meter().AccessLevel = c.level;
    hand_.ThenForm([&c](QWidget& form) {
      auto& dialog = static_cast<TSetTimeForm&>(form);
      c.choose(dialog);
      dialog.OkButton->click();
    });
    panel_.SetUserPrmButton->click();
    EXPECT_EQ(hand_.Pending(), 0u);
    EXPECT_TRUE(prompt_.Records().empty());
    const QStringList sessions = Sessions();
    ASSERT_GE(sessions.size(), 2);
    if (!c.session.isEmpty()) {
      EXPECT_TRUE(sessions[0].startsWith(c.session)) << sessions[0].toStdString();
    }
    const zovemu::TEmuClockState clock = MeterClock();
    EXPECT_NEAR(static_cast<double>(clock.offsetMs), static_cast<double>(c.offsetMs), 1500.0);
    EXPECT_EQ(clock.timeZone, c.zone);
    EXPECT_EQ(clock.seasonSwitchFlag, c.flag);
    EXPECT_TRUE(sessions.back().endsWith(QStringLiteral("close")));
  }
}

TEST_F(SchTimeClock, ADeviationOf200GoesToTheMeterAndComesBackAs200) {
  Query();
  const TDateTime now = Clock().Now();
  const auto choose = [now](QWidget& form) {
    auto& d = static_cast<TSetTimeForm&>(form);
    d.Season.EnabledSezonCheckBox->setChecked(true);
    d.Season.DownDatePicker->setDateTime(ToQDateTime(SummerTimeStart(now)));
    d.Season.DownTimePicker->setTime(ToQDateTime(SummerTimeStart(now)).time());
    d.Season.UpDatePicker->setDateTime(ToQDateTime(WinterTimeStart(now)));
    d.Season.UpTimePicker->setTime(ToQDateTime(WinterTimeStart(now)).time());
    d.Season.DSTDeviation->setValue(200);
    d.OkButton->click();
  };
  hand_.ThenForm(choose);
  panel_.SetUserPrmButton->click();
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(static_cast<std::uint8_t>(MeterClock().daylightDev), 200);
  EXPECT_EQ(Text("DSTDeviation"), QStringLiteral("200"));
  // The next opening offers what the meter holds.
  dialog_.Season.DSTDeviation->setValue(0);
  int preset = -1;
  hand_.ThenForm([&preset](QWidget& form) {
    auto& d = static_cast<TSetTimeForm&>(form);
    preset = d.Season.DSTDeviation->value();
    d.CancelButton->click();
  });
  emu_.ClearRequests();
  panel_.SetUserPrmButton->click();
  EXPECT_EQ(preset, 200);
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

// A deviation byte beyond the dialog's 0..240 (250 minutes, or -30 read as 226) goes back as the
// meter holds it while switching stays ticked and the user changes only the zone; one the user sets
// goes out as set.
TEST_F(SchTimeClock, ADeviationBeyondTheBoxGoesBackAsTheMeterHoldsIt) {
  const struct {
    const char* name;
    std::int8_t held;
    int typed;  ///< -1: the box is left alone
    std::uint8_t written;
  } cases[] = {{"250", std::int8_t(250), -1, 250},
               {"-30 (226)", -30, -1, 226},
               {"60 typed over 250", std::int8_t(250), 60, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.UpdateMeter(modeltest::Meter, [&c](zovemu::TEmuMeterState& m) {
      m.reading.clock.daylightDev = c.held;
      m.reading.clock.seasonSwitchFlag = 1;
      m.reading.clock.timeZone = 180;
    });
    Query();
    bool ticked = false;
    hand_.ThenForm([&c, &ticked](QWidget& form) {
      auto& d = static_cast<TSetTimeForm&>(form);
      ticked = d.Season.EnabledSezonCheckBox->isChecked();
      if (c.typed >= 0) d.Season.DSTDeviation->setValue(c.typed);
      d.EnabledTZCheckBox->setChecked(true);
      d.TZComboBox->setCurrentIndex(16);  // GMT+4
      d.OkButton->click();
    });
    // The meter's switching dates are not this year's: the user keeps them.
    prompt_.QueueAnswer(TPromptAnswer::Yes);
    panel_.SetUserPrmButton->click();
    EXPECT_EQ(hand_.Pending(), 0u);
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_TRUE(prompt_.Boxes()[0].text.startsWith(QStringLiteral("Устанавливаемая вами дата перехода")));
    prompt_.Clear();
    EXPECT_TRUE(ticked) << "switching is on in the meter";
    EXPECT_EQ(static_cast<std::uint8_t>(MeterClock().daylightDev), c.written);
    EXPECT_EQ(MeterClock().timeZone, 240);
  }
}

// A deviation typed past the box's 0..240 loses no key: "250" shows 240 when the entry ends (not
// 25), and the meter gets 240.
TEST_F(SchTimeClock, ADeviationTypedPastTheBoxEndsAtItsEnd) {
  const struct {
    const char* typed;
    const char* shown;
    std::uint8_t written;
  } cases[] = {{"250", "240", 240}, {"99999", "240", 240}, {"90", "90", 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) {
      m.reading.clock.daylightDev = 60;
      m.reading.clock.seasonSwitchFlag = 1;
      m.reading.clock.timeZone = 180;
    });
    Query();
    QString shown;
    hand_.ThenForm([&c, &shown](QWidget& form) {
      auto& d = static_cast<TSetTimeForm&>(form);
      QApplication::setActiveWindow(&form);  // as the window manager activates a dialog opened again
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      zovtest::ClickThroughWindow(*d.Season.DSTDeviation);
      zovtest::KeyThroughWindow(form, Qt::Key_A, Qt::ControlModifier);
      zovtest::TypeThroughWindow(form, QString::fromLatin1(c.typed));
      zovtest::KeyThroughWindow(form, Qt::Key_Tab);
      shown = d.Season.DSTDeviation->text();
      d.OkButton->click();
    });
    // The meter's switching dates are not this year's: the user keeps them.
    prompt_.QueueAnswer(TPromptAnswer::Yes);
    panel_.SetUserPrmButton->click();
    EXPECT_EQ(hand_.Pending(), 0u);
    prompt_.Clear();
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    EXPECT_EQ(static_cast<std::uint8_t>(MeterClock().daylightDev), c.written);
  }
}

TEST_F(SchTimeClock, TheCorrectionsSayHowTheyWent) {
  Query();
  struct TCase {
    const char* name;
    std::function<void()> run;
    bool asks;  ///< the button's question first (CorrTime asks nothing)
    std::uint8_t refuse;
    std::optional<TPromptIcon> icon;  ///< the result box; none: no box
    bool corrected;
  };
  const TCase cases[] = {
      {"immediate", [this] { panel_.CorrTimeButton->click(); }, true, 0, TPromptIcon::Information, true},
      {"delayed", [this] { panel_.Button1->click(); }, true, 0, TPromptIcon::Information, false},
      {"immediate refused", [this] { panel_.CorrTimeButton->click(); }, true, 7, TPromptIcon::Warning, false},
      {"CorrTime", [this] { panel_.CorrTime(); }, false, 0, std::nullopt, true},
      {"CorrTime refused", [this] { panel_.CorrTime(); }, false, 7, TPromptIcon::Warning, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.UpdateMeter(modeltest::Meter, [&c](zovemu::TEmuMeterState& m) {
      m.reading.clock.offsetMs = -30000;
      m.reading.clock.refuseWrites = c.refuse;
    });
    emu_.ClearRequests();
    if (c.asks) Confirm();
    if (c.icon) ExpectBox();
    c.run();
    auto boxes = prompt_.Boxes();
    prompt_.Clear();
    if (c.asks) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.front().caption, QStringLiteral("Корректировка времени"));
      boxes.erase(boxes.begin());
    }
    ASSERT_EQ(boxes.size(), c.icon ? 1u : 0u);
    if (c.icon) {
      EXPECT_EQ(boxes[0].caption, QStringLiteral("Коррекция времени"));
      EXPECT_EQ(boxes[0].icon, *c.icon);
      if (*c.icon == TPromptIcon::Warning) {
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Коррекция времени не удалась <")));
        EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(">. ")));
      }
    }
    // Whole seconds: what is left of the 30 s is the second the rounding may leave plus the
    // exchange's own latency on a loaded machine; an uncorrected clock stays 30 s off.
    if (c.corrected) {
      EXPECT_LE(std::abs(MeterClock().offsetMs), 2000);
    }
    EXPECT_TRUE(panel_.CorrTimeButton->isEnabled());
  }
}

TEST_F(SchTimeClock, AFamily7MeterWaitsAfterTheClockWhileEventsRun) {
  Query();
  for (int family : {2, 7}) {
    SCOPED_TRACE(family);
    Meter().DevInfo.SetByte(0, static_cast<std::uint8_t>(family));
    Meter().DevInfo.SetByte(1, 0);
    ASSERT_EQ(Meter().DevInfo.GetFamily(), family);
    emu_.ClearRequests();
    std::vector<std::chrono::steady_clock::time_point> ticks;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout,
                     [&ticks] { ticks.push_back(std::chrono::steady_clock::now()); });
    timer.start(50);
    Confirm();
    TakePauses();
    panel_.SetTimeButton->click();
    timer.stop();
    const std::vector<std::int64_t> pauses = TakePauses();
    prompt_.Clear();
    // From the clock setting to the final query's session.
    const auto requests = emu_.Requests();
    std::chrono::steady_clock::time_point set{}, next{};
    for (const auto& r : requests) {
      if (r.frame.classId == 5 && (r.frame.operation == 6 || r.frame.operation == 9)) set = r.time;
      if (set != std::chrono::steady_clock::time_point{} && r.frame.classId == 7 && r.frame.operation == 6) {
        next = r.time;
        break;
      }
    }
    ASSERT_NE(next, std::chrono::steady_clock::time_point{});
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(next - set).count();
    int during = 0;
    for (const auto& t : ticks) during += t > set && t < next ? 1 : 0;
    // The pause itself runs on the computer's clock: what it lets happen is its subject.
    if (family == 7) {
      EXPECT_EQ(pauses, std::vector<std::int64_t>{2000});
      EXPECT_GE(gap, 1900);
      EXPECT_GE(during, 10);
    } else {
      EXPECT_TRUE(pauses.empty()) << pauses.size() << " pauses";
    }
  }
}

}  // namespace

}  // namespace schtimeformunitclocktest
