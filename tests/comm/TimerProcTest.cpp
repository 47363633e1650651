#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "comm/TimerProc.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/PromptDouble.h"

namespace timerproctest {

namespace {

using namespace timer_proc;
using zovtest::Prompts;

constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// The clock the scheduler under test reads: the fake clock, with two faults a test can switch
// on. Wall-time readings can throw (a fault inside the worker's loop), and the fake can be moved
// on right after the worker's next tick reading (time passing in the middle of a scan). The
// worker's waits still go through the fake clock itself, which is installed as Clock().
class TProbeClock final : public TClock {
 public:
  explicit TProbeClock(TFakeClock& fake) : fake_(fake), testThread_(std::this_thread::get_id()) {}

  TDateTime Now() override {
    if (FailNow) throw std::runtime_error("Сбой часов");
    return fake_.Now();
  }
  std::int64_t SteadyMs() override {
    const std::int64_t ms = fake_.SteadyMs();
    if (std::this_thread::get_id() != testThread_)
      if (const std::int64_t step = stepAfterWorkerRead_.exchange(0)) fake_.Advance(step);
    return ms;
  }
  std::int64_t SteadyNs() override { return fake_.SteadyNs(); }
  void Sleep(std::int64_t ms) override { fake_.Sleep(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return fake_.WaitFor(lock, cv, timeoutMs, pred);
  }

  /// The next tick reading of a thread other than the test's moves the fake on by ms after it.
  void StepAfterNextWorkerRead(std::int64_t ms) { stepAfterWorkerRead_ = ms; }

  std::atomic<bool> FailNow{false};

 private:
  TFakeClock& fake_;
  std::thread::id testThread_;
  std::atomic<std::int64_t> stepAfterWorkerRead_{0};
};

struct TFiring {
  const TTimerJob* job;
  std::int64_t tick;  // the fake clock's steady ms at the call
  std::string time;   // local time at the call
  bool onUiThread;
};

class TRecorder {
 public:
  void OnTimer(TTimerJob& job) {
    Firings.push_back({&job, Clock().SteadyMs(),
                       FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), Clock().Now()).toStdString(),
                       QThread::currentThread() == QCoreApplication::instance()->thread()});
    if (Action) Action(job);
  }
  std::vector<std::int64_t> Ticks() const {
    std::vector<std::int64_t> ticks;
    for (const TFiring& f : Firings) ticks.push_back(f.tick);
    return ticks;
  }

  std::vector<TFiring> Firings;
  std::function<void(TTimerJob&)> Action;
};

void Bind(TTimerJob& job, TRecorder& recorder) {
  job.SetCallback<&TRecorder::OnTimer>(&recorder);
}

// Delivers every message posted to this thread so far.
void Pump() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

class TimerProcTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override {
    probe.FailNow = false;
    Prompts().CheckAllUsed();
  }

  // The worker has caught up with the fake clock's present: it sleeps, nothing wakes it, and its
  // own wake lies ahead. Only then may a test move the clock, or the worker would measure its
  // next sleep from a later start than it scanned at.
  bool Settled() { return proc.WorkerWakeAt() > fake.SteadyMs() && fake.Waiters() > 0; }
  void Settle() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Settled()) {
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the worker never settled";
      std::this_thread::yield();
    }
  }
  /// Moves the clock with the user-interface thread busy: firings are marked and posted, not called.
  void AdvanceBlocked(std::int64_t ms) {
    fake.Advance(ms);
    Settle();
  }
  /// Moves the clock and lets the user-interface thread take what fell due.
  void Advance(std::int64_t ms) {
    AdvanceBlocked(ms);
    Pump();
  }
  void Start(TTimerJob& job, std::uint32_t interval, std::int32_t kind = 1) {
    Bind(job, rec);
    job.Kind = kind;
    job.SetInterval(interval);
    job.SetEnabled(true);
    ASSERT_TRUE(job.Enabled());
    Settle();
    Pump();
  }

  TFakeClock fake;  // 16.03.2024 12:00:00.000, steady 0
  TClockScope scope{fake};
  TProbeClock probe{fake};
  TTimerProc proc{probe};
  TRecorder rec;
};

