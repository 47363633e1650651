// The ЦУ6804М operations against the bench emulator on a pseudo-terminal, on a clock that jumps
// to the next deadline once the line is quiet: the keys the bench records, the results, the
// refusals, and cancels during pauses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <thread>

#include "bench/CUState.h"
#include "comm/TimerProc.h"
#include "platform/ComPortMap.h"
#include "platform/NumberText.h"
#include "support/AutoAdvanceClock.h"
#include "support/CuBenchEmulator.h"
#include "support/TestEnvironment.h"

namespace custateopstest {

namespace {

using zovemu::TCu6804Emulator;
using TBytes = std::vector<std::uint8_t>;

constexpr std::int32_t com = 11;

TBytes Bytes(const char* text) { return TBytes(text, text + std::strlen(text)); }

class CUStateOps : public ::testing::Test {
 protected:
  CUStateOps() {
    SetComPortDevicePath(com, QString::fromStdString(emu_.Path()));
    clock_.AddQuietProbe(
        [this] { return emu_.Idle() && emu_.PendingToDriver() == 0 && zovtest::PortSettled(bench_.Com, clock_); });
    bench_.Com.SetPortNumber(com);
  }
  ~CUStateOps() override {
    clock_.ClearProbes();
    SetComPortDevicePath(com, QString());
  }
  void SetUp() override {
    QString error;
    ASSERT_TRUE(bench_.Activate(error)) << error.toStdString();
    Settle();
    emu_.ClearKeys();
  }
  /// Lets the bench's answers in flight arrive (a wait that ends on a quiet line).
  void Settle() {
    for (int i = 0; i < 3; ++i) bench_.Delay(100);
  }
  std::int64_t Now() { return Clock().SteadyMs(); }
  /// The keys the bench has taken so far, once the line is quiet.
  TBytes Keys() {
    Settle();
    return emu_.KeyBytes();
  }
  TSchZovSc* Meter(int i) { return reinterpret_cast<TSchZovSc*>(&meters_[i]); }
  void Bind(int count) {
    bench_.BoundMeters.clear();
    for (int i = 0; i < count; ++i) bench_.BoundMeters.push_back(Meter(i));
  }
  /// Cancels the bench's waits once, `ms` after now on the test's clock, from a timer job (as the
  /// progress window's Cancel would, from inside a wait).
  struct TCancelAt {
    TCancelAt(TCUManage& bench, std::uint32_t ms) : bench_(bench) {
      job_.SetInterval(ms);
      job_.SetCallback<&TCancelAt::OnTimer>(this);
      job_.SetEnabled(true);
    }
    void OnTimer(timer_proc::TTimerJob& job) {
      job.SetEnabled(false);
      bench_.CancelWait();
    }
    TCUManage& bench_;
    timer_proc::TTimerJob job_;
  };
  /// Brings the bench to the power-factor screen: 230 V and `amperes` at `percent`.
  void SetUpCurrent(double amperes, double percent) {
    QString error;
    ASSERT_TRUE(bench_.SetPhases(63));
    ASSERT_TRUE(bench_.SetVoltage(error, 230, 100)) << error.toStdString();
    ASSERT_TRUE(bench_.SetCurrent(error, amperes, percent)) << error.toStdString();
  }

