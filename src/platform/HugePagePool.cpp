#include "platform/HugePagePool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/Sanitizers.h"

#if ZOV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define ZOV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ZOV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
// The leak checker looks for pointers in the heap it knows: the blocks hold objects that own
// heap memory, so it is told to look in them too.
#define ZOV_WATCH_FOR_POINTERS(address, size) __lsan_register_root_region(address, size)
#else
#define ZOV_POISON(address, size) ((void)(address), (void)(size))
#define ZOV_UNPOISON(address, size) ((void)(address), (void)(size))
#define ZOV_WATCH_FOR_POINTERS(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t SlotAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::size_t RoundedSlot(std::size_t bytes) {
  const std::size_t atLeast = bytes == 0 ? 1 : bytes;
  return (atLeast + SlotAlignment - 1) / SlotAlignment * SlotAlignment;
}

}  // namespace

THugePagePool::THugePagePool(std::size_t slotBytes, std::size_t quarantineBytes)
    : slotBytes_(RoundedSlot(slotBytes)), quarantineBytes_(quarantineBytes) {}

bool THugePagePool::Pools(std::size_t bytes) const {
  return RoundedSlot(bytes) == slotBytes_ && slotBytes_ <= BlockBytes;
}

void* THugePagePool::Take(std::size_t bytes) {
  if (!Pools(bytes)) return ::operator new(bytes);
  std::lock_guard hold(lock_);
  void* slot = Reusable();
  if (slot == nullptr) {
    if (next_ == nullptr || std::size_t(end_ - next_) < slotBytes_) AddBlock();
    slot = next_;
    next_ += slotBytes_;
  }
  ZOV_UNPOISON(slot, slotBytes_);
  return slot;
}

void* THugePagePool::Reusable() {
  if (given_.empty()) return nullptr;
  void* slot = nullptr;
  if (quarantineBytes_ == 0) {
    slot = given_.back();
    given_.pop_back();
  } else {
    // The division keeps a huge bound from overflowing the product.
    if (given_.size() <= quarantineBytes_ / slotBytes_) return nullptr;
    slot = given_.front();
    given_.pop_front();
  }
  return slot;
}

void THugePagePool::Give(void* object, std::size_t bytes) noexcept {
  if (object == nullptr) return;
  if (!Pools(bytes)) {
    ::operator delete(object);
    return;
  }
  std::lock_guard hold(lock_);
  ZOV_POISON(object, slotBytes_);
  try {
    given_.push_back(object);
  } catch (...) {
    // No room to remember the slot: it stays unused until the process ends.
  }
}

std::size_t THugePagePool::Blocks() const {
  std::lock_guard hold(lock_);
  return blocks_;
}

// A block aligned to its own size, so that the kernel can back it with one huge page: twice the
// size is mapped and the ends beyond the aligned block are unmapped again.
void THugePagePool::AddBlock() {
  void* mapped = ::mmap(nullptr, 2 * BlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + BlockBytes - 1) / BlockBytes * BlockBytes;
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t tail = aligned + BlockBytes;
  if (start + 2 * BlockBytes > tail) ::munmap(reinterpret_cast<void*>(tail), start + 2 * BlockBytes - tail);
  next_ = reinterpret_cast<char*>(aligned);
  end_ = next_ + BlockBytes;
  // Advice only: where huge pages are off the block is backed by plain pages.
  ::madvise(next_, BlockBytes, MADV_HUGEPAGE);
  ZOV_WATCH_FOR_POINTERS(next_, BlockBytes);
  ZOV_POISON(next_, BlockBytes);
  ++blocks_;
}