TEST_F(TimerProcTest, PeriodKeepsItsGridAndABlockedUserInterfaceGetsOneCall) {
  TTimerJob job(proc);
  Start(job, 1000);
  Advance(999);
  EXPECT_TRUE(rec.Firings.empty());
  Advance(1);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1000}));

  // Three periods pass while the user-interface thread does not pump: three messages wait.
  AdvanceBlocked(1000);
  AdvanceBlocked(1000);
  AdvanceBlocked(500);
  Pump();
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1000, 3500}));

  // The grid stays at whole seconds from the enabling.
  Advance(499);
  EXPECT_EQ(rec.Firings.size(), 2u);
  Advance(1);
  Advance(1000);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1000, 3500, 4000, 5000}));
  for (const TFiring& f : rec.Firings) EXPECT_TRUE(f.onUiThread);
}

TEST_F(TimerProcTest, JobsDueTogetherAreCalledNewestFirstInOneDelivery) {
  TTimerJob a(proc), b(proc), c(proc);
  for (TTimerJob* job : {&a, &b, &c}) Start(*job, 1000);
  AdvanceBlocked(1000);
  Pump();
  ASSERT_EQ(rec.Firings.size(), 3u);
  EXPECT_EQ(rec.Firings[0].job, &c);
  EXPECT_EQ(rec.Firings[1].job, &b);
  EXPECT_EQ(rec.Firings[2].job, &a);
}

