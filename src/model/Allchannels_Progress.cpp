// Progress runs, opening and closing channels, and the idle poll.

#include <exception>
#include <utility>

#include "driver/DriverCatalogueTexts.h"
#include "model/Allchannels.h"
#include "model/ChannelTree.h"
#include "model/ProgressView.h"
#include "model/StepReporter.h"
#include "platform/Prompt.h"

void TAllChannelsZovSc::SetProgressOwner(TProgressOwner* control, int formStyle) {
  if (Progress == nullptr) return;
  Progress->SetFormStyle(formStyle);
  Progress->SetOwnerControl(control);
  Progress->CentreOnOwner();
}

void TAllChannelsZovSc::ShowProgress() {
  if (Progress == nullptr) return;
  Progress->Show();
  Progress->Repaint();
}

// A run is under way from the BeginProgress that started it to its EndProgress, whatever the bar
// shows: a step reported outside any run (a form that moves the bar on its own) must not make the
// next run take itself for a nested step that never shows its window.
bool TAllChannelsZovSc::RunUnderWay() const { return Progress != nullptr && RunActive; }

void TAllChannelsZovSc::BeginProgress(const QString& caption, const QString& text, int maximum) {
  if (Progress == nullptr) return;
  if (RunUnderWay()) {
    Progress->SetCaption(caption);
    Progress->SetMaximum(Progress->Maximum() + maximum);
    StepProgress(text);
    return;
  }
  RunActive = true;
  // Cancel stops the exchange the run began on, wherever the selection goes meanwhile, and the run
  // holds that channel until it ends.
  RunChannel = CurrentChannel;
  RunFace = FaceOfCurrent();
  if (RunChannel != nullptr) RunHold = Holds.Take(TRunHolds::TKind::Exchange, {RunChannel}, {});
  Progress->SetCancelHandler([this] { OnProgressCancel(); });
  Progress->SetCaption(caption);
  Progress->SetText(text);
  Progress->SetMaximum(maximum);
  Progress->SetMinimum(0);
  Progress->SetPosition(0);
  Progress->SetOwnerEnabled(false);
  ShowProgress();
}

bool TAllChannelsZovSc::SetProgress(const QString& text, int position) {
  if (Progress == nullptr) return true;
  Progress->SetText(text);
  Progress->SetPosition(position);
  Progress->Repaint();
  return true;
}

void TAllChannelsZovSc::StepProgress(const QString& text) {
  if (Progress == nullptr) return;
  Progress->SetText(text);
  Progress->SetPosition(Progress->Position() + 1);
  // Only a run greys its owner: a step outside one would leave a grey window with no Cancel.
  if (RunActive) Progress->SetOwnerEnabled(false);
  Progress->Repaint();
}

void TAllChannelsZovSc::BeginHeldProgress(const QString& caption, const QString& text, int maximum) {
  BeginProgress(caption, text, maximum);
  ++RunHolds;
}

void TAllChannelsZovSc::EndHeldProgress() {
  if (RunHolds > 0) --RunHolds;
  // A failure inside may have ended the run already (EndFailedProgress).
  if (RunHolds == 0 && RunActive) EndProgress();
}

void TAllChannelsZovSc::EndFailedProgress() {
  RunHolds = 0;
  EndProgress();
}

void TAllChannelsZovSc::EndProgress() {
  if (Progress == nullptr || RunHolds > 0) return;
  RunActive = false;
  RunChannel = nullptr;
  Holds.Release(std::exchange(RunHold, 0));
  Progress->SetPosition(0);
  Progress->Close();
  Progress->SetCancelEnabled(true);
  Progress->SetOwnerEnabled(true);
  Progress->BringOwnerToFront();
  if (!Progress->OwnerIsForm()) Progress->ResetOwnerToForm();
  // A read may have found another model or name, a write another address: whatever shows the
  // meter follows, also where the run's own form draws only itself.
  TellFaceChanges(std::exchange(RunFace, {}));
}

void TAllChannelsZovSc::OnProgressCancel() {
  // The run's own channel, and any other in an exchange: never the one the selection points at.
  for (const auto& channel : Channels)
    if (channel.get() == RunChannel || channel->Driver.IsBusy()) channel->Driver.Cancel();
  if (ActiveBench != nullptr) ActiveBench->CancelWait();
  if (ActiveBench != nullptr && ActiveBench == CU7009.get() && Progress != nullptr) Progress->SetCancelEnabled(false);
}

TStepReporter TAllChannelsZovSc::StepReporter() { return TStepReporter(Progress); }

