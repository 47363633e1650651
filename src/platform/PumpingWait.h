#pragma once
// A wait that keeps the calling thread's events flowing: a nested QEventLoop that ends as soon as
// the awaited condition holds, on Cancel, or at an optional deadline. Timers, socket events,
// posted messages and user input are handled while it runs; the thread sleeps between them, so
// the wait costs no CPU of its own.
//
// The condition is checked once when the wait starts and again on every Wake(): whoever changes
// the awaited state (a receive handler, a timer callback) calls Wake() afterwards. Nothing polls.
//
// The deadline is measured on the clock in force (platform/Clock.h). On a clock that keeps the
// system's steady time it is a precise timer of the waiting thread. On any other clock a helper
// thread sleeps in Clock().WaitFor until the deadline and then ends the wait through the waiting
// thread's event queue: with a TFakeClock the helper counts as one of its waiters (AwaitWaiters
// sees it) and the wait ends once the fake clock has been advanced to the deadline - never in real
// time. Wake() also compares the clock with the deadline, so a deadline already passed ends the
// wait at the next Wake().
//
// Waits nest: a handler running inside one wait may run another wait (on another TPumpingWait).
// Each wait owns its own loop, so Cancel() or Wake() of the inner one never ends the outer one.
// An outer wait whose end came while an inner wait runs returns once the inner one has returned
// (the inner loop holds the thread until then).

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QEventLoop;
class QTimer;

class TPumpingWait {
 public:
  enum class TResult {
    Done,         // the condition held
    Cancelled,    // Cancel() was called during the wait
    TimedOut,     // the deadline passed first
    Interrupted,  // the loop was ended from outside (a quit of the application), with no reason of its own
  };

  /// What a caller logs when its wait was interrupted: no cancel, no answer, no time-out.
  static QString InterruptedText();

  /// A wait for `condition`, which is evaluated on the waiting thread only.
  explicit TPumpingWait(std::function<bool()> condition);
  ~TPumpingWait();
  TPumpingWait(const TPumpingWait&) = delete;
  TPumpingWait& operator=(const TPumpingWait&) = delete;

  /// Runs the wait on the calling thread (which must be the thread the object was made on) until
  /// the condition holds, Cancel() is called or timeoutMs of the clock's steady time have passed
  /// (negative: no deadline; 0: only the check at the start). A condition that already holds
  /// returns Done without entering the loop. One object runs one wait at a time: a Run called
  /// from inside its own running wait returns Cancelled at once and leaves that wait running. A
  /// loop that ends for none of these reasons (the application asked to quit ends every loop of
  /// the thread, and while the quit is pending every new loop at once) returns Interrupted, which
  /// is neither an answer nor a time-out: callers treat it as a failure and say so.
  TResult Run(std::int64_t timeoutMs = -1);

  /// Asks the running wait to check its condition (and the deadline) again. Callable from any
  /// thread; from another thread the check is queued to the waiting thread. Does nothing when no
  /// wait runs.
  void Wake();

  /// Ends the running wait with Cancelled. Callable from any thread (queued from another one).
  /// A Cancel while no wait runs is dropped: it does not cancel the next wait.
  void Cancel();

  /// True while Run is in progress.
  bool IsRunning() const { return running_.load(); }
  /// The wait whose loop runs innermost on the calling thread; null outside any. Code running
  /// inside a wait was not called by the code that waits: it is a handler of a click, a timer or a
  /// posted message, which tells it apart from the waiting code's own calls.
  static const TPumpingWait* Innermost();
  /// True when Run may be called on the calling thread (the thread the object was made on).
  bool BelongsToCallingThread() const;

 private:
  enum class TEnd { None, Done, Cancelled, TimedOut };

  void Check(std::uint64_t run);
  void Finish(std::uint64_t run, TEnd end);
  // Queues fn to the waiting thread, to run only while wait number `run` is still in progress.
  void Queue(std::uint64_t run, std::function<void()> fn);
  void StartDeadline(std::uint64_t run, std::int64_t timeoutMs);
  void StopDeadline();
  void OnDeadlineTimer(std::uint64_t run);

  std::function<bool()> condition_;
  QObject context_;  // lives on the waiting thread; queued checks are delivered through it
  std::unique_ptr<QEventLoop> ownLoop_;  // made at the first wait that enters a loop, then kept
  QEventLoop* loop_ = nullptr;           // ownLoop_ while a wait runs in it
  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> run_{
      0};  // number of the wait in progress; queued work of older waits is dropped
  TEnd end_ = TEnd::None;
  std::int64_t deadlineNs_ = -1;  // on Clock().SteadyNs(); -1 none

  // The deadline on the system clock: a precise timer of the waiting thread.
  std::unique_ptr<QTimer> deadlineTimer_;
  // The deadline on any other clock: a helper thread and what it sleeps on.
  std::thread deadlineThread_;
  std::mutex deadlineMutex_;
  std::condition_variable deadlineCv_;
  bool deadlineStop_ = false;
};
