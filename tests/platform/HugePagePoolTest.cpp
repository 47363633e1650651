// The pool of huge-page blocks behind the meter objects and the tree's nodes: slots are distinct,
// aligned as operator new aligns and span blocks; a slot given back is the next one taken; a size
// that is not the slot's is the global allocator's.

#include "platform/HugePagePool.h"

#include <cstdint>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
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

TEST(HugePagePoolTest, ASlotGivenBackIsTakenNext) {
  THugePagePool pool(SlotBytes);
  void* first = pool.Take(SlotBytes);
  void* second = pool.Take(SlotBytes);
  pool.Give(first, SlotBytes);
  pool.Give(second, SlotBytes);
  EXPECT_EQ(pool.Take(SlotBytes), second);
  EXPECT_EQ(pool.Take(SlotBytes), first);
  EXPECT_EQ(pool.Blocks(), 1u);
  pool.Give(nullptr, SlotBytes);  // as delete of a null pointer: nothing
}

TEST(HugePagePoolTest, AnotherSizeIsTheGlobalAllocators) {
  THugePagePool pool(SlotBytes);
  void* larger = pool.Take(SlotBytes + 100);
  std::memset(larger, 0, SlotBytes + 100);
  pool.Give(larger, SlotBytes + 100);  // a wrong free here is what the sanitizer reports
  EXPECT_EQ(pool.Blocks(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(HugePagePoolTest, ASlotGivenBackCannotBeUsed) {
  THugePagePool pool(SlotBytes);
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
