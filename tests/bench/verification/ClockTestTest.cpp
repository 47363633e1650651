// The clock test against emulated meters on a pseudo-terminal and the frequency counter's emulator
// on another, on the auto-advancing clock: the journal method of family-0 meters, the operator's
// readings on a ЦУ bench, the counter's readings in an OMICRON run and its failures, the limit, the
// start index and the ways that end the test.
#include <gtest/gtest.h>

#include "ClockTestKit.h"
#include "platform/NumberText.h"
#include "support/DecimalSeparatorScope.h"
#include "support/SoundDouble.h"

namespace clocktesttest {

namespace {

using namespace clocktesttest;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

const QString Completed = QStringLiteral("Завершена процедура поверки часов реального времени счетчика");
const QString Failed = QStringLiteral("Счетчик провалил поверку времени");
constexpr std::uint8_t JournalClass = 3, JournalRecordOp = 6;

/// The program-wide decimal separator for one test.
using zovtest::TSeparatorScope;

/// The auto-advancing clock with its wall time standing still at a whole second: the computer's time
/// then equals a journal stamp exactly.
class TStillWallClock final : public TClock {
 public:
  TStillWallClock(TClock& moving, TDateTime now) : moving_(moving), now_(now) {}
  TDateTime Now() override { return now_; }
  std::int64_t SteadyMs() override { return moving_.SteadyMs(); }
  std::int64_t SteadyNs() override { return moving_.SteadyNs(); }
  void Sleep(std::int64_t ms) override { moving_.Sleep(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return moving_.WaitFor(lock, cv, timeoutMs, pred);
  }
  std::int64_t PauseMs(std::int64_t ms) override { return moving_.PauseMs(ms); }

 private:
  TClock& moving_;
  TDateTime now_;
};

class ClockTest : public TClockTestMeters {
 protected:
  void SetUp() override {
    TClockTestMeters::SetUp();
    Form.VerificationCalls.ConnectFrequencyCounter = [this](bool input2) {
      ++Connects;
      return Form.ConnectFrequencyCounter(input2);
    };
  }
  /// A fresh start for one case of a table: results, rules, log, dialogs and sounds forgotten.
  void Fresh() {
    for (std::size_t i = 0; i < Bench().BoundMeters.size(); ++i) Meter(int(i)).ClearVerificationResults();
    Form.ClockTestResults.assign(Bench().BoundMeters.size(), {});
    Meters.ClearRules();
    Meters.SetObserver({});
    Form.LogsMemo->clear();
    Asked.clear();
    Hand.Clear();
    zovtest::Sounds().Clear();
    Counter.SetFaults({});
    Counter.ClearReceived();
    Connects = 0;
    BeginRun();
  }
  int Connects = 0;
};

// Each way to the error with the Part's own numbers: a family-2 meter read at 32768.25 Hz, a
// family-7 meter at 1.000002 Hz, both typed in on a ЦУ bench; a family-0 meter 1.2 s ahead six days
// after its last correction. A ЦУ run never touches the counter, even one left ready.
TEST_F(ClockTest, TheWorkedExamplesOnAnCUBench) {
  TSeparatorScope comma(u',');
  ASSERT_NO_FATAL_FAILURE(BindFamilies({2, 7, 0}));
  SetClock(3, 1200, ::Clock().Now() - 6.0);
  Fresh();
  Form.FrequencyCounterReady = true;
  AnswerFrequency(QStringLiteral("32768,25"));
  AnswerFrequency(QStringLiteral("1,000002"));

  ASSERT_TRUE(Form.RunClockTest(false, 0, true));

  EXPECT_EQ(Connects, 0);
  EXPECT_FALSE(Form.FrequencyCounterReady);
  EXPECT_TRUE(Counter.Received().empty());
  ASSERT_EQ(Asked.size(), 2u);
  for (const TAsked& asked : Asked) EXPECT_EQ(asked.label, QStringLiteral("Введите значение частоты:"));
  EXPECT_EQ(Asked[0].edit, QStringLiteral("32768,000"));
  EXPECT_EQ(Asked[1].edit, QStringLiteral("1,000"));

  struct TExpect {
    double error;
    double span;
    double tolerance;
    std::vector<std::uint8_t> timerModes;
    TClockTestResult result;
  };
  const TExpect expected[] = {
      {0.6591796875, 6.0, 1e-9, {1}, {32768.25, 0.5, 0.6591796875}},
      {0.1728, 6.0, 1e-6, {1, 0}, {1.000002, 0.5, 0.1728}},
      // The journal's meter writes no run result on a ЦУ bench.
      {0.2, 6.0, 1e-3, {}, {0, 0, 0}},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TExpect& e = expected[i];
    EXPECT_NEAR(Meter(i).ClockDailyError, e.error, e.tolerance);
    EXPECT_NEAR(Meter(i).ClockMeasureSpan, e.span, 1e-3);
    EXPECT_TRUE(Stored(i));
    EXPECT_EQ(TimerModesWritten(std::uint8_t(i + 1)), e.timerModes);
    EXPECT_NEAR(Form.ClockTestResults[std::size_t(i)].Frequency, e.result.Frequency, 1e-9);
    EXPECT_NEAR(Form.ClockTestResults[std::size_t(i)].Limit, e.result.Limit, 1e-9);
    EXPECT_NEAR(Form.ClockTestResults[std::size_t(i)].Value, e.result.Value, e.tolerance);
  }
  EXPECT_EQ(LogCount(QStringLiteral("Погрешность системного таймера счетчика = 0,659 с/сут")), 2);
  EXPECT_EQ(LogCount(QStringLiteral("Погрешность системного таймера счетчика = 0,173 с/сут")), 2);
  EXPECT_EQ(LogCount(QStringLiteral("Погрешность системного таймера счетчика = 0,200 с/сут")), 1);
  EXPECT_TRUE(LogHas(QStringLiteral("Частота 232768")));
  // Only the family-2 meter is above the limit; the red line has no sound.
  EXPECT_EQ(RedLines(), QStringList{Failed});
  // The pulse outputs of the measured meters go back to telemetry; the journal's meter is not touched.
  EXPECT_TRUE(LogHas(QStringLiteral("На счетчикe 0 установлен режим телеметрии")));
  EXPECT_TRUE(LogHas(QStringLiteral("На счетчикe 1 установлен режим телеметрии")));
  EXPECT_FALSE(LogHas(QStringLiteral("На счетчикe 2 ")));
  const QStringList lines = LogLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Ждем 8 секунд"), Completed}));
}

// The journal's way in an OMICRON run: five days make a measurement, fewer only a stored value; a
// clock corrected this very second gives no value at all; a meter without a correction or whose
// journal cannot be read is skipped.
TEST_F(ClockTest, TheJournalMethodInAnOmicronRun) {
  struct TCase {
    const char* name;
    std::int64_t aheadMs;
    std::optional<double> daysAgo;  // none: no correction recorded
    bool refuseJournal;
    bool stopClock;                // the computer's time stands at the correction's second
    std::optional<double> stored;  // the meter's daily error, none: nothing stored
    TClockTestResult result;
    QStringList lines;
    QStringList red;
  };
  const QString number = QStringLiteral("4800000001");
  const QString counts = QStringLiteral("Для поверки времени счетчика ") + number +
                         QStringLiteral(" с прошлой синхронизации времени прошло более 5 дней.");
  const QString q48 = QStringLiteral("Поверка времени для Q48: ") + number;
  const QString notDone = q48 + QStringLiteral(" не состоялась.");
  const TCase cases[] = {
      {"six days", 1200, 6.0, false, false, 0.2, {0, 0.5, 0.2}, {counts, q48}, {}},
      {"six days, 4 s ahead", 4000, 6.0, false, false, 4.0 / 6, {0, 0.5, 4.0 / 6}, {counts, q48}, {Failed}},
      {"4.9 days",
       1200,
       4.9,
       false,
       false,
       1.2 / 4.9,
       {0, 0, 0},
       {QStringLiteral("Слишком малый интервал для расчета погрешности!!! 4.90 сут."),
        QStringLiteral("За 4.90 сут. разность составила 1.200 c"), notDone},
       {}},
      {"no correction",
       1200,
       std::nullopt,
       false,
       false,
       std::nullopt,
       {0, 0, 0},
       {},
       {QStringLiteral("Синхронизации времени на счетчике не было!")}},
      {"journal refused",
       1200,
       6.0,
       true,
       false,
       std::nullopt,
       {0, 0, 0},
       {},
       {QStringLiteral("Не удалось считать журнал событий: ")}},
      // Last: the clock that holds the wall time stands in for the moving one while this case runs,
      // and the driver's waits begun under it would hold later cases to real time.
      {"corrected this second",
       1200,
       0.0,
       false,
       true,
       std::nullopt,
       {0, 0, 0},
       {QStringLiteral("Слишком малый интервал для расчета погрешности!!! 0.00 сут."),
        QStringLiteral("За 0.00 сут. разность составила 1.200 c"), notDone},
       {}},
  };
  TSeparatorScope point(u'.');
  ASSERT_NO_FATAL_FAILURE(BindFamilies({0}));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // A whole second, as the journal keeps it.
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(::Clock().Now(), y, mo, d, h, mi, sec, ms);
    const TDateTime still = EncodeDateTime(y, mo, d, h, mi, sec, 0);
    std::optional<TDateTime> synced;
    if (c.daysAgo) synced = (c.stopClock ? still : ::Clock().Now()) - *c.daysAgo;
    SetClock(1, c.aheadMs, synced);
    if (c.refuseJournal)
      Meters.AddRule(TEmuMatch::Op(JournalClass, CorrectionJournalRow + 1, JournalRecordOp),
                     {TEmuReply::Answer(2)});
    Form.ClockTestResults[0] = {7, 7, 7};
    bool done = false;
    {
      TStillWallClock stillClock(Clock, still);
      std::optional<TClockScope> scope;
      if (c.stopClock) scope.emplace(stillClock);
      done = Form.RunClockTest(true, 0, true);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(Connects, 0) << "family 0 needs no counter";
    if (c.stored) {
      EXPECT_NEAR(Meter(0).ClockDailyError, *c.stored, 1e-3);
      EXPECT_NEAR(Meter(0).ClockMeasureSpan, *c.daysAgo, 1e-3);
      EXPECT_TRUE(Stored(0));
    } else {
      EXPECT_FALSE(Stored(0));
      EXPECT_EQ(Meter(0).ClockDailyError, 0.0);
      EXPECT_FALSE(LogHas(QStringLiteral("Погрешность системного таймера")));
    }
    const TClockTestResult& r = Form.ClockTestResults[0];
    if (c.lines.isEmpty()) {
      // A skipped meter leaves its run result as it was.
      EXPECT_EQ(r.Value, 7.0);
    } else {
      EXPECT_EQ(r.Frequency, 0.0);
      EXPECT_EQ(r.Limit, c.result.Limit);
      EXPECT_NEAR(r.Value, c.result.Value, 1e-3);
    }
    for (const QString& line : c.lines) EXPECT_TRUE(LogHas(line)) << line.toStdString();
    QStringList red = RedLines();
    EXPECT_EQ(red.size(), c.red.size()) << red.join('\n').toStdString();
    for (const QString& line : c.red) EXPECT_TRUE(RedLineHas(line)) << line.toStdString();
    EXPECT_TRUE(LogHas(Completed));
  }
}

// Above half a second a day fails; a reading shown as 0.500 does not.
TEST_F(ClockTest, TheLimitIsAboveHalfASecondADay) {
  struct TCase {
    const char* typed;
    bool fails;
  };
  const TCase cases[] = {{"32768,1896296296", false},
                         {"32768,18966756", true},
                         {"32767,8103703704", false},
                         {"32767,81033244", true}};
  ASSERT_NO_FATAL_FAILURE(BindFamilies({2}));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Fresh();
    AnswerFrequency(QString::fromUtf8(c.typed));
    ASSERT_TRUE(Form.RunClockTest(false, 0, true));
    EXPECT_NEAR(std::fabs(Form.ClockTestResults[0].Value), 0.5, 2e-4);
    EXPECT_EQ(RedLineHas(Failed), c.fails);
  }
}

// The start index may be the meter count (nothing to test, still the closing wait); anything
// outside refuses before any exchange.
TEST_F(ClockTest, TheStartIndex) {
  ASSERT_NO_FATAL_FAILURE(BindFamilies({2, 2}));
  struct TCase {
    int first;
    bool done;
  };
  for (const TCase& c : {TCase{2, true}, TCase{-1, false}, TCase{3, false}}) {
    SCOPED_TRACE(c.first);
    Fresh();
    EXPECT_EQ(Form.RunClockTest(false, c.first, true), c.done);
    EXPECT_EQ(Meters.RequestCount(), 0u);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(LogHas(Completed), c.done);
    EXPECT_EQ(RedLineHas(QStringLiteral("Неправильное значение индекса счетчика!")), !c.done);
  }
}

// In an OMICRON run the counter is set up once and measures every meter; the result goes into the
// run's record only, and the meter is restarted; a refused restart is logged with its code and the
// test goes on, while a restart that gets no answer is not reported.
TEST_F(ClockTest, TheCounterMeasuresInAnOmicronRun) {
  struct TCase {
    const char* name;
    std::optional<TEmuReply> reset;
    bool reported;
    const char* code;
  };
  const TCase cases[] = {
      {"answered", std::nullopt, false, ""},
      {"refused (5)", TEmuReply::Answer(drv_result::CrcError), true, "5"},
      // A meter that restarts at once may never answer the request: no answer (14) is no failure.
      {"no answer (14)", TEmuReply::Silence(), false, ""},
  };
  Counter.SetFrequency(1, 32768.25);
  ASSERT_NO_FATAL_FAILURE(BindFamilies({2, 2}));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Form.CloseFrequencyCounter();
    if (c.reset) Meters.AddRule(TEmuMatch::Op(ParamsClass, ResetParam, ParamWrite), {*c.reset}, true);

    ASSERT_TRUE(Form.RunClockTest(true, 0, true));

    EXPECT_EQ(Connects, 1);
    EXPECT_TRUE(Form.FrequencyCounterReady);
    EXPECT_TRUE(Asked.empty());
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(TimerModesWritten(std::uint8_t(i + 1)), std::vector<std::uint8_t>{1});
      EXPECT_DOUBLE_EQ(Form.ClockTestResults[std::size_t(i)].Frequency, 32768.25);
      EXPECT_DOUBLE_EQ(Form.ClockTestResults[std::size_t(i)].Value, 0.6591796875);
      EXPECT_DOUBLE_EQ(Form.ClockTestResults[std::size_t(i)].Limit, 0.5);
      EXPECT_FALSE(Stored(i)) << "the counter's way writes nothing into the meter";
    }
    const std::vector<std::string> received = Counter.Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), std::string(":FETC?")), 2);
    EXPECT_EQ(LogCount(QStringLiteral("Ждем 10000")), 2);
    EXPECT_EQ(LogCount(QStringLiteral("Погрешность = 0.6591796875")), 2);
    EXPECT_EQ(LogCount(QStringLiteral("Команда перезапуска счетчика отправлена!")), 2);
    EXPECT_EQ(LogCount(QStringLiteral("Не удалось сбросить счетчик")), c.reported ? 2 : 0);
    if (c.reported) {
      EXPECT_EQ(LogLines().count(QString::fromUtf8(c.code)), 2);
    }
    if (!c.reset) {
      EXPECT_EQ(ResetsOf(1), 1);
    }
    EXPECT_EQ(RedLines(), (QStringList{Failed, Failed}));
    EXPECT_TRUE(LogHas(Completed));
  }
}

