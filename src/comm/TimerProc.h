#pragma once
// Timer jobs. An owner embeds a TTimerJob, configures it (a period, or a time of day) and
// enables it; one scheduler keeps the enabled jobs, sleeps on a worker thread until the earliest
// is due, and runs the due jobs' callbacks on the user-interface thread through a posted message,
// so that a callback may touch forms and drivers as any other handler does.
//
// Kind 1 (every job of the program uses it) counts on the clock's steady tick in unsigned 32-bit
// milliseconds, immune to changes of the wall clock and to the tick's wrap-around; kinds 0, 2 and
// 3 follow the local wall clock.

#include <QEvent>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "comm/SyncObjects.h"
#include "platform/Clock.h"

class TMessagePoster;

namespace timer_proc {

class TTimerJob;
class TTimerProc;

/// A bound method: the code is called with the object and the job that fired.
struct TTimerEvent {
  using TCode = void (*)(void* object, TTimerJob& job);
  TCode Code = nullptr;
  void* Object = nullptr;

  bool Assigned() const { return Code != nullptr; }
  friend bool operator==(const TTimerEvent&, const TTimerEvent&) = default;
};

namespace detail {

template <class M>
struct TMethodClass;
template <class C>
struct TMethodClass<void (C::*)(TTimerJob&)> {
  using Type = C;
};
template <class C>
struct TMethodClass<void (C::*)(TTimerJob&) noexcept> {
  using Type = C;
};

// One function per method, so that binding the same method twice gives equal code pointers.
template <auto Method>
void CallMethod(void* object, TTimerJob& job) {
  using C = typename TMethodClass<decltype(Method)>::Type;
  (static_cast<C*>(object)->*Method)(job);
}

}  // namespace detail

/// One job. Used on the user-interface thread only; never copied, since the scheduler knows it
/// by its address.
class TTimerJob {
 public:
  /// Enabling registers the job with the scheduler in force at that moment (TimerProc()).
  TTimerJob() = default;
  /// Enabling registers the job with this scheduler, which must outlive the job.
  explicit TTimerJob(TTimerProc& proc) : owner_(&proc) {}
  /// Disables the job: a firing not collected yet is dropped.
  ~TTimerJob();
  TTimerJob(const TTimerJob&) = delete;
  TTimerJob& operator=(const TTimerJob&) = delete;

  /// Kind 0: the first firing, local time; then one day after each firing.
  TDateTime StartTime = 0;
  /// Kinds 2 and 3: milliseconds added to every firing time.
  std::uint32_t Offset = 0;
  /// 0 at the start time and daily; 1 every interval on the steady tick; 2 and 3 (the same) at
  /// each multiple of the interval from local midnight, plus 3 ms and the offset. Start time,
  /// offset and kind are read when the job is registered: set them before enabling.
  std::int32_t Kind = 1;

  bool Enabled() const { return enabled_; }
  std::uint32_t Interval() const { return interval_; }
  TTimerEvent Callback() const { return callback_; }

  /// Enabling a job with incomplete settings (no callback; kind 0 without a start time; any
  /// other kind without an interval) does nothing and leaves it disabled.
  void SetEnabled(bool flag);
  /// Nothing when the value is the current one; otherwise an enabled job is registered afresh,
  /// so its period starts again from now. An enabled job whose settings become incomplete is
  /// disabled instead (a zero period would make the worker spin).
  void SetInterval(std::uint32_t ms);
  /// Nothing when both equal the current ones; otherwise as SetInterval.
  void SetCallback(TTimerEvent::TCode code, void* object);
  /// Binds a member function: job.SetCallback<&TOwner::OnTimer>(this).
  template <auto Method>
  void SetCallback(typename detail::TMethodClass<decltype(Method)>::Type* object) {
    SetCallback(&detail::CallMethod<Method>, object);
  }

 private:
  friend class TTimerProc;

  bool SettingsComplete() const;
  TTimerProc& Target() const;
  /// Registers afresh after a change of settings while enabled.
  void Rearm();
  void Detach();

