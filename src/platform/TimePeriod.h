#pragma once
// Holds a finer system timer resolution for as long as a bench run lasts. The bench runs time their
// waits with the program's own timers, which already keep millisecond steps on this platform, so
// the request always succeeds and nothing is held; the object keeps the run's shape (a result to
// look at, a release on every way out) should a platform need a real request.

#include <cstdint>

class TTimePeriod {
 public:
  explicit TTimePeriod(std::uint32_t periodMs) : period_(periodMs) {}
  ~TTimePeriod() = default;
  TTimePeriod(const TTimePeriod&) = delete;
  TTimePeriod& operator=(const TTimePeriod&) = delete;

  std::uint32_t Period() const { return period_; }
  /// 0 when the resolution is set.
  std::uint32_t Result() const { return result_; }

 private:
  std::uint32_t period_;
  std::uint32_t result_ = 0;
};
