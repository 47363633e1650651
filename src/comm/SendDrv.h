#pragma once
// A small reusable worker (TDrvBase): once started it calls Work on its own thread until the work
// stops itself or the owner stops it, and otherwise keeps the thread parked. TSendDrv is the bench
// drivers' sender: it hands a text and a port driver to the worker, which writes the text in one
// port write, and holds the caller for at most 5000 ms of the injectable clock.
//
// A write that did not finish in time, a worker that ended after an exception and a send while an
// earlier write is still under way all count as failures: the callers pace the bench by the time
// of the last write and must never take an unwritten command for a written one.

#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/SuspendableThread.h"

namespace ZVCOM {
class TComDriver;
}

class TDrvBase;

/// The thread that runs a TDrvBase's loop; it names itself "TDrvThread".
class TDrvThread final : public TSuspendableThread {
 public:
  explicit TDrvThread(TDrvBase* owner) : owner_(owner) {}
  ~TDrvThread() override;

 protected:
  void Execute() override;

 private:
  TDrvBase* owner_;
};

class TDrvBase {
 public:
  TDrvBase();
  /// Ends the worker (without OnStop). A derived class whose Work uses its own members calls
  /// EndWorker in its destructor first.
  virtual ~TDrvBase();
  TDrvBase(const TDrvBase&) = delete;
  TDrvBase& operator=(const TDrvBase&) = delete;

  /// Starts (OnStart decides) or stops the worker; nothing when the running flag already equals
  /// `on`. A stop returns once the worker is parked, then calls OnStop.
  void SetRunning(bool on);
  bool IsRunning() const;
  /// True once the worker thread has left its loop (after an exception out of Work, or at the end).
  bool Ended() const;

 protected:
  virtual bool OnStart() = 0;
  virtual bool OnStop() = 0;
  /// One unit of work on the worker thread; the work ends its run with StopWork.
  virtual bool Work() = 0;

  /// For Work: waits up to `ms` on the stop signal; true when the time ran out (at once for 0),
  /// false when the owner stopped the worker meanwhile.
  bool Pause(unsigned ms);
  /// For Work: clears the running flag under the lock, so the loop parks after this unit.
  void StopWork();
  /// Clears the running flag and signals the stop without waiting for the worker to park.
  void RequestStop();
  /// Ends the worker thread and waits for it; idempotent.
  void EndWorker();
  /// The lock that guards the running flag; derived state handed to Work may share it.
  std::mutex& Lock() const { return lock_; }
  std::condition_variable& Changed() const { return changed_; }
  // The same with the lock already held.
  bool EndedLocked() const { return ended_; }
  void StopWorkLocked() {
    running_ = false;
    changed_.notify_all();
  }

 private:
  friend class TDrvThread;
  void Run();

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool running_ = false;
  bool stopSignal_ = false;  // auto-reset: taken by the Pause it ends
  bool ended_ = false;
  std::unique_ptr<TDrvThread> thread_;
};

class TSendDrv final : public TDrvBase {
 public:
  /// How long Send holds its caller, in milliseconds of the injectable clock.
  static constexpr std::int64_t SendLimitMs = 5000;

  TSendDrv() = default;
  ~TSendDrv() override;

  /// Writes the text to the port in one port write on the worker: true when the write succeeded.
  /// False when the port is closed or the write failed, when the write has not finished after
  /// 5000 ms ("Write timeout" goes to the port's log; a write the worker had already begun may
  /// still finish there, one it had not is withdrawn),
  /// while such a write is still under way (nothing is touched), and at once once the worker has
  /// ended.
  bool Send(const QByteArray& text, ZVCOM::TComDriver* port);
  /// The clock's steady milliseconds right after the last successful write; 0 before any.
  std::int64_t LastWriteTime() const;
  /// True while a write handed to the worker has not finished (after a time-out as well).
  bool WriteInFlight() const;

 protected:
  bool OnStart() override { return true; }
  bool OnStop() override { return true; }
  bool Work() override;

 private:
  // Guarded by Lock(); the worker writes its own copy of the text.
  QByteArray text_;
  ZVCOM::TComDriver* port_ = nullptr;
  bool inFlight_ = false;
  bool taken_ = false;  // the worker has started the port write of the text in flight
  bool failed_ = false;
  std::int64_t lastWriteTime_ = 0;
};
