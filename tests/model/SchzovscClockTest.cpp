// The meter clock operations of the meter object against an emulated meter on a pseudo-terminal:
// reading, measuring, setting and correcting the clock, the season settings, and the hook that
// sets a meter's clock before verification.
//
// The computer's clock is a still clock the test sets, and the emulated meter's clock runs at that
// clock plus an offset, so every clock difference is exact.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MeterLineKit.h"
#include "driver/DriverCatalogueTexts.h"
#include "model/Schzovsc_ClockHook.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/DriverVocabulary.h"

namespace schzovscclocktest {

namespace {

using meterline::TRecordingSteps;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;
using zovtest::Prompts;

// (class, object, operation) of the clock requests.
const TEmuKey ReadSettingKey{5, 1, 1};
const TEmuKey SetPlainKey{5, 1, 6};
const TEmuKey CorrectKey{5, 1, 7};
const TEmuKey ReadIecKey{5, 1, 8};
const TEmuKey SetIecKey{5, 1, 9};
const TEmuKey DelayedKey{5, 1, 11};
const TEmuKey OpenSessionKey{7, 1, 6};

/// Selectors of the settings read (operation 1).
enum TSetting : std::uint8_t {
  PlainTime = 1,
  Zone = 2,
  Winter = 3,
  Summer = 4,
  Deviation = 5,
  Flag = 6,
  Season = 7
};

const QString ClockText = QStringLiteral("Ошибка обмена с микросхемой часов реального времени");
const QString OverLimit = QStringLiteral("Разница во времени больше допустимой.");

/// Texts as UTF-8, so that a failing comparison shows them.
std::string Utf8(const QString& text) {
  return text.toStdString();
}
/// A warning box with this text as Boxes() lists it.
std::string Warning(const QString& text) {
  return Utf8(WarningCaption + QLatin1Char('|') + text);
}

/// 9 March 2024 12:00:00 and `ms` milliseconds.
TDateTime Noon(int ms = 0) {
  return EncodeDateTime(2024, 3, 9, 12, 0, 0, ms);
}

std::int32_t Int32Le(const zovemu::TEmuBytes& d) {
  return static_cast<std::int32_t>(d.at(0) | (d.at(1) << 8) | (d.at(2) << 16) |
                                   (static_cast<std::uint32_t>(d.at(3)) << 24));
}

class TClockLine : public meterline::TMeterLineTest {
 protected:
  void SetUp() override {
    TMeterLineTest::SetUp();
    ComputerAt(0);
    line_.Meter([](TEmuMeterState& m) {
      m.reading.clock.fixedTime.reset();
      m.reading.clock.programNow = [] { return Clock().Now(); };
      m.reading.clock.offsetMs = 0;
    });
  }
  /// The computer's clock at noon and `ms` milliseconds: the wall time of the kit's test clock
  /// stands there (a whole-second wait of the driver passes on that clock, not in real time).
  void ComputerAt(int ms) { clock_->SetNow(Noon(ms)); }
  /// The meter's clock runs `ms` ahead of the computer's (behind when negative).
  void MeterOffBy(std::int64_t ms) {
    line_.Meter([ms](TEmuMeterState& m) { m.reading.clock.offsetMs = ms; });
  }
  /// A meter that knows the plain clock requests only.
  void PlainOnlyMeter() {
    line_.Meter([](TEmuMeterState& m) { m.reading.clock.knowsIecTime = false; });
  }
  void ChangeClock(const std::function<void(zovemu::TEmuClockState&)>& change) {
    line_.Meter([&](TEmuMeterState& m) { change(m.reading.clock); });
  }
  /// Forgets the requests, the prompts and what the meter object learnt of the clock forms.
  void Restart() {
    line_.Emu().ClearRequests();
    line_.Emu().ClearRules();
    Prompts().Clear();
    meter_.TimeRequestKind = 0;
    ChangeClock([](zovemu::TEmuClockState& c) {
      c.knowsIecTime = true;
      c.refuseTimeReads = 0;
      c.refuseWrites = 0;
      c.pendingCorrectionMs = 0;
      c.offsetMs = 0;
    });
  }