// The counter's gate time from a table line, however long, is what the measurement waits on the test
// clock before it fetches the reading: from "Ждем" to the reading's error line, the gate at least.
TEST_F(ClockTest, TheMeasurementWaitsTheWholeGateOfATableLine) {
  Counter.SetFrequency(1, 32768.25);
  ASSERT_NO_FATAL_FAILURE(BindFamilies({2}));
  std::vector<std::int64_t> waits, readings;
  std::int64_t gate = 0;
  OnLogLine(QStringLiteral("Ждем "), [&](const QString& line) {
    if (line.endsWith(QStringLiteral("] Ждем ") + QString::number(gate * 1000))) waits.push_back(::Clock().SteadyMs());
  });
  OnLogLine(QStringLiteral("Погрешность = "), [&](const QString&) { readings.push_back(::Clock().SteadyMs()); });
  for (const std::int64_t gateSeconds : {std::int64_t{2}, std::int64_t{3000000}}) {
    gate = gateSeconds;
    SCOPED_TRACE(gate);
    Fresh();
    Form.CloseFrequencyCounter();
    waits.clear();
    readings.clear();
    Form.ParseFrequencyCounterConfig(QStringLiteral("frequency_counter_configuration(%1, %2)").arg(CounterCom).arg(gate), true);
    ASSERT_EQ(Form.FreqCounterGateTime, gate);
    ASSERT_TRUE(Form.RunClockTest(true, 0, true));
    EXPECT_EQ(LogCount(QStringLiteral("Ждем ") + QString::number(gate * 1000)), 1);
    ASSERT_EQ(waits.size(), 1u);
    ASSERT_EQ(readings.size(), 1u);
    const std::int64_t waited = readings[0] - waits[0];
    // What the measurement decided is its wait, logged above as "Ждем <gate> ms": the reading comes
    // after the whole of it. How soon after depends on the counter's reply, not on this code.
    EXPECT_GE(waited, gate * 1000);
  }
}