TEST_F(TimerProcTest, ChangingAnEnabledJobRestartsItsPeriodOnlyWhenSomethingChanged) {
  TRecorder other;
  const struct {
    const char* name;
    std::function<void(TTimerJob&)> change;
    std::int64_t firstFiring;  // ms after enabling; the change comes at 600
  } cases[] = {
      {"same interval", [](TTimerJob& j) { j.SetInterval(1000); }, 1000},
      {"shorter interval", [](TTimerJob& j) { j.SetInterval(500); }, 1100},
      {"longer interval", [](TTimerJob& j) { j.SetInterval(2000); }, 2600},
      {"same callback", [this](TTimerJob& j) { Bind(j, rec); }, 1000},
      {"other callback", [&other](TTimerJob& j) { Bind(j, other); }, 1600},
      {"disabled and enabled",
       [](TTimerJob& j) {
         j.SetEnabled(false);
         j.SetEnabled(true);
       },
       1600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rec.Firings.clear();
    other.Firings.clear();
    const std::int64_t enabledAt = fake.SteadyMs();
    TTimerJob job(proc);
    Start(job, 1000);
    Advance(600);
    c.change(job);
    Settle();
    Advance(c.firstFiring - 600 - 1);
    EXPECT_EQ(rec.Firings.size() + other.Firings.size(), 0u);
    Advance(1);
    const auto ticks = rec.Firings.empty() ? other.Ticks() : rec.Ticks();
    EXPECT_EQ(ticks, std::vector<std::int64_t>({enabledAt + c.firstFiring}));
  }
}

TEST_F(TimerProcTest, AlignedKindsFireAtMultiplesOfTheIntervalFromMidnightPlusThreeMs) {
  const struct {
    int kind;
    int hour, min, sec, ms;  // when enabled
    std::uint32_t interval, offset;
    std::vector<std::string> firings;
  } cases[] = {
      {2, 10, 15, 30, 500, 60000, 0, {"10:16:00.003", "10:17:00.003"}},
      {3, 10, 15, 30, 500, 60000, 0, {"10:16:00.003", "10:17:00.003"}},
      {2, 10, 5, 0, 0, 3600000, 600000, {"11:10:00.003", "12:10:00.003"}},
      {2, 23, 59, 59, 999, 1000, 0, {"00:00:00.003", "00:00:01.003"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firings[0]);
    rec.Firings.clear();
    const TDateTime day = EncodeDate(2024, 5, 17);
    fake.SetNow(day + EncodeTime(c.hour, c.min, c.sec, c.ms));
    TTimerJob job(proc);
    job.Offset = c.offset;
    Start(job, c.interval, c.kind);
    for (const std::string& expected : c.firings) {
      const std::size_t before = rec.Firings.size();
      // The worker's own wake is the firing time: advancing one millisecond less calls nothing.
      const std::int64_t wait = proc.WorkerWakeAt() - fake.SteadyMs();
      Advance(wait - 1);
      EXPECT_EQ(rec.Firings.size(), before);
      Advance(1);
      ASSERT_EQ(rec.Firings.size(), before + 1);
      EXPECT_EQ(rec.Firings.back().time, expected);
    }
  }
}

TEST_F(TimerProcTest, StartTimeKindFiresAtItsStartThenDaily) {
  const struct {
    const char* name;
    std::int64_t startFromNowMs;
    std::int64_t firstFiringMs;
  } cases[] = {
      {"start in the past fires at once", -3600000, 0},
      {"start ahead", 5000, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rec.Firings.clear();
    TTimerJob job(proc);
    job.StartTime = fake.Now() + double(c.startFromNowMs) / kDayMs;
    const std::int64_t enabledAt = fake.SteadyMs();
    Start(job, 0, 0);
    if (c.firstFiringMs > 0) {
      Advance(c.firstFiringMs - 1);
      EXPECT_TRUE(rec.Firings.empty());
      Advance(1);
    }
    ASSERT_EQ(rec.Ticks(), std::vector<std::int64_t>({enabledAt + c.firstFiringMs}));
    Advance(kDayMs - 1);
    EXPECT_EQ(rec.Firings.size(), 1u);
    Advance(1);
    EXPECT_EQ(rec.Ticks(),
              std::vector<std::int64_t>({enabledAt + c.firstFiringMs, enabledAt + c.firstFiringMs + kDayMs}));
  }
}

TEST_F(TimerProcTest, EnablingWithIncompleteSettingsLeavesTheJobDisabled) {
  const struct {
    const char* name;
    std::int32_t kind;
    TDateTime startTime;
    std::uint32_t interval;
    bool callback;
  } cases[] = {
      {"no callback", 1, 0, 1000, false},
      {"period of 0 ms", 1, 0, 0, true},
      {"kind 0 without a start time", 0, 0, 1000, true},
      {"kind 0 starting within 1 ms of zero", 0, 0.5 / kDayMs, 1000, true},
      {"kind 2 without an interval", 2, 45000, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTimerJob job(proc);
    job.Kind = c.kind;
    job.StartTime = c.startTime;
    job.SetInterval(c.interval);
    if (c.callback) Bind(job, rec);
    job.SetEnabled(true);
    EXPECT_FALSE(job.Enabled());
    EXPECT_EQ(proc.JobCount(), 0u);
    job.SetEnabled(false);
    EXPECT_FALSE(job.Enabled());
  }
}

TEST_F(TimerProcTest, AnEnabledJobThatLosesItsIntervalOrCallbackIsDisabled) {
  const struct {
    const char* name;
    std::function<void(TTimerJob&)> change;
  } cases[] = {
      {"interval 0", [](TTimerJob& j) { j.SetInterval(0); }},
      {"no callback", [](TTimerJob& j) { j.SetCallback(nullptr, nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTimerJob job(proc);
    Start(job, 1000);
    c.change(job);
    EXPECT_FALSE(job.Enabled());
    EXPECT_EQ(proc.JobCount(), 0u);
    Settle();
    EXPECT_EQ(proc.WorkerWakeAt(), kNoLimit);
  }
}

TEST_F(TimerProcTest, AJobOfAnUnknownKindIsEnabledButNeverWakesTheWorker) {
  TTimerJob job(proc);
  Start(job, 1000, 7);
  EXPECT_EQ(proc.JobCount(), 1u);
  EXPECT_EQ(proc.WorkerWakeAt(), kNoLimit);
  Advance(kDayMs);
  EXPECT_TRUE(rec.Firings.empty());
}

TEST_F(TimerProcTest, PeriodRunsAcrossTheWrapOfTheTickCounter) {
  fake.Advance((std::int64_t(1) << 32) - 500);
  Settle();
  TTimerJob job(proc);
  const std::int64_t enabledAt = fake.SteadyMs();
  Start(job, 1000);
  EXPECT_EQ(proc.WorkerWakeAt(), enabledAt + 1000);
  Advance(999);
  EXPECT_TRUE(rec.Firings.empty());
  Advance(1);  // the tick is now 500
  Advance(1000);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({enabledAt + 1000, enabledAt + 2000}));
  EXPECT_EQ(proc.WorkerWakeAt(), enabledAt + 3000);
}

TEST_F(TimerProcTest, AJobFallingDueDuringAScanIsNotSleptPast) {
  TTimerJob job(proc), other(proc);
  Start(job, 1000);
  Advance(999);
  // A wake at 999 (another job registered); the tick moves to 1001 right after the scan's due
  // test of the first job, so its wait comes out at -1.
  probe.StepAfterNextWorkerRead(2);
  Start(other, 60000);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1001}));
  EXPECT_EQ(proc.WorkerWakeAt(), 2000);
  Advance(999);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1001, 2000}));
}