  bool enabled_ = false;
  std::uint32_t interval_ = 0;
  TTimerEvent callback_;
  TTimerProc* owner_ = nullptr;           // null: the scheduler in force when enabled
  TTimerProc* registeredWith_ = nullptr;  // where the job's entry is, while enabled
};

/// One entry of the scheduler's table.
struct TTimerJobInfo {
  TTimerJob* Job = nullptr;  // not owned
  /// Due and not yet collected by the user-interface thread.
  bool Pending = false;
  /// Kind 1: the tick at which the current period began.
  std::uint32_t LastTick = 0;
  /// Kinds 0, 2, 3: the next firing, local time.
  TDateTime NextTime = 0;
  // The job's settings as registered: the worker reads these, never the job, which belongs to
  // the user-interface thread.
  std::int32_t Kind = 1;
  std::uint32_t Interval = 0;
  std::uint32_t Offset = 0;
  TDateTime StartTime = 0;
  /// Unique per registration: a delivery calls a job only while this registration stands.
  std::uint64_t Registration = 0;
};

/// The scheduler's worker thread. Created suspended; Resume starts it running the scheduler's loop.
class TProc {
 public:
  explicit TProc(TTimerProc* owner) : owner_(owner) {}
  /// Waits for the thread; the owner asks it to terminate and wakes it first.
  ~TProc();
  TProc(const TProc&) = delete;
  TProc& operator=(const TProc&) = delete;

  void Resume();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  /// Waits until the thread has ended (at once when it never started).
  void WaitFor();

 private:
  void Execute();

  TTimerProc* owner_;
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

/// The scheduler: a table of enabled jobs, a worker that sleeps until the earliest is due, and
/// a hidden window on the user-interface thread through which due jobs are called.
class TTimerProc {
 public:
  /// Reads the clock in force (Clock()) at every reading: the process-wide scheduler.
  TTimerProc();
  /// Reads the given clock; tests pass their fake. Its waits still go through Clock(), so
  /// the clock given should be the one in force (or a wrapper of it).
  explicit TTimerProc(TClock& clock);
  /// Shuts down; jobs still registered are left disabled and no longer refer to it.
  ~TTimerProc();
  TTimerProc(const TTimerProc&) = delete;
  TTimerProc& operator=(const TTimerProc&) = delete;

  /// Stops the worker and destroys the hidden window; from then on no job fires. Call on the
  /// user-interface thread, not from a callback; a second call does nothing.
  void Shutdown();

  /// Entries in the table.
  std::size_t JobCount() const;
  /// The steady millisecond at which the worker will wake by itself, while it sleeps with no
  /// wake or stop pending; INT64_MAX while it sleeps without a limit; -1 while it runs (or is
  /// about to). Lets a test on a fake clock advance only when the worker has caught up.
  std::int64_t WorkerWakeAt() const;

  /// After an exception in its loop the worker scans again at the next wake or after this long.
  static constexpr std::int32_t kRetryAfterFaultMs = 1000;

 private:
  friend class TTimerJob;
  friend class TProc;

  explicit TTimerProc(TClock* clock);
  bool Register(TTimerJob* job);
  bool Unregister(TTimerJob* job);
  void ComputeNext(TTimerJobInfo& entry);
  /// Marks and announces the due jobs; answers how long the worker may sleep, in milliseconds:
  /// zero or less when a job fell due during the scan, INT64_MAX when no job needs a wake.
  std::int64_t Scan();
  void Run();
  void WndProc(QEvent::Type message);
  /// True while the job's registration with this number is in the table (the job then is alive).
  bool Holds(const TTimerJob* job, std::uint64_t registration) const;

  TClock& CurrentClock() const;
  std::uint32_t Tick() const;
  std::int64_t NowMs() const;

  TClock* clock_ = nullptr;  // null: Clock()
  std::unique_ptr<TProc> worker_;
  std::vector<TTimerJobInfo> jobs_;
  TBrellEvent stopEvent_{false, false};
  TBrellEvent wakeEvent_{false, false};
  mutable TCriticalSection lock_;
  QEvent::Type message_;
  std::unique_ptr<TMessagePoster> window_;
  std::uint64_t lastRegistration_ = 0;
  std::atomic<std::int64_t> wakeAt_{-1};
};

/// The scheduler in force: the one a TTimerProcScope installed, otherwise the process-wide one,
/// built on first use.
TTimerProc& TimerProc();
/// Shuts down and frees the process-wide scheduler; call before the application object goes.
/// A later TimerProc() builds a new one.
void ShutdownTimerProc();
/// Installs a scheduler for jobs made without one (nullptr: the process-wide one again).
void SetTimerProc(TTimerProc* proc);

/// Installs a scheduler for the life of the object (tests).
class TTimerProcScope {
 public:
  explicit TTimerProcScope(TTimerProc& proc) { SetTimerProc(&proc); }
  ~TTimerProcScope() { SetTimerProc(nullptr); }
  TTimerProcScope(const TTimerProcScope&) = delete;
  TTimerProcScope& operator=(const TTimerProcScope&) = delete;
};

}  // namespace timer_proc
