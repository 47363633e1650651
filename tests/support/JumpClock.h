#pragma once
// A test clock on which time passes only by being waited for: a timed wait or sleep moves steady and
// wall time at once to its own deadline and then ends as a time-out (or earlier, when its condition
// already holds). A loop that pauses a few milliseconds per pass therefore runs a minute of its time
// in a fraction of a second, and a deadline is met exactly, never by the luck of the machine's speed.
//
// For peers that answer at once (a simulated test set called synchronously). Where a peer answers on
// a line in its own time (an emulated meter), the test says through Quiet when nothing is in flight:
// until then a timed wait waits in real time for its condition, and the clock stands still. Waits
// without a limit stay real. Whoever follows the time (a simulator's manual clock) gets every move
// through OnMove.

#include <atomic>
#include <functional>

#include "platform/Clock.h"

namespace zovtest {

class TJumpClock final : public TClock {
 public:
  explicit TJumpClock(TDateTime start = 45366.5) : start_(start) {}

  TDateTime Now() override;
  std::int64_t SteadyMs() override { return steadyNs_.load() / 1000000; }
  std::int64_t SteadyNs() override { return steadyNs_.load(); }
  void Sleep(std::int64_t ms) override;
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override;

  /// Called with the nanoseconds of every move, on the thread that waited; set before the clock is in
  /// force.
  std::function<void(std::int64_t ns)> OnMove;
  /// When set, a timed wait moves the time only while this says that no line has a request in flight;
  /// set before the clock is in force.
  std::function<bool()> Quiet;

 private:
  /// Moves the time to `from` + `ms` unless it is already beyond.
  void MoveTo(std::int64_t from, std::int64_t ms);

  const TDateTime start_;
  std::atomic<std::int64_t> steadyNs_{0};
};

}  // namespace zovtest
