// The meter time panel: its read-outs on the injected clock (never measured, the two strict limits,
// zones, transition types and the deviation byte beyond 127), a second meter shown after a read one,
// the one-second job stopped by a hide and restarted by a show, the computer's zone under several
// TZ values, and the query against the meter emulator with its failure boxes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <memory>

#include "model/AllchannelsLineKit.h"
#include "model/CaptionTables.h"
#include "panels/PanelKit.h"
#include "panels/SchTimeFormUnit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace schtimeformunittest {

namespace {

const QString Unknown = QStringLiteral("Неизвестно");

/// The injected clock, installed before the channel list's timer service starts and removed after
/// it stops.
struct TFakeClockFirst {
  TFakeClock clock_{EncodeDateTime(2024, 3, 9, 12, 0, 0, 0)};
  TClockScope clockScope_{clock_};
};

class SchTimeShow : public TFakeClockFirst, public paneltest::TPanelOnMeters<TSchTimeForm> {
 protected:
  SchTimeShow() : TPanelOnMeters(3, 4) {}
  QString Text(const char* name) { return panel_.findChild<QLabel*>(QLatin1String(name))->text(); }
  /// Time settings as a read leaves them.
  static void Settings(TSchZovSc& m, int zone, std::uint8_t enabled, int kind, std::int8_t deviation) {
    m.TimeSettingsReadTime = 45000;
    m.WinterSwitchTime = EncodeDateTime(2024, 10, 27, 3, 0, 0, 0);
    m.SummerSwitchTime = EncodeDateTime(2024, 3, 31, 2, 0, 0, 0);
    m.TimeZone = zone;
    m.SeasonSwitchEnabled = enabled;
    m.SeasonSwitchKind = kind;
    m.DaylightDev = deviation;
    m.SummerTimeNow = 1;
  }
};

TEST_F(SchTimeShow, TheMeterClockShowsOnlyBetweenItsLimits) {
  const TDateTime now = clock_.Now();
  struct TCase {
    const char* name;
    TDateTime difference;
    QString meterTime;
  };
  const TCase cases[] = {
      {"never measured", TBaseSchZovSc::NotMeasuredClockDifference(), Unknown},
      {"75 s behind", -75.0 / 86400, QStringLiteral("09.03.2024 11:58:45")},
      {"exactly 1900-12-30", EncodeDate(1900, 12, 30) - now, Unknown},
      {"a second after 1900-12-30", EncodeDate(1900, 12, 30) - now + 1.0 / 86400, QStringLiteral("30.12.1900 00:00:01")},
      {"difference 3999-01-01", EncodeDate(3999, 1, 1), Unknown},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeterAt(0).ClockDifference = c.difference;
    MeterAt(0).ClockDifferenceTime = EncodeDateTime(2024, 3, 9, 11, 30, 0, 0);
    panel_.ShowTimeData();
    EXPECT_EQ(Text("TimeCompLabel"), QStringLiteral("09.03.2024 12:00:00"));
    EXPECT_EQ(Text("TimeSchLabel"), c.meterTime);
    EXPECT_EQ(Text("LastReadTimeLabel"),
              c.meterTime == Unknown ? QStringLiteral("Не читалось") : QStringLiteral("09.03.2024 11:30:00"));
  }
  // The clock lines tick on with the computer's clock from the measured difference.
  MeterAt(0).ClockDifference = -75.0 / 86400;
  clock_.Advance(2000);
  panel_.OnClockTimer(panel_.ClockJob);
  EXPECT_EQ(Text("TimeCompLabel"), QStringLiteral("09.03.2024 12:00:02"));
  EXPECT_EQ(Text("TimeSchLabel"), QStringLiteral("09.03.2024 11:58:47"));
}

TEST_F(SchTimeShow, SettingsTextsNeverReadATableRow) {
  struct TCase {
    const char* name;
    int zone;
    std::uint8_t enabled;
    int kind;
    std::int8_t deviation;
    QString zoneText, switching, deviationText;
  };
  const QString lastWeek = QStringLiteral("Разрешено (переход в последнюю неделю месяца)");
  const TCase cases[] = {
      {"zone 180", 180, 1, 0, 60, TimeZoneNames[15], lastWeek, QStringLiteral("60")},
      {"zone 210", 210, 1, 0, 60, TimeZoneNames[15], lastWeek, QStringLiteral("60")},
      {"zone -210", -210, 0, 0, 60, TimeZoneNames[9], QStringLiteral("Запрещено"), QStringLiteral("60")},
      {"zone 0", 0, 0, 9, 0, TimeZoneNames[12], QStringLiteral("Запрещено"), QStringLiteral("0")},
      {"zone 780", 780, 1, 5, 0, Unknown, QStringLiteral("Разрешено (переход в указанную дату и время)"),
       QStringLiteral("0")},
      {"type 9", 180, 1, 9, 0, TimeZoneNames[15], QStringLiteral("Разрешено (Неизвестно)"), QStringLiteral("0")},
      {"deviation 200", 180, 1, 0, static_cast<std::int8_t>(200), TimeZoneNames[15], lastWeek, QStringLiteral("200")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(MeterAt(0), c.zone, c.enabled, c.kind, c.deviation);
    panel_.ShowTimeData();
    EXPECT_EQ(Text("TZLabel"), c.zoneText);
    EXPECT_EQ(Text("ChangeSezonEnLabel"), c.switching);
    EXPECT_EQ(Text("DSTDeviation"), c.deviationText);
    EXPECT_EQ(Text("DaySpringLabel"), QStringLiteral("31.03.2024 02:00:00"));
    EXPECT_EQ(Text("DayWinterLabel"), QStringLiteral("27.10.2024 03:00:00"));
    EXPECT_EQ(Text("TekSezonLabel"), QStringLiteral("лето"));
  }
  // The second meter of the channel was never read: nothing of the first stays.
  Select(1);
  for (const char* name : {"DayWinterLabel", "DaySpringLabel", "DSTDeviation", "TZLabel", "ChangeSezonEnLabel",
                           "TekSezonLabel", "TimeSchLabel"})
    EXPECT_EQ(Text(name), Unknown) << name;
}

TEST_F(SchTimeShow, HidingStopsTheClockJobAndShowingRedrawsFirst) {
  EXPECT_FALSE(panel_.ClockJob.Enabled());
  panel_.show();
  EXPECT_TRUE(panel_.ClockJob.Enabled());
  EXPECT_TRUE(panel_.Memo1->toPlainText().startsWith(QStringLiteral("Для установки временных параметров ПО-УМОЛЧАНИЮ \n")));
  EXPECT_TRUE(panel_.Memo1->toPlainText().endsWith(QStringLiteral("\nПереход на летнее время запрещен")));
  panel_.hide();
  EXPECT_FALSE(panel_.ClockJob.Enabled());
  // While hidden the meter was read; the next show draws it before the job runs again.
  Settings(MeterAt(0), 180, 0, 0, 0);
  panel_.show();
  EXPECT_EQ(Text("TZLabel"), TimeZoneNames[15]);
  EXPECT_TRUE(panel_.ClockJob.Enabled());
  panel_.hide();
}

TEST(SchTimeZone, TheComputersStandardZoneInWholeHoursTowardUtc) {
  const QByteArray saved = qgetenv("TZ");
  struct TCase {
    const char* zone;
    int index;
  };
  // Kolkata +5:30, St John's -3:30 (standard), Kiritimati +14 (beyond the table), GMT+12 is UTC-12.
  const TCase cases[] = {{"Asia/Kolkata", 17},
                         {"America/St_Johns", 9},
                         {"Pacific/Kiritimati", 26},
                         {"Etc/GMT+12", 0},
                         {"Europe/Moscow", 15},
                         {"UTC", 12}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.zone);
    qputenv("TZ", c.zone);
    tzset();
    // Summer in the north: St John's is then on daylight time, which must not count.
    EXPECT_EQ(ComputePcZoneIndex(EncodeDateTime(2024, 7, 1, 12, 0, 0, 0)), c.index);
  }
  if (saved.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", saved);
  }
  tzset();
}

class SchTimeLine : public paneltest::TPanelLine {
 protected:
  SchTimeLine() {
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
    panel_.show();
  }
  void TearDown() override {
    panel_.hide();
    TPanelLine::TearDown();
  }
  TSchZovSc& Meter() { return *list_.CurrentChannel->Meters.front(); }
  QString Text(const char* name) { return panel_.findChild<QLabel*>(QLatin1String(name))->text(); }
  /// The meter stays silent on its first clock request (class 5) and the user presses Cancel.
  void CancelAtFirstClockRequest() {
    zovemu::TEmuMatch match;
    match.classId = 5;
    CancelAt(match);
  }
  bool ClosedLast() const {
    const auto requests = emu_.Requests();
    return !requests.empty() && requests.back().frame.classId == 7 && requests.back().frame.operation == 7;
  }

