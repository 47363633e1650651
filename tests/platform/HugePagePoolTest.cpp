// The pool of huge-page blocks behind the meter objects and the tree's nodes: slots are distinct,
// aligned as operator new aligns and span blocks; without a quarantine a slot given back is the next
// one taken, with one it waits (poisoned under the sanitizer) until more than the quarantine's bytes
// wait, and then the oldest goes first; a size that is not the slot's is the global allocator's.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/HugePagePool.h"

// Keyed on what the build switched on, not on what the compiler says: were the two to disagree, the
// tests below would run and fail instead of vanishing (SanitizersTest says which is wrong).
#if ZOV_BUILD_SANITIZES
#include <sanitizer/asan_interface.h>
#endif

namespace hugepagepooltest {

namespace {

constexpr std::size_t SlotBytes = 3000;  // not a multiple of the alignment

TEST(HugePagePoolTest, SlotsAreDistinctAlignedAndSpanBlocks) {
  THugePagePool pool(SlotBytes);
  constexpr std::size_t Alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  const std::size_t perBlock = THugePagePool::BlockBytes / ((SlotBytes + Alignment - 1) / Alignment * Alignment);
  std::set<std::uintptr_t> seen;
  for (std::size_t i = 0; i < perBlock + 10; ++i) {
    void* slot = pool.Take(SlotBytes);
    const auto at = reinterpret_cast<std::uintptr_t>(slot);
    EXPECT_EQ(at % Alignment, 0u);
    for (std::uintptr_t other : seen) ASSERT_TRUE(at + SlotBytes <= other || other + SlotBytes <= at) << i;
    seen.insert(at);
    std::memset(slot, 0xA5, SlotBytes);  // every byte of every slot is writable
  }
  EXPECT_EQ(pool.Blocks(), 2u);
}

constexpr std::size_t Slot = (SlotBytes + __STDCPP_DEFAULT_NEW_ALIGNMENT__ - 1) /
                             __STDCPP_DEFAULT_NEW_ALIGNMENT__ * __STDCPP_DEFAULT_NEW_ALIGNMENT__;

bool Poisoned(void* slot) {
#if ZOV_BUILD_SANITIZES
  return __asan_address_is_poisoned(slot) &&
         __asan_address_is_poisoned(static_cast<char*>(slot) + SlotBytes - 1);
#else
  (void)slot;
  return true;
#endif
}

// Slots A, B and C are taken and given back in that order; then four more are taken. Each later take
// is named by the slot it got: A, B or C again, or '*' for a slot never taken before.
TEST(HugePagePoolTest, LaterTakesReuseSlotsGivenBackAsTheQuarantineAllows) {
  const struct {
    const char* name;
    std::size_t quarantineBytes;
    const char* takes;
  } cases[] = {
      {"no quarantine: the last given back first", 0, "CBA*"},
      {"one slot: all but the newest, oldest first", Slot, "AB**"},
      {"two slots and a byte: the oldest only", 2 * Slot + 1, "A***"},
      {"three slots: none", 3 * Slot, "****"},
      {"far more than was given back: none", THugePagePool::BlockBytes, "****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THugePagePool pool(SlotBytes, c.quarantineBytes);
    std::vector<void*> given;
    std::map<void*, char> names;
    for (const char name : std::string("ABC")) {
      given.push_back(pool.Take(SlotBytes));
      names[given.back()] = name;
    }
    for (void* slot : given) pool.Give(slot, SlotBytes);
    std::map<void*, char> waiting = names;
    for (const auto& [slot, name] : waiting) EXPECT_TRUE(Poisoned(slot)) << name;
    std::string takes;
    for (int i = 0; i < 4; ++i) {
      void* slot = pool.Take(SlotBytes);
      const auto known = names.find(slot);
      takes += known == names.end() ? '*' : known->second;
      waiting.erase(slot);
      std::memset(slot, 0x5A, SlotBytes);
      // What still waits stays out of reach.
      for (const auto& [other, name] : waiting) EXPECT_TRUE(Poisoned(other)) << name << " after take " << i;
    }
    EXPECT_EQ(takes, c.takes);
    EXPECT_EQ(pool.Blocks(), 1u);
  }
  THugePagePool pool(SlotBytes);
  pool.Give(nullptr, SlotBytes);  // as delete of a null pointer: nothing
}

TEST(HugePagePoolTest, AnotherSizeIsTheGlobalAllocators) {
  THugePagePool pool(SlotBytes);
  void* larger = pool.Take(SlotBytes + 100);
  std::memset(larger, 0, SlotBytes + 100);
  pool.Give(larger, SlotBytes + 100);  // a wrong free here is what the sanitizer reports
  EXPECT_EQ(pool.Blocks(), 0u);
}

#if ZOV_BUILD_SANITIZES
TEST(HugePagePoolTest, ASlotGivenBackCannotBeUsed) {
  THugePagePool pool(SlotBytes, 0);
  void* slot = pool.Take(SlotBytes);
  EXPECT_FALSE(__asan_address_is_poisoned(slot));
  pool.Give(slot, SlotBytes);
  EXPECT_TRUE(__asan_address_is_poisoned(slot));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(slot) + SlotBytes - 1));
  EXPECT_EQ(pool.Take(SlotBytes), slot);
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(slot) + SlotBytes - 1));
}
#endif

}  // namespace

}  // namespace hugepagepooltest