  zovtest::TFreshHome home_;
  zovtest::TAutoAdvanceClock clock_;
  TClockScope clockScope_{clock_};
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_{timers_};
  zovtest::TEmuClockOfTest emuClock_;
  TCu6804Emulator emu_{emuClock_};
  int meters_[5] = {};
  TCUState bench_;
};

TEST_F(CUStateOps, ActivateResetsTheBenchAndOpensBothLogs) {
  TCUState fresh;
  fresh.Com.SetPortNumber(com);
  fresh.Log.SetActive(true);
  emu_.ClearKeys();
  bench_.Com.SetActive(false);  // one opener of the line at a time
  QString error;
  QString noError;
  EXPECT_TRUE(fresh.Prepare(noError));
  EXPECT_TRUE(fresh.Activate(error)) << error.toStdString();
  EXPECT_FALSE(fresh.ResetPending);
  EXPECT_EQ(Keys(), Bytes(">="));
  EXPECT_EQ(fresh.Voltage, 0);
  EXPECT_EQ(fresh.PhaseState, 255);
  // Open and not pending: no second reset.
  EXPECT_TRUE(fresh.Activate(error));
  EXPECT_EQ(Keys(), Bytes(">="));
  fresh.Prepare(noError);
  EXPECT_TRUE(fresh.Activate(error));
  EXPECT_EQ(Keys(), Bytes(">=>="));
  fresh.Log.SetActive(false);
  fresh.Com.Log().SetActive(false);
  QStringList names;
  QDirIterator it(home_.Path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) names << it.next();
  EXPECT_EQ(names.filter(QStringLiteral("CU6804M")).size(), 1) << names.join(' ').toStdString();
  EXPECT_EQ(names.filter(QStringLiteral("CommCh")).size(), 1) << names.join(' ').toStdString();
  EXPECT_TRUE(fresh.Deactivate(error));
  EXPECT_FALSE(fresh.Com.Active());
}

TEST_F(CUStateOps, APortThatDoesNotOpenFailsActivate) {
  TCUState other;
  other.Com.SetPortNumber(99);
  SetComPortDevicePath(99, QStringLiteral("/nonexistent/tty"));
  QString error;
  EXPECT_FALSE(other.Activate(error));
  EXPECT_EQ(error, QStringLiteral("Не удалось открыть СОМ порт ЦУ6804!"));
  QString sendError;
  EXPECT_FALSE(other.SendKey(TCUState::KeyEnter, sendError));
  EXPECT_EQ(sendError, QStringLiteral("Ошибка при отправке символов! Канал не открыт!"));
  SetComPortDevicePath(99, QString());
}

TEST_F(CUStateOps, SetVoltageKeysTheValuesAndEndsAfterTheEndOfInput) {
  QString error;
  const std::int64_t start = Now();
  EXPECT_TRUE(bench_.SetVoltage(error, 230, 100));
  EXPECT_EQ(Keys(), (TBytes{64, 50, 51, 48, 61, 49, 48, 48, 61, 64}));
  EXPECT_EQ(bench_.Voltage, 230);
  EXPECT_EQ(bench_.VoltPrc, 100);
  // 10 keys of 500 ms and the closing 2000 ms.
  EXPECT_GE(Now() - start, 7000);
  const auto keys = emu_.Keys();
  for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_GE(keys[i].atMs - keys[i - 1].atMs, 500) << i;
}

TEST_F(CUStateOps, SetVoltageAboveTheRangeKeysTwoHundredFortyAndAnExactPercent) {
  struct TCase {
    double volts, percent;
    const char* keys;  // empty: refused before any key
  };
  const TCase cases[] = {
      {264, 50, "@240=110=@"}, {276, 100, "@240=115=@"}, {288, 100, "@240=120=@"},
      {259.2, 100, "@240=108=@"}, {278.4, 100, "@240=116=@"}, {289, 100, ""},
      {45, 100, ""}, {230, 125, ""}, {230, 0.5, ""},
  };
  for (const TCase& c : cases) {
    emu_.ClearKeys();
    QString error = QStringLiteral("untouched");
    EXPECT_EQ(bench_.SetVoltage(error, c.volts, c.percent), *c.keys != 0) << c.volts;
    EXPECT_EQ(Keys(), Bytes(c.keys)) << c.volts;
    if (!*c.keys) {
      EXPECT_EQ(error, QStringLiteral("untouched"));
    }
  }
}

TEST_F(CUStateOps, SetVoltageOnTheEntryScreenStartsWithTheDigits) {
  QString error;
  ASSERT_TRUE(bench_.SendKey(TCUState::KeyU, error));
  ASSERT_TRUE(bench_.WaitForState(1, 2000));
  emu_.ClearKeys();
  EXPECT_TRUE(bench_.SetVoltage(error, 57.7, 100));
  EXPECT_EQ(Keys(), Bytes("57:7=100=@"));
}

// An entry stopped after the bench showed its screen leaves the bench somewhere in it, and a reset
// (by the driver's Reset or by the Сброс key from the panel, whose display is the reset word) leaves
// no entry screen at all: either way the next entry keys U (I) before its digits and sets its value.
TEST_F(CUStateOps, AStoppedEntryOrAResetMakesTheNextEntryKeyItsScreenFirst) {
  enum class TThen { Nothing, Reset, ResetKeys };
  struct TCase {
    const char* name;
    bool current;
    TThen then;
  };
  const TCase cases[] = {
      {"U, then U again", false, TThen::Nothing}, {"U, Reset, U", false, TThen::Reset},
      {"U, the Сброс key, U", false, TThen::ResetKeys}, {"I, then I again", true, TThen::Nothing},
      {"I, Reset, I", true, TThen::Reset}, {"I, the Сброс key, I", true, TThen::ResetKeys},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entry = [&](double value, double percent) {
      QString error;
      return c.current ? bench_.SetCurrent(error, value, percent) : bench_.SetVoltage(error, value, percent);
    };
    Settle();
    emu_.ClearKeys();
    {
      // The entry key at once, its screen during the key's pause, the first digit at 500 ms: the
      // pause after it is cut short.
      TCancelAt cancel(bench_, 700);
      EXPECT_FALSE(entry(c.current ? 5 : 230, 100));
    }
    EXPECT_EQ(Keys(), c.current ? Bytes("C5") : Bytes("@2"));
    QString error;
    if (c.then == TThen::Reset) {
      EXPECT_TRUE(bench_.Reset(error));
    } else if (c.then == TThen::ResetKeys) {
      EXPECT_TRUE(bench_.SendChars(">=", error));
    }
    Settle();
    emu_.ClearKeys();
    EXPECT_TRUE(entry(c.current ? 2 : 100, 50));
    EXPECT_EQ(Keys(), c.current ? Bytes("C2=50=C") : Bytes("@100=50=@"));
    if (c.current) {
      EXPECT_EQ(bench_.Current, 2);
      EXPECT_EQ(bench_.CurrPrc, 50);
    } else {
      EXPECT_EQ(bench_.Voltage, 100);
      EXPECT_EQ(bench_.VoltPrc, 50);
    }
    // Back where every case starts.
    EXPECT_TRUE(bench_.Reset(error));
  }
}

TEST_F(CUStateOps, SetCurrentRefusesOutOfRangeAndKeysZeroPercent) {
  QString error;
  EXPECT_FALSE(bench_.SetCurrent(error, 0.05, 100));
  EXPECT_FALSE(bench_.SetCurrent(error, 5, 201));
  EXPECT_EQ(Keys(), TBytes{});
  EXPECT_TRUE(bench_.SetCurrent(error, 5, 0));
  EXPECT_EQ(Keys(), Bytes("C5=0=C"));
  EXPECT_EQ(bench_.ScreenState, 5);  // I after the current input gives the power-factor entry
}

TEST_F(CUStateOps, AFailedPercentLeavesTheScreenAndFails) {
  QString error;
  // Keys go out every 500 ms: the pause after the percent's first key (at 2500 ms) is cancelled,
  // so the entry key is pressed again and the set-up fails.
  TCancelAt cancel(bench_, 2700);
  EXPECT_FALSE(bench_.SetVoltage(error, 230, 100));
  EXPECT_EQ(Keys(), Bytes("@230=1@"));
}

TEST_F(CUStateOps, SetPhasesSendsTheComplementAndWaitsForTheEcho) {
  EXPECT_TRUE(bench_.SetPhases(63));
  EXPECT_EQ(Keys(), TBytes{192});
  EXPECT_EQ(bench_.PhaseState, 192);
  EXPECT_TRUE(bench_.SetPhases(7));  // voltages only
  EXPECT_EQ(bench_.PhaseState, 248);

  TCu6804Emulator::TFaults faults;
  faults.phaseSilent = true;
  emu_.SetFaults(faults);
  const std::int64_t start = Now();
  EXPECT_FALSE(bench_.SetPhases(63));
  EXPECT_GE(Now() - start, 500 + 23 * 500);
  EXPECT_EQ(bench_.PhaseState, 248);
}

struct TFactorCase {
  const char* name;
  double factor;
  int loadKind;
  const char* keys;
};

class CUStateFactor : public CUStateOps, public ::testing::WithParamInterface<TFactorCase> {};

TEST_P(CUStateFactor, SetPowerFactorChoosesLoadAndTime) {
  const TFactorCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SetUpCurrent(5, 100));
  emu_.ClearKeys();
  QString error;
  EXPECT_TRUE(bench_.SetPowerFactor(c.loadKind, 1, c.factor, false, error)) << error.toStdString();
  EXPECT_EQ(Keys(), Bytes(c.keys));
  EXPECT_EQ(bench_.KPwr, c.factor);
}

INSTANTIATE_TEST_SUITE_P(Cases, CUStateFactor,
                         ::testing::Values(TFactorCase{"One", 1, 0, "1=;="}, TFactorCase{"MinusOne", -1, 0, ";1=;="},
                                           TFactorCase{"HalfSameKind", 0.5, 0, "0:5==;="},
                                           TFactorCase{"HalfOtherKind", 0.5, 1, "0:5=;=;="}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CUStateOps, PowerReadsWaitForAFreshNumberAfterMarking) {
  ASSERT_NO_FATAL_FAILURE(SetUpCurrent(5, 100));
  QString error;
  ASSERT_TRUE(bench_.SetPowerFactor(0, 0, 0.5, false, error));
  double power = 0;
  ASSERT_TRUE(bench_.ReadPower(power));
  EXPECT_EQ(power, 230 * 5 * 0.5 * 3);
  // A second read without marking gives the same value at once.
  const std::int64_t at = Now();
  bench_.Power = 1;
  ASSERT_TRUE(bench_.ReadPower(power));
  EXPECT_EQ(power, 1);
  EXPECT_EQ(Now(), at);
  bench_.MarkPowerScreen();
  ASSERT_TRUE(bench_.ReadPower(power));
  EXPECT_EQ(power, 1725);
}

TEST_F(CUStateOps, SetMeterConstantChecksThenKeys) {
  struct TCase {
    double constant;
    int seconds;
    const char* error;  // null: success
    const char* keys;
  };
  const TCase cases[] = {
      {0.5, 10, nullptr, "=0:5=10="},
      {1.6, 10, nullptr, "=1:6=10="},
      {0, 10, "Постоянная счетчика удовлетворяет требованиям интервала 0.00001.....999999.0", ""},
      {1000000, 10, "Постоянная счетчика удовлетворяет требованиям интервала 0.00001.....999999.0", ""},
      {1000, 10, "Постоянная счетчика 1000 не может быть набрана на клавиатуре установки", ""},
      {0.5, 0, "Временя измерения погрешности не попадает в интервал 1.....1800", ""},
      {0.5, 1801, "Временя измерения погрешности не попадает в интервал 1.....1800", ""},
  };
  for (const TCase& c : cases) {
    emu_.ClearKeys();
    QString error;
    EXPECT_EQ(bench_.SetMeterConstant(c.seconds, error, c.constant), c.error == nullptr) << c.constant;
    EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QString()) << c.constant;
    EXPECT_EQ(Keys(), Bytes(c.keys)) << c.constant;
  }
}

TEST_F(CUStateOps, ABenchErrorStopsTheConstantBeforeAnyKey) {
  emu_.ShowErrorWord("ERR4");
  for (int i = 0; i < 20 && !bench_.IsError(); ++i) bench_.Delay(100);
  ASSERT_TRUE(bench_.IsError());
  QString error;
  EXPECT_FALSE(bench_.SetMeterConstant(10, error, 0.5));
  EXPECT_EQ(error, QStringLiteral("IsError - "));
  EXPECT_EQ(Keys(), TBytes{});
  EXPECT_FALSE(bench_.SetFrequency(50));
  EXPECT_EQ(Keys(), TBytes{});
}

TEST_F(CUStateOps, PlaceReadsKeyThePlaceAndDeliverItsResult) {
  emu_.SetPlace(0, {0.25, true, true});
  emu_.SetPlace(2, {-0.35, false, false});
  ASSERT_NO_FATAL_FAILURE(SetUpCurrent(5, 100));
  QString error;
  ASSERT_TRUE(bench_.SetPowerFactor(0, 0, 1, false, error));
  ASSERT_TRUE(bench_.SetMeterConstant(10, error, 1.6)) << error.toStdString();
  Bind(5);
  bench_.BoundMeters[4] = Meter(0);  // bound again at position 4: its last position has no place
  emu_.ClearKeys();
  double value = 0;
  EXPECT_TRUE(bench_.ReadMeterError(Meter(2), value, 5000));
  EXPECT_EQ(value, -0.35);
  EXPECT_FALSE(bench_.ReadMeterError(Meter(0), value, 5000));
  EXPECT_FALSE(bench_.ReadMeterError(Meter(3), value, 5000));
  int stranger = 0;
  EXPECT_FALSE(bench_.ReadMeterError(reinterpret_cast<TSchZovSc*>(&stranger), value, 5000));
  EXPECT_EQ(Keys(), Bytes("3"));
  bench_.BoundMeters.resize(3);
  EXPECT_TRUE(bench_.ReadMeterError(Meter(0), value, 5000));
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(Keys(), Bytes("31"));
}

struct TVerdictCase {
  const char* name;
  double percent;  // of 0.1 A: 0 gives no-creep, 50 the start-current test
  bool noCreep;
};

class CUStateVerdicts : public CUStateOps, public ::testing::WithParamInterface<TVerdictCase> {};

TEST_P(CUStateVerdicts, StartCurrentAndNoCreepResults) {
  const TVerdictCase& c = GetParam();
  emu_.SetPlace(0, {0, true, true});
  emu_.SetPlace(1, {0, false, false});
  ASSERT_NO_FATAL_FAILURE(SetUpCurrent(0.1, c.percent));
  QString error;
  ASSERT_TRUE(bench_.SetPowerFactor(0, 0, 1, false, error));
  ASSERT_TRUE(bench_.SetMeterConstant(60, error, 0.5));
  Bind(2);
  for (int place = 0; place < 2; ++place) {
    std::uint8_t pass = 7;
    EXPECT_TRUE(c.noCreep ? bench_.ReadNoCreepResult(Meter(place), pass, 1000)
                          : bench_.ReadStartCurrentResult(Meter(place), pass, 1000))
        << place;
    EXPECT_EQ(pass, place == 0 ? 1 : 0) << place;
  }
  // Waiting for the other test's verdict times out after its time plus 10 s.
  std::uint8_t pass = 7;
  const std::int64_t start = Now();
  EXPECT_FALSE(c.noCreep ? bench_.ReadStartCurrentResult(Meter(1), pass, 1000)
                         : bench_.ReadNoCreepResult(Meter(1), pass, 1000));
  EXPECT_GE(Now() - start, 11000);
  EXPECT_EQ(pass, 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, CUStateVerdicts,
                         ::testing::Values(TVerdictCase{"StartCurrent", 50, false},
                                           TVerdictCase{"NoCreep", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CUStateOps, CancelDuringSendCharsStopsAfterTheCurrentByte) {
  TCancelAt cancel(bench_, 200);
  QString error;
  EXPECT_FALSE(bench_.SendChars("123=", error));
  EXPECT_EQ(Keys(), Bytes("1"));
}

TEST_F(CUStateOps, CancelDuringResetsFirstPauseOnlyShortensIt) {
  TCancelAt cancel(bench_, 1000);  // inside the 3000 ms pause after Сброс
  QString error;
  const std::int64_t start = Now();
  EXPECT_TRUE(bench_.Reset(error));
  // The pause ends at the cancel, 1000 ms after the job was armed; then the Enter key and the last
  // second in full.
  EXPECT_EQ(Now() - start, 1000 + TCUState::KeyPauseMs + 1000);
  EXPECT_EQ(Keys(), Bytes(">="));
}

TEST_F(CUStateOps, AnAnswerSplitIntoSingleBytesAndAnUnknownTypeStillWork) {
  TCu6804Emulator::TFaults faults;
  faults.splitChunks = true;
  faults.unknownType = true;
  emu_.SetFaults(faults);
  QString error;
  EXPECT_TRUE(bench_.SetVoltage(error, 100, 100));
  EXPECT_EQ(bench_.Voltage, 100);
}

TEST_F(CUStateOps, ASilentBenchTimesTheScreenWaitOut) {
  TCu6804Emulator::TFaults faults;
  faults.silent = true;
  emu_.SetFaults(faults);
  QString error;
  const std::int64_t start = Now();
  EXPECT_FALSE(bench_.SetVoltage(error, 230, 100));
  EXPECT_EQ(Keys(), Bytes("@"));
  EXPECT_GE(Now() - start, 2500);
}

}  // namespace

}  // namespace custateopstest
