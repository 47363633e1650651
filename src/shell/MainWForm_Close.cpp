// Shut-down and the window's safety nets: a close that arrives while a driver waits or a bench run
// holds, an exception that leaves a progress run open, and the reference to a meter that the
// channel list frees.

#include <QCloseEvent>
#include <exception>
#include <vector>

#include "model/ProgressView.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

TMainForm::~TMainForm() {
  SetAfterExceptionHook({});
  if (LongRunNotice != nullptr) LongRunNotice->Close();
  // The panels belong to the program entry: they leave with it, not with this window.
  for (const QPointer<QWidget>& panel : FrameTable)
    if (panel != nullptr) panel->setParent(nullptr);
  // Nodes and the channel list go next; nothing may react to them any more.
  TreeViewMain->OnChange = nullptr;
  TreeViewMain->OnKeyDown = nullptr;
  TreeViewMain->OnMouseDown = nullptr;
  ChannelList.OnMeterDestroying = nullptr;
  ChannelList.RemoveNodeChangedListener(NodeChangedListener);
  ChannelList.Holds.OnLongRunChanged = nullptr;
  ChannelList.TreeView = nullptr;
  ChannelList.Progress = nullptr;
  ChannelList.LevelDialog = nullptr;
  if (MainForm == this) MainForm = nullptr;
}

namespace {

/// The three bench devices of the channel list, those that exist.
std::vector<TCUManage*> BenchDevices(const TAllChannelsZovSc& list) {
  std::vector<TCUManage*> devices;
  for (const auto* device : {&list.CUState, &list.CU7009, &list.Omikron})
    if (*device != nullptr) devices.push_back(device->get());
  return devices;
}

}  // namespace

bool TMainForm::AnyDriverBusy() const {
  for (const auto& channel : ChannelList.Channels)
    if (channel->Driver.IsBusy()) return true;
  for (const TCUManage* device : BenchDevices(ChannelList))
    if (device->IsBusy()) return true;
  return false;
}

void TMainForm::CancelBusyWaits() {
  for (const auto& channel : ChannelList.Channels)
    if (channel->Driver.IsBusy()) channel->Driver.Cancel();
  for (TCUManage* device : BenchDevices(ChannelList))
    if (device->IsBusy()) device->CancelWait();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A long run (a bench run from "Старт" to its last line, a group operation over its meters)
  // holds the window, and only its own "Отмена" stops it: a close, from the window manager or
  // "Выход", leaves it running, cancels nothing and says why the window stays. The window may be
  // disabled: a close from the window manager reaches it all the same.
  if (ChannelList.Holds.LongRunHolds()) {
    event->ignore();
    ShowLongRunNotice();
    return;
  }
  // A driver waiting in a nested event loop sits below this call: closing channels and freeing
  // objects now would pull them out from under it. End the wait instead; the user closes again
  // once the operation has unwound.
  if (AnyDriverBusy()) {
    CancelBusyWaits();
    event->ignore();
    return;
  }
  if (LongRunNotice != nullptr) LongRunNotice->Close();
  FormClose();
  event->accept();
}

void TMainForm::ShowLongRunNotice() {
  // The box must not wait: a nested loop here would hold the run's own wait below it.
  if (LongRunNotice != nullptr && LongRunNotice->Up()) return;
  const QString text = ChannelList.Holds.BenchRunHolds()
                           ? QStringLiteral("Идет работа с поверочной установкой. Дождитесь ее окончания!")
                           : QStringLiteral("Идет групповая операция со счетчиками. Дождитесь ее окончания!");
  LongRunNotice = Prompt().Notice(
      {TPromptIcon::Warning, TPromptButtons::Ok, QStringLiteral("Предупреждение!"), text, TPromptAnswer::Ok, this});
}

void TMainForm::FormClose() {
  try {
    ChannelList.CloseAllChannels();
  } catch (...) {
    // The channels closed so far stay closed; their settings are still worth keeping.
  }
  // Nothing was loaded from the file when the start failed: keep it as it is.
  if (!SettingsLoaded) return;
  QString error;
  if (!SaveSettings(error)) {
    Prompt().Warn(windowTitle(),
                  QStringLiteral("Не удалось сохранить файл настроек ") + SettingsFileName +
                      QStringLiteral(": ") + error,
                  this);
  }
}

void TMainForm::RunGuardedHandler(const std::function<void()>& handler) {
  // The after-exception hook ends a run the handler left open.
  auto run = handler;
  RunGuarded(run);
}

void TMainForm::EndRunAfterException() {
  // A driver still waiting means the exception came out of a nested wait: the operation that owns
  // the run is below and ends it itself.
  if (ChannelList.Progress == nullptr || AnyDriverBusy()) return;
  if (ChannelList.Progress->Visible() || !ChannelList.Progress->OwnerEnabled()) ChannelList.EndProgress();
}

void TMainForm::ForgetProgrammedMeter(const void* meter) {
  ProgrammedMeter.Forget(meter);
  // Each broken procedure belongs to its own meter; only that meter's leave nothing to resume.
  WriteResume.Forget(meter);
  ZigBeeResume.Forget(meter);
  ReadResume.Forget(meter);
}
