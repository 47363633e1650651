#include "platform/HugePagePool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/Sanitizers.h"

#if ZOV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#define ZOV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ZOV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ZOV_POISON(address, size) ((void)(address), (void)(size))
#define ZOV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#if ZOV_ADDRESS_SANITIZER
namespace {

// The heap block that stands for a slot taken: the sanitizer records the stack of its allocation,
// which runs through this function and the pool's Take to whoever made the object.
[[gnu::noinline]] void* PoolSlotTakenHere() {
  void* mark = std::malloc(1);
  if (mark == nullptr) throw std::bad_alloc();
  return mark;
}

}  // namespace

// Every pool alive, for the end of the process.
struct THugePagePoolsAtExit {
  std::mutex lock;
  std::vector<THugePagePool*> pools;

  static THugePagePoolsAtExit& All() {
    static auto* all = new THugePagePoolsAtExit;
    return *all;
  }

  // Runs after every exit handler and static destructor registered after it, so after every owner
  // that goes with the process, and just before the leak check, which the sanitizer registered
  // before anything else. The pools' blocks stop being places the check looks for pointers, and
  // the marks of the slots still taken are forgotten: each is then reported as a leak allocated
  // where its slot was taken, and whatever its slot owns as a leak too.
  static void Forget() {
    THugePagePoolsAtExit& all = All();
    std::lock_guard hold(all.lock);
    std::size_t stillTaken = 0;
    for (THugePagePool* pool : all.pools) {
      std::lock_guard holdPool(pool->lock_);
      stillTaken += pool->takes_.size();
      pool->Unwatch();
      std::unordered_map<void*, void*>().swap(pool->takes_);
    }
    if (stillTaken > 0)
      std::fprintf(stderr,
                   "THugePagePool: %zu slot(s) never given back; the leak check below reports each as a leak "
                   "allocated in PoolSlotTakenHere, with the stack of its take\n",
                   stillTaken);
  }
};

namespace {

// The leak check's own exit handler was registered as the sanitizer started; this one, registered
// before any static object is made, runs after every static object is gone and before that check.
[[gnu::constructor(101)]] void ForgetPoolsAtExit() { std::atexit(THugePagePoolsAtExit::Forget); }

}  // namespace
#endif

namespace {

constexpr std::size_t SlotAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::size_t RoundedSlot(std::size_t bytes) {
  const std::size_t atLeast = bytes == 0 ? 1 : bytes;
  return (atLeast + SlotAlignment - 1) / SlotAlignment * SlotAlignment;
}

}  // namespace

THugePagePool::THugePagePool(std::size_t slotBytes, std::size_t quarantineBytes)
    : slotBytes_(RoundedSlot(slotBytes)), quarantineBytes_(quarantineBytes) {
#if ZOV_ADDRESS_SANITIZER
  THugePagePoolsAtExit& all = THugePagePoolsAtExit::All();
  std::lock_guard hold(all.lock);
  all.pools.push_back(this);
#endif
}

THugePagePool::~THugePagePool() {
#if ZOV_ADDRESS_SANITIZER
  {
    THugePagePoolsAtExit& all = THugePagePoolsAtExit::All();
    std::lock_guard hold(all.lock);
    std::erase(all.pools, this);
  }
  for (const auto& [slot, mark] : takes_) std::free(mark);
  Unwatch();
#endif
}

#if ZOV_ADDRESS_SANITIZER
void THugePagePool::Unwatch() {
  for (char* block : blockStarts_) __lsan_unregister_root_region(block, BlockBytes);
  blockStarts_.clear();
}
#endif

bool THugePagePool::Pools(std::size_t bytes) const {
  return RoundedSlot(bytes) == slotBytes_ && slotBytes_ <= BlockBytes;
}

void* THugePagePool::Take(std::size_t bytes) {
  if (!Pools(bytes)) return ::operator new(bytes);
  std::lock_guard hold(lock_);
#if ZOV_ADDRESS_SANITIZER
  std::unique_ptr<void, decltype(&std::free)> mark(PoolSlotTakenHere(), &std::free);
#endif
  void* slot = Reusable();
  if (slot == nullptr) {
    if (next_ == nullptr || std::size_t(end_ - next_) < slotBytes_) AddBlock();
    slot = next_;
    next_ += slotBytes_;
  }
  ZOV_UNPOISON(slot, slotBytes_);
#if ZOV_ADDRESS_SANITIZER
  try {
    takes_.emplace(slot, mark.get());
  } catch (...) {
    // No room to remember the take: the slot stays unused until the process ends.
    ZOV_POISON(slot, slotBytes_);
    throw;
  }
  mark.release();
#endif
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
#if ZOV_ADDRESS_SANITIZER
  if (const auto taken = takes_.find(object); taken != takes_.end()) {
    std::free(taken->second);
    takes_.erase(taken);
  }
#endif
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
#if ZOV_ADDRESS_SANITIZER
  // The leak checker looks for pointers in the heap it knows: the blocks hold objects that own
  // heap memory, so it is told to look in them too while the process runs.
  blockStarts_.push_back(next_);
  __lsan_register_root_region(next_, BlockBytes);
#endif
  ZOV_POISON(next_, BlockBytes);
  ++blocks_;
}
