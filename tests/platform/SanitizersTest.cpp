// The build that runs the tests under AddressSanitizer passes that fact down (ZOV_BUILD_SANITIZES);
// the code finds it out from the compiler (ZOV_ADDRESS_SANITIZER). Were they to disagree, the safety
// nets the code switches on with the sanitizer (the pools' poisoning and quarantine) would be off in
// the very build meant to show them, and the tests that prove them would be compiled out unseen.

#include <gtest/gtest.h>

#include "platform/HugePagePool.h"
#include "platform/Sanitizers.h"

#ifndef ZOV_BUILD_SANITIZES
#error "the build must say whether it sanitizes (ZOV_BUILD_SANITIZES)"
#endif

namespace sanitizerstest {

namespace {

TEST(SanitizersTest, TheCodeSeesTheSanitizerTheBuildSwitchedOn) {
  EXPECT_EQ(ZOV_ADDRESS_SANITIZER, ZOV_BUILD_SANITIZES);
  // What the pools decide from it: a quarantine under the sanitizer, none without.
  EXPECT_EQ(THugePagePool::DefaultQuarantineBytes > 0, ZOV_BUILD_SANITIZES == 1);
}

}  // namespace

}  // namespace sanitizerstest
