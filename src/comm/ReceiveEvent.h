#pragma once
// The receive callback of a serial driver (OnReceive): set by the owner on the user-interface
// thread and called there, while the port thread only asks whether one is set.

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

template <class Sender>
class TReceiveEvent {
 public:
  using TFunction = std::function<void(Sender* sender, const std::uint8_t* data, std::int32_t count)>;

  TReceiveEvent& operator=(TFunction function) {
    function_ = std::move(function);
    set_.store(bool(function_), std::memory_order_release);
    return *this;
  }
  /// True while a callback is set; safe on any thread.
  explicit operator bool() const { return set_.load(std::memory_order_acquire); }
  /// Calls the callback when one is set. A copy is called, so that the callback may replace
  /// itself while it runs.
  void operator()(Sender* sender, const std::uint8_t* data, std::int32_t count) const {
    if (TFunction function = function_) function(sender, data, count);
  }

 private:
  TFunction function_;
  std::atomic<bool> set_{false};
};
