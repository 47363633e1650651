#pragma once
// The system clock without its sleeps: the driver's pauses before a request only pace a real line,
// and a test that sends thousands of requests or waits for nothing whole seconds long need not
// spend the time. Steady time and timed waits stay real, so that answers and time-outs still work.
// The wall time can be made to stand where the test puts it.

#include <atomic>

#include "platform/Clock.h"

namespace zovtest {

class TNoSleepClock final : public TClock {
 public:
  /// From now on the wall time stands at `now` (until the next call).
  void SetNow(TDateTime now) {
    now_ = now;
    still_ = true;
  }
  TDateTime Now() override { return still_ ? now_.load() : real_.Now(); }
  std::int64_t SteadyMs() override { return real_.SteadyMs(); }
  std::int64_t SteadyNs() override { return real_.SteadyNs(); }
  void Sleep(std::int64_t) override {}
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return real_.WaitFor(lock, cv, timeoutMs, pred);
  }

 private:
  TSystemClock real_;
  std::atomic<TDateTime> now_{0};
  std::atomic<bool> still_{false};
};

}  // namespace zovtest
