#pragma once
// Waiting on the user-interface thread for a state that events bring about (a line's bytes, a
// timer, a posted message): events are handled until the state holds, never slept through.

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace zovtest {

/// Only a failing test waits this long.
inline constexpr std::chrono::milliseconds Patience{10000};

/// Handles events until done() holds (checked after each batch); false when the limit passed first.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = Patience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  QEventLoop loop;
  QTimer heartbeat;  // a wake now and then, so that the limit is seen even when nothing happens
  heartbeat.start(100);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace zovtest
