#pragma once
// Lets a test advance a fake clock only once another thread has begun its timed wait on it.

#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace commtest {

/// True once at least one thread waits on the fake clock; false after a generous real-time limit.
inline bool AwaitWaiter(const TFakeClock& fake) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fake.Waiters() == 0) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace commtest
