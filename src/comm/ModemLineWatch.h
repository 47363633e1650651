#pragma once
// A thread of an open line's own that sleeps in the line's wait for a modem-input change and tells
// the port thread of each change, so that a line whose inputs stand still costs no wake: the port
// thread then reads the inputs and logs them as before.
//
// Between two waits the watch compares the line's change counters with those it saw last, so a
// change that came while no wait was inside the kernel is told as well. Closing the descriptor
// does not end a wait inside it; Stop does, with a flag and an interrupt that it repeats until the
// thread has left (an interrupt that comes between the flag's check and the wait's entry is lost).

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "comm/SerialLine.h"

class TLineStatus;

class TModemLineWatch {
 public:
  /// Starts watching fd, whose change counters were `seen` when its inputs were last read, through
  /// the line status in force. onChange runs on the watch's thread after each change and once when
  /// the line turns out unable to wait; it must not block.
  TModemLineWatch(int fd, const TLineCounters& seen, std::function<void()> onChange);
  /// Stops the watch.
  ~TModemLineWatch();
  TModemLineWatch(const TModemLineWatch&) = delete;
  TModemLineWatch& operator=(const TModemLineWatch&) = delete;

  /// Ends the wait and returns once the thread is gone; the descriptor may be closed then.
  void Stop();
  /// True when a change was told since the last call.
  bool TakeChange() { return changed_.exchange(false, std::memory_order_acq_rel); }
  /// The line refused the wait, stopped counting or ended a wait without a change: its inputs must
  /// be read by time. The watch has ended.
  bool CannotWait() const { return cannotWait_.load(std::memory_order_acquire); }

 private:
  void Run();
  void Tell();

  TLineStatus& line_;
  const int fd_;
  TLineCounters seen_;
  std::function<void()> onChange_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> changed_{false};
  std::atomic<bool> cannotWait_{false};
  std::mutex guard_;
  std::condition_variable left_;
  bool gone_ = false;  // the thread has left its loop (under guard_)
  std::thread thread_;
};
