#include "support/AutoAdvanceClock.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "support/EmuThreads.h"
#include "support/ThreadsAsleep.h"

namespace zovtest {
namespace {

// How soon the clock's thread looks again, without a hint, while something waits on the clock and
// the test is not yet quiet: at once after a move or a hint, then less and less often while the
// test stays busy. It only sets how soon a move follows quiet, never whether one may happen.
constexpr auto LookAgainFirst = std::chrono::microseconds(10);
constexpr auto LookAgainLast = std::chrono::milliseconds(1);
// How long the clock may stand with something waiting on it before it says which thread holds it.
constexpr auto HangReport = std::chrono::seconds(30);

}  // namespace

TAutoAdvanceClock::TAutoAdvanceClock(TDateTime start)
    : start_(start), uiThread_(std::this_thread::get_id()), uiTid_(::gettid()), look_(std::make_unique<TThreadLook>()) {
  thread_ = std::thread([this] { Run(); });
}

TAutoAdvanceClock::~TAutoAdvanceClock() { Stop(); }

void TAutoAdvanceClock::WakeMover() {
  {
    std::lock_guard hold(moverMutex_);
    arrived_ = true;
  }
  moverCv_.notify_one();
}

void TAutoAdvanceClock::Stop() {
  {
    std::lock_guard hold(moverMutex_);
    stop_ = true;
  }
  moverCv_.notify_all();
  if (thread_.joinable()) thread_.join();
  // A thread may still wait on this clock (a scheduler that outlives the test's clock): its wait
  // ends now, as timed out, and the clock goes only once no wait refers to it.
  closing_ = true;
  for (;;) {
    {
      std::lock_guard hold(guard_);
      if (waiters_.empty()) break;
      for (TWaiter* waiter : waiters_) {
        std::lock_guard wake(*waiter->mutex);
        waiter->cv->notify_all();
      }
    }
    std::this_thread::yield();
  }
}

TDateTime TAutoAdvanceClock::Now() { return start_ + double(steadyNs_.load()) / 1e6 / double(MsPerDay); }

void TAutoAdvanceClock::AddQuietProbe(std::function<bool()> probe) {
  std::lock_guard hold(probeMutex_);
  probes_.push_back(std::move(probe));
}

void TAutoAdvanceClock::ClearProbes() {
  std::lock_guard hold(probeMutex_);
  probes_.clear();
}

void TAutoAdvanceClock::Sleep(std::int64_t ms) {
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  WaitFor(lock, cv, ms, [] { return false; });
}

bool TAutoAdvanceClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                std::int64_t timeoutMs, const std::function<bool()>& pred) {
  if (pred()) return true;
  thread_local const pid_t tid = ::gettid();
  TWaiter self{lock.mutex(), &cv, timeoutMs < 0 ? -1 : steadyNs_.load() + std::max<std::int64_t>(timeoutMs, 0) * 1000000};
  lock.unlock();
  {
    std::lock_guard hold(guard_);
    waiters_.push_back(&self);
    AddParticipant(tid);
  }
  if (self.deadlineNs >= 0) ++timedWaiters_;
  lock.lock();
  const bool onUi = std::this_thread::get_id() == uiThread_;
  if (onUi) uiInClockWait_ = true;
  if (self.deadlineNs >= 0) {
    // A timed wait first tries to move the clock itself, once, without the caller's lock (a
    // thread blocked on it would look asleep): most often every other thread sleeps already, and
    // the move then costs no hand-over to the clock's thread and back. Else that thread looks on.
    // This thread is the one the look leaves out, and its look at the condition is stale by then:
    // another thread may have made it true since and gone to sleep. So the condition is looked at
    // again, under the caller's lock, between the two looks at the others: false then, and none of
    // them ran meanwhile, it is still false when the clock moves.
    lock.unlock();
    TryMoveAs(tid, [&lock, &pred] {
      std::unique_lock again(*lock.mutex(), std::try_to_lock);
      // A thread that holds the lock can still act.
      return again.owns_lock() && !pred();
    });
    lock.lock();
    WakeMover();
  }
  while (!pred() && !closing_.load() && (self.deadlineNs < 0 || steadyNs_.load() < self.deadlineNs)) cv.wait(lock);
  const bool result = pred();
  if (onUi) uiInClockWait_ = false;
  lock.unlock();
  {
    std::lock_guard hold(guard_);
    if (self.deadlineNs >= 0) --timedWaiters_;
    // A wait the clock ended held the clock until now: the clock may look again at once.
    if (self.deadlineNs >= 0 && self.deadlineNs <= steadyNs_.load()) WakeMover();
    // The last touch of the clock: once no wait refers to it, a clock that stops may go, while
    // this thread still returns.
    std::erase(waiters_, &self);
  }
  lock.lock();
  return result;
}

bool TAutoAdvanceClock::ProbesQuiet() {
  // Held while the probes run, so that ClearProbes returns only once none is running.
  std::lock_guard hold(probeMutex_);
  for (const auto& probe : probes_)
    if (!probe()) return false;
  return true;
}

