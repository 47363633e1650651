// The program starts itself again with the allocator's large-page tunable only where that helps and
// the user did not choose otherwise, and the copy gives programs it starts the environment as given.
#include "platform/HeapPages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace heappagestest {

namespace {

TEST(HeapPages, AddsTheTunableOnlyWhereTheUserDidNotSetIt) {
  struct Case {
    const char* given;
    const char* tuned;  // "" for: leave the program as started
  };
  const Case cases[] = {
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", ""},  // the user's choice, also "off", stays
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TunablesWithHeapPages(c.given), c.tuned) << c.given;
}

TEST(HeapPages, OnlyTheOnRequestModeNeedsTheTunable) {
  EXPECT_TRUE(LargePagesOnRequest("always [madvise] never\n"));
  EXPECT_FALSE(LargePagesOnRequest("[always] madvise never\n"));  // the heap gets them anyway
  EXPECT_FALSE(LargePagesOnRequest("always madvise [never]\n"));
  EXPECT_FALSE(LargePagesOnRequest(""));  // no such file: nothing to gain
}

// The copy started again finds the tunables as given in its marker and puts them back.
TEST(HeapPages, TheCopyStartedAgainRestoresTheGivenEnvironment) {
  const char* before = std::getenv("GLIBC_TUNABLES");
  const std::string saved = before != nullptr ? before : "";
  struct Case {
    const char* given;
    const char* restored;  // nullptr: not set
  };
  const Case cases[] = {{"", nullptr}, {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0"}};
  for (const Case& c : cases) {
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    ::setenv("ZOVCONF_GIVEN_TUNABLES", c.given, 1);
    StartWithHeapPages(nullptr);
    const char* now = std::getenv("GLIBC_TUNABLES");
    if (c.restored == nullptr)
      EXPECT_EQ(now, nullptr) << c.given;
    else
      EXPECT_STREQ(now, c.restored);
    EXPECT_EQ(std::getenv("ZOVCONF_GIVEN_TUNABLES"), nullptr) << c.given;
  }
  if (before != nullptr)
    ::setenv("GLIBC_TUNABLES", saved.c_str(), 1);
  else
    ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

}  // namespace heappagestest
