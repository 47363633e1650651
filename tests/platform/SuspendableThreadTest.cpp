#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/SuspendableThread.h"
#include "support/NoPauseClock.h"

namespace suspendablethreadtest {

namespace {

// A thread whose body is given by the test.
class TBodyThread : public TSuspendableThread {
 public:
  explicit TBodyThread(std::function<void(TBodyThread&)> body) : body_(std::move(body)) {}
  ~TBodyThread() override {
    Terminate();
    Resume();
    WaitFor();
  }

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(TBodyThread&)> body_;
};

bool SpinUntil(const std::function<bool()>& pred) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(SuspendableThreadTest, RunsOnlyAfterTheFirstResume) {
  std::atomic<int> runs{0};
  TBodyThread thread([&](TBodyThread&) { ++runs; });
  thread.WaitUntilSuspended();
  EXPECT_TRUE(thread.Suspended());
  EXPECT_EQ(runs, 0);
  thread.Resume();
  thread.WaitFor();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(thread.Finished());
}

TEST(SuspendableThreadTest, TerminatedAtTheGateNeverRuns) {
  std::atomic<int> runs{0};
  {
    TBodyThread thread([&](TBodyThread&) { ++runs; });
    thread.Terminate();
    thread.Resume();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
  }
  EXPECT_EQ(runs, 0);
}

TEST(SuspendableThreadTest, AResumeBeforeTheSelfSuspensionIsNotLost) {
  std::mutex m;
  std::condition_variable cv;
  bool reached = false, proceed = false;
  TBodyThread thread([&](TBodyThread& self) {
    {
      std::unique_lock lock(m);
      reached = true;
      cv.notify_all();
      cv.wait(lock, [&] { return proceed; });
    }
    self.SuspendSelf();  // must return: the Resume came while the thread was running
  });
  thread.Resume();
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return reached; });
  }
  thread.Resume();
  {
    std::lock_guard lock(m);
    proceed = true;
  }
  cv.notify_all();
  EXPECT_TRUE(SpinUntil([&] { return thread.Finished(); }));
}

TEST(SuspendableThreadTest, SelfSuspensionIsSeenAndEndsOnResumeOrTerminate) {
  std::atomic<int> passes{0};
  TBodyThread thread([&](TBodyThread& self) {
    while (!self.Terminated()) {
      self.SuspendSelf();
      ++passes;
    }
  });
  thread.Resume();
  thread.WaitUntilSuspended();
  EXPECT_EQ(passes, 0);
  thread.Resume();
  EXPECT_TRUE(SpinUntil([&] { return passes == 1; }));
  thread.WaitUntilSuspended();
  thread.Terminate();
  thread.WaitFor();
  EXPECT_EQ(passes, 2);
}

// A real clock counting the threads that announce themselves to it as they start.
class TStartCountingClock final : public zovtest::TNoPauseClock {
 public:
  void ThreadStarted() override { ++Started; }

  std::atomic<int> Started{0};
};

// A thread that is never resumed (a line never opened) costs no system thread: none starts before
// the first Resume, one terminated at its gate has ended at once and a later Resume starts nothing,
// and the first Resume returns only once the new thread has told the clock it runs.
TEST(SuspendableThreadTest, NoSystemThreadStartsBeforeTheFirstResume) {
  TStartCountingClock clock;
  TClockScope scope(clock);
  std::atomic<int> runs{0};
  {
    TBodyThread idle([&](TBodyThread&) { ++runs; });
    EXPECT_TRUE(idle.Suspended());
    idle.WaitUntilSuspended();
    EXPECT_FALSE(idle.Finished());
    idle.Terminate();
    EXPECT_TRUE(idle.Finished());
    idle.Resume();
    idle.WaitFor();
  }
  EXPECT_EQ(clock.Started, 0);
  EXPECT_EQ(runs, 0);

  TBodyThread used([&](TBodyThread& self) {
    ++runs;
    self.SuspendSelf();
  });
  EXPECT_EQ(clock.Started, 0);
  used.Resume();
  EXPECT_EQ(clock.Started, 1);
  used.WaitUntilSuspended();
  EXPECT_EQ(runs, 1);
  used.Resume();
  used.WaitFor();
  EXPECT_EQ(clock.Started, 1);
}

TEST(SuspendableThreadTest, NamesAreCutToFifteenBytesAtACharacterBoundary) {
  struct TCase {
    QString name;
    QByteArray expected;
  };
  const TCase cases[] = {
      {QStringLiteral("Thread_TComDriver"), "Thread_TComDriv"},
      {QStringLiteral("Short"), "Short"},
      // Seven two-byte letters fill 14 bytes; the eighth would not fit whole.
      {QStringLiteral("ПотокДрайвера"), QStringLiteral("ПотокДр").toUtf8()},
  };
  for (const TCase& c : cases) {
    QByteArray seen;
    std::thread([&] {
      AnnounceCurrentThreadName(c.name);
      seen = CurrentThreadName();
    }).join();
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(SuspendableThreadTest, AnEmptyNameLeavesTheThreadsName) {
  QByteArray before, after;
  std::thread([&] {
    AnnounceCurrentThreadName(QStringLiteral("Named"));
    before = CurrentThreadName();
    AnnounceCurrentThreadName(QString());
    after = CurrentThreadName();
  }).join();
  EXPECT_EQ(before, "Named");
  EXPECT_EQ(after, "Named");
}

}  // namespace

}  // namespace suspendablethreadtest
