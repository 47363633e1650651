// The service modes: two key files beside the program switch the technological and the
// reprogramming mode on for the whole run, and the caption tells which are on and whether the user
// is the computer's administrator.

#include <QAction>
#include <QMenu>

#include "shell/MainWForm.h"
#include "shell/ServiceAccess.h"
#include "shell/ServiceModeKeys.h"

void TMainForm::CheckTechnologicalModeKey() {
  const QString path = TechnologicalKeyFileName(ModeSystem.ProgramFileName());
  if (!KeyFileHoldsCode(ModeSystem, path, TechnologicalCode())) return;
  ChannelList.TechnologicalMode = true;
  setWindowTitle(WithTechnologicalMark(windowTitle()));
}

void TMainForm::CheckReprogrammingModeKey() {
  if (!KeyFileHoldsCode(ModeSystem, ReprogrammingKeyFileName(), ReprogrammingCode())) return;
  ChannelList.ReprogrammingMode = true;
  setWindowTitle(WithReprogrammingMark(windowTitle()));
  mnCounterProg->menuAction()->setVisible(true);
  if (Hosted.GroupPanel != nullptr) Hosted.GroupPanel->InitFormsFrmGrupOper();
}

void TMainForm::ShowAdministratorCaption() {
  if (ModeSystem.IsUserAnAdmin && ModeSystem.IsUserAnAdmin())
    setWindowTitle(WithAdministratorMark(windowTitle()));
}