  /// The data of every request with this key, oldest first.
  std::vector<zovemu::TEmuBytes> DataOf(const TEmuKey& key) const {
    std::vector<zovemu::TEmuBytes> data;
    for (const auto& r : line_.Emu().Requests())
      if (TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key) data.push_back(r.frame.data);
    return data;
  }
  /// The shifts of every delayed correction sent, in milliseconds.
  std::vector<std::int32_t> DelayedShifts() const {
    std::vector<std::int32_t> shifts;
    for (const auto& d : DataOf(DelayedKey)) shifts.push_back(Int32Le(d));
    return shifts;
  }
  /// The shifts of every immediate correction sent, in seconds.
  std::vector<std::int32_t> ImmediateShifts() const {
    std::vector<std::int32_t> shifts;
    for (const auto& d : DataOf(CorrectKey)) shifts.push_back(static_cast<std::int8_t>(d.at(0)));
    return shifts;
  }
  /// How many requests that set or shift the clock the meter received.
  int ClockChanges() const {
    return CountOf(SetPlainKey) + CountOf(SetIecKey) + CountOf(CorrectKey) + CountOf(DelayedKey);
  }
  /// How many plain time reads (settings read with selector 1) the meter received.
  int PlainReads() const {
    int n = 0;
    for (const auto& d : DataOf(ReadSettingKey)) n += !d.empty() && d[0] == PlainTime ? 1 : 0;
    return n;
  }
  /// "caption|text" of every box shown.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> shown;
    for (const auto& box : Prompts().Boxes())
      shown.push_back(Utf8(box.caption + QLatin1Char('|') + box.text));
    return shown;
  }
  /// The meter's clock minus the computer's as the meter object measured it, in milliseconds.
  double MeasuredMs() const { return meter_.ClockDifference * double(MsPerDay); }
};

// ---- ReadMeterTime ----

struct TReadCase {
  const char* name;
  bool plainMeter;
  int kindBefore;
  std::uint8_t readCode;  ///< what both time reads answer instead of the time; 0 = the time
  bool expected;
  int kindAfter;
  int iecReads;
  int plainReads;
  bool timeDelivered;
};

const TReadCase ReadCases[] = {
    {"IEC meter", false, 0, 0, true, 1, 1, 0, true},
    {"plain meter found by answer 1", true, 0, 0, true, 2, 1, 1, true},
    {"plain meter already known", true, 2, 0, true, 2, 0, 1, true},
    {"IEC meter known as plain is asked plainly", false, 2, 0, true, 2, 0, 1, true},
    {"IEC read answered 4", false, 0, 4, true, 1, 1, 0, false},
    {"plain read answered 4", true, 0, 4, true, 2, 1, 1, false},
    {"IEC read answered 9", false, 0, 9, false, 1, 1, 0, false},
    {"plain read answered 12", true, 2, 12, false, 2, 0, 1, false},
};

TEST_F(TClockLine, ReadMeterTimeChoosesTheFormAndCountsAnswer4AsSuccess) {
  for (const TReadCase& c : ReadCases) {
    SCOPED_TRACE(c.name);
    Restart();
    MeterOffBy(1234);
    ChangeClock([&](zovemu::TEmuClockState& clock) {
      clock.knowsIecTime = !c.plainMeter;
      clock.refuseTimeReads = c.readCode;
      clock.summerNow = true;
    });
    meter_.TimeRequestKind = c.kindBefore;
    const TDateTime untouched = 1.5;
    TDateTime meterTime = untouched;
    bool summer = false;
    error_.clear();
    EXPECT_EQ(meter_.ReadMeterTime(meterTime, summer, error_), c.expected);
    EXPECT_EQ(meter_.TimeRequestKind, c.kindAfter);
    EXPECT_EQ(CountOf(ReadIecKey), c.iecReads);
    EXPECT_EQ(PlainReads(), c.plainReads);
    if (c.timeDelivered) {
      // The plain form carries whole seconds and no season.
      const bool plain = c.plainReads > 0;
      EXPECT_NEAR((meterTime - Noon()) * double(MsPerDay), plain ? 1000 : 1234, 0.01);
      EXPECT_EQ(summer, !plain);
    } else {
      EXPECT_EQ(meterTime, untouched);
      EXPECT_FALSE(summer);
    }
    if (c.readCode == 4) {
      EXPECT_EQ(Utf8(error_), Utf8(ClockText));
    }
    if (c.readCode > 4) {
      EXPECT_TRUE(error_.contains(MeterResponseTexts[c.readCode])) << error_.toStdString();
    }
  }
}

// ---- MeasureTimeDifference ----

TEST_F(TClockLine, MeasuredDifferenceIsTheMeterClockMinusTheComputerClock) {
  MeterOffBy(-3 * MsPerDay - 2345);
  ASSERT_TRUE(meter_.MeasureTimeDifference(error_)) << error_.toStdString();
  EXPECT_NEAR(MeasuredMs(), -3 * MsPerDay - 2345, 0.01);
  EXPECT_EQ(meter_.ClockDifferenceTime, Noon());
}

TEST_F(TClockLine, ClockAnswering4LeavesTheDifferenceUnmeasured) {
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "IEC");
    Restart();
    if (plain) PlainOnlyMeter();
    ChangeClock([](zovemu::TEmuClockState& c) { c.refuseTimeReads = 4; });
    meter_.ClockDifference = 0.25;
    meter_.ClockDifferenceTime = 45000.5;
    EXPECT_FALSE(meter_.MeasureTimeDifference(error_));
    EXPECT_EQ(Utf8(error_), Utf8(ClockText));
    EXPECT_EQ(meter_.ClockDifference, 0.25);
    EXPECT_EQ(meter_.ClockDifferenceTime, 45000.5);
  }
}

