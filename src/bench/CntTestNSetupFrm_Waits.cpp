// The form's own timed wait and the runs' parameter read of one meter.
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "platform/Prompt.h"
#include "platform/PumpingWait.h"

bool TCntTestNSetupForm::Delay(std::int64_t ms) {
  // Nothing would end a wait without time; it is over before it starts.
  if (ms <= 0) return true;
  WaitActive = true;
  ++OpenWaits;
  // Only the deadline ends it: no condition, and no one holds the wait to cancel it. A wait
  // started inside it (a timer, a button) runs to its own deadline and leaves this one running.
  TPumpingWait wait([] { return false; });
  const TPumpingWait::TResult result = wait.Run(ms);
  --OpenWaits;
  WaitActive = OpenWaits > 0;
  if (result != TPumpingWait::TResult::Interrupted) return true;
  LogError(EarlyEndLine(false), true);
  return false;
}

bool TCntTestNSetupForm::DelayOrCancel(int ms, QString& error) {
  if (Delay(ms)) return true;
  error = TPumpingWait::InterruptedText();
  return false;
}

QString TCntTestNSetupForm::EarlyEndLine(bool cancelled) {
  return cancelled ? QStringLiteral("Операция отменена пользователем!") : TPumpingWait::InterruptedText();
}

bool TCntTestNSetupForm::RequestMeterParams(TSchZovSc* meter, bool withProgress) {
  TAllChannelsZovSc* channels = GetChannels();
  QString error;
  bool ok = false;
  if (withProgress && channels != nullptr) {
    TStepReporter steps = channels->StepReporter();
    ok = meter->ReadParameters(error, &steps);
  } else {
    ok = meter->ReadParameters(error, nullptr);
  }
  if (ok) return true;
  if (error.contains(QStringLiteral("Операция отменена пользователем!"))) {
    RunCancelled = true;
    if (channels != nullptr) channels->EndProgress();
    return false;
  }
  Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), error, this);
  return false;
}
