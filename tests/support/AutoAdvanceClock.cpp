#include "support/AutoAdvanceClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <limits>

namespace zovtest {
namespace {

// How long every line must stay quiet, in real time, before the clock moves.
constexpr auto QuietStretch = std::chrono::milliseconds(8);

}  // namespace

TAutoAdvanceClock::TAutoAdvanceClock(TDateTime start) : now_(start), uiThread_(std::this_thread::get_id()) {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                     [this] { uiAsleep_ = true; }, Qt::DirectConnection);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [this] { uiAsleep_ = false; },
                     Qt::DirectConnection);
  }
  thread_ = std::thread([this] { Run(); });
}

TAutoAdvanceClock::~TAutoAdvanceClock() {
  stop_ = true;
  thread_.join();
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
    QObject::disconnect(dispatcher, nullptr, dispatcher, nullptr);
}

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
  TWaiter self{lock.mutex(), &cv, timeoutMs < 0 ? -1 : steadyNs_.load() + timeoutMs * 1000000};
  lock.unlock();
  {
    std::lock_guard hold(guard_);
    waiters_.push_back(&self);
  }
  lock.lock();
  const bool onUi = std::this_thread::get_id() == uiThread_;
  if (onUi) uiInClockWait_ = true;
  while (!pred() && (self.deadlineNs < 0 || steadyNs_.load() < self.deadlineNs)) cv.wait(lock);
  const bool result = pred();
  if (onUi) uiInClockWait_ = false;
  lock.unlock();
  {
    std::lock_guard hold(guard_);
    std::erase(waiters_, &self);
  }
  lock.lock();
  return result;
}

bool TAutoAdvanceClock::Quiet() {
  if (!uiAsleep_.load() && !uiInClockWait_.load()) return false;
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
  now_.store(now_.load() + double(step) / 1e6 / double(MsPerDay));
  for (TWaiter* waiter : waiters_) {
    std::lock_guard wake(*waiter->mutex);
    waiter->cv->notify_all();
  }
  ++jumps_;
}

void TAutoAdvanceClock::Run() {
  using TReal = std::chrono::steady_clock;
  TReal::time_point quietSince{};
  bool quiet = false;
  while (!stop_.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!Quiet()) {
      quiet = false;
      continue;
    }
    if (!quiet) {
      quiet = true;
      quietSince = TReal::now();
      continue;
    }
    if (TReal::now() - quietSince < QuietStretch) continue;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    bool dueStillWaiting = false;
    {
      std::lock_guard hold(guard_);
      const std::int64_t now = steadyNs_.load();
      for (const TWaiter* waiter : waiters_) {
        if (waiter->deadlineNs < 0) continue;
        // A wait whose time has come but whose thread has not run yet (a loaded machine) must
        // act before time moves again, or what it starts next would begin late.
        if (waiter->deadlineNs <= now) dueStillWaiting = true;
        earliest = std::min(earliest, waiter->deadlineNs);
      }
    }
    if (dueStillWaiting) {
      quiet = false;
      continue;
    }
    if (earliest != std::numeric_limits<std::int64_t>::max()) AdvanceTo(earliest);
    quiet = false;
  }
}

}  // namespace zovtest