TEST_F(TClockLine, MeasurementFailsWithTheDriverTextOnOtherCodes) {
  line_.Emu().AddRule(TEmuMatch::Op(5, 1, 8), {TEmuReply::Answer(9)});
  meter_.ClockDifference = 0.25;
  EXPECT_FALSE(meter_.MeasureTimeDifference(error_));
  EXPECT_TRUE(error_.contains(MeterResponseTexts[9])) << error_.toStdString();
  EXPECT_EQ(meter_.ClockDifference, 0.25);
}

// ---- The corrections ----

/// How one correction goes for one meter and one difference.
struct TCorrectionCase {
  const char* name;
  int computerMs;              ///< the computer's clock: noon and this many milliseconds
  std::int64_t meterOffsetMs;  ///< the meter's clock minus the computer's
  bool plainMeter;
  std::optional<TPromptAnswer> answer;  ///< the answer to the one box shown; none: no box
  bool expected;
  QString text;  ///< the error text afterwards (delayed and successful: the report)
  std::vector<std::int32_t> sent;
  QString box;  ///< the box's text
};

const QString IecQuestion =
    OverLimit + QStringLiteral(" Произвести корректировку на 57 c. или отменить операцию?");
const QString PlainQuestion =
    OverLimit + QStringLiteral(" Произвести корректировку на 57 c.  или отменить операцию?");
const QString UseDelayed = OverLimit + QStringLiteral(" Воспользуйтесь отложенной корректировкой времени!");
const QString FarTooLarge = QStringLiteral("Разница во времени во много раз превышает допустимый предел.") +
                            QStringLiteral(" Попробуйте установить текущее системное время на счетчик!");
constexpr std::int64_t ThreeDaysMs = 3 * MsPerDay;

const std::vector<TCorrectionCase> DelayedCases = {
    {"IEC 99 ms behind",
     99,
     -99,
     false,
     {},
     true,
     QStringLiteral("Коррекция не требуется! Разница 99мc."),
     {},
     {}},
    {"plain 99 ms behind", 99, -99, true, {}, true, QStringLiteral("Проведена коррекция на 99 мс"), {99}, {}},
    {"IEC 70 s behind, OK",
     0,
     -70000,
     false,
     TPromptAnswer::Ok,
     true,
     QStringLiteral("Проведена коррекция на 57c 0мс."),
     {57000},
     IecQuestion},
    {"IEC 70 s ahead, OK",
     0,
     70000,
     false,
     TPromptAnswer::Ok,
     true,
     QStringLiteral("Проведена коррекция на -57000мc."),
     {-57000},
     IecQuestion},
    {"IEC 70 s behind, cancelled", 0, -70000, false, TPromptAnswer::Cancel, false, {}, {}, IecQuestion},
    {"plain 70 s behind, OK",
     0,
     -70000,
     true,
     TPromptAnswer::Ok,
     true,
     QStringLiteral("Проведена коррекция на 57c 0мс"),
     {57000},
     PlainQuestion},
    {"IEC 2.5 s ahead",
     500,
     2500,
     false,
     {},
     true,
     QStringLiteral("Проведена коррекция на -2500мc."),
     {-2500},
     {}},
    {"plain 2.5 s ahead",
     500,
     2500,
     true,
     {},
     true,
     QStringLiteral("Проведена коррекция на -2500 мс"),
     {-2500},
     {}},
    {"IEC 1.5 s behind",
     500,
     -1500,
     false,
     {},
     true,
     QStringLiteral("Проведена коррекция на 1c 500мс."),
     {1500},
     {}},
    {"IEC 3 days and 2 s behind",
     0,
     -ThreeDaysMs - 2000,
     false,
     {},
     true,
     QStringLiteral("Проведена коррекция на 2c 0мс."),
     {2000},
     {}},
};

