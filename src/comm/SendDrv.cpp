#include "comm/SendDrv.h"

#include <exception>

#include "comm/Zvcomm.h"
#include "platform/Clock.h"
#include "platform/HandlerGuard.h"

TDrvThread::~TDrvThread() {
  Terminate();
  WaitFor();
}

void TDrvThread::Execute() {
  AnnounceCurrentThreadName(QStringLiteral("TDrvThread"));
  owner_->Run();
}

TDrvBase::TDrvBase() : thread_(std::make_unique<TDrvThread>(this)) {
  thread_->Resume();  // it parks at once: the running flag is clear
}

TDrvBase::~TDrvBase() { EndWorker(); }

void TDrvBase::EndWorker() {
  if (!thread_) return;
  thread_->Terminate();
  RequestStop();
  thread_->Resume();
  thread_->WaitFor();
  thread_.reset();
  std::lock_guard hold(lock_);
  ended_ = true;
}

void TDrvBase::Run() {
  try {
    while (!thread_->Terminated()) {
      if (IsRunning())
        Work();
      else
        thread_->SuspendSelf();
    }
  } catch (...) {
    // Shown once, on the user-interface thread; the worker ends and every later Send fails at once.
    ShowExceptionMessage(ExceptionMessage(std::current_exception()));
  }
  std::lock_guard hold(lock_);
  ended_ = true;
  running_ = false;
  changed_.notify_all();
}

void TDrvBase::SetRunning(bool on) {
  if (IsRunning() == on) return;
  if (on) {
    const bool start = OnStart();
    {
      std::lock_guard hold(lock_);
      running_ = start;
    }
    // A Resume that meets a running worker is kept for its next parking, so no start is lost.
    if (start && thread_) thread_->Resume();
    return;
  }
  RequestStop();
  if (thread_ && !thread_->Terminated() && !Ended()) thread_->WaitUntilSuspended();
  OnStop();
}

bool TDrvBase::IsRunning() const {
  std::lock_guard hold(lock_);
  return running_;
}

bool TDrvBase::Ended() const {
  std::lock_guard hold(lock_);
  return ended_;
}

void TDrvBase::StopWork() {
  std::lock_guard hold(lock_);
  StopWorkLocked();
}

void TDrvBase::RequestStop() {
  std::lock_guard hold(lock_);
  running_ = false;
  stopSignal_ = true;
  changed_.notify_all();
}

bool TDrvBase::Pause(unsigned ms) {
  if (ms == 0) return true;
  std::unique_lock hold(lock_);
  const bool signalled = Clock().WaitFor(hold, changed_, std::int64_t(ms), [&] { return stopSignal_; });
  if (signalled) stopSignal_ = false;
  return !signalled;
}

TSendDrv::~TSendDrv() { EndWorker(); }

bool TSendDrv::Send(const QByteArray& text, ZVCOM::TComDriver* port) {
  {
    std::lock_guard hold(Lock());
    // An earlier write still under way owns the worker: this one is refused untouched.
    if (inFlight_) return false;
  }
  if (Ended() || port == nullptr) return false;
  {
    std::lock_guard hold(Lock());
    text_ = text;
    text_.detach();
    port_ = port;
    failed_ = false;
    inFlight_ = true;
    taken_ = false;
  }
  SetRunning(true);
  std::unique_lock hold(Lock());
  const bool finished =
      Clock().WaitFor(hold, Changed(), SendLimitMs, [&] { return !inFlight_ || EndedLocked(); });
  if (!finished) {
    // A write the worker has not taken yet is withdrawn, so it never reaches the line late and
    // the next send is not refused for it. One already taken may still finish on the worker,
    // which then parks by itself; it is never cut off in the middle of the port's send.
    if (!taken_) {
      inFlight_ = false;
      StopWorkLocked();
    }
    hold.unlock();
    port->Log().WriteEntry(QStringLiteral("Write timeout"));
    return false;
  }
  if (inFlight_) {  // the worker ended without writing
    inFlight_ = false;
    return false;
  }
  return !failed_;
}

std::int64_t TSendDrv::LastWriteTime() const {
  std::lock_guard hold(Lock());
  return lastWriteTime_;
}

bool TSendDrv::WriteInFlight() const {
  std::lock_guard hold(Lock());
  return inFlight_;
}

bool TSendDrv::Work() {
  QByteArray text;
  ZVCOM::TComDriver* port = nullptr;
  {
    std::lock_guard hold(Lock());
    if (!inFlight_) {  // withdrawn by a send that timed out before this worker woke
      StopWorkLocked();
      return false;
    }
    taken_ = true;
    text = text_;
    port = port_;
  }
  ZVCOM::TData data(text.data(), std::int32_t(text.size()));
  const bool ok = port->Send(data) == ZVCOM::eOk;
  const std::int64_t now = Clock().SteadyMs();
  std::lock_guard hold(Lock());
  if (ok)
    lastWriteTime_ = now;
  else
    failed_ = true;
  inFlight_ = false;
  StopWorkLocked();
  return ok;
}
