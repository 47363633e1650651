#pragma once
// A test clock that moves by itself, by one rule: the clock moves only when nothing in the test
// can still act without it. Then it jumps to the earliest deadline of anything waiting on it (the
// driver's timer jobs and waits, the sender's hold, the emulators' timed steps, a form's pause).
// So a driver operation made of seconds of key pauses runs in milliseconds, yet every answer is
// handled before the next deadline comes: nothing happens at a time that a real bench could not
// have produced, however busy the machine is.
//
// "Nothing can act" is counted, never guessed from real time:
// - the threads that can act are asleep, and none of them ran between two looks (the kernel's own
//   state and count of each thread, TThreadLook): the user-interface thread, every thread of the
//   program (each tells the clock as it starts: ports, senders, timer jobs, a report's worker) and
//   every other thread that waits on the clock, and the emulators' own threads (EmuThreadIds: a
//   reader that took a request and has not answered yet). A thread that was woken by a post, a
//   byte or the clock itself, or waits for a processor on a loaded machine, holds the clock;
// - every line the test registered is quiet (its probe: no byte in the line or in the kernel's
//   hand-over, no answer due in the emulator, nothing between a port's read and its queue);
// - no wait whose time has come is still waiting to run.
// A test that cannot have this (a peer in another process that the probes cannot see) bounds what
// the code decided (its deadline, its count of polls, the order of its commands), not how far
// the clock went.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "support/CuBenchEmulator.h"

namespace zovtest {

class TThreadLook;

class TAutoAdvanceClock : public TClock {
 public:
  /// Made on the user-interface thread (UiHeldInWait tells about that thread).
  explicit TAutoAdvanceClock(TDateTime start = 45366.5);
  ~TAutoAdvanceClock() override;

  TDateTime Now() override;
  std::int64_t SteadyMs() override { return steadyNs_.load() / 1000000; }
  std::int64_t SteadyNs() override { return steadyNs_.load(); }
  void Sleep(std::int64_t ms) override;
  void ThreadStarted() override;
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override;

  /// A line of the test: true when nothing is in flight on it.
  void AddQuietProbe(std::function<bool()> probe);
  /// Forgets the probes (before the lines they ask go away).
  void ClearProbes();
  /// True while the user-interface thread is held in a timed wait of this clock: what was posted
  /// to it waits for the clock, so it cannot hold the clock.
  bool UiHeldInWait() const { return uiInClockWait_.load(); }

 protected:
  /// Called on the clock's own thread with each move, before the waits it ends are woken.
  virtual void Moved(std::int64_t /*ns*/) {}
  /// Stops the clock's thread; a derived clock calls it first in its destructor.
  void Stop();

 private:
  struct TWaiter {
    std::mutex* mutex;
    std::condition_variable* cv;
    std::int64_t deadlineNs;  // -1 none
  };
  void Run();
  void WakeMover();
  /// Under guard_.
  void AddParticipant(pid_t tid);
  /// Moves the clock if nothing but `looker` (0: the clock's own thread) can act and, when the
  /// looker is a waiter, `lookerWaits` (asked between the two looks at the others) says it still
  /// waits; false also when another look runs.
  bool TryMoveAs(pid_t looker, const std::function<bool()>& lookerWaits);
  bool TryMove(TThreadLook& look, pid_t looker, const std::function<bool()>& lookerWaits);
  bool ProbesQuiet();
  void AdvanceTo(std::int64_t ns);

  const TDateTime start_;
  std::atomic<std::int64_t> steadyNs_{0};
  std::mutex guard_;
  std::vector<TWaiter*> waiters_;
  // The threads that can act: the program's own (they tell the clock as they start) and every
  // other thread that waits on this clock, while they live. Under guard_.
  std::vector<pid_t> participants_;
  std::atomic<int> timedWaiters_{0};
  std::mutex probeMutex_;
  std::vector<std::function<bool()>> probes_;
  std::thread::id uiThread_;
  pid_t uiTid_;
  std::atomic<bool> uiInClockWait_{false};
  std::mutex lookMutex_;  // the look is the clock thread's; a hang report reads it too
  std::unique_ptr<TThreadLook> look_;
  // The clock's thread sleeps here between looks; a new wait wakes it to look at once.
  std::mutex moverMutex_;
  std::condition_variable moverCv_;
  bool arrived_ = false;
  bool stop_ = false;
  std::atomic<bool> closing_{false};
  std::thread thread_;
};

/// A clock on which time passes only by being waited for, for peers that answer at once (a
/// simulated test set called synchronously): the same rule as above, with what the test says of
/// its line (Quiet) as the only probe, and every move told to whoever follows the time (OnMove: a
/// simulator's manual clock). Both are set before the clock is in force.
class TJumpClock final : public TAutoAdvanceClock {
 public:
  explicit TJumpClock(TDateTime start = 45366.5);
  ~TJumpClock() override { Stop(); }

  std::function<void(std::int64_t ns)> OnMove;
  std::function<bool()> Quiet;

 private:
  void Moved(std::int64_t ns) override {
    if (OnMove) OnMove(ns);
  }
};

/// A program port has handed over every chunk it read: none lies between the port thread's read
/// and its queue, and none waits in the queue unless the user-interface thread is inside a clock
/// wait, which takes it. Until then an answer is still in flight, and the clock moving would pass a
/// deadline the answer was meant to beat.
template <class TPort>
bool PortSettled(const TPort& port, const TAutoAdvanceClock& clock) {
  return !port.ChunkInHand() && (port.QueuedPackets() == 0 || clock.UiHeldInWait());
}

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