const std::vector<TCorrectionCase> ImmediateCases = {
    {"IEC 99 ms behind",
     99,
     -99,
     false,
     {},
     true,
     QStringLiteral("Коррекция не требуется! Разница 99 мс."),
     {},
     {}},
    {"IEC 30.5 s behind",
     500,
     -30500,
     false,
     {},
     true,
     QStringLiteral("Проведена коррекция на 30 с 500 мс"),
     {30},
     {}},
    {"IEC 70 s behind", 0, -70000, false, TPromptAnswer::Ok, false, {}, {}, UseDelayed},
    {"IEC 3 days and 2 s behind",
     0,
     -ThreeDaysMs - 2000,
     false,
     {},
     true,
     QStringLiteral("Проведена коррекция на 2 с 0 мс"),
     {2},
     {}},
    {"plain 100 s behind",
     0,
     -100000,
     true,
     {},
     true,
     QStringLiteral("Проведена коррекция на 100 с 0 мс"),
     {100},
     {}},
    {"plain 130 s behind", 0, -130000, true, TPromptAnswer::Ok, false, {}, {}, FarTooLarge},
    {"plain 0.4 s behind",
     400,
     -400,
     true,
     {},
     true,
     QStringLiteral("Проведена коррекция на 0 с 400 мс"),
     {0},
     {}},
    {"plain 2.5 s ahead",
     500,
     2500,
     true,
     {},
     true,
     QStringLiteral("Проведена коррекция на -2 с -500 мс"),
     {-2},
     {}},
};

class TCorrectionLine : public TClockLine {
 protected:
  void Run(const TCorrectionCase& c, bool (TSchZovSc::*correction)(QString&)) {
    SCOPED_TRACE(c.name);
    Restart();
    ComputerAt(c.computerMs);
    MeterOffBy(c.meterOffsetMs);
    if (c.plainMeter) PlainOnlyMeter();
    if (c.answer) Prompts().QueueAnswer(*c.answer);
    error_.clear();
    EXPECT_EQ((meter_.*correction)(error_), c.expected);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(Utf8(error_), Utf8(c.text));
    }
    const std::vector<std::int32_t> sent =
        correction == &TSchZovSc::CorrectTimeDelayed ? DelayedShifts() : ImmediateShifts();
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(ClockChanges(), static_cast<int>(c.sent.size()));
    EXPECT_EQ(CountOf(OpenSessionKey), 1);
    EXPECT_EQ(Boxes(),
              c.box.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{Warning(c.box)});
    Prompts().CheckAllUsed();
  }
};

TEST_F(TCorrectionLine, DelayedCorrectionByDifferenceAndForm) {
  for (const TCorrectionCase& c : DelayedCases) {
    Run(c, &TSchZovSc::CorrectTimeDelayed);
    // Whatever was sent is what the meter will apply; a sent correction is followed by a new measurement.
    const std::int32_t pending = line_.Meter().reading.clock.pendingCorrectionMs;
    EXPECT_EQ(pending, c.sent.empty() ? 0 : c.sent.back()) << c.name;
    EXPECT_EQ(meter_.TimeRequestKind, c.plainMeter ? 2 : 1) << c.name;
  }
}