  TSchTimeForm panel_;
};

TEST_F(SchTimeLine, AQueryReadsTheClockAndTheSettings) {
  // A running meter clock 75 s behind the computer's.
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) {
    m.reading.clock.daylightDev = static_cast<std::int8_t>(200);
    m.reading.clock.fixedTime.reset();
    m.reading.clock.programNow = [] { return Clock().Now(); };
    m.reading.clock.offsetMs = -75000;
  });
  // A second press while the query waits for the meter starts nothing.
  auto pressed = std::make_shared<std::atomic<bool>>(false);
  emu_.SetObserver([this, pressed](const zovemu::TEmuRecord& record) {
    if (record.frame.classId == 5 && !pressed->exchange(true))
      modeltest::DuringWait([this] { panel_.QTimeButton->click(); });
  });
  panel_.QTimeButton->click();
  EXPECT_TRUE(pressed->load());
  int opened = 0;
  for (const auto& record : emu_.Requests()) opened += record.frame.classId == 7 && record.frame.operation == 6 ? 1 : 0;
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(panel_.QTimeButton->isEnabled());
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(ClosedLast());
  EXPECT_EQ(progress_.Position(), 0);
  EXPECT_NE(Text("TimeSchLabel"), Unknown);
  EXPECT_EQ(Text("TZLabel"), TimeZoneNames[15]);
  EXPECT_EQ(Text("DSTDeviation"), QStringLiteral("200"));
  EXPECT_NEAR(Meter().ClockDifference * 86400, -75, 1.5);
  // The ticking line shows the meter 75 s behind.
  panel_.OnClockTimer(panel_.ClockJob);
  TDateTime shown = 0;
  ASSERT_TRUE(TryStrToDateTime(Text("TimeSchLabel"), shown)) << Text("TimeSchLabel").toStdString();
  EXPECT_NEAR((shown - Clock().Now()) * 86400, -75, 2.5);
  EXPECT_TRUE(Text("ChangeSezonEnLabel").startsWith(QStringLiteral("Разрешено (")));
}

