#pragma once
// One injectable clock for wall time, steady time and sleeping, so that every rule that
// depends on time can be tested without waiting. Production code asks Clock(); tests
// install a TFakeClock that moves only when told to and releases timed waits as it moves.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

using TDateTime = double;
/// Milliseconds in one day, the unit of a TDateTime.
inline constexpr std::int64_t MsPerDay = 86400000;

class TClock {
public:
  virtual ~TClock() = default;
  /// Local wall time as days since 30.12.1899 with the time of day as the fraction.
  virtual TDateTime Now() = 0;
  /// Monotonic milliseconds since an arbitrary origin.
  virtual std::int64_t SteadyMs() = 0;
  /// Monotonic nanoseconds since the same origin; the high-resolution counter of the logs.
  virtual std::int64_t SteadyNs() = 0;
  /// Blocks the calling thread for the given time (on the fake clock: until it is advanced that far).
  virtual void Sleep(std::int64_t ms) = 0;
  /// Waits on cv under lock until pred holds or timeoutMs of this clock's steady time have passed
  /// (negative = no limit). Returns pred() at the end. Every timed wait of the program goes through here.
  virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       std::int64_t timeoutMs, const std::function<bool()>& pred) = 0;
  /// How long a counted, cancellable pause of the user-interface thread lasts (a driver's Delay
  /// between operations, not the pacing of requests): the time asked on every real clock; a test
  /// clock may shorten it so that counted waits pass at once while answer time-outs stay real.
  virtual std::int64_t PauseMs(std::int64_t ms) { return ms; }
  /// Told on each of the program's own threads as it begins its work: a test clock that moves by
  /// itself must know every thread that can still act before it moves. Nothing on a real clock.
  virtual void ThreadStarted() {}
  /// True when steady time and timed waits are the system's own (the system clock, or a test clock
  /// that only shortens pauses or sleeps): a deadline may then be a timer of the waiting thread.
  virtual bool SystemSteadyTime() const { return false; }
};

/// The clock in force; the system clock unless a test installed another.
TClock& Clock();
/// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void SetClock(TClock* clock);
/// True while the clock in force keeps the system's steady time: a deadline may then be a timer of
/// the waiting thread's own event loop, which costs no other thread a wake.
bool SystemSteadyTimeInForce();

/// The real clock: local time of the system's time zone (it follows TZ) and std::chrono::steady_clock.
class TSystemClock final : public TClock {
public:
  TDateTime Now() override;
  std::int64_t SteadyMs() override;
  std::int64_t SteadyNs() override;
  void Sleep(std::int64_t ms) override;
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override;
  bool SystemSteadyTime() const override { return true; }
};

/// A clock for tests: wall and steady time stand still until Advance moves both.
/// Timed waits end when the clock has been advanced past their deadline.
class TFakeClock final : public TClock {
public:
  explicit TFakeClock(TDateTime start = 45366.5);
  TDateTime Now() override;
  std::int64_t SteadyMs() override;
  std::int64_t SteadyNs() override;
  void Sleep(std::int64_t ms) override;
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override;

  /// Moves wall and steady time forward and wakes every timed wait.
  void Advance(std::int64_t ms);
  /// Sets the wall time without moving steady time (a change of the system clock).
  void SetNow(TDateTime now);
  /// How many threads are waiting on this clock right now; lets a test advance only once a wait has begun.
  int Waiters() const;
  /// Blocks (in real time, up to realLimitMs) until at least count threads wait on this clock;
  /// false when the limit passed first. Lets a test advance only once the wait under test has begun.
  bool AwaitWaiters(int count, std::int64_t realLimitMs = 30000) const;
  /// True while a thread waits on this clock until `steadyMs` (the largest value: without a limit).
  /// A thread that has only worked out when it will sleep is not yet waiting: a test that moved the
  /// clock then would leave it sleeping from the moved time.
  bool WaitsUntil(std::int64_t steadyMs) const;

 private:
  struct TWaiter {
    std::mutex* mutex;
    std::condition_variable* cv;
    std::int64_t deadlineNs;
  };

  mutable std::mutex guard_;
  std::condition_variable tick_;  // signalled on every Advance, for Sleep
  mutable std::condition_variable waitersChanged_;
  // Read without guard_ so that a waiter holding its own mutex can look at the time.
  std::atomic<TDateTime> now_;
  std::atomic<std::int64_t> steadyNs_{0};
  std::vector<TWaiter> waiters_;
  int sleepers_ = 0;
};

/// Installs a clock for the life of the object (tests).
class TClockScope {
public:
  explicit TClockScope(TClock& clock) { SetClock(&clock); }
  ~TClockScope() { SetClock(nullptr); }
  TClockScope(const TClockScope&) = delete;
  TClockScope& operator=(const TClockScope&) = delete;
};
