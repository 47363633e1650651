// ЦУ7009 test points against the emulated installation: the order of source and wattmeter and the
// waits between them, the power threshold, and the wait for the wattmeter's power.
#include "CU7009Kit.h"

namespace cu7009testpointtest {

namespace {

using CU7009TestPoint = cu7009test::TCU7009Test;
using TEvents = std::vector<zovemu::TCu7009Emulator::TEvent>;

/// One point's arguments; the defaults are an active forward point at 230 V, 5 A on all phases.
struct TPoint {
  int kind = 10;
  double amps = 5;
  std::uint8_t mask = 63;
};

class CU7009TestPointRun : public cu7009test::TCU7009Test {
 protected:
  bool Run(const TPoint& p, QString& error) {
    return bench_.SetTestPoint(p.kind, p.mask, 230, p.amps, 0, constant_, 1600, 10, 10, 1, powers_, error);
  }
  /// The time of the first event that starts with `what` at or after index `from`; -1 none.
  static std::int64_t TimeOf(const TEvents& events, const std::string& what, std::size_t from = 0) {
    for (std::size_t i = from; i < events.size(); ++i)
      if (events[i].what.rfind(what, 0) == 0) return events[i].atMs;
    return -1;
  }
  static std::size_t IndexOf(const TEvents& events, const std::string& what) {
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i].what.rfind(what, 0) == 0) return i;
    return events.size();
  }
  int constant_ = 0;
  std::array<double, 4> powers_{};
};

TEST_F(CU7009TestPointRun, TheOrderAndWaitsFollowTheCurrent) {
  struct TCase {
    const char* what;
    bool newSource;
    std::vector<TPoint> before;  // points run first
    TPoint point;
    bool wattmeterFirst;
    std::int64_t sourceToStartMs;  // from the source command to the start token
  };
  const TCase cases[] = {
      {"first point, older source", false, {}, {}, true, 3500 + 7000 + 3000},
      {"first point, new source", true, {}, {}, true, 3500 + 7000},
      {"the same current", false, {TPoint{}}, TPoint{}, true, 3500 + 3000},
      {"a falling current, start-current kind", false, {TPoint{}}, TPoint{0, 1, 63}, false, 3500 + 5000},
      {"a falling current, error kind", false, {TPoint{}}, TPoint{10, 1, 63}, false, 3500 + 3000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Open(c.newSource));
    QString noError;
    bench_.Prepare(noError);
    QString error;
    for (const TPoint& p : c.before) ASSERT_TRUE(Run(p, error)) << error.toStdString();
    Settle();
    const int previousConstant = constant_;
    emu_.ClearRecords();
    ASSERT_TRUE(Run(c.point, error)) << error.toStdString();
    Settle();
    const TEvents events = emu_.Events();
    const std::size_t source = IndexOf(events, "S");
    const std::size_t setUp = IndexOf(events, "W1;");
    ASSERT_LT(source, events.size());
    ASSERT_LT(setUp, events.size());
    EXPECT_EQ(setUp < source, c.wattmeterFirst);
    const std::size_t lastSetUp = std::max(source, setUp);
    const std::int64_t start = TimeOf(events, "W;", lastSetUp);
    if (c.wattmeterFirst) {
      // Within one exchange step: a byte may reach the emulator a step late on a loaded machine.
      EXPECT_NEAR(start - events[source].atMs, c.sourceToStartMs, 100);
    } else {
      // The source carries the previous point's constant; the wattmeter follows after the waits.
      EXPECT_EQ(events[source].what.substr(1 + 32, 7), QByteArray::number(previousConstant).rightJustified(7, '0').toStdString());
      EXPECT_NEAR(events[setUp].atMs - events[source].atMs, c.sourceToStartMs, 100);
    }
    EXPECT_EQ(bench_.LastCurrent(), c.point.amps);
    bench_.Deactivate(noError);
  }
}

