#include "platform/Clock.h"

#include <atomic>
#include <ctime>
#include <limits>
#include <thread>

#include "platform/ProcessRecords.h"

namespace {

std::atomic<TClock*> installedClock{nullptr};

TSystemClock& systemClock() {
  static TSystemClock clock;
  return clock;
}

}  // namespace

TClock& Clock() {
  TClock* clock = installedClock.load(std::memory_order_acquire);
  return clock ? *clock : systemClock();
}

void SetClock(TClock* clock) { installedClock.store(clock, std::memory_order_release); }

bool SystemSteadyTimeInForce() { return Clock().SystemSteadyTime(); }

TDateTime TSystemClock::Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const year_month_day date{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                            day{unsigned(local.tm_mday)}};
  const auto days = (sys_days{date} - sys_days{year{1899} / December / 30}).count();
  const double dayMs = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 + double(ms);
  return double(days) + dayMs / double(MsPerDay);
}

std::int64_t TSystemClock::SteadyMs() { return SteadyNs() / 1000000; }

std::int64_t TSystemClock::SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TSystemClock::Sleep(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool TSystemClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           std::int64_t timeoutMs, const std::function<bool()>& pred) {
  if (timeoutMs < 0) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}

TFakeClock::TFakeClock(TDateTime start) : now_(start) {}

TDateTime TFakeClock::Now() { return now_.load(); }

std::int64_t TFakeClock::SteadyMs() { return SteadyNs() / 1000000; }

std::int64_t TFakeClock::SteadyNs() { return steadyNs_.load(); }

void TFakeClock::Sleep(std::int64_t ms) {
  std::unique_lock g(guard_);
  const std::int64_t deadline = steadyNs_ + ms * 1000000;
  ++sleepers_;
  waitersChanged_.notify_all();
  tick_.wait(g, [&] { return steadyNs_ >= deadline; });
  --sleepers_;
}

// The waiter never holds its own mutex while it takes guard_, and Advance takes guard_ before
// a waiter's mutex, so the two cannot deadlock; a waiter stays registered (and so alive) until
// Advance has finished notifying it.
bool TFakeClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::int64_t timeoutMs, const std::function<bool()>& pred) {
  lock.unlock();
  std::int64_t deadline;
  {
    std::lock_guard g(guard_);
    deadline = timeoutMs < 0 ? std::numeric_limits<std::int64_t>::max() : steadyNs_ + timeoutMs * 1000000;
    waiters_.push_back({lock.mutex(), &cv, deadline});
  }
  waitersChanged_.notify_all();
  lock.lock();
  while (!pred() && SteadyNs() < deadline) cv.wait(lock);
  const bool result = pred();
  lock.unlock();
  {
    std::lock_guard g(guard_);
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
      if (it->cv == &cv && it->mutex == lock.mutex()) {
        waiters_.erase(it);
        break;
      }
    }
  }
  lock.lock();
  return result;
}

void TFakeClock::Advance(std::int64_t ms) {
  std::lock_guard g(guard_);
  steadyNs_ += ms * 1000000;
  now_.store(now_.load() + double(ms) / double(MsPerDay));
  tick_.notify_all();
  for (const TWaiter& w : waiters_) {
    std::lock_guard wl(*w.mutex);
    w.cv->notify_all();
  }
}

void TFakeClock::SetNow(TDateTime now) { now_.store(now); }

bool TFakeClock::WaitsUntil(std::int64_t steadyMs) const {
  constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
  const std::int64_t deadlineNs = steadyMs == none ? none : steadyMs * 1000000;
  std::lock_guard g(guard_);
  for (const TWaiter& w : waiters_)
    if (w.deadlineNs == deadlineNs) return true;
  return false;
}

int TFakeClock::Waiters() const {
  std::lock_guard g(guard_);
  return int(waiters_.size()) + sleepers_;
}

bool TFakeClock::AwaitWaiters(int count, std::int64_t realLimitMs) const {
  std::unique_lock g(guard_);
  return waitersChanged_.wait_for(g, std::chrono::milliseconds(realLimitMs),
                                  [&] { return int(waiters_.size()) + sleepers_ >= count; });
}

namespace {

[[maybe_unused]] const bool clockRecord = RegisterInstalledStandIn("the clock in force", installedClock);

}  // namespace