bool TAllChannelsZovSc::SetChannelOpen(TDrvZOVSC* driver, bool open) {
  // A channel a run holds is that run's to open and close; anyone else is turned away without a box,
  // which would hold the run up as long as it stood.
  if (Holds.Refuses(ChannelOf(driver), nullptr)) return false;
  // Closed means nothing held: a kind-4 channel whose meters have gone is not active, yet it still
  // listens and would take the next connection.
  const auto reached = [driver, open] { return open ? driver->IsActive() : !driver->HoldsAnything(); };
  if (reached()) return true;
  const bool runBefore = Progress != nullptr && !Progress->OwnerEnabled();
  const QString verb = open ? QStringLiteral("Открытие") : QStringLiteral("Закрытие");
  const int kind = driver->GetChannelType();
  const QString kindName = kind >= 0 && kind < static_cast<int>(ChannelTypeNames.size())
                               ? ChannelTypeNames[static_cast<std::size_t>(kind)]
                               : QString::number(kind);
  const QString port = QString::number(driver->GetComPort());
  BeginProgress(verb + QStringLiteral(" канала связи"), verb + QLatin1Char(' ') + port + QStringLiteral(" канала ") + kindName,
                1);

  const auto fail = [&](bool opening) {
    EndFailedProgress();
    Prompt().Warn(QStringLiteral("Изменение состояния канала связи"),
                  QStringLiteral("Не удалось ") + (opening ? QStringLiteral("открыть") : QStringLiteral("закрыть")) +
                      QStringLiteral(" канал ") + port);
    return false;
  };
  try {
    driver->SetActive(open);
  } catch (const std::exception&) {
    return fail(open);
  }
  if (TChannelZovSc* channel = ChannelOf(driver)) SetChannelIcon(*channel);
  if (!reached()) return fail(open);
  if (!runBefore) EndProgress();
  if (driver->IsActive() && driver->GetIdlePeriod() != 0) PollJob.SetEnabled(true);
  return true;
}

bool TAllChannelsZovSc::SetCurrentChannelOpen(bool open) {
  return CurrentChannel != nullptr && SetChannelOpen(&CurrentChannel->Driver, open);
}

bool TAllChannelsZovSc::OpenChannel(TDrvZOVSC* driver) { return SetChannelOpen(driver, true); }

bool TAllChannelsZovSc::OpenCurrentChannel() {
  return CurrentChannel != nullptr && OpenChannel(&CurrentChannel->Driver);
}

void TAllChannelsZovSc::CloseAllChannels() {
  // A modem's hang-up runs events: the walk goes over the channels there were at its start.
  for (TChannelZovSc* channel : ChannelSnapshot())
    if (IsListed(channel)) SetChannelOpen(&channel->Driver, false);
}

void TAllChannelsZovSc::LogToCurrentChannel(const QString& text) {
  if (CurrentChannel != nullptr) CurrentChannel->Driver.LogText(text);
}

void TAllChannelsZovSc::SetChannelIdleTimeout(TDrvZOVSC* driver, int seconds) {
  driver->SetIdlePeriod(seconds);
  if (seconds != 0 && driver->IsActive()) PollJob.SetEnabled(true);
}

void TAllChannelsZovSc::SetCurrentChannelIdleTimeout(int seconds) {
  if (CurrentChannel != nullptr) SetChannelIdleTimeout(&CurrentChannel->Driver, seconds);
}

void TAllChannelsZovSc::OnChannelPollTimer(timer_proc::TTimerJob& job) {
  bool anyOpen = false;
  // Closing a modem channel hangs its call up with events running, in which channels may be
  // deleted or added: the walk goes over the channels there were at its start, each looked up
  // again before it is used.
  for (TChannelZovSc* channel : ChannelSnapshot()) {
    if (!IsListed(channel)) continue;
    TDrvZOVSC& driver = channel->Driver;
    if (driver.GetIdlePeriod() == 0) continue;
    if (driver.IsActive()) anyOpen = true;
    // A driver in an exchange is never idle: the wait may outlast the time-out. Nor is a channel a
    // run holds, whose driver may be idle between its requests (a bench's wait, a group's pause).
    if (driver.IsBusy() || Holds.HoldsChannel(channel) || !driver.IsIdleExpired()) continue;
    driver.SetActive(false);
    if (IsListed(channel)) SetChannelIcon(*channel);
  }
  // A channel opened during a hang-up above enabled the job itself; it keeps it.
  for (const auto& channel : Channels)
    if (channel->Driver.GetIdlePeriod() != 0 && channel->Driver.IsActive()) anyOpen = true;
  job.SetEnabled(anyOpen);
}
