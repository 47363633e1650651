// The bench driver base: its waits on the fake clock (time-out, cancel, nesting, conditional
// waits), the test-kind tables and the bench factory.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "comm/TimerProc.h"
#include "model/CUManage.h"
#include "platform/Clock.h"

namespace cumanagetest {

namespace {

using TWaitEnd = TCUManage::TWaitEnd;
using TSteps = std::vector<std::function<void()>>;

// A bench driver whose waits the tests reach; its operations are not under test.
class TProbeBench final : public TCUManage {
 public:
  using TCUManage::WaitFor;
  using TCUManage::WakeWait;

  bool Activate(QString& error) override { return NotUnderTest(error); }
  bool Deactivate(QString& error) override { return NotUnderTest(error); }
  bool Reset(QString& error) override { return NotUnderTest(error); }
  bool SoftReset(QString& error) override { return NotUnderTest(error); }
  bool Prepare(QString& error) override { return NotUnderTest(error); }

 private:
  static bool NotUnderTest(QString& error) {
    ADD_FAILURE() << "a bench operation was called";
    error = QStringLiteral("probe");
    return false;
  }
};

void Post(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// Waits on the fake clock, which moves only inside the scripted steps: each step runs on the
// user-interface thread inside the wait, after every event the step before it caused.
class CUManageWait : public ::testing::Test {
 protected:
  std::int64_t Now() { return Clock().SteadyMs(); }

  // The timer worker has caught up with the fake clock: it sleeps and its own wake lies ahead,
  // so every firing that fell due has been posted to this thread.
  void Settle() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(timers_.WorkerWakeAt() > fake_.SteadyMs() && fake_.Waiters() > 0)) {
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the timer worker never settled";
      std::this_thread::yield();
    }
  }
  void Advance(std::int64_t ms) {
    Settle();
    fake_.Advance(ms);
    Settle();
  }

  /// Posts the steps one after another. The closing step cancels a wait that is still running, so
  /// that a wait which fails to end shows up as a wrong result instead of a hang.
  void Script(TSteps steps, bool closing = true) {
    if (closing)
      steps.push_back([this] {
        if (bench_.IsWaiting()) bench_.CancelWait();
      });
    auto shared = std::make_shared<TSteps>(std::move(steps));
    Post([this, shared] { Step(shared, 0); });
  }
  void Step(const std::shared_ptr<TSteps>& steps, std::size_t i) {
    if (i >= steps->size()) return;
    (*steps)[i]();
    Post([this, steps, i] { Step(steps, i + 1); });
  }
  /// Runs what is still queued while the test's objects are alive.
  void Drain() {
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }
  void TearDown() override {
    Drain();
    EXPECT_EQ(timers_.JobCount(), 0u) << "a wait left its timer job behind";
    EXPECT_FALSE(bench_.IsWaiting());
    EXPECT_FALSE(bench_.IsBusy());
  }

