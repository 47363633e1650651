#include "support/AutoAdvanceClock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>

namespace autoadvanceclocktest {

namespace {

struct TWaitCase {
  const char* name;
  int falseLooks;  // how many looks find the condition false before it is true for good
  bool result;
  std::int64_t movedMs;
};

void PrintTo(const TWaitCase& c, std::ostream* os) { *os << c.name; }

class TimedWaitOnTheTestClock : public testing::TestWithParam<TWaitCase> {};

// A timed wait whose condition was made true by another thread between the waiter's first look and
// its own attempt to move the clock (the other thread then asleep, as everything else is) must end
// at once: the clock may move only while nothing can act, and this waiter can. A wait that nothing
// ends still moves the clock to its deadline.
TEST_P(TimedWaitOnTheTestClock, MovesTheClockOnlyForAWaitThatCannotAct) {
  const TWaitCase& c = GetParam();
  zovtest::TAutoAdvanceClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  int looks = 0;
  EXPECT_EQ(clock.WaitFor(lock, cv, 4000, [&] { return ++looks > c.falseLooks; }), c.result);
  EXPECT_EQ(clock.SteadyMs(), c.movedMs);
  EXPECT_TRUE(lock.owns_lock());
}

INSTANTIATE_TEST_SUITE_P(
    AutoAdvanceClock, TimedWaitOnTheTestClock,
    testing::Values(TWaitCase{"TrueAfterTheFirstLook", 1, true, 0},
                    TWaitCase{"NeverTrue", std::numeric_limits<int>::max(), false, 4000}),
    [](const testing::TestParamInfo<TWaitCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace autoadvanceclocktest