// A firing that was marked but not called yet is dropped when its job is disabled, re-armed or
// destroyed first: by the owner before the delivery, or by a callback earlier in the same delivery.
TEST_F(TimerProcTest, AFiringIsDroppedWhenItsJobChangedBeforeItsTurn) {
  enum class TWhen { BeforeDelivery, ByEarlierCallback };
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<TTimerJob>&)> action;
  } actions[] = {
      {"disabled", [](std::unique_ptr<TTimerJob>& j) { j->SetEnabled(false); }},
      {"re-armed",
       [](std::unique_ptr<TTimerJob>& j) {
         j->SetEnabled(false);
         j->SetEnabled(true);
       }},
      {"destroyed", [](std::unique_ptr<TTimerJob>& j) { j.reset(); }},
  };
  for (const TWhen when : {TWhen::BeforeDelivery, TWhen::ByEarlierCallback}) {
    for (const auto& a : actions) {
      SCOPED_TRACE(std::string(a.name) + (when == TWhen::BeforeDelivery ? " before" : " by a callback"));
      rec.Firings.clear();
      rec.Action = nullptr;
      auto victim = std::make_unique<TTimerJob>(proc);
      TTimerJob first(proc);  // registered later, so called first
      Start(*victim, 1000);
      Start(first, 1000);
      const TTimerJob* const victimAddress = victim.get();
      if (when == TWhen::ByEarlierCallback)
        rec.Action = [&](TTimerJob& job) {
          if (&job == &first) a.action(victim);
        };
      AdvanceBlocked(1000);
      if (when == TWhen::BeforeDelivery) a.action(victim);
      Pump();
      ASSERT_EQ(rec.Firings.size(), 1u);
      EXPECT_EQ(rec.Firings[0].job, &first);
      EXPECT_NE(rec.Firings[0].job, victimAddress);
      rec.Action = nullptr;
      victim.reset();
      Settle();
    }
  }
}

TEST_F(TimerProcTest, ACallbackCanReArmItsOwnJob) {
  TTimerJob job(proc);
  rec.Action = [](TTimerJob& j) {
    j.SetEnabled(false);
    j.SetInterval(300);
    j.SetEnabled(true);
  };
  Start(job, 1000);
  Advance(1000);
  Settle();
  Advance(300);
  Settle();
  Advance(300);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1000, 1300, 1600}));
}

