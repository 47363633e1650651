#include <cmath>

#include "comm/TimerProc.h"

namespace timer_proc {

TTimerJob::~TTimerJob() {
  SetEnabled(false);
}

bool TTimerJob::SettingsComplete() const {
  if (!callback_.Assigned()) return false;
  // A start time within a millisecond of zero counts as none.
  if (Kind == 0) return std::fabs(StartTime) * 86400000.0 >= 1.0;
  return interval_ != 0;
}

TTimerProc& TTimerJob::Target() const {
  return owner_ ? *owner_ : TimerProc();
}

void TTimerJob::Detach() {
  if (registeredWith_) registeredWith_->Unregister(this);
  registeredWith_ = nullptr;
}

void TTimerJob::SetEnabled(bool flag) {
  if (flag == enabled_) return;
  if (flag) {
    if (!SettingsComplete()) return;
    TTimerProc& proc = Target();
    proc.Register(this);
    registeredWith_ = &proc;
  } else {
    Detach();
  }
  enabled_ = flag;
}

void TTimerJob::Rearm() {
  Detach();
  enabled_ = false;
  SetEnabled(true);
}

void TTimerJob::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) Rearm();
}

void TTimerJob::SetCallback(TTimerEvent::TCode code, void* object) {
  const TTimerEvent callback{code, object};
  if (callback == callback_) return;
  callback_ = callback;
  if (enabled_) Rearm();
}

}  // namespace timer_proc
