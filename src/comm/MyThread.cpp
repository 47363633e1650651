#include "comm/MyThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/Sound.h"

namespace {

// Counts the sound threads that are running, so that the program (and its tests) can tell that
// none is left behind without holding on to any of them.
struct TLiveThreads {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;
};

TLiveThreads& liveThreads() {
  static TLiveThreads live;
  return live;
}

// Thread names are limited to 15 bytes.
constexpr char threadName[] = "AlarmSoundVelmoraThread";
constexpr std::size_t threadNameLimit = 15;

void lowerCurrentThreadPriority() {
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, tid);
  if (errno == 0) ::setpriority(PRIO_PROCESS, tid, nice + 1);
}

}  // namespace

std::unique_ptr<TMyThread> TMyThread::Create(bool createSuspended, const QString& waveFile) {
  std::unique_ptr<TMyThread> thread(new TMyThread(waveFile));
  if (createSuspended) return thread;
  Resume(std::move(thread));
  return nullptr;
}

void TMyThread::Resume(std::unique_ptr<TMyThread> thread) {
  if (!thread) return;
  TLiveThreads& live = liveThreads();
  {
    std::lock_guard lock(live.mutex);
    ++live.count;
  }
  try {
    std::thread([self = thread.get()] {
      Clock().ThreadStarted();
      std::unique_ptr<TMyThread> owned(self);
      owned->Execute();
      owned.reset();
      TLiveThreads& live = liveThreads();
      std::lock_guard lock(live.mutex);
      --live.count;
      live.ended.notify_all();
    }).detach();
    thread.release();
  } catch (...) {
    // No thread could be made: no sound, and nothing left counted.
    std::lock_guard lock(live.mutex);
    --live.count;
    live.ended.notify_all();
  }
}

void TMyThread::Execute() {
  const std::string name = std::string(threadName).substr(0, threadNameLimit);
  pthread_setname_np(pthread_self(), name.c_str());
  if (lowerPriority_) lowerCurrentThreadPriority();
  PlayWaveAsync(waveFile_);
}

int TMyThread::LiveThreads() {
  TLiveThreads& live = liveThreads();
  std::lock_guard lock(live.mutex);
  return live.count;
}

bool TMyThread::WaitUntilAllEnded(int timeoutMs) {
  TLiveThreads& live = liveThreads();
  std::unique_lock lock(live.mutex);
  return live.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return live.count == 0; });
}

void PlayWaveAsync(const QString& fileName) {
  try {
    SoundPlayer().Play(fileName);
  } catch (...) {
  }
}

void StartAlarmSound(const QString& waveFile) {
  std::unique_ptr<TMyThread> thread = TMyThread::Create(true, waveFile);
  thread->SetLowerPriority();
  TMyThread::Resume(std::move(thread));
}