TEST_F(TimerProcTest, AThrowingCallbackIsShownAndTheOthersOfItsDeliveryAreStillCalled) {
  TTimerJob quiet(proc), throwing(proc);
  Start(quiet, 1000);
  Start(throwing, 1000);
  rec.Action = [&](TTimerJob& job) {
    if (&job == &throwing) throw std::runtime_error("Ошибка в обработчике таймера");
  };
  AdvanceBlocked(1000);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Pump();
  ASSERT_EQ(rec.Firings.size(), 2u);
  EXPECT_EQ(rec.Firings[1].job, &quiet);
  ASSERT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_EQ(Prompts().Boxes()[0].text.toStdString(), "Ошибка в обработчике таймера.");
}

TEST_F(TimerProcTest, AFaultInTheWorkerIsShownOnceAndTheWorkerGoesOn) {
  TTimerJob job(proc);
  Start(job, 60000, 2);  // first firing 12:01:00.003
  probe.FailNow = true;
  AdvanceBlocked(60003);
  // It neither spins nor stops: the next attempt is a second away.
  EXPECT_EQ(proc.WorkerWakeAt(), fake.SteadyMs() + TTimerProc::kRetryAfterFaultMs);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Pump();
  ASSERT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_EQ(Prompts().Boxes()[0].text.toStdString(), "Сбой часов.");

  Advance(1000);  // fails again: not shown again
  EXPECT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_EQ(proc.WorkerWakeAt(), fake.SteadyMs() + TTimerProc::kRetryAfterFaultMs);

  probe.FailNow = false;
  Advance(1000);
  ASSERT_EQ(rec.Firings.size(), 1u);
  EXPECT_EQ(rec.Firings[0].time, "12:01:02.003");
  Advance(proc.WorkerWakeAt() - fake.SteadyMs());
  ASSERT_EQ(rec.Firings.size(), 2u);
  EXPECT_EQ(rec.Firings[1].time, "12:02:00.003");

  // A new fault after a good scan is shown again.
  probe.FailNow = true;
  AdvanceBlocked(proc.WorkerWakeAt() - fake.SteadyMs());
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Pump();
  EXPECT_EQ(Prompts().Boxes().size(), 2u);
}

TEST_F(TimerProcTest, JobsMadeWithoutASchedulerUseTheOneInstalled) {
  TTimerProcScope installed(proc);
  EXPECT_EQ(&TimerProc(), &proc);
  TTimerJob job;
  Start(job, 1000);
  EXPECT_EQ(proc.JobCount(), 1u);
  Advance(1000);
  EXPECT_EQ(rec.Ticks(), std::vector<std::int64_t>({1000}));
}

TEST(TimerProcLifeTest, ASchedulerGoneLeavesItsJobsDisabledAndHarmless) {
  TRecorder rec;
  TTimerJob job;
  {
    TTimerProc proc;
    TTimerProcScope installed(proc);
    Bind(job, rec);
    job.SetInterval(3600000);
    job.SetEnabled(true);
    EXPECT_TRUE(job.Enabled());
  }
  EXPECT_FALSE(job.Enabled());
  job.SetEnabled(false);
}

// The process-wide scheduler on the real clock, as the program uses it.
TEST(TimerProcLifeTest, TheProcessSchedulerIsBuiltOnFirstUseAndRebuiltAfterShutdown) {
  TRecorder rec;
  TTimerJob job;
  Bind(job, rec);
  job.SetInterval(1);
  QEventLoop loop;
  rec.Action = [&loop](TTimerJob&) { loop.quit(); };
  job.SetEnabled(true);
  QTimer::singleShot(30000, &loop, [&loop] { loop.exit(1); });  // only so that a fault cannot hang
  EXPECT_EQ(loop.exec(), 0);
  ASSERT_FALSE(rec.Firings.empty());
  EXPECT_TRUE(rec.Firings[0].onUiThread);

  ShutdownTimerProc();
  EXPECT_FALSE(job.Enabled());
  job.SetEnabled(true);
  EXPECT_EQ(TimerProc().JobCount(), 1u);
  job.SetEnabled(false);
  ShutdownTimerProc();
}

}  // namespace

}  // namespace timerproctest
