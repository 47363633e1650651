#include "model/CUManage.h"

#include <array>
#include <optional>

#include "comm/TimerProc.h"
#include "platform/ProcessRecords.h"
#include "platform/PumpingWait.h"

namespace {

struct TKindTraits {
  bool active;
  bool forward;
};

// By test kind: the bench test list (starting current, no creep, measurement errors, energy
// errors, clock accuracy, default parameters), then the four power-error kinds.
constexpr std::array<TKindTraits, 20> KindTraits{{
    {true, true},    // 0 starting current, active, forward
    {true, false},   // 1 starting current, active, reverse
    {false, true},   // 2 starting current, reactive, forward
    {false, false},  // 3 starting current, reactive, reverse
    {true, true},    // 4 no creep, active, forward
    {true, false},   // 5 no creep, active, reverse
    {false, true},   // 6 no creep, reactive, forward
    {false, false},  // 7 no creep, reactive, reverse
    {true, true},    // 8 current measurement error
    {true, true},    // 9 voltage measurement error
    {true, true},    // 10 active energy error, forward
    {true, false},   // 11 active energy error, reverse
    {false, true},   // 12 reactive energy error, forward
    {false, false},  // 13 reactive energy error, reverse
    {false, false},  // 14 daily accuracy of the real-time clock
    {false, false},  // 15 setting the default parameters
    {true, true},    // 16 power error, active, forward
    {true, false},   // 17 power error, active, reverse
    {false, true},   // 18 power error, reactive, forward
    {false, false},  // 19 power error, reactive, reverse
}};

// Stands for a bench driver that the program has not been given yet: it refuses plainly rather
// than pretend that a bench answered.
class TBenchNotBuilt final : public TCUManage {
 public:
  bool Activate(QString& error) override { return Refuse(error); }
  bool Deactivate(QString& error) override { return Refuse(error); }
  bool Reset(QString& error) override { return Refuse(error); }
  bool SoftReset(QString& error) override { return Refuse(error); }
  bool Prepare(QString& error) override { return Refuse(error); }

 private:
  static bool Refuse(QString& error) {
    error = QStringLiteral("Драйвер этой установки ещё не подключён к программе");
    return false;
  }
};

TBenchFactory& InstalledFactory() {
  static TBenchFactory factory;
  return factory;
}

}  // namespace

TCUManage::TCUManage() = default;

TCUManage::~TCUManage() = default;

TCUManage::TWaitEnd TCUManage::Pause(int ms) {
  if (ms <= 0) return TWaitEnd::TimedOut;
  return WaitFor(ms);
}

bool TCUManage::Delay(int ms) { return Pause(ms) == TWaitEnd::TimedOut; }

bool TCUManage::DelayOrCancel(int ms, QString& error) {
  const TWaitEnd end = Pause(ms);
  if (end == TWaitEnd::TimedOut) return true;
  error = EarlyEndText(end);
  return false;
}

QString TCUManage::EarlyEndText(TWaitEnd end) {
  return end == TWaitEnd::Interrupted ? TPumpingWait::InterruptedText()
                                      : QStringLiteral("Операция отменена пользователем");
}

void TCUManage::CancelWait() {
  for (TRunningWait* running : waits_) running->cancelled = true;
  WakeWait();
}

TCUManage::TWaitEnd TCUManage::WaitFor(int ms, const std::function<bool()>& condition) {
  if (ms <= 0) return condition && condition() ? TWaitEnd::Condition : TWaitEnd::TimedOut;

  timer_proc::TTimerJob job;  // the time-out; its destructor disables it whatever happens
  TRunningWait self{nullptr, &job};
  // The reason is taken when the wait first finds one. A cancel wins over a time-out that came
  // in the same pass.
  std::optional<TWaitEnd> end;
  TPumpingWait wait([&] {
    if (!end) {
      if (self.cancelled)
        end = TWaitEnd::Cancelled;
      else if (condition && condition())
        end = TWaitEnd::Condition;
      else if (self.timedOut)
        end = TWaitEnd::TimedOut;
    }
    return end.has_value();
  });
  self.wait = &wait;
  job.SetInterval(static_cast<std::uint32_t>(ms));
  job.SetCallback<&TCUManage::OnWaitTimer>(this);
  job.SetEnabled(true);

  struct TStackEntry {
    std::vector<TRunningWait*>& waits;
    TRunningWait* self;
    ~TStackEntry() { std::erase(waits, self); }
  } entry{waits_, &self};
  waits_.push_back(&self);
  const TPumpingWait::TResult result = wait.Run();
  job.SetEnabled(false);
  if (end) return *end;
  if (self.cancelled) return TWaitEnd::Cancelled;
  // The loop ended with no reason of this wait's: not a time-out, which would pass for a pause run
  // to its end.
  if (result == TPumpingWait::TResult::Interrupted) {
    Log.WriteEntry(TPumpingWait::InterruptedText());
    return TWaitEnd::Interrupted;
  }
  return TWaitEnd::TimedOut;
}

void TCUManage::WakeWait() {
  // A copy: a condition looked at here belongs to the derived driver and must not be able to
  // disturb the walk.
  std::vector<TPumpingWait*> waits;
  for (TRunningWait* running : waits_) waits.push_back(running->wait);
  for (TPumpingWait* wait : waits) wait->Wake();
}

void TCUManage::OnWaitTimer(timer_proc::TTimerJob& job) {
  // One firing per wait, and only for the wait that armed it.
  job.SetEnabled(false);
  for (TRunningWait* running : waits_)
    if (running->job == &job) {
      running->timedOut = true;
      running->wait->Wake();
    }
}

bool TCUManage::IsActiveKind(unsigned kind) {
  return kind < KindTraits.size() && KindTraits[kind].active;
}

bool TCUManage::IsForwardKind(unsigned kind) {
  return kind < KindTraits.size() && KindTraits[kind].forward;
}

void SetBenchFactory(TBenchFactory factory) {
  InstalledFactory() = std::move(factory);
}

std::unique_ptr<TCUManage> MakeBenchDevice(TBenchKind kind) {
  if (const TBenchFactory& factory = InstalledFactory()) {
    if (std::unique_ptr<TCUManage> device = factory(kind)) return device;
  }
  return std::make_unique<TBenchNotBuilt>();
}

namespace {

[[maybe_unused]] const bool benchFactoryRecord = RegisterProcessRecord({
    "the bench factory",
    TRecordSetter::Program,
    [] {
      return !InstalledFactory();
    },
    [] {
      SetBenchFactory(nullptr);
    }});

}  // namespace
