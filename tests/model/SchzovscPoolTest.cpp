// Meter objects come from a pool that gives a deleted meter's slot to a later meter only once a
// quarantine is full. Under the sanitizer a pointer kept to a deleted meter is then still reported
// when it is read after the next meter has been made: the slot stays poisoned and the new meter
// lives elsewhere.

#include <gtest/gtest.h>

#include "model/Schzovsc.h"

namespace schzovscpooltest {

namespace {

#if ZOV_BUILD_SANITIZES
TEST(SchzovscPoolDeathTest, AReadOfADeletedMeterIsReportedAfterAnotherMeterIsMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* deleted = new TSchZovSc;
        deleted->Address = 5;
        delete deleted;
        auto* made = new TSchZovSc;
        made->Address = 6;
        const volatile std::uint8_t read = deleted->Address;
        (void)read;
        delete made;
      },
      "use-after-poison");
}
#endif

}  // namespace

}  // namespace schzovscpooltest
