#pragma once
// Lets a test advance a fake clock only once another thread has begun its timed wait on it.

#include "platform/Clock.h"

namespace commtest {

/// True once at least one thread waits on the fake clock; false after a generous real-time limit.
inline bool AwaitWaiter(const TFakeClock& fake) { return fake.AwaitWaiters(1); }

}  // namespace commtest