TEST_F(SchTimeLine, FailedQueriesSayWhyExceptACancel) {
  struct TCase {
    const char* name;
    std::function<void(zovemu::TEmuMeterState&)> change;
    bool cancel;
    QString text;  ///< empty: no box
  };
  const TCase cases[] = {
      {"clock fault", [](zovemu::TEmuMeterState& m) { m.reading.clock.refuseTimeReads = 4; }, false,
       TSchZovSc::ClockChipErrorText()},
      {"transition types differ", [](zovemu::TEmuMeterState& m) { m.reading.clock.summerSwitch[0] = 3; }, false,
       QStringLiteral("Неверно заданы типы смены сезонов!")},
      {"cancel", [](zovemu::TEmuMeterState&) {}, true, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) { m.reading.clock = {}; });
    emu_.UpdateMeter(modeltest::Meter, c.change);
    Meter().TimeSettingsReadTime = 0;
    panel_.TZLabel->setText(QStringLiteral("drawn before"));
    emu_.ClearRequests();
    if (c.cancel) CancelAtFirstClockRequest();
    if (!c.text.isEmpty()) ExpectBox();
    EXPECT_FALSE(panel_.QueryTimeData());
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    if (c.text.isEmpty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, QStringLiteral("Предупреждение!"));
      EXPECT_TRUE(boxes[0].text.contains(c.text)) << boxes[0].text.toStdString();
    }
    EXPECT_EQ(progress_.Position(), 0);
    EXPECT_FALSE(ClosedLast());
    // No redraw after a failure.
    EXPECT_EQ(Text("TZLabel"), QStringLiteral("drawn before"));
    emu_.SetObserver({});
    emu_.ClearRules();
  }
}

}  // namespace

}  // namespace schtimeformunittest
