#include "comm/ModemLineWatch.h"

#include <cerrno>
#include <chrono>

#include "comm/LineStatus.h"
#include "platform/Clock.h"
#include "platform/SuspendableThread.h"

TModemLineWatch::TModemLineWatch(int fd, const TLineCounters& seen, std::function<void()> onChange)
    : line_(LineStatus()), fd_(fd), seen_(seen), onChange_(std::move(onChange)), thread_([this] { Run(); }) {}

TModemLineWatch::~TModemLineWatch() {
  Stop();
}

void TModemLineWatch::Run() {
  Clock().ThreadStarted();
  AnnounceCurrentThreadName(QStringLiteral("ModemLineWatch"));
  bool waitEnded = false;  // the last wait ended by itself
  for (;;) {
    if (stop_.load(std::memory_order_acquire)) break;
    TLineCounters now;
    const bool counted = line_.ReadLineCounters(fd_, now);
    if (counted && ModemInputsChanged(seen_, now)) {
      seen_ = now;
      waitEnded = false;
      Tell();
      continue;
    }
    // A wait ends by itself only after a counted change: one that did not is not to be trusted,
    // and waiting again at once would spin.
    const int result = counted && !waitEnded ? line_.WaitModemChange(fd_) : EINVAL;
    if (result == 0 || result == EINTR) {
      waitEnded = result == 0;
      continue;
    }
    cannotWait_.store(true, std::memory_order_release);
    onChange_();
    break;
  }
  std::lock_guard hold(guard_);
  gone_ = true;
  left_.notify_all();
}

void TModemLineWatch::Tell() {
  changed_.store(true, std::memory_order_release);
  onChange_();
}

void TModemLineWatch::Stop() {
  if (!thread_.joinable()) return;
  stop_.store(true, std::memory_order_release);
  {
    std::unique_lock hold(guard_);
    // The pause between interrupts is the kernel's delivery of the signal, on the real clock.
    while (!gone_) {
      line_.InterruptModemWait(thread_.native_handle());
      left_.wait_for(hold, std::chrono::milliseconds(1), [this] { return gone_; });
    }
  }
  thread_.join();
}
