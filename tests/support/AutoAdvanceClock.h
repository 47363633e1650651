#pragma once
// A test clock that moves by itself: once every line of the test has been quiet and the
// user-interface thread sleeps in its event loop, it jumps to the earliest deadline of anything
// waiting on it (the driver's timer jobs and waits, the sender's hold, the emulators' timed steps).
// So a driver operation made of seconds of key pauses runs in milliseconds, yet every answer is
// handled before the next deadline comes: nothing happens at a time that a real bench could not
// have produced.
//
// "Quiet" is asked of probes the test registers (one per emulated line: no key unread, no answer
// waiting in the line or in the emulator). Because a reader thread may have taken bytes from a
// line and not yet handed them to the user-interface thread, quiet must hold without a break for
// a short stretch of real time before the clock moves.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "support/CuBenchEmulator.h"

namespace zovtest {

class TAutoAdvanceClock final : public TClock {
 public:
  /// Made on the user-interface thread (it watches that thread's event loop).
  explicit TAutoAdvanceClock(TDateTime start = 45366.5);
  ~TAutoAdvanceClock() override;

  TDateTime Now() override { return now_.load(); }
  std::int64_t SteadyMs() override { return steadyNs_.load() / 1000000; }
  std::int64_t SteadyNs() override { return steadyNs_.load(); }
  void Sleep(std::int64_t ms) override;
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override;

  /// A line of the test: true when nothing is in flight on it.
  void AddQuietProbe(std::function<bool()> probe);
  /// Forgets the probes (before the lines they ask go away).
  void ClearProbes();
  /// True while the user-interface thread is held in a timed wait of this clock: what was posted
  /// to it waits for the clock, so it cannot hold the clock.
  bool UiHeldInWait() const { return uiInClockWait_.load(); }
  /// How many times the clock jumped.
  int Jumps() const { return jumps_.load(); }

 private:
  struct TWaiter {
    std::mutex* mutex;
    std::condition_variable* cv;
    std::int64_t deadlineNs;  // -1 none
  };
  void Run();
  bool Quiet();
  void AdvanceTo(std::int64_t ns);

  std::atomic<TDateTime> now_;
  std::atomic<std::int64_t> steadyNs_{0};
  std::mutex guard_;
  std::vector<TWaiter*> waiters_;
  std::mutex probeMutex_;
  std::vector<std::function<bool()>> probes_;
  std::atomic<bool> uiAsleep_{false};
  // The user-interface thread held in a timed wait of this clock (a sender's hold) sleeps too.
  std::thread::id uiThread_;
  std::atomic<bool> uiInClockWait_{false};
  std::atomic<int> jumps_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/// The emulators' clock in a test: the clock in force (Clock()).
class TEmuClockOfTest final : public zovemu::TCuEmuClock {
 public:
  std::int64_t NowMs() override { return Clock().SteadyMs(); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return Clock().WaitFor(lock, cv, timeoutMs, pred);
  }
};

}  // namespace zovtest
