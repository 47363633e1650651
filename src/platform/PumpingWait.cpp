#include "platform/PumpingWait.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Clock.h"

namespace {

constexpr std::int64_t kNsPerMs = 1000000;
// Longer time-outs are cut to this (about 73 years), so that the deadline in nanoseconds fits.
constexpr std::int64_t kLongestMs = std::numeric_limits<std::int64_t>::max() / kNsPerMs / 4;

// Whole milliseconds from now to a deadline on the clock's steady nanoseconds, rounded up so that
// a timed sleep never ends before the deadline.
std::int64_t RemainingMs(std::int64_t deadlineNs) {
  const std::int64_t ns = deadlineNs - Clock().SteadyNs();
  return ns <= 0 ? 0 : (ns + kNsPerMs - 1) / kNsPerMs;
}

/// The wait whose loop runs innermost on this thread.
thread_local const TPumpingWait* innermostWait = nullptr;

int TimerMs(std::int64_t ms) {
  return static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

TPumpingWait::TPumpingWait(std::function<bool()> condition) : condition_(std::move(condition)) {}

TPumpingWait::~TPumpingWait() {
  StopDeadline();
}

TPumpingWait::TResult TPumpingWait::Run(std::int64_t timeoutMs) {
  Q_ASSERT(QThread::currentThread() == context_.thread());
  // A second wait on the same object would share its loop and end state with the first.
  if (running_.load()) return TResult::Cancelled;
  // Running is announced before the first check, so that a Wake from another thread that follows
  // a change the check missed is queued for the loop instead of being dropped.
  const std::uint64_t run = run_.fetch_add(1) + 1;
  timeoutMs = std::min(timeoutMs, kLongestMs);
  end_ = TEnd::None;
  deadlineNs_ = timeoutMs > 0 ? Clock().SteadyNs() + timeoutMs * kNsPerMs : -1;
  running_.store(true);

  if (condition_()) {
    end_ = TEnd::Done;
  } else if (timeoutMs == 0) {
    end_ = TEnd::TimedOut;
  } else {
    // One loop serves every wait of this object: a wait per request must not cost an object.
    if (!ownLoop_) ownLoop_ = std::make_unique<QEventLoop>();
    loop_ = ownLoop_.get();
    if (timeoutMs > 0) StartDeadline(run, timeoutMs);
    const TPumpingWait* const outer = std::exchange(innermostWait, this);
    loop_->exec();
    innermostWait = outer;
    StopDeadline();
    loop_ = nullptr;
  }
  running_.store(false);

  switch (end_) {
    case TEnd::Done:
      return TResult::Done;
    case TEnd::TimedOut:
      return TResult::TimedOut;
    case TEnd::Cancelled:
      return TResult::Cancelled;
    case TEnd::None:
      break;
  }
  // The loop returned with no end of this wait's own.
  return TResult::Interrupted;
}

QString TPumpingWait::InterruptedText() {
  return QStringLiteral("Ожидание прервано без отмены и без ответа");
}

const TPumpingWait* TPumpingWait::Innermost() {
  return innermostWait;
}

bool TPumpingWait::BelongsToCallingThread() const {
  return QThread::currentThread() == context_.thread();
}

void TPumpingWait::Wake() {
  if (!running_.load()) return;
  const std::uint64_t run = run_.load();
  if (QThread::currentThread() == context_.thread())
    Check(run);
  else
    Queue(run, [this, run] { Check(run); });
}

void TPumpingWait::Cancel() {
  if (!running_.load()) return;
  const std::uint64_t run = run_.load();
  if (QThread::currentThread() == context_.thread())
    Finish(run, TEnd::Cancelled);
  else
    Queue(run, [this, run] { Finish(run, TEnd::Cancelled); });
}

void TPumpingWait::Check(std::uint64_t run) {
  if (!running_.load() || run != run_.load() || end_ != TEnd::None) return;
  if (condition_())
    Finish(run, TEnd::Done);
  else if (deadlineNs_ >= 0 && Clock().SteadyNs() >= deadlineNs_)
    Finish(run, TEnd::TimedOut);
}

void TPumpingWait::Finish(std::uint64_t run, TEnd end) {
  // The first reason wins; work queued for an earlier wait finds another run number and is dropped.
  if (!running_.load() || run != run_.load() || end_ != TEnd::None || loop_ == nullptr) return;
  end_ = end;
  loop_->quit();
}

void TPumpingWait::Queue(std::uint64_t run, std::function<void()> fn) {
  QMetaObject::invokeMethod(
      &context_,
      [this, run, fn = std::move(fn)] {
        if (run == run_.load()) fn();
      },
      Qt::QueuedConnection);
}

void TPumpingWait::StartDeadline(std::uint64_t run, std::int64_t timeoutMs) {
  StopDeadline();
  if (SystemSteadyTimeInForce()) {
    // Real time: a timer of the waiting thread is enough and costs no thread.
    if (!deadlineTimer_) {
      deadlineTimer_ = std::make_unique<QTimer>();
      deadlineTimer_->setSingleShot(true);
      deadlineTimer_->setTimerType(Qt::PreciseTimer);
    }
    deadlineTimer_->disconnect();
    QObject::connect(deadlineTimer_.get(), &QTimer::timeout, &context_,
                     [this, run] { OnDeadlineTimer(run); });
    deadlineTimer_->start(TimerMs(timeoutMs));
    return;
  }
  // Any other clock moves on its own terms (a fake clock only when advanced): a helper thread
  // sleeps on it and reports the deadline through the waiting thread's queue.
  deadlineStop_ = false;
  const std::int64_t deadline = deadlineNs_;
  deadlineThread_ = std::thread([this, run, timeoutMs, deadline] {
    Clock().ThreadStarted();
    std::unique_lock lock(deadlineMutex_);
    std::int64_t remaining = timeoutMs;
    // The clock is asked again after each timed sleep: a fake clock may wake its waiters on an
    // advance that has not yet reached the deadline.
    while (remaining > 0) {
      if (Clock().WaitFor(lock, deadlineCv_, remaining, [this] { return deadlineStop_; })) return;
      remaining = RemainingMs(deadline);
    }
    Queue(run, [this, run] { Finish(run, TEnd::TimedOut); });
  });
}

void TPumpingWait::OnDeadlineTimer(std::uint64_t run) {
  const std::int64_t remaining = RemainingMs(deadlineNs_);
  if (remaining > 0 && run == run_.load() && running_.load())
    deadlineTimer_->start(TimerMs(remaining));
  else
    Finish(run, TEnd::TimedOut);
}

void TPumpingWait::StopDeadline() {
  if (deadlineTimer_) deadlineTimer_->stop();
  if (!deadlineThread_.joinable()) return;
  {
    std::lock_guard lock(deadlineMutex_);
    deadlineStop_ = true;
  }
  deadlineCv_.notify_all();
  deadlineThread_.join();
}
