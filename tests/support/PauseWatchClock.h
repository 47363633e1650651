#pragma once
// A clock that forwards to another and has a hand in the program's counted pauses.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/Clock.h"

namespace zovtest {

/// The clock `base` with a hand in the program's counted pauses (a driver's Delay, a form's wait):
/// `onPause` is told of each as it begins, on the thread that pauses, and says how long `base` is to
/// make it (so that a test can act inside a given pause, record it, or let the pauses pass at once).
class TPauseWatchClock final : public TClock {
 public:
  TPauseWatchClock(TClock& base, std::function<std::int64_t(std::int64_t ms)> onPause)
      : base_(base), onPause_(std::move(onPause)) {}
  TDateTime Now() override { return base_.Now(); }
  std::int64_t SteadyMs() override { return base_.SteadyMs(); }
  std::int64_t SteadyNs() override { return base_.SteadyNs(); }
  void Sleep(std::int64_t ms) override { base_.Sleep(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return base_.WaitFor(lock, cv, timeoutMs, pred);
  }
  std::int64_t PauseMs(std::int64_t ms) override { return base_.PauseMs(onPause_(ms)); }
  void ThreadStarted() override { base_.ThreadStarted(); }
  bool SystemSteadyTime() const override { return base_.SystemSteadyTime(); }

 private:
  TClock& base_;
  std::function<std::int64_t(std::int64_t)> onPause_;
};

}  // namespace zovtest