TEST(CU7009ThresholdTest, TheThresholdCountsPhasesWithVoltageAndCurrent) {
  struct TCase {
    int kind;
    std::uint8_t mask;
    double angle;
    bool newSource;
    float threshold;
  };
  const TCase cases[] = {
      {10, 63, 0, false, 3105},        {10, 63, 0, true, 3277.5},     {10, 9, 0, false, 1035},
      {10, 7, 0, false, 0},            {12, 63, 90, false, 3105},     {10, 63, 60, false, 1552.5},
      {10, 63, 180, false, 3105},      {11, 18, 0, true, 1092.5},
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(TCU7009::PowerThreshold(c.kind, c.mask, 230, 5, c.angle, c.newSource), c.threshold, 0.01)
        << "kind " << c.kind << " mask " << int(c.mask) << " angle " << c.angle;
}

TEST_F(CU7009TestPointRun, ThePowerWaitTakesAtLeastTheMinimumReadings) {
  struct TCase {
    const char* what;
    TPoint point;
    int reads;
  };
  const TCase cases[] = {
      {"5 A: two readings (60 %, then 100 %)", TPoint{}, 2},
      {"above 7 A: three readings", TPoint{10, 8, 63}, 3},
      {"no phase with voltage and current: threshold 0 after two", TPoint{10, 5, 7}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Open());
    QString noError;
    bench_.Prepare(noError);
    emu_.ClearRecords();
    QString error;
    ASSERT_TRUE(Run(c.point, error)) << error.toStdString();
    const std::vector<std::string> tokens = Tokens();
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "0"), c.reads);
    bench_.Deactivate(noError);
  }
  EXPECT_TRUE(LogText(QStringLiteral("CU7009"))
                  .contains(QStringLiteral("Установка успешно достигла требуемого порога суммарной мощности = ")));
}

TEST_F(CU7009TestPointRun, APowerShortOfTheThresholdIsJudgedAfter45Seconds) {
  struct TCase {
    int percent;
    bool accepted;
  };
  // The new source's threshold is 95 % of the power: 40 % is above a third of it, 30 % below.
  for (const TCase& c : {TCase{40, true}, TCase{30, false}}) {
    SCOPED_TRACE(c.percent);
    ASSERT_NO_FATAL_FAILURE(Open(true));
    QString noError;
    bench_.Prepare(noError);
    emu_.SetPowerPercents({c.percent});
    QString error;
    ASSERT_TRUE(bench_.SetVoltageCurrent(10, 63, 230, 5, 0, error));
    int constant = 0;
    ASSERT_TRUE(bench_.SetParTo7008(10, constant, 230, 5, 10, 63, error)) << error.toStdString();
    ASSERT_TRUE(bench_.StartWattmeter(error));
    const std::int64_t start = Now();
    std::array<double, 4> powers{};
    const float threshold = TCU7009::PowerThreshold(10, 63, 230, 5, 0, true);
    EXPECT_EQ(bench_.WaitForTotalPower(powers, threshold, error), c.accepted);
    EXPECT_GT(Now() - start, 45000);
    EXPECT_NEAR(powers[3], 3450.0 * c.percent / 100, 0.001);
    EXPECT_EQ(error, c.accepted ? QString() : QStringLiteral("Считана слишком маленькая мощность с ЦУ7008!"));
    bench_.Deactivate(noError);
  }
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("Продолжаем с суммарной мощностью = ")));
}

TEST_F(CU7009TestPointRun, AFailedReadingEndsThePowerWait) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  zovemu::TCu7009Emulator::TWattmeterFaults silent;
  silent.silent = true;
  emu_.SetWattmeterFaults(silent);
  std::array<double, 4> powers{};
  QString error;
  CancelInNextWait();
  EXPECT_FALSE(bench_.WaitForTotalPower(powers, 100, error));
  EXPECT_EQ(error, QStringLiteral("Не удалось считать мощность с ЦУ7008!"));
}

}  // namespace

}  // namespace cu7009testpointtest