TEST_F(TCorrectionLine, ImmediateCorrectionByDifferenceAndForm) {
  for (const TCorrectionCase& c : ImmediateCases) {
    Run(c, &TSchZovSc::CorrectTimeImmediate);
    // Past its first checks the correction leaves the meter on the plain form.
    const bool pastChecks = !c.sent.empty() || c.plainMeter;
    EXPECT_EQ(meter_.TimeRequestKind, pastChecks ? 2 : 1) << c.name;
    if (c.sent.empty()) continue;
    // The meter moved its clock by the whole seconds, and the new difference was measured.
    const std::int64_t left = c.meterOffsetMs + c.sent.back() * 1000LL;
    EXPECT_EQ(line_.Meter().reading.clock.offsetMs, left) << c.name;
    // Measured with the plain request now: the meter's time in whole seconds.
    const std::int64_t meterMs = c.computerMs + left;
    const std::int64_t readMs = meterMs - ((meterMs % 1000) + 1000) % 1000;
    const double measured = MeasuredMs() - std::trunc(meter_.ClockDifference) * double(MsPerDay);
    EXPECT_NEAR(measured, static_cast<double>((readMs - c.computerMs) % MsPerDay), 0.01) << c.name;
  }
}

TEST_F(TCorrectionLine, DelayedCorrectionAnswered1IsSentAgainInThePlainForm) {
  ComputerAt(500);
  MeterOffBy(-1500);
  line_.Emu().AddRule(TEmuMatch::Op(5, 1, 11), {TEmuReply::Answer(1)});
  EXPECT_TRUE(meter_.CorrectTimeDelayed(error_)) << error_.toStdString();
  EXPECT_EQ(DelayedShifts(), (std::vector<std::int32_t>{1500, 1500}));
  EXPECT_EQ(Utf8(error_), Utf8(QStringLiteral("Проведена коррекция на 1c 500мс")));
  EXPECT_EQ(meter_.TimeRequestKind, 2);
  // The measurement after it already used the plain form.
  EXPECT_EQ(CountOf(ReadIecKey), 1);
  EXPECT_EQ(PlainReads(), 1);
}

TEST_F(TCorrectionLine, ClockAnswering4NeverLeadsToACorrection) {
  for (const auto correction : {&TSchZovSc::CorrectTimeDelayed, &TSchZovSc::CorrectTimeImmediate}) {
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain" : "IEC");
      Restart();
      if (plain) PlainOnlyMeter();
      MeterOffBy(-5000);
      ChangeClock([](zovemu::TEmuClockState& c) { c.refuseTimeReads = 4; });
      Prompts().QueueAnswer(TPromptAnswer::Ok);
      EXPECT_FALSE((meter_.*correction)(error_));
      EXPECT_EQ(Utf8(error_), Utf8(ClockText));
      EXPECT_EQ(Boxes(), std::vector<std::string>{Warning(ClockText)});
      EXPECT_EQ(ClockChanges(), 0);
      EXPECT_GT(CountOf(ReadIecKey) + PlainReads(), 0);
    }
  }
}

TEST_F(TCorrectionLine, CorrectionAnsweredWithACodeEndsByTheAnswerCode4Rule) {
  struct TCase {
    bool delayed;
    std::uint8_t code;
    bool expected;
  };
  for (const TCase& c :
       {TCase{true, 4, true}, TCase{true, 7, false}, TCase{false, 4, true}, TCase{false, 12, false}}) {
    SCOPED_TRACE(testing::Message() << (c.delayed ? "delayed " : "immediate ") << int(c.code));
    Restart();
    ComputerAt(500);
    MeterOffBy(-1500);
    ChangeClock([&](zovemu::TEmuClockState& clock) { clock.refuseWrites = c.code; });
    EXPECT_EQ(c.delayed ? meter_.CorrectTimeDelayed(error_) : meter_.CorrectTimeImmediate(error_),
              c.expected);
    if (c.code == 4)
      EXPECT_EQ(Utf8(error_), Utf8(ClockText));
    else
      EXPECT_TRUE(error_.contains(MeterResponseTexts[c.code])) << error_.toStdString();
    EXPECT_EQ(ClockChanges(), 1);
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(TCorrectionLine, SessionThatCannotBeOpenedIsReportedTwiceAndNothingIsRead) {
  line_.Emu().AddRule(TEmuMatch::Op(7, 1, 6), {TEmuReply::Answer(3)});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.CorrectTimeImmediate(error_));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], Utf8(QStringLiteral("Открытие сеанса обмена|") + error_));
  EXPECT_EQ(boxes[1], Warning(error_));
  EXPECT_EQ(CountOf(ReadIecKey) + PlainReads(), 0);
}

