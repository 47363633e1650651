#include "comm/TimerProc.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/HandlerGuard.h"
#include "platform/MessagePoster.h"
#include "platform/ProcessRecords.h"

namespace timer_proc {

namespace {

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
// Far beyond any date the program meets, yet exact in a double and safe to add a day to.
constexpr double kMsLimit = 9.0e15;

// Local times are compared and stepped in whole milliseconds, so that a firing computed for
// .003 happens at .003 and not a float error earlier or later.
std::int64_t DateTimeToMs(TDateTime value) {
  const double ms = value * double(MsPerDay);
  if (!(ms > -kMsLimit)) return std::int64_t(-kMsLimit);  // also NaN
  if (!(ms < kMsLimit)) return std::int64_t(kMsLimit);
  return std::llround(ms);
}

TDateTime MsToDateTime(std::int64_t ms) {
  return double(ms) / double(MsPerDay);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The event waits take a signed 32-bit limit in which any negative value means "no limit": a
// longer sleep is cut short and the worker simply scans again.
std::int32_t ToEventWait(std::int64_t wait) {
  if (wait == kNoLimit) return INFINITE;
  return std::int32_t(std::clamp<std::int64_t>(wait, 1, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// ---- worker thread ----

TProc::~TProc() {
  Terminate();
  WaitFor();
}

void TProc::Resume() {
  if (!thread_.joinable())
    thread_ = std::thread([this] {
      Clock().ThreadStarted();
      Execute();
    });
}

void TProc::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TProc::Execute() {
  pthread_setname_np(pthread_self(), "TimerProc");
  std::exception_ptr error;
  try {
    owner_->Run();
  } catch (...) {
    // Run keeps going through faults of its scans; this is only a fault of the wait itself.
    error = std::current_exception();
  }
  if (error) ShowException(error);
}

// ---- scheduler ----

TTimerProc::TTimerProc() : TTimerProc(nullptr) {}

TTimerProc::TTimerProc(TClock& clock) : TTimerProc(&clock) {}

TTimerProc::TTimerProc(TClock* clock)
    : clock_(clock), message_(RegisterMessage(QStringLiteral("WM_TIMERPROC_EVENT_ZovCompany"))) {
  window_ =
      std::make_unique<TMessagePoster>([this](QEvent::Type type, quintptr, quintptr) { WndProc(type); });
  worker_ = std::make_unique<TProc>(this);
  worker_->Resume();
}

TTimerProc::~TTimerProc() {
  Shutdown();
  std::lock_guard guard(lock_);
  for (TTimerJobInfo& entry : jobs_) {
    if (entry.Job->registeredWith_ == this) {
      entry.Job->registeredWith_ = nullptr;
      entry.Job->enabled_ = false;
    }
  }
  jobs_.clear();
}

void TTimerProc::Shutdown() {
  if (worker_) {
    worker_->Terminate();
    stopEvent_.SetEvent();
    worker_->WaitFor();
    worker_.reset();
  }
  wakeAt_ = -1;
  // Only now: the worker posted to it until the end.
  window_.reset();
}

std::size_t TTimerProc::JobCount() const {
  std::lock_guard guard(lock_);
  return jobs_.size();
}

std::int64_t TTimerProc::WorkerWakeAt() const {
  if (wakeEvent_.IsSignaled() || stopEvent_.IsSignaled()) return -1;
  return wakeAt_.load();
}

TClock& TTimerProc::CurrentClock() const {
  return clock_ ? *clock_ : Clock();
}

// The low 32 bits of the steady milliseconds: the system's tick counter, wrap included.
std::uint32_t TTimerProc::Tick() const {
  return std::uint32_t(CurrentClock().SteadyMs());
}

std::int64_t TTimerProc::NowMs() const {
  return DateTimeToMs(CurrentClock().Now());
}

bool TTimerProc::Register(TTimerJob* job) {
  {
    std::lock_guard guard(lock_);
    TTimerJobInfo entry;
    entry.Job = job;
    entry.LastTick = Tick();
    entry.Kind = job->Kind;
    entry.Interval = job->interval_;
    entry.Offset = job->Offset;
    entry.StartTime = job->StartTime;
    entry.Registration = ++lastRegistration_;
    ComputeNext(entry);
    jobs_.push_back(entry);
  }
  wakeEvent_.SetEvent();
  return true;
}

bool TTimerProc::Unregister(TTimerJob* job) {
  {
    std::lock_guard guard(lock_);
    auto found = std::find_if(jobs_.rbegin(), jobs_.rend(),
                              [job](const TTimerJobInfo& entry) { return entry.Job == job; });
    if (found != jobs_.rend()) jobs_.erase(std::next(found).base());
  }
  wakeEvent_.SetEvent();
  return true;
}

bool TTimerProc::Holds(const TTimerJob* job, std::uint64_t registration) const {
  std::lock_guard guard(lock_);
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const TTimerJobInfo& entry) {
    return entry.Registration == registration && entry.Job == job;
  });
}

void TTimerProc::ComputeNext(TTimerJobInfo& entry) {
  switch (entry.Kind) {
    case 0:
      // A fresh entry starts at the start time; a fired one comes back a day later.
      if (std::fabs(entry.NextTime) * double(MsPerDay) < 1.0)
        entry.NextTime = entry.StartTime;
      else
        entry.NextTime = MsToDateTime(NowMs() + MsPerDay);
      break;
    case 1: {
      if (entry.Interval == 0) break;
      // Missed periods are skipped: the period in force is the latest one that has begun.
      const std::uint32_t elapsed = Tick() - entry.LastTick;
      entry.LastTick += elapsed / entry.Interval * entry.Interval;
      break;
    }
    case 2:
    case 3: {
      if (entry.Interval == 0) break;
      const std::int64_t now = NowMs();
      const std::int64_t midnight = FloorDiv(now, MsPerDay) * MsPerDay;
      const std::int64_t timeOfDay = now - midnight;
      const std::int64_t aligned = timeOfDay - timeOfDay % entry.Interval + 3;
      entry.NextTime = MsToDateTime(midnight + aligned + entry.Interval + entry.Offset);
      break;
    }
    default:
      break;
  }
}

std::int64_t TTimerProc::Scan() {
  std::int64_t wait = kNoLimit;
  int due = 0;
  {
    std::lock_guard guard(lock_);
    for (TTimerJobInfo& entry : jobs_) {
      std::int64_t entryWait = kNoLimit;
      switch (entry.Kind) {
        case 1:
          if (entry.Interval == 0) break;
          if (std::uint32_t(Tick() - entry.LastTick) >= entry.Interval) {
            ComputeNext(entry);
            entry.Pending = true;
            ++due;
          }
          // Read again: a period that ended meanwhile gives zero or less, and the worker
          // scans again at once instead of sleeping past it.
          entryWait = std::int64_t(entry.Interval) - std::int64_t(std::uint32_t(Tick() - entry.LastTick));
          break;
        case 0:
        case 2:
        case 3:
          if (DateTimeToMs(entry.NextTime) <= NowMs()) {
            ComputeNext(entry);
            entry.Pending = true;
            ++due;
          }
          entryWait = DateTimeToMs(entry.NextTime) - NowMs();
          break;
        default:
          break;
      }
      wait = std::min(wait, entryWait);
    }
  }
  // One message per due job, posted outside the lock: the user-interface thread collects
  // every pending job at the first of them, and the others find nothing left.
  if (window_)
    for (int i = 0; i < due; ++i) window_->Post(message_);
  return wait;
}

void TTimerProc::Run() {
  std::int32_t wait = INFINITE;
  // A fault that repeats at every retry is shown once, not once a second.
  bool failing = false;
  while (!worker_->Terminated()) {
    wakeAt_ = wait < 0 ? kNoLimit : CurrentClock().SteadyMs() + wait;
    const int signalled = WaitForAnyEvent({&stopEvent_, &wakeEvent_}, wait);
    wakeAt_ = -1;
    if (signalled == 0) continue;
    std::exception_ptr error;
    try {
      std::int64_t next;
      do {
        next = Scan();
      } while (next <= 0);
      wait = ToEventWait(next);
      failing = false;
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      // The worker stays: without it no job would fire again and every wait on a meter's
      // answer could end only by cancel. Retrying no sooner than the next wake or a second
      // keeps a fault that repeats from spinning.
      if (!failing) ShowException(error);
      failing = true;
      wait = kRetryAfterFaultMs;
    }
  }
}

void TTimerProc::WndProc(QEvent::Type message) {
  if (message != message_) return;
  std::vector<std::pair<TTimerJob*, std::uint64_t>> collected;
  {
    std::lock_guard guard(lock_);
    for (auto entry = jobs_.rbegin(); entry != jobs_.rend(); ++entry) {
      if (entry->Pending && entry->Job->enabled_ && entry->Job->callback_.Assigned()) {
        entry->Pending = false;
        collected.emplace_back(entry->Job, entry->Registration);
      }
    }
  }
  for (const auto& pair : collected) {
    TTimerJob* const job = pair.first;
    // An earlier callback may have disabled, re-armed or destroyed this job: only a
    // registration that still stands is called, and then the job is known to be alive.
    if (!Holds(job, pair.second)) continue;
    const TTimerEvent callback = job->callback_;
    if (!callback.Assigned()) continue;
    // Each callback in its own guard, so that one that throws does not cost the others their call.
    auto call = [callback, job] { callback.Code(callback.Object, *job); };
    RunGuarded(call);
  }
}

// ---- the scheduler in force ----

namespace {

std::atomic<TTimerProc*> installedProc{nullptr};

struct TProcessProc {
  // A scheduler still alive at exit is shut down by this object's destructor, which signals the
  // worker's events and lets it read the clock once more: the statics behind those are built
  // here first, so that they are destroyed after this object.
  TProcessProc() {
    TBrellEvent touch(false, false);
    touch.IsSignaled();
    Clock().SteadyMs();
  }
  std::mutex lock;
  std::unique_ptr<TTimerProc> proc;
};

TProcessProc& processProc() {
  static TProcessProc instance;
  return instance;
}

}  // namespace

TTimerProc& TimerProc() {
  if (TTimerProc* installed = installedProc.load(std::memory_order_acquire)) return *installed;
  TProcessProc& process = processProc();
  std::lock_guard guard(process.lock);
  if (!process.proc) process.proc = std::make_unique<TTimerProc>();
  return *process.proc;
}

void ShutdownTimerProc() {
  TProcessProc& process = processProc();
  std::unique_ptr<TTimerProc> proc;
  {
    std::lock_guard guard(process.lock);
    proc = std::move(process.proc);
  }
  proc.reset();
}

void SetTimerProc(TTimerProc* proc) {
  installedProc.store(proc, std::memory_order_release);
}

namespace {

[[maybe_unused]] const bool timerProcRecord = RegisterInstalledStandIn("the scheduler in force", installedProc);

}  // namespace

}  // namespace timer_proc