void TAutoAdvanceClock::AdvanceTo(std::int64_t ns) {
  std::lock_guard hold(guard_);
  if (ns <= steadyNs_.load()) return;
  const std::int64_t step = ns - steadyNs_.load();
  steadyNs_.store(ns);
  Moved(step);
  // Only the waits whose time has come: waking the others would only make them look and sleep
  // again, and hold the clock while they do.
  for (TWaiter* waiter : waiters_) {
    if (waiter->deadlineNs < 0 || waiter->deadlineNs > ns) continue;
    std::lock_guard wake(*waiter->mutex);
    waiter->cv->notify_all();
  }
}

bool TAutoAdvanceClock::TryMoveAs(pid_t looker, const std::function<bool()>& lookerWaits) {
  // One look at a time: two lookers would find each other awake.
  std::unique_lock hold(lookMutex_, std::try_to_lock);
  return hold.owns_lock() && TryMove(*look_, looker, lookerWaits);
}

bool TAutoAdvanceClock::TryMove(TThreadLook& look, pid_t looker, const std::function<bool()>& lookerWaits) {
  const auto earliestDeadline = [this](bool& due) {
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    due = false;
    std::lock_guard hold(guard_);
    const std::int64_t now = steadyNs_.load();
    for (const TWaiter* waiter : waiters_) {
      if (waiter->deadlineNs < 0) continue;
      // A wait whose time has come but whose thread has not run yet must act before time moves
      // again, or what it starts next would begin late.
      if (waiter->deadlineNs <= now) due = true;
      earliest = std::min(earliest, waiter->deadlineNs);
    }
    return earliest;
  };
  bool due = false;
  if (earliestDeadline(due) == std::numeric_limits<std::int64_t>::max() || due) return false;
  // The probes run between the two looks: with every thread asleep throughout, nothing of ours
  // can have put a byte on a line after its probe looked.
  // The user-interface thread is the one most often awake: a glance at it first.
  if (uiTid_ != looker && !look.Asleep(uiTid_)) return false;
  std::vector<pid_t> tids, gone;
  {
    std::lock_guard hold(guard_);
    if (uiTid_ != looker) tids.push_back(uiTid_);
    for (const pid_t tid : participants_)
      if (tid != uiTid_ && tid != looker) tids.push_back(tid);
  }
  for (const pid_t tid : zovemu::EmuThreadIds())
    if (tid != looker && std::find(tids.begin(), tids.end(), tid) == tids.end()) tids.push_back(tid);
  look.First(tids, gone);
  if (!gone.empty()) {
    std::lock_guard hold(guard_);
    std::erase_if(participants_, [&gone](pid_t tid) { return std::find(gone.begin(), gone.end(), tid) != gone.end(); });
  }
  if (!ProbesQuiet() || (lookerWaits && !lookerWaits()) || !look.NoneRanSince()) return false;
  const std::int64_t earliest = earliestDeadline(due);
  if (due || earliest == std::numeric_limits<std::int64_t>::max()) return false;
  AdvanceTo(earliest);
  return true;
}

void TAutoAdvanceClock::ThreadStarted() {
  std::lock_guard hold(guard_);
  AddParticipant(::gettid());
}

void TAutoAdvanceClock::AddParticipant(pid_t tid) {
  if (std::find(participants_.begin(), participants_.end(), tid) == participants_.end()) participants_.push_back(tid);
}

void TAutoAdvanceClock::Run() {
  // The looks come microseconds apart: without this, each short sleep would last the system's
  // default slack of 50 us.
  ::prctl(PR_SET_TIMERSLACK, 1UL);
  using TReal = std::chrono::steady_clock;
  TReal::time_point lastMove = TReal::now();
  bool reported = false;
  std::chrono::microseconds lookAgain = LookAgainFirst;
  std::unique_lock hold(moverMutex_);
  while (!stop_) {
    // Without a timed wait there is nothing to move to: only an arrival wakes the thread.
    if (timedWaiters_.load() > 0)
      moverCv_.wait_for(hold, lookAgain, [this] { return stop_ || arrived_; });
    else
      moverCv_.wait(hold, [this] { return stop_ || arrived_; });
    if (stop_) return;
    if (arrived_) lookAgain = LookAgainFirst;
    arrived_ = false;
    hold.unlock();
    if (TryMoveAs(0, {}) || timedWaiters_.load() == 0) {
      lastMove = TReal::now();
      reported = false;
      lookAgain = LookAgainFirst;
    } else {
      lookAgain = std::min<std::chrono::microseconds>(lookAgain * 2, LookAgainLast);
    }
    if (!reported && TReal::now() - lastMove > HangReport) {
      // Only a report, for whoever reads a test that hangs: the clock still waits.
      std::string awake;
      {
        std::lock_guard look(lookMutex_);
        awake = look_->Awake();
      }
      std::fprintf(stderr, "test clock: no move for %lld s; a thread that kept it: %s\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(HangReport).count()),
                   awake.empty() ? "(every thread asleep; a line's probe says it is busy)" : awake.c_str());
      reported = true;
    }
    hold.lock();
  }
}

TJumpClock::TJumpClock(TDateTime start) : TAutoAdvanceClock(start) {
  AddQuietProbe([this] { return !Quiet || Quiet(); });
}

}  // namespace zovtest
