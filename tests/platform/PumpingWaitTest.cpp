// The wait that keeps events flowing: it ends on its condition only when woken, on Cancel, or at
// its deadline on the clock in force; nested waits end independently; work queued for one wait
// never ends a later one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <iterator>
#include <limits>
#include <thread>

#include "platform/Clock.h"
#include "platform/PumpingWait.h"
#include "support/DuringWait.h"

namespace pumpingwaittest {

namespace {

using TResult = TPumpingWait::TResult;

// The context of every timer a test starts: a test that fails early must not leave timers behind
// that would call into its finished stack frame during a later test.
class PumpingWait : public ::testing::Test {
 protected:
  QObject& Scope() { return scope_; }

 private:
  QObject scope_;
};

TEST_F(PumpingWait, ConditionAlreadyTrueReturnsWithoutPumping) {
  bool pumped = false;
  QTimer::singleShot(0, &Scope(), [&] { pumped = true; });
  TPumpingWait wait([] { return true; });
  EXPECT_EQ(wait.Run(), TResult::Done);
  EXPECT_FALSE(pumped);
  QCoreApplication::processEvents();  // let the timer go before `pumped` leaves scope
  EXPECT_TRUE(pumped);
}

TEST_F(PumpingWait, ZeroTimeoutOnlyChecks) {
  TPumpingWait never([] { return false; });
  EXPECT_EQ(never.Run(0), TResult::TimedOut);
  EXPECT_FALSE(never.IsRunning());
}

// The condition is looked at only when the wait is woken: a change alone does not end it.
TEST_F(PumpingWait, WakeFromTimerEndsOnlyOnceTheConditionHolds) {
  bool ready = false;
  bool runningAfterSilentChange = false;
  int wakes = 0;
  TPumpingWait wait([&] { return ready; });
  QTimer::singleShot(5, &Scope(), [&] {
    ++wakes;
    wait.Wake();  // condition still false: keeps waiting
  });
  QTimer::singleShot(10, &Scope(), [&] { ready = true; });  // changed without Wake
  QTimer::singleShot(60, &Scope(), [&] {
    runningAfterSilentChange = wait.IsRunning();
    wait.Wake();
  });
  EXPECT_EQ(wait.Run(), TResult::Done);
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(runningAfterSilentChange);
}

TEST_F(PumpingWait, WakeAndCancelFromOtherThreads) {
  const struct {
    const char* name;
    bool cancel;
    TResult expected;
  } cases[] = {{"wake", false, TResult::Done}, {"cancel", true, TResult::Cancelled}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> ready{false};
    TPumpingWait wait([&] { return ready.load(); });
    std::thread other;
    // Started from inside the wait, so that the call certainly meets a running wait.
    QTimer::singleShot(0, &Scope(), [&] {
      other = std::thread([&] {
        if (c.cancel) {
          wait.Cancel();
        } else {
          ready = true;
          wait.Wake();
        }
      });
    });
    EXPECT_EQ(wait.Run(), c.expected);
    other.join();
  }
}

TEST_F(PumpingWait, CancelFromTimer) {
  TPumpingWait wait([] { return false; });
  QTimer::singleShot(5, &Scope(), [&] { wait.Cancel(); });
  EXPECT_EQ(wait.Run(), TResult::Cancelled);
}

// A Cancel meant for a wait that is not running does not end the next one.
TEST_F(PumpingWait, CancelOutsideAWaitIsDropped) {
  bool ready = false;
  TPumpingWait wait([&] { return ready; });
  wait.Cancel();
  QTimer::singleShot(5, &Scope(), [&] {
    ready = true;
    wait.Wake();
  });
  EXPECT_EQ(wait.Run(), TResult::Done);
}

// A Cancel queued from another thread that arrives after its wait ended must not end the next
// wait of the same object.
TEST_F(PumpingWait, LateQueuedCancelDoesNotReachTheNextWait) {
  bool ready = false;
  TPumpingWait wait([&] { return ready; });
  QTimer::singleShot(0, &Scope(), [&] {
    std::thread([&] { wait.Cancel(); }).join();  // queued behind this handler
    ready = true;
    wait.Wake();  // ends the first wait before the queued Cancel is delivered
  });
  ASSERT_EQ(wait.Run(), TResult::Done);
  ready = false;
  QTimer::singleShot(20, &Scope(), [&] {
    ready = true;
    wait.Wake();
  });
  EXPECT_EQ(wait.Run(), TResult::Done);
}

TEST_F(PumpingWait, DeadlineOnTheSystemClock) {
  TPumpingWait wait([] { return false; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait.Run(50), TResult::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(PumpingWait, DeadlineDoesNotBeatTheCondition) {
  for (const std::int64_t timeoutMs : {std::int64_t{30000}, std::numeric_limits<std::int64_t>::max()}) {
    bool ready = false;
    TPumpingWait wait([&] { return ready; });
    QTimer::singleShot(5, &Scope(), [&] {
      ready = true;
      wait.Wake();
    });
    EXPECT_EQ(wait.Run(timeoutMs), TResult::Done) << timeoutMs;
  }
}

// On a fake clock the deadline follows the fake time only: real time passing does not end the
// wait, an advance short of the deadline does not either, reaching it does.
TEST_F(PumpingWait, DeadlineOnTheFakeClock) {
  TFakeClock fake;
  TClockScope scope(fake);
  TPumpingWait wait([] { return false; });
  bool runningAfterRealTime = false;
  bool runningShortOfDeadline = false;
  std::promise<void> checked;
  std::thread advancer;
  QTimer::singleShot(100, &Scope(), [&] {  // real time well past the 50 ms of the deadline
    runningAfterRealTime = wait.IsRunning();
    advancer = std::thread([&] {
      if (!fake.AwaitWaiters(1)) {  // the deadline helper sleeps on the fake clock
        ADD_FAILURE() << "the deadline does not wait on the fake clock";
        wait.Cancel();
        return;
      }
      fake.Advance(49);
      QMetaObject::invokeMethod(
          qApp,
          [&] {
            wait.Wake();  // also compares the clock with the deadline
            runningShortOfDeadline = wait.IsRunning();
            checked.set_value();
          },
          Qt::QueuedConnection);
      checked.get_future().wait();
      fake.Advance(1);
    });
  });
  EXPECT_EQ(wait.Run(50), TResult::TimedOut);
  advancer.join();
  EXPECT_TRUE(runningAfterRealTime);
  EXPECT_TRUE(runningShortOfDeadline);
}

// A deadline already passed on the fake clock ends the wait at the next Wake, whoever runs first.
TEST_F(PumpingWait, WakeSeesAPassedFakeDeadline) {
  TFakeClock fake;
  TClockScope scope(fake);
  TPumpingWait wait([] { return false; });
  QTimer::singleShot(0, &Scope(), [&] {
    fake.Advance(1000);
    wait.Wake();
  });
  EXPECT_EQ(wait.Run(1000), TResult::TimedOut);
}

// A handler inside the outer wait runs an inner wait. Cancelling the inner one leaves the outer
// one running; the outer one then ends on its own condition.
TEST_F(PumpingWait, NestedCancelOfTheInnerKeepsTheOuter) {
  bool outerReady = false;
  TPumpingWait outer([&] { return outerReady; });
  TPumpingWait inner([] { return false; });
  TResult innerResult = TResult::Done;
  bool outerRunningAfterInner = false;
  QTimer::singleShot(0, &Scope(), [&] {
    QTimer::singleShot(5, &Scope(), [&] { inner.Cancel(); });
    innerResult = inner.Run();
    outerRunningAfterInner = outer.IsRunning();
    QTimer::singleShot(5, &Scope(), [&] {
      outerReady = true;
      outer.Wake();
    });
  });
  EXPECT_EQ(outer.Run(), TResult::Done);
  EXPECT_EQ(innerResult, TResult::Cancelled);
  EXPECT_TRUE(outerRunningAfterInner);
}

// Ending the outer wait while an inner one runs does not end the inner one; the outer returns
// its own result after the inner has returned.
TEST_F(PumpingWait, NestedOuterEndWaitsForTheInner) {
  TPumpingWait outer([] { return false; });
  bool innerReady = false;
  TPumpingWait inner([&] { return innerReady; });
  TResult innerResult = TResult::Cancelled;
  bool innerRunningAfterOuterCancel = false;
  QTimer::singleShot(0, &Scope(), [&] {
    QTimer::singleShot(5, &Scope(), [&] {
      outer.Cancel();
      innerRunningAfterOuterCancel = inner.IsRunning();
      QTimer::singleShot(5, &Scope(), [&] {
        innerReady = true;
        inner.Wake();
      });
    });
    innerResult = inner.Run(30000);
  });
  EXPECT_EQ(outer.Run(), TResult::Cancelled);
  EXPECT_EQ(innerResult, TResult::Done);
  EXPECT_TRUE(innerRunningAfterOuterCancel);
}

// Both waits with deadlines: the inner one times out on its own, the outer one goes on.
TEST_F(PumpingWait, NestedDeadlines) {
  bool outerReady = false;
  TPumpingWait outer([&] { return outerReady; });
  TPumpingWait inner([] { return false; });
  TResult innerResult = TResult::Done;
  QTimer::singleShot(0, &Scope(), [&] {
    innerResult = inner.Run(20);
    outerReady = true;
    outer.Wake();
  });
  EXPECT_EQ(outer.Run(30000), TResult::Done);
  EXPECT_EQ(innerResult, TResult::TimedOut);
}

// The same object cannot wait twice at once; the refused call leaves the running wait alone.
TEST_F(PumpingWait, SecondRunOfTheSameWaitIsRefused) {
  bool ready = false;
  TPumpingWait wait([&] { return ready; });
  TResult second = TResult::Done;
  QTimer::singleShot(0, &Scope(), [&] {
    second = wait.Run();
    ready = true;
    wait.Wake();
  });
  EXPECT_EQ(wait.Run(), TResult::Done);
  EXPECT_EQ(second, TResult::Cancelled);
}

// A loop ended from outside (the application's quit ends every loop of the thread, and every new one
// at once while it is pending) is neither an answer, nor a cancel, nor a time-out; once the quit has
// gone, a wait ends on its own reason again.
TEST_F(PumpingWait, ALoopEndedFromOutsideIsInterrupted) {
  TPumpingWait wait([] { return false; });
  QTimer::singleShot(5, &Scope(), [] { QCoreApplication::exit(0); });
  EXPECT_EQ(wait.Run(60000), TResult::Interrupted);
  TPumpingWait next([] { return false; });
  EXPECT_EQ(next.Run(60000), TResult::Interrupted) << "a wait started while the quit is pending";
  zovtest::ClearQuit();
  QTimer::singleShot(5, &Scope(), [&] { next.Cancel(); });
  EXPECT_EQ(next.Run(60000), TResult::Cancelled);
  EXPECT_EQ(TPumpingWait::InterruptedText(), QStringLiteral("Ожидание прервано без отмены и без ответа"));
}

// One object keeps its loop from wait to wait: however a wait ended, the next one starts afresh and
// ends only on its own reason (a loop left flagged to quit would end it at once, as Cancelled).
TEST_F(PumpingWait, EachWaitOfOneObjectEndsOnItsOwnReason) {
  enum class TEndBy { Cancel, Deadline, Condition };
  const struct {
    TEndBy by;
    TResult expected;
  } runs[] = {
      {TEndBy::Cancel, TResult::Cancelled},  {TEndBy::Condition, TResult::Done},
      {TEndBy::Deadline, TResult::TimedOut}, {TEndBy::Condition, TResult::Done},
      {TEndBy::Cancel, TResult::Cancelled},  {TEndBy::Deadline, TResult::TimedOut},
      {TEndBy::Condition, TResult::Done},
  };
  bool ready = false;
  TPumpingWait wait([&] { return ready; });
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    ready = false;
    std::int64_t timeoutMs = -1;
    switch (runs[i].by) {
      case TEndBy::Cancel:
        QTimer::singleShot(5, &Scope(), [&] { wait.Cancel(); });
        break;
      case TEndBy::Deadline:
        timeoutMs = 5;
        break;
      case TEndBy::Condition:
        QTimer::singleShot(5, &Scope(), [&] {
          ready = true;
          wait.Wake();
        });
        break;
    }
    EXPECT_EQ(wait.Run(timeoutMs), runs[i].expected) << "wait " << i;
    EXPECT_EQ(ready, runs[i].by == TEndBy::Condition) << "wait " << i;
  }
}

}  // namespace

}  // namespace pumpingwaittest
