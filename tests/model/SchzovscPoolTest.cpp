// Meter objects come from a pool that gives a deleted meter's slot to a later meter only once a
// quarantine is full. Under the sanitizer a pointer kept to a deleted meter is then still reported
// when it is read after the next meter has been made: the slot stays poisoned and the new meter
// lives elsewhere. A meter never deleted is reported as a leak when the process ends, with where it
// was made, and so is what it owns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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

// Made and lost, with something of its own on the heap; the function's name marks both stacks.
[[gnu::noinline]] void MakeAMeterAndLoseIt() {
  auto* lost = new TSchZovSc;
  lost->OngoingActions.resize(7);
}

TEST(SchzovscPoolDeathTest, AMeterNeverDeletedIsReportedWithWhereItWasMadeAndWhatItOwns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        MakeAMeterAndLoseIt();
        std::exit(0);
      },
      [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
      testing::AllOf(
          testing::ContainsRegex("1 slot\\(s\\) never given back"),
          // The meter's slot, taken in the pool for whoever made it: one report, frame by frame.
          testing::ContainsRegex("leak of [0-9]+ byte[^\n]*\n[^\n]*malloc[^\n]*\n[^\n]*PoolSlotTakenHere[^\n]*\n"
                                 "[^\n]*THugePagePool::Take[^\n]*(\n +#[0-9]+ [^\n]*)*\n +#[0-9]+ "
                                 "[^\n]*MakeAMeterAndLoseIt"),
          // What the meter owns.
          testing::ContainsRegex("leak of " + std::to_string(7 * sizeof(TOngoingActions)) + " byte")));
}
#endif

}  // namespace

}  // namespace schzovscpooltest