TEST_F(TCorrectionLine, CancelDuringTheMeasurementSendsNoCorrection) {
  MeterOffBy(-5000);
  CancelAt(ReadIecKey);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.CorrectTimeDelayed(error_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(Boxes(), std::vector<std::string>{Warning(error_)});
  EXPECT_EQ(ClockChanges(), 0);
}

// ---- Setting the clock ----

TEST_F(TClockLine, SetMeterTimeAutoUsesTheFormTheMeterAnswers) {
  const TDateTime wanted = EncodeDateTime(2024, 5, 1, 8, 30, 15, 250);
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "IEC");
    Restart();
    if (plain) PlainOnlyMeter();
    for (int call = 0; call < 2; ++call) {
      ASSERT_TRUE(meter_.SetMeterTimeAuto(wanted, error_)) << error_.toStdString();
      // The plain request carries whole seconds and the one second the meter needs to take it.
      const TDateTime meterTime = plain ? EncodeDateTime(2024, 5, 1, 8, 30, 16, 0) : wanted;
      EXPECT_EQ(line_.Meter().reading.clock.offsetMs, std::llround((meterTime - Noon()) * double(MsPerDay)));
    }
    EXPECT_EQ(meter_.TimeRequestKind, plain ? 2 : 1);
    // A plain-only meter is asked the IEC form once.
    EXPECT_EQ(CountOf(SetIecKey), plain ? 1 : 2);
    EXPECT_EQ(CountOf(SetPlainKey), plain ? 2 : 0);
  }
}

TEST_F(TClockLine, SettingTheClockAnswered4SucceedsWithTheClockText) {
  struct TCase {
    bool automatic;
    std::uint8_t code;
    bool expected;
  };
  for (const TCase& c :
       {TCase{true, 4, true}, TCase{true, 7, false}, TCase{false, 4, true}, TCase{false, 12, false}}) {
    SCOPED_TRACE(testing::Message() << (c.automatic ? "auto " : "plain ") << int(c.code));
    Restart();
    ChangeClock([&](zovemu::TEmuClockState& clock) { clock.refuseWrites = c.code; });
    const bool result =
        c.automatic ? meter_.SetMeterTimeAuto(Noon(), error_) : meter_.SetMeterTime(Noon(), error_);
    EXPECT_EQ(result, c.expected);
    if (c.code == 4)
      EXPECT_EQ(Utf8(error_), Utf8(ClockText));
    else
      EXPECT_TRUE(error_.contains(MeterResponseTexts[c.code])) << error_.toStdString();
    EXPECT_EQ(meter_.TimeRequestKind, c.automatic ? 1 : 0);
  }
}

TEST_F(TClockLine, SetMeterTimeSendsThePlainRequestWhateverTheMeterIsKnownFor) {
  for (const int kind : {0, 1, 2}) {
    Restart();
    meter_.TimeRequestKind = kind;
    ASSERT_TRUE(meter_.SetMeterTime(Noon(), error_)) << error_.toStdString();
    EXPECT_EQ(meter_.TimeRequestKind, kind);
    EXPECT_EQ(CountOf(SetPlainKey), 1);
    EXPECT_EQ(CountOf(SetIecKey), 0);
    EXPECT_EQ(line_.Meter().reading.clock.offsetMs, 1000);
  }
}

// ---- ReadTimeSettings ----

const std::vector<QString> SettingLabels = {
    QStringLiteral("Запрос текущего времени счетчика"),
    QStringLiteral("Запрос осенней даты смены сезонов"),
    QStringLiteral("Запрос весенней даты смены сезонов"),
    QStringLiteral("Запрос величины отклонения летнего времени"),
    QStringLiteral("Запрос часового пояса"),
    QStringLiteral("Запрос признака разрешения смены сезонов"),
    QStringLiteral("Запрос текущего сезона"),
};

