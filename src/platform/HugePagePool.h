#pragma once
// Room for many long-lived objects of one size: the meter objects and the main tree's nodes of a
// large installation, tens of thousands of each made at start. A process's fresh memory costs a
// page fault per 4 KiB on first touch, and on a virtual machine a fault costs 10 µs and more: the
// global allocator's heap took some 25 000 of them to start 10 000 meters. The pool takes its
// room in 2 MiB blocks that it asks the kernel to back with huge pages, one fault per block where
// the system allows it and plain pages where not. Slots given back are taken again first; the
// blocks stay with the process until it ends.
//
// A request of another size than the slot's (a derived class) goes to the global allocator, and
// so does its return. Under AddressSanitizer a slot given back is poisoned, and it waits in a
// quarantine: slots are taken again oldest first, and only once more than the quarantine's bytes
// wait, as the sanitizer's own heap does. A pointer kept to a deleted object is then still caught
// after the next objects are made, not only until then. Slots have no red zones between them.
// The leak checker cannot see a slot as an allocation of its own, so under the sanitizer each take
// leaves a small heap block allocated where the slot was taken, freed when the slot is given back:
// when the process ends, after every owner that goes with it is gone, each block of a slot still
// taken is reported as a leak with the stack of that take, and so is whatever the slot owns.

#include <cstddef>
#include <deque>
#include <mutex>

#include "platform/Sanitizers.h"

#if ZOV_ADDRESS_SANITIZER
#include <unordered_map>
#include <vector>
#endif

class THugePagePool {
 public:
  static constexpr std::size_t BlockBytes = std::size_t(2) << 20;
  /// The quarantine a pool keeps: the sanitizer's own default under AddressSanitizer; none in a
  /// plain build, where the slot given back last is the next one taken.
#if ZOV_ADDRESS_SANITIZER
  static constexpr std::size_t DefaultQuarantineBytes = std::size_t(256) << 20;
#else
  static constexpr std::size_t DefaultQuarantineBytes = 0;
#endif

  /// A pool of slots for objects of `slotBytes`; slots given back are taken again only while more
  /// than `quarantineBytes` of them wait (0: at once, the last given back first).
  explicit THugePagePool(std::size_t slotBytes, std::size_t quarantineBytes = DefaultQuarantineBytes);
  THugePagePool(const THugePagePool&) = delete;
  THugePagePool& operator=(const THugePagePool&) = delete;
  /// The slots go with the pool; its blocks stay with the process.
  ~THugePagePool();

  /// A slot for an object of `bytes`, aligned as operator new aligns; std::bad_alloc when the
  /// system has no memory.
  void* Take(std::size_t bytes);
  /// Gives back what Take gave for the same `bytes`.
  void Give(void* object, std::size_t bytes) noexcept;
  /// Blocks taken from the system so far.
  std::size_t Blocks() const;

 private:
  /// Whether a request of `bytes` takes one of this pool's slots.
  bool Pools(std::size_t bytes) const;
  void AddBlock();

  /// A slot given back that may be taken again now; null when none may.
  void* Reusable();
#if ZOV_ADDRESS_SANITIZER
  /// Under lock_: the blocks are no longer places where the leak checker looks for pointers.
  void Unwatch();
#endif

  const std::size_t slotBytes_;
  const std::size_t quarantineBytes_;
  mutable std::mutex lock_;
  std::deque<void*> given_;   // slots given back, oldest first
  char* next_ = nullptr;      // the current block's first slot never taken
  char* end_ = nullptr;
  std::size_t blocks_ = 0;
#if ZOV_ADDRESS_SANITIZER
  friend struct THugePagePoolsAtExit;
  /// What the leak checker is told of each slot taken and not given back: the heap block that
  /// holds the stack of its take.
  std::unordered_map<void*, void*> takes_;
  std::vector<char*> blockStarts_;  // the blocks, registered as root regions of the leak checker
#endif
};

/// The one pool for objects of T. It is made on first use and never destroyed, so that an object
/// deleted while the program's statics go away still has its pool.
template <class T>
THugePagePool& HugePagePoolOf() {
  static auto* pool = new THugePagePool(sizeof(T));
  return *pool;
}

/// A base that makes `new T` and `delete` of a T (also through a base pointer with a virtual
/// destructor) take and give back slots of T's pool.
template <class T>
class THugePagePooled {
 public:
  static void* operator new(std::size_t bytes) { return HugePagePoolOf<T>().Take(bytes); }
  static void operator delete(void* object, std::size_t bytes) noexcept {
    HugePagePoolOf<T>().Give(object, bytes);
  }
};
