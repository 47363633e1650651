#include "platform/SuspendableThread.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

#include "platform/Clock.h"

TSuspendableThread::TSuspendableThread() = default;

TSuspendableThread::~TSuspendableThread() {
  Terminate();
  if (thread_.joinable()) thread_.join();
}

void TSuspendableThread::Run() {
  Clock().ThreadStarted();
  {
    std::lock_guard lock(guard_);
    announced_ = true;
    changed_.notify_all();
  }
  SuspendSelf();  // the gate of a thread created suspended
  if (!Terminated()) Execute();
  std::lock_guard lock(guard_);
  finished_ = true;
  changed_.notify_all();
}

void TSuspendableThread::Resume() {
  std::unique_lock lock(guard_);
  if (!started_) {
    // Terminated at the gate: it has ended without running.
    if (terminated_) return;
    started_ = true;
    thread_ = std::thread([this] { Run(); });
    // Once the new thread has told the clock it exists: a test clock that moves when no thread
    // can act must not miss one that is only starting.
    changed_.wait(lock, [this] { return announced_; });
  }
  resumeRequested_ = true;
  // No longer suspended from now on, even before the thread wakes: a WaitUntilSuspended after
  // this waits for the next suspension.
  suspended_ = false;
  changed_.notify_all();
}

void TSuspendableThread::Terminate() {
  std::lock_guard lock(guard_);
  terminated_ = true;
  if (!started_) finished_ = true;
  changed_.notify_all();
}

bool TSuspendableThread::Terminated() const {
  std::lock_guard lock(guard_);
  return terminated_;
}

bool TSuspendableThread::Suspended() const {
  std::lock_guard lock(guard_);
  return suspended_;
}

bool TSuspendableThread::Finished() const {
  std::lock_guard lock(guard_);
  return finished_;
}

void TSuspendableThread::WaitUntilSuspended() {
  std::unique_lock lock(guard_);
  changed_.wait(lock, [this] { return suspended_ || finished_; });
}

void TSuspendableThread::WaitFor() {
  {
    std::unique_lock lock(guard_);
    changed_.wait(lock, [this] { return finished_; });
  }
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TSuspendableThread::SuspendSelf() {
  std::unique_lock lock(guard_);
  if (!resumeRequested_ && !terminated_) {
    suspended_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return resumeRequested_ || terminated_; });
    suspended_ = false;
  }
  resumeRequested_ = false;
}

void AnnounceCurrentThreadName(const QString& name) {
  if (name.isEmpty()) return;
  QByteArray bytes = name.toUtf8();
  // The system keeps 15 bytes; cut before a UTF-8 continuation byte so the name stays valid.
  qsizetype length = std::min<qsizetype>(bytes.size(), 15);
  if (length < bytes.size())
    while (length > 0 && (std::uint8_t(bytes[length]) & 0xC0) == 0x80) --length;
  bytes.truncate(length);
  pthread_setname_np(pthread_self(), bytes.constData());
}

QByteArray CurrentThreadName() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return QByteArray(name);
}
