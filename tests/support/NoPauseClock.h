#pragma once
// The system clock whose counted pauses (a driver's Delay: the 2 s after a group operation closes a
// channel, the 30 s modem countdown) pass at once. Sleeps, steady time and timed waits stay real,
// so request pacing and answer time-outs behave as on a real line.

#include <atomic>

#include "platform/Clock.h"

namespace zovtest {

class TNoPauseClock : public TClock {
 public:
  /// Without `realSleeps` the driver's pacing sleeps pass at once too: an emulated meter needs no
  /// pause before a request.
  explicit TNoPauseClock(bool realSleeps = true) : realSleeps_(realSleeps) {}
  TDateTime Now() override { return real_.Now(); }
  std::int64_t SteadyMs() override { return real_.SteadyMs(); }
  std::int64_t SteadyNs() override { return real_.SteadyNs(); }
  void Sleep(std::int64_t ms) override {
    if (!realSleeps_) return;
    real_.Sleep(ms);
    slept_ += ms;
  }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return real_.WaitFor(lock, cv, timeoutMs, pred);
  }
  std::int64_t PauseMs(std::int64_t) override { return 0; }
  bool SystemSteadyTime() const override { return true; }
  /// The milliseconds of every real sleep asked of this clock so far: the pauses the program was
  /// told to take, apart from how late each sleep woke.
  std::int64_t SleptMs() const { return slept_; }

 private:
  const bool realSleeps_;
  std::atomic<std::int64_t> slept_{0};
  TSystemClock real_;
};

}  // namespace zovtest
