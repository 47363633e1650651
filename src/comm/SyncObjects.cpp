#include "comm/SyncObjects.h"

#include "platform/Clock.h"

namespace {

// Every event shares one lock and one condition: a wait for any of several events then needs
// nothing but a predicate over their states. Events are signalled rarely (a chunk received, a
// job registered), so waking every event waiter on each signal costs nothing worth a finer scheme.
struct TEventHub {
  std::mutex mutex;
  std::condition_variable cv;
};

TEventHub& eventHub() {
  static TEventHub hub;
  return hub;
}

}  // namespace

TSemaphore::TSemaphore(std::int32_t initialCount, std::int32_t maximumCount, const char* /*name*/)
    : count_(initialCount),
      maximum_(maximumCount),
      valid_(maximumCount > 0 && initialCount >= 0 && initialCount <= maximumCount) {}

bool TSemaphore::Release(std::int32_t count) {
  if (!valid_ || count < 1) return false;
  {
    std::lock_guard lock(mutex_);
    if (count > maximum_ - count_) return false;
    count_ += count;
  }
  if (count == 1)
    cv_.notify_one();
  else
    cv_.notify_all();
  return true;
}

std::uint8_t TSemaphore::Wait(std::int32_t milliseconds) {
  if (!valid_) return wrFailed;
  std::unique_lock lock(mutex_);
  // A count that is there already is taken without asking the clock.
  if (count_ == 0 && !Clock().WaitFor(lock, cv_, milliseconds, [this] { return count_ > 0; }))
    return wrTimeout;
  --count_;
  return wrSignaled;
}

TBrellEvent::TBrellEvent(bool manualReset, bool initialState, const char* /*name*/)
    : manualReset_(manualReset), signaled_(initialState) {}

bool TBrellEvent::SetEvent() {
  TEventHub& hub = eventHub();
  {
    std::lock_guard lock(hub.mutex);
    signaled_ = true;
  }
  hub.cv.notify_all();
  return true;
}

bool TBrellEvent::ResetEvent() {
  std::lock_guard lock(eventHub().mutex);
  signaled_ = false;
  return true;
}

bool TBrellEvent::IsSignaled() const {
  std::lock_guard lock(eventHub().mutex);
  return signaled_;
}

std::uint8_t TBrellEvent::Wait(std::int32_t milliseconds) {
  const int result = WaitForAnyEvent({this}, milliseconds);
  if (result == 0) return wrSignaled;
  return result == waitAnyTimeout ? wrTimeout : wrFailed;
}

int WaitForAnyEvent(std::initializer_list<TBrellEvent*> events, std::int32_t milliseconds) {
  if (events.size() == 0) return waitAnyFailed;
  for (const TBrellEvent* e : events)
    if (e == nullptr) return waitAnyFailed;

  auto firstSignaled = [&events]() -> int {
    int index = 0;
    for (const TBrellEvent* e : events) {
      if (e->signaled_) return index;
      ++index;
    }
    return waitAnyTimeout;
  };

  TEventHub& hub = eventHub();
  std::unique_lock lock(hub.mutex);
  int found = firstSignaled();
  if (found == waitAnyTimeout) {
    Clock().WaitFor(lock, hub.cv, milliseconds, [&] { return firstSignaled() != waitAnyTimeout; });
    found = firstSignaled();
  }
  if (found >= 0) {
    TBrellEvent* taken = *(events.begin() + found);
    if (!taken->manualReset_) taken->signaled_ = false;
  }
  return found;
}

TSmartCrtlSection::TSmartCrtlSection(TCriticalSection* section) : section_(section) {
  if (section_) section_->Enter();
}

TSmartCrtlSection::~TSmartCrtlSection() {
  Release();
}

void TSmartCrtlSection::Release() {
  if (section_) {
    section_->Leave();
    section_ = nullptr;
  }
}

TSmartCS& SmartCS() {
  static TSmartCS instance;
  return instance;
}
