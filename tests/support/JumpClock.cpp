#include "support/JumpClock.h"

#include <chrono>

namespace zovtest {

namespace {
constexpr double NsPerDay = 86400e9;
}

TDateTime TJumpClock::Now() { return start_ + double(steadyNs_.load()) / NsPerDay; }

void TJumpClock::MoveTo(std::int64_t from, std::int64_t ms) {
  const std::int64_t deadline = from + (ms > 0 ? ms : 0) * 1000000;
  std::int64_t now = steadyNs_.load();
  while (now < deadline && !steadyNs_.compare_exchange_weak(now, deadline)) {
  }
  if (now < deadline && OnMove) OnMove(deadline - now);
}

void TJumpClock::Sleep(std::int64_t ms) { MoveTo(steadyNs_.load(), ms); }

bool TJumpClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
                         const std::function<bool()>& pred) {
  if (pred()) return true;
  if (timeoutMs < 0) {
    cv.wait(lock, pred);
    return true;
  }
  const std::int64_t from = steadyNs_.load();
  // A peer still working on a request answers in real time: the deadline waits for it.
  while (Quiet && !Quiet()) {
    cv.wait_for(lock, std::chrono::milliseconds(1));
    if (pred()) return true;
  }
  MoveTo(from, timeoutMs);
  return pred();
}

}  // namespace zovtest