class TSettingsLine : public TClockLine {
 protected:
  void SetUp() override {
    TClockLine::SetUp();
    MeterOffBy(-2500);
    ChangeClock([](zovemu::TEmuClockState& c) {
      c.winterSwitch = {3, 0, 3, 27, 10, 24};
      c.summerSwitch = {3, 0, 2, 31, 3, 24};
      c.daylightDev = -60;
      c.timeZone = -300;
      c.seasonSwitchFlag = 1;
      c.summerNow = true;
    });
    meter_.DaylightDev = 5;
  }
  void ExpectNothingStored() const {
    EXPECT_EQ(meter_.TimeSettingsReadTime, 0);
    EXPECT_EQ(meter_.WinterSwitchTime, 0);
    EXPECT_EQ(meter_.SummerSwitchTime, 0);
    EXPECT_EQ(meter_.TimeZone, 0);
    EXPECT_EQ(meter_.SeasonSwitchEnabled, 0);
  }

  TRecordingSteps steps_;
};

TEST_F(TSettingsLine, ReadsTheClockAndTheSeasonSettingsStepByStep) {
  ASSERT_TRUE(meter_.ReadTimeSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(steps_.texts, SettingLabels);
  EXPECT_EQ(steps_.advanced, 7);
  // No exchange-time term here: the still clock makes it 0 anyway.
  EXPECT_NEAR(MeasuredMs(), -2500, 0.01);
  EXPECT_EQ(meter_.ClockDifferenceTime, Noon());
  EXPECT_EQ(meter_.WinterSwitchTime, EncodeDateTime(2024, 10, 27, 3, 0, 0, 0));
  EXPECT_EQ(meter_.SummerSwitchTime, EncodeDateTime(2024, 3, 31, 2, 0, 0, 0));
  EXPECT_EQ(meter_.SeasonSwitchKind, 3);
  EXPECT_EQ(meter_.DaylightDev, -60);
  EXPECT_EQ(meter_.TimeZone, -300);
  EXPECT_EQ(meter_.SeasonSwitchEnabled, 1);
  EXPECT_EQ(meter_.SummerTimeNow, 1);
  EXPECT_EQ(meter_.TimeSettingsReadTime, Noon());
}

TEST_F(TSettingsLine, DifferentSwitchKindsAreRefusedOnlyWhileSwitchingIsOn) {
  for (const std::uint8_t flag : {1, 0}) {
    SCOPED_TRACE(int(flag));
    ChangeClock([flag](zovemu::TEmuClockState& c) {
      c.winterSwitch[0] = 1;
      c.seasonSwitchFlag = flag;
    });
    meter_.TimeSettingsReadTime = 0;
    meter_.DaylightDev = 5;
    const bool result = meter_.ReadTimeSettings(error_, &steps_);
    // The deviation is stored by its own read, whatever follows.
    EXPECT_EQ(meter_.DaylightDev, -60);
    if (flag != 0) {
      EXPECT_FALSE(result);
      EXPECT_EQ(Utf8(error_), Utf8(QStringLiteral("Неверно заданы типы смены сезонов!")));
      ExpectNothingStored();
    } else {
      EXPECT_TRUE(result) << error_.toStdString();
      EXPECT_EQ(meter_.SeasonSwitchKind, 3);
      EXPECT_EQ(meter_.SeasonSwitchEnabled, 0);
      EXPECT_EQ(meter_.TimeSettingsReadTime, Noon());
    }
  }
}

TEST_F(TSettingsLine, TimeAnswered4KeepsTheLastDifferenceAndReadsTheSeasons) {
  ChangeClock([](zovemu::TEmuClockState& c) { c.refuseTimeReads = 4; });
  meter_.ClockDifference = 0.25;
  meter_.ClockDifferenceTime = 45000.5;
  ASSERT_TRUE(meter_.ReadTimeSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(Utf8(error_), Utf8(ClockText));
  EXPECT_EQ(meter_.ClockDifference, 0.25);
  EXPECT_EQ(meter_.ClockDifferenceTime, 45000.5);
  EXPECT_EQ(steps_.advanced, 7);
  EXPECT_EQ(meter_.TimeZone, -300);
  EXPECT_EQ(meter_.TimeSettingsReadTime, Noon());
}

TEST_F(TSettingsLine, SeasonReadAnswered4GoesOnAndKeepsTheClockText) {
  line_.Emu().AddRule(TEmuMatch::Op(5, 1, 1).Prefix({Deviation}), {TEmuReply::Answer(4)});
  ASSERT_TRUE(meter_.ReadTimeSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(Utf8(error_), Utf8(ClockText));
  EXPECT_EQ(meter_.DaylightDev, 5);
  EXPECT_EQ(steps_.advanced, 7);
  EXPECT_EQ(meter_.TimeZone, -300);
}

TEST_F(TSettingsLine, OtherCodeEndsTheReadWithTheDriverText) {
  line_.Emu().AddRule(TEmuMatch::Op(5, 1, 1).Prefix({Zone}), {TEmuReply::Answer(9)});
  EXPECT_FALSE(meter_.ReadTimeSettings(error_, &steps_));
  EXPECT_TRUE(error_.contains(MeterResponseTexts[9])) << error_.toStdString();
  EXPECT_EQ(steps_.advanced, 4);
  EXPECT_EQ(steps_.texts.size(), 5u);
  ExpectNothingStored();
  EXPECT_EQ(meter_.DaylightDev, -60);
  EXPECT_NEAR(MeasuredMs(), -2500, 0.01);
  // Nothing is asked after the failed read.
  EXPECT_TRUE(DataOf(ReadSettingKey).back() == zovemu::TEmuBytes{Zone});
}

TEST_F(TSettingsLine, CancelInTheMiddleEndsTheRead) {
  CancelAt(ReadSettingKey, {Zone});
  EXPECT_FALSE(meter_.ReadTimeSettings(error_, &steps_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(steps_.advanced, 4);
  ExpectNothingStored();
}

TEST_F(TSettingsLine, PlainMeterIsReadWithThePlainRequest) {
  PlainOnlyMeter();
  ComputerAt(500);
  ASSERT_TRUE(meter_.ReadTimeSettings(error_, &steps_)) << error_.toStdString();
  EXPECT_EQ(meter_.TimeRequestKind, 2);
  // 11:59:58.000 read against 12:00:00.500.
  EXPECT_NEAR(MeasuredMs(), -2500, 0.01);
  EXPECT_EQ(steps_.advanced, 7);
}

TEST(SchzovscClock, WithoutAChannelEveryOperationFailsWithItsText) {
  const QString noChannel = QStringLiteral("Не открыт канал связи!");
  TSchZovSc meter;
  QString error;
  TDateTime time = 0;
  bool summer = false;
  const std::vector<std::function<bool()>> operations = {
      [&] { return meter.ReadMeterTime(time, summer, error); },
      [&] { return meter.MeasureTimeDifference(error); },
      [&] { return meter.SetMeterTimeAuto(Noon(), error); },
      [&] { return meter.SetMeterTime(Noon(), error); },
      [&] { return meter.ReadTimeSettings(error); },
  };
  for (const auto& operation : operations) {
    error.clear();
    EXPECT_FALSE(operation());
    EXPECT_EQ(Utf8(error), Utf8(noChannel));
  }
  EXPECT_EQ(meter.TimeRequestKind, 0);
  Prompts().Clear();
  for (int i = 0; i < 2; ++i) Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter.CorrectTimeDelayed(error));
  EXPECT_EQ(Prompts().Boxes().size(), 2u);
  EXPECT_EQ(Utf8(Prompts().Boxes().back().text), Utf8(noChannel));
  Prompts().CheckAllUsed();
  Prompts().Clear();
}

// ---- Setting the clock before verification ----

TEST(SetTimeInPoverka, RunsTheTimePanelRoutineOrWarnsWithoutOne) {
  Prompts().Clear();
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  CallSetTimeInPoverka();
  ASSERT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_EQ(Prompts().Boxes()[0].caption, WarningCaption);
  EXPECT_EQ(Prompts().Boxes()[0].icon, TPromptIcon::Warning);
  const QString notYet = Prompts().Boxes()[0].text;
  EXPECT_FALSE(notYet.isEmpty());

  int calls = 0;
  RegisterSetTimeInPoverka([&calls] { ++calls; });
  CallSetTimeInPoverka(&calls);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Prompts().Boxes().size(), 1u);

  RegisterSetTimeInPoverka({});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  CallSetTimeInPoverka();
  ASSERT_EQ(Prompts().Boxes().size(), 2u);
  EXPECT_EQ(Prompts().Boxes()[1].text, notYet);
  EXPECT_EQ(calls, 1);
  Prompts().CheckAllUsed();
  Prompts().Clear();
}

}  // namespace

}  // namespace schzovscclocktest