  TFakeClock fake_;
  TClockScope clockScope_{fake_};
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_{timers_};
  TProbeBench bench_;
};

const QString CancelledText = QStringLiteral("Операция отменена пользователем");

// ---- A wait that runs its time ----

struct TFullTimeCase {
  const char* name;
  bool cancelBefore;  // a CancelWait while no wait runs
  bool orCancel;      // through DelayOrCancel, whose text stays untouched on success
};

class CUManageFullTime : public CUManageWait, public ::testing::WithParamInterface<TFullTimeCase> {};

TEST_P(CUManageFullTime, EndsTrueWhenItsTimeHasPassedAndNotBefore) {
  const TFullTimeCase& c = GetParam();
  if (c.cancelBefore) bench_.CancelWait();
  std::optional<bool> waitingJustBefore;
  Script({[&] { Advance(999); },
          [&] {
            waitingJustBefore = bench_.IsWaiting();
            Advance(1);
          }});
  QString error = QStringLiteral("unchanged");
  const std::int64_t start = Now();
  const bool done = c.orCancel ? bench_.DelayOrCancel(1000, error) : bench_.Delay(1000);
  const std::int64_t elapsed = Now() - start;
  Drain();
  EXPECT_TRUE(done);
  EXPECT_EQ(waitingJustBefore, std::optional<bool>(true));
  EXPECT_GE(elapsed, 1000);
  EXPECT_EQ(error, QStringLiteral("unchanged"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CUManageFullTime,
                         ::testing::Values(TFullTimeCase{"Delay", false, false},
                                           TFullTimeCase{"DelayOrCancel", false, true},
                                           TFullTimeCase{"AfterACancelWithNoWait", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CUManageWait, ZeroOrLessEndsAtOnceTrue) {
  for (int ms : {0, -1, INT_MIN}) {
    EXPECT_TRUE(bench_.Delay(ms)) << ms;
    EXPECT_EQ(timers_.JobCount(), 0u) << ms;
  }
}

// ---- Cancel ----

// Cancels the bench once from its own timer job, as a handler delivered by the timer service.
struct TCancelByTimer {
  explicit TCancelByTimer(TCUManage& bench, std::uint32_t ms) : bench_(bench) {
    job_.SetInterval(ms);
    job_.SetCallback<&TCancelByTimer::OnTimer>(this);
    job_.SetEnabled(true);
  }
  void OnTimer(timer_proc::TTimerJob& job) {
    job.SetEnabled(false);
    bench_.CancelWait();
  }
  TCUManage& bench_;
  timer_proc::TTimerJob job_;
};

TEST_F(CUManageWait, CancelFromAPostedEventEndsTheWaitWithTheText) {
  Script({[&] { Advance(300); }, [&] { bench_.CancelWait(); }});
  QString error;
  EXPECT_FALSE(bench_.DelayOrCancel(60000, error));
  EXPECT_EQ(error, CancelledText);
  EXPECT_EQ(timers_.JobCount(), 0u);
  EXPECT_FALSE(bench_.IsBusy());
}

TEST_F(CUManageWait, CancelFromAnotherTimerJobEndsTheWait) {
  TCancelByTimer canceller(bench_, 300);
  Script({[&] { Advance(300); }});
  const std::int64_t start = Now();
  EXPECT_FALSE(bench_.Delay(60000));
  EXPECT_EQ(Now() - start, 300);
}

// ---- Nested waits ----

struct TNestedCase {
  const char* name;
  int outerMs;
  int innerAt;  // when the inner wait starts, from a handler inside the outer one
  int innerMs;
  int innerEnd;  // the inner wait's own deadline
  int outerEnd;  // the outer wait's own deadline, or the inner end when that comes later (the
                 // inner loop holds the thread until it returns)
};

class CUManageNested : public CUManageWait, public ::testing::WithParamInterface<TNestedCase> {};

// Each wait keeps its own time: a settle wait is never cut short by a short wait nested in it.
TEST_P(CUManageNested, EachWaitEndsTrueAtItsOwnTime) {
  const TNestedCase& c = GetParam();
  std::optional<bool> innerDone;
  std::optional<bool> innerWaitingJustBefore;
  std::optional<bool> outerWaitingJustBefore;
  std::optional<bool> busyBetween;
  std::int64_t innerEnd = -1;
  TSteps steps{[&] {
    Advance(c.innerAt);
    Script({[&] { Advance(c.innerEnd - c.innerAt - 1); },
            [&] {
              innerWaitingJustBefore = bench_.IsWaiting();
              Advance(1);
            }},
           false);
    innerDone = bench_.Delay(c.innerMs);
    innerEnd = Now();
    busyBetween = bench_.IsBusy();
  }};
  if (c.outerEnd > c.innerEnd) {
    steps.push_back([&] { Advance(c.outerEnd - c.innerEnd - 1); });
    steps.push_back([&] {
      outerWaitingJustBefore = bench_.IsWaiting();
      Advance(1);
    });
  }
  Script(steps);
  const bool outerDone = bench_.Delay(c.outerMs);
  const std::int64_t outerEnd = Now();
  Drain();
  EXPECT_EQ(innerDone, std::optional<bool>(true));
  EXPECT_EQ(innerWaitingJustBefore, std::optional<bool>(true));
  EXPECT_EQ(innerEnd, c.innerEnd);
  EXPECT_TRUE(outerDone);
  EXPECT_EQ(outerEnd, c.outerEnd);
  // The outer wait still runs when the inner one has returned.
  EXPECT_EQ(busyBetween, std::optional<bool>(true));
  if (c.outerEnd > c.innerEnd) {
    EXPECT_EQ(outerWaitingJustBefore, std::optional<bool>(true));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CUManageNested,
    ::testing::Values(TNestedCase{"ShortWaitInsideASettleWait", 13000, 200, 500, 700, 13000},
                      TNestedCase{"OuterTimeRunsOutFirst", 1000, 200, 5000, 5200, 5200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CUManageWait, CancelInsideANestedWaitEndsBothWithFalse) {
  std::optional<bool> innerDone;
  Script({[&] {
    Advance(200);
    Script({[&] { Advance(100); }, [&] { bench_.CancelWait(); }}, false);
    innerDone = bench_.Delay(5000);
  }});
  EXPECT_FALSE(bench_.Delay(5000));
  Drain();
  EXPECT_EQ(innerDone, std::optional<bool>(false));
}

// An inner wait that ends on its own condition is no time-out: the outer wait keeps its time.
TEST_F(CUManageWait, AnInnerWaitEndingOnItsConditionLeavesTheOuterRunning) {
  bool answered = false;
  std::optional<TWaitEnd> innerEnd;
  std::optional<bool> waitingJustBefore;
  Script({[&] {
            Advance(200);
            Script({[&] {
                     Advance(100);
                     answered = true;
                     bench_.WakeWait();
                   }},
                   false);
            innerEnd = bench_.WaitFor(5000, [&] { return answered; });
          },
          [&] {
            bench_.WakeWait();  // as a receive handler of the driver would
            Advance(699);
          },
          [&] {
            waitingJustBefore = bench_.IsWaiting();
            Advance(1);
          }});
  const bool outerDone = bench_.Delay(1000);
  const std::int64_t outerEnd = Now();
  Drain();
  EXPECT_EQ(innerEnd, std::optional<TWaitEnd>(TWaitEnd::Condition));
  EXPECT_EQ(waitingJustBefore, std::optional<bool>(true));
  EXPECT_TRUE(outerDone);
  EXPECT_EQ(outerEnd, 1000);
}

// ---- Conditional waits ----

struct TConditionCase {
  const char* name;
  int raiseAt;  // when the awaited state comes (woken); -1 never, 0 already there
  TWaitEnd expect;
  int expectEnd;
};

class CUManageCondition : public CUManageWait, public ::testing::WithParamInterface<TConditionCase> {};

TEST_P(CUManageCondition, EndsOnTheConditionOrTheTime) {
  const TConditionCase& c = GetParam();
  bool answered = c.raiseAt == 0;
  if (c.raiseAt > 0)
    Script({[&] {
      Advance(c.raiseAt);
      answered = true;
      bench_.WakeWait();
    }});
  else if (c.raiseAt < 0)
    Script({[&] { Advance(1000); }});
  const TWaitEnd end = bench_.WaitFor(1000, [&] { return answered; });
  const std::int64_t endAt = Now();
  Drain();
  EXPECT_EQ(end, c.expect);
  EXPECT_EQ(endAt, c.expectEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, CUManageCondition,
                         ::testing::Values(TConditionCase{"AlreadyHolds", 0, TWaitEnd::Condition, 0},
                                           TConditionCase{"ComesDuringTheWait", 200, TWaitEnd::Condition,
                                                          200},
                                           TConditionCase{"NeverComes", -1, TWaitEnd::TimedOut, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Test kinds ----

TEST(CUManage, TestKindTables) {
  struct TKindRow {
    unsigned kind;
    bool active;
    bool forward;
  };
  const TKindRow rows[] = {
      {0, true, true},    {1, true, false},         {2, false, true},  {3, false, false},  {4, true, true},
      {5, true, false},   {6, false, true},         {7, false, false}, {8, true, true},    {9, true, true},
      {10, true, true},   {11, true, false},        {12, false, true}, {13, false, false}, {14, false, false},
      {15, false, false}, {16, true, true},         {17, true, false}, {18, false, true},  {19, false, false},
      {20, false, false}, {UINT_MAX, false, false},
  };
  for (const TKindRow& row : rows) {
    EXPECT_EQ(TCUManage::IsActiveKind(row.kind), row.active) << row.kind;
    EXPECT_EQ(TCUManage::IsForwardKind(row.kind), row.forward) << row.kind;
  }
}

// ---- The bench factory ----

class BenchFactory : public ::testing::Test {
 protected:
  void TearDown() override { SetBenchFactory({}); }
};

const TBenchKind AllKinds[] = {TBenchKind::CU6804M, TBenchKind::CU7009, TBenchKind::Omikron};

TEST_F(BenchFactory, TheBuiltInObjectsRefuseEveryOperation) {
  using TOperation = bool (TCUManage::*)(QString&);
  const TOperation operations[] = {&TCUManage::Prepare, &TCUManage::Activate, &TCUManage::SoftReset,
                                   &TCUManage::Reset, &TCUManage::Deactivate};
  for (TBenchKind kind : AllKinds) {
    const std::unique_ptr<TCUManage> bench = MakeBenchDevice(kind);
    ASSERT_NE(bench, nullptr);
    EXPECT_TRUE(bench->ResetPending);
    EXPECT_TRUE(bench->BoundMeters.empty());
    for (TOperation operation : operations) {
      QString error;
      EXPECT_FALSE(((*bench).*operation)(error));
      EXPECT_EQ(error, QStringLiteral("Драйвер этой установки ещё не подключён к программе"));
    }
  }
}

TEST_F(BenchFactory, AnInstalledFactoryMakesTheDevicesUntilRemoved) {
  std::vector<TBenchKind> asked;
  std::vector<const TCUManage*> made;
  SetBenchFactory([&](TBenchKind kind) -> std::unique_ptr<TCUManage> {
    asked.push_back(kind);
    if (kind == TBenchKind::Omikron) return nullptr;  // a factory that has nothing for a kind
    auto bench = std::make_unique<TProbeBench>();
    made.push_back(bench.get());
    return bench;
  });
  const auto cu6804 = MakeBenchDevice(TBenchKind::CU6804M);
  const auto cu7009 = MakeBenchDevice(TBenchKind::CU7009);
  const auto omikron = MakeBenchDevice(TBenchKind::Omikron);
  EXPECT_EQ(asked, std::vector<TBenchKind>(std::begin(AllKinds), std::end(AllKinds)));
  EXPECT_EQ(made, (std::vector<const TCUManage*>{cu6804.get(), cu7009.get()}));
  // Nothing made is answered with the refusing object, never with null.
  ASSERT_NE(omikron, nullptr);
  QString error;
  EXPECT_FALSE(omikron->Prepare(error));
  EXPECT_FALSE(error.isEmpty());

  SetBenchFactory({});
  const auto builtIn = MakeBenchDevice(TBenchKind::CU7009);
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_FALSE(builtIn->Activate(error));
  EXPECT_EQ(error, QStringLiteral("Драйвер этой установки ещё не подключён к программе"));
}

}  // namespace

}  // namespace cumanagetest
