#pragma once
// Owners of the synchronisation primitives the drivers, the logs and the timer jobs share.
// Each owns one primitive for its whole life and is never copied. Timed waits go through the
// injectable clock, so that a test's fake clock releases them when it is advanced.

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>

/// A wait without a time limit.
inline constexpr std::int32_t INFINITE = -1;

/// Outcomes of a wait, passed on unchanged by the mailbox and the drivers' receive.
inline constexpr std::uint8_t wrSignaled = 0;   ///< signalled: one count (or the event) taken
inline constexpr std::uint8_t wrTimeout = 1;    ///< the time ran out
inline constexpr std::uint8_t wrAbandoned = 2;  ///< never produced here; kept for the callers' switches
inline constexpr std::uint8_t wrFailed = 3;     ///< the wait could not be made

/// A counting semaphore. The name is accepted for the callers' sake and ignored: nothing here
/// is shared between processes.
class TSemaphore {
 public:
  /// A semaphore whose counts do not satisfy 0 <= initial <= maximum, maximum > 0 is unusable:
  /// its waits answer wrFailed and Release answers false, as a failed creation would.
  TSemaphore(std::int32_t initialCount, std::int32_t maximumCount, const char* name = nullptr);
  TSemaphore(const TSemaphore&) = delete;
  TSemaphore& operator=(const TSemaphore&) = delete;

  /// Adds count; false (and nothing added) when count < 1 or the maximum would be passed.
  bool Release(std::int32_t count = 1);
  /// Takes one count, waiting up to milliseconds (INFINITE or any negative value: no limit).
  std::uint8_t Wait(std::int32_t milliseconds);
  /// True when the semaphore was created.
  bool Valid() const { return valid_; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::int32_t count_ = 0;
  std::int32_t maximum_ = 0;
  bool valid_ = false;
};

/// An event, manual or automatic reset. The name is ignored.
class TBrellEvent {
 public:
  TBrellEvent(bool manualReset, bool initialState, const char* name = nullptr);
  TBrellEvent(const TBrellEvent&) = delete;
  TBrellEvent& operator=(const TBrellEvent&) = delete;

  /// Signals the event: a manual-reset event stays signalled until ResetEvent and lets every
  /// wait through; an automatic-reset event lets exactly one wait through and resets itself.
  bool SetEvent();
  /// Puts the event into the not-signalled state.
  bool ResetEvent();
  /// Waits until the event is signalled, up to milliseconds (negative: no limit).
  std::uint8_t Wait(std::int32_t milliseconds);
  /// The state now, without taking it (for tests and diagnostics).
  bool IsSignaled() const;

 private:
  friend int WaitForAnyEvent(std::initializer_list<TBrellEvent*> events, std::int32_t milliseconds);
  bool manualReset_;
  bool signaled_;  // guarded by the common event lock
};

/// Result of WaitForAnyEvent when the time ran out.
inline constexpr int waitAnyTimeout = -1;
/// Result of WaitForAnyEvent when the wait could not be made (no events or a null one).
inline constexpr int waitAnyFailed = -2;

/// Waits until one of the events is signalled, up to milliseconds (negative: no limit), and
/// answers its index in the list. When several are signalled the first in the list wins and only
/// that one is taken (an automatic-reset event resets itself), as a wait for any of several
/// objects does.
int WaitForAnyEvent(std::initializer_list<TBrellEvent*> events, std::int32_t milliseconds);

/// The class library's critical section: a lock that its holder may enter again.
/// It is BasicLockable, so std::lock_guard and std::unique_lock accept it too.
class TCriticalSection {
 public:
  TCriticalSection() = default;
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

/// Owns one class-library critical section; users lock it with a TSmartCrtlSection.
class TBrellCriticalSection {
 public:
  TBrellCriticalSection() = default;
  TBrellCriticalSection(const TBrellCriticalSection&) = delete;
  TBrellCriticalSection& operator=(const TBrellCriticalSection&) = delete;

  /// The inner section, for TSmartCrtlSection.
  TCriticalSection* Section() { return &section_; }

 private:
  TCriticalSection section_;
};

/// A scoped hold of a critical section that can be given up early.
class TSmartCrtlSection {
 public:
  /// Enters the section when it is not null.
  explicit TSmartCrtlSection(TCriticalSection* section);
  explicit TSmartCrtlSection(TBrellCriticalSection& section) : TSmartCrtlSection(section.Section()) {}
  TSmartCrtlSection(const TSmartCrtlSection&) = delete;
  TSmartCrtlSection& operator=(const TSmartCrtlSection&) = delete;
  /// Leaves the section if it is still held.
  ~TSmartCrtlSection();

  /// Leaves the section now if it is still held; a second call does nothing.
  void Release();
  /// True while the object holds its section.
  bool Holds() const { return section_ != nullptr; }

 private:
  TCriticalSection* section_;
};

/// A pair of locks with two counters, kept for the utilities that share it; it has no locking
/// operations of its own. Standard mutexes cannot fail to initialise, so the construction
/// errors of the system ("Ошибка при создании критической секции") cannot arise here.
class TSmartCS {
 public:
  TSmartCS() = default;
  TSmartCS(const TSmartCS&) = delete;
  TSmartCS& operator=(const TSmartCS&) = delete;

  std::mutex& MainSection() { return main_; }
  std::mutex& AuxSection() { return aux_; }
  std::int32_t Counter1 = 0;
  std::int32_t Counter2 = 0;

 private:
  std::mutex main_;
  std::mutex aux_;
};

/// The process-wide TSmartCS, built on first use and kept until the program ends.
TSmartCS& SmartCS();