// A counter that does not answer, or answers without a number, hands the meter it failed on and
// every one after it to the operator; the counter is switched off.
TEST_F(ClockTest, AFailedCounterRequestGoesOnWithTheOperatorFromTheSameMeter) {
  struct TCase {
    const char* name;
    zovemu::TFreqCounterEmulator::TFaults faults;
  };
  zovemu::TFreqCounterEmulator::TFaults silent;
  silent.silent = true;
  zovemu::TFreqCounterEmulator::TFaults noNumber;
  noNumber.noNumber = true;
  const TCase cases[] = {{"silent", silent}, {"no number", noNumber}};
  ASSERT_NO_FATAL_FAILURE(BindFamilies({2, 2}));
  bool armed = false;
  zovemu::TFreqCounterEmulator::TFaults pending;
  // The counter fails once it is set up, at the first reading.
  OnLogLine(QStringLiteral("Ждем 10000"), [&](const QString&) {
    if (armed) Counter.SetFaults(pending);
    armed = false;
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Form.CloseFrequencyCounter();
    pending = c.faults;
    armed = true;
    AnswerFrequency(QStringLiteral("32768,5"));
    AnswerFrequency(QStringLiteral("32767,5"));

    ASSERT_TRUE(Form.RunClockTest(true, 0, true));

    EXPECT_EQ(Connects, 1);
    EXPECT_EQ(LogCount(QStringLiteral("Запрос неудачный!")), 1);
    EXPECT_FALSE(Form.FrequencyCounterReady);
    EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_NEAR(Meter(0).ClockDailyError, 0.5 * 86400 / 32768, 1e-9);
    EXPECT_NEAR(Meter(1).ClockDailyError, -0.5 * 86400 / 32768, 1e-9);
    EXPECT_DOUBLE_EQ(Form.ClockTestResults[0].Frequency, 32768.5);
    // The failed meter was switched into its clock mode again before the operator's reading.
    EXPECT_EQ(TimerModesWritten(1), (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(ResetsOf(1), 0);
    EXPECT_EQ(LogCount(Completed), 1);
  }
}

// What ends the whole test with false, and what only skips a meter.
TEST_F(ClockTest, WhatEndsTheTest) {
  enum TKind { SessionCancelled, SessionRefused, ClockModeRefused, TelemetryModeRefused, DialogCancelled };
  struct TCase {
    const char* name;
    TKind kind;
    bool done;
    const char* red;
  };
  const TCase cases[] = {
      {"session cancelled", SessionCancelled, false, "Не удалось открыть сеанс обмена со счетчиком"},
      {"session refused", SessionRefused, true, "Не удалось открыть сеанс обмена со счетчиком"},
      {"clock mode refused", ClockModeRefused, false, "Ошибка при переключении в режим поверки часов!"},
      {"telemetry mode refused", TelemetryModeRefused, false, "Ошибка при переключении в режим телеметрии!"},
      {"dialog cancelled", DialogCancelled, false,
       "Процедура поверки часов реального времени счетчика отменена!"},
  };
  ASSERT_NO_FATAL_FAILURE(BindFamilies({7, 7}));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const TEmuMatch session = TEmuMatch::Op(gainphasetest::SessionClass, 1, 6).At(1);
    switch (c.kind) {
      case SessionCancelled:
        CancelAt(session);
        break;
      case SessionRefused:
        Meters.AddRule(session, {TEmuReply::Answer(2)}, true);
        break;
      case ClockModeRefused:
        Meters.AddRule(TEmuMatch::Op(ParamsClass, TimerModeParam, ParamWrite).At(1).Prefix({2, 1}),
                       {TEmuReply::Answer(2)}, true);
        break;
      case TelemetryModeRefused:
        Meters.AddRule(TEmuMatch::Op(ParamsClass, TimerModeParam, ParamWrite).At(1).Prefix({2, 0}),
                       {TEmuReply::Answer(2)}, true);
        break;
      case DialogCancelled:
        break;
    }
    if (c.kind == TelemetryModeRefused || c.kind == SessionRefused) AnswerFrequency(QStringLiteral("1"));
    if (c.kind == DialogCancelled) AnswerFrequency(std::nullopt);

    EXPECT_EQ(Form.RunClockTest(false, 0, true), c.done);

    EXPECT_TRUE(RedLineHas(QString::fromUtf8(c.red))) << RedLines().join('\n').toStdString();
    EXPECT_EQ(LogHas(Completed), c.done);
    // Only a skipped meter lets the next one be tested.
    EXPECT_EQ(RequestsTo(2).empty(), !c.done);
    EXPECT_EQ(Hand.Pending(), 0u);
  }
}

}  // namespace

}  // namespace clocktesttest
