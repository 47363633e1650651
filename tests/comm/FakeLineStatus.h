#pragma once
// A serial line's status as a test sets it, installed for the life of the object in place of the
// line's ioctls (a pseudo-terminal has no modem lines): modem inputs that the test changes, each
// change counted as a UART counts it, on an adapter that can wait for their change or one that
// answers only their read; and an output queue that empties at a line's rate. It answers for every
// line opened meanwhile (a test opens one) and counts what the port asked, so that a test can tell
// what the port decided. Like the system's signal, an interrupt reaches only a thread that is
// inside the wait.

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "comm/LineStatus.h"

namespace commtest {

class TFakeLineStatus final : public TLineStatus {
 public:
  enum class TAdapter {
    NoModemLines,      // answers neither the inputs' read nor the counters (a converter, a pseudo-terminal)
    LinesWithoutWait,  // answers the read and the counters, refuses the wait
    LinesWithWait,
    WaitEndsAtOnce,  // a driver whose wait returns at once without a change
  };

  explicit TFakeLineStatus(TAdapter adapter, std::uint32_t inputs = MS_CTS_ON | MS_DSR_ON)
      : adapter_(adapter), inputs_(inputs) {
    SetLineStatus(this);
  }
  ~TFakeLineStatus() override {
    SetLineStatus(nullptr);
    ReleaseEntry();
  }
  TFakeLineStatus(const TFakeLineStatus&) = delete;
  TFakeLineStatus& operator=(const TFakeLineStatus&) = delete;

  /// Sets the modem inputs (MS_* bits): each one that changed is counted and ends a wait inside.
  void SetInputs(std::uint32_t inputs) {
    std::lock_guard hold(guard_);
    const std::uint32_t flipped = inputs ^ inputs_;
    counters_.cts += (flipped & MS_CTS_ON) ? 1 : 0;
    counters_.dsr += (flipped & MS_DSR_ON) ? 1 : 0;
    counters_.ring += (flipped & MS_RING_ON) ? 1 : 0;
    counters_.rlsd += (flipped & MS_RLSD_ON) ? 1 : 0;
    inputs_ = inputs;
    changed_.notify_all();
  }
  /// From now on `bytes` are queued for sending and leave at bytesPerSecond of the real clock
  /// (0: they stay until the next call).
  void SetOutputQueue(int bytes, int bytesPerSecond = 0) {
    std::lock_guard hold(guard_);
    queued_ = bytes;
    rate_ = bytesPerSecond;
    queuedAt_ = std::chrono::steady_clock::now();
  }
  /// Holds every wait at its entry, before it can be interrupted, until ReleaseEntry.
  void HoldEntry() {
    std::lock_guard hold(guard_);
    entryHeld_ = true;
  }
  void ReleaseEntry() {
    std::lock_guard hold(guard_);
    entryHeld_ = false;
    changed_.notify_all();
  }

  int StatusReads() const { return statusReads_.load(); }
  int QueueReads() const { return queueReads_.load(); }
  /// Waits asked, also those refused or ended at once.
  int WaitsAsked() const { return waitsAsked_.load(); }
  /// Interrupts sent, also those that reached no wait.
  int Interrupts() const { return interrupts_.load(); }
  /// The system id of the thread inside the wait now, or 0.
  pid_t Waiter() const {
    std::lock_guard hold(guard_);
    return waiters_.empty() ? 0 : waiters_.front()->tid;
  }
  /// True while a thread stands at the held entry of a wait.
  bool AtEntry() const {
    std::lock_guard hold(guard_);
    return atEntry_ > 0;
  }

  bool ReadModemStatus(int, std::uint32_t& status) override {
    if (adapter_ == TAdapter::NoModemLines) return false;
    ++statusReads_;
    std::lock_guard hold(guard_);
    status = inputs_;
    return true;
  }
  bool ReadLineCounters(int, TLineCounters& counters) override {
    if (adapter_ == TAdapter::NoModemLines) return false;
    std::lock_guard hold(guard_);
    counters = counters_;
    return true;
  }
  int OutputQueueBytes(int) override {
    ++queueReads_;
    std::lock_guard hold(guard_);
    const double gone =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - queuedAt_).count() * rate_;
    return std::max(0, queued_ - int(gone));
  }
  int WaitModemChange(int) override {
    ++waitsAsked_;
    if (adapter_ == TAdapter::NoModemLines || adapter_ == TAdapter::LinesWithoutWait) return ENOTTY;
    if (adapter_ == TAdapter::WaitEndsAtOnce) return 0;
    std::unique_lock hold(guard_);
    ++atEntry_;
    changed_.wait(hold, [this] { return !entryHeld_; });
    --atEntry_;
    TWaiter me{::pthread_self(), ::gettid()};
    waiters_.push_back(&me);
    const TLineCounters start = counters_;
    changed_.wait(hold, [&] { return me.interrupted || ModemInputsChanged(start, counters_); });
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &me));
    return me.interrupted ? EINTR : 0;
  }
  /// Ends every wait inside, as an interrupt to each waiting thread would.
  void InterruptEveryWait() {
    std::lock_guard hold(guard_);
    for (TWaiter* waiter : waiters_) waiter->interrupted = true;
    changed_.notify_all();
  }

  void InterruptModemWait(pthread_t thread) override {
    ++interrupts_;
    std::lock_guard hold(guard_);
    for (TWaiter* waiter : waiters_)
      if (::pthread_equal(waiter->thread, thread)) waiter->interrupted = true;
    changed_.notify_all();
  }

 private:
  struct TWaiter {
    pthread_t thread;
    pid_t tid;
    bool interrupted = false;
  };

  const TAdapter adapter_;
  mutable std::mutex guard_;
  std::condition_variable changed_;
  std::uint32_t inputs_;
  TLineCounters counters_;
  std::vector<TWaiter*> waiters_;
  bool entryHeld_ = false;
  int atEntry_ = 0;
  int queued_ = 0;
  int rate_ = 0;
  std::chrono::steady_clock::time_point queuedAt_ = std::chrono::steady_clock::now();
  std::atomic<int> statusReads_{0};
  std::atomic<int> queueReads_{0};
  std::atomic<int> waitsAsked_{0};
  std::atomic<int> interrupts_{0};
};

}  // namespace commtest
