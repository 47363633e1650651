// Bench selection and access levels of the channel list.

#include "model/AccessLevelDialog.h"
#include "model/Allchannels.h"
#include "model/ProgressView.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"

TCUManage* TAllChannelsZovSc::SelectBenchDevice(unsigned type) {
  switch (type) {
    case 0:
    case 1:
      ActiveBench = CUState.get();
      break;
    case 2:
      ActiveBench = CU7009.get();
      break;
    case 3:
      ActiveBench = Omikron.get();
      break;
    default:
      ActiveBench = nullptr;
  }
  return ActiveBench;
}

void TAllChannelsZovSc::ApplyDefaultAccessToAllMeters() {
  for (const auto& channel : Channels) {
    for (const auto& meter : channel->Meters) {
      meter->Password = GetDefaultMeterPassword();
      meter->AccessLevel = GetDefaultAccessLevel();
    }
  }
}

bool TAllChannelsZovSc::ChangeAccessLevel(TMeterAccess* accepted) {
  if (LevelDialog == nullptr || CurrentMeter == nullptr) return false;
  // A session of this channel is opening already: a second change would show the dialog again and
  // wait behind it.
  if (CurrentChannel != nullptr && RefuseBusy(*CurrentChannel, QStringLiteral("Открытие сеанса"))) return false;
  // A run's channel and meters are that run's: its own check of the level passes, anyone else's
  // returns without a box.
  if (Holds.Refuses(CurrentChannel, CurrentMeter)) return false;
  constexpr int SystemItem = TBaseSchZovSc::SystemLevel;
  // The system level is offered only in the technological mode; once removed it stays removed.
  if (!TechnologicalMode && LevelDialog->LevelItemCount() > SystemItem) LevelDialog->DeleteLevelItem(SystemItem);
  const bool offerSystem = TechnologicalMode && CurrentMeter->AccessLevel == TBaseSchZovSc::SellerLevel &&
                           LevelDialog->LevelItemCount() > SystemItem;
  LevelDialog->SetLevelItemIndex(offerSystem ? SystemItem : TBaseSchZovSc::SellerLevel);
  if (!LevelDialog->ShowLevelDialog()) return false;

  // Taken now, before any wait: what is stored afterwards is what this session opened with, not
  // what the dialog holds by then.
  const TMeterAccess chosen{LevelDialog->LevelItemIndex(), LevelDialog->PasswordText()};
  if (chosen.Level < 0) return false;
  // The dialog may have run a window event that changed the selection; the meter asked about is
  // the one that gets the new level.
  TSchZovSc* meter = CurrentMeter;
  if (meter == nullptr) return false;
  if (chosen.Password == meter->Password && chosen.Level == meter->AccessLevel) {
    if (accepted != nullptr) *accepted = chosen;
    return true;
  }

  // The channel's opening and the session wait under one run: the window is disabled and Cancel
  // ends the wait. An operation that asked for the level keeps its own run going.
  const bool runBefore = Progress != nullptr && !Progress->OwnerEnabled();
  BeginProgress(QStringLiteral("Открытие сеанса"), QStringLiteral("Открытие сеанса обмена"), 1);
  const auto endRun = [&] {
    if (!runBefore) EndProgress();
  };
  // A channel that does not open has ended the run and said so.
  if (!OpenCurrentChannel()) return false;
  if (!runBefore) StepProgress(QStringLiteral("Открытие сеанса обмена"));
  if (meter->Driver == nullptr) {
    endRun();
    return false;
  }
  QString message;
  const int result =
      meter->Driver->OpenSession(meter->Address, static_cast<std::uint8_t>(chosen.Level), chosen.Password, message);
  endRun();
  if (result != 0) {
    Prompt().Warn(QStringLiteral("Открытие сеанса"), message);
    return false;
  }
  meter->AccessLevel = chosen.Level;
  meter->Password = chosen.Password;
  if (accepted != nullptr) *accepted = chosen;
  return true;
}

bool TAllChannelsZovSc::EnsureAccessLevel(int level) {
  if (CurrentMeter == nullptr) return false;
  if (CurrentMeter->AccessLevel >= level) return true;
  const QString levelName = level >= 0 && level < static_cast<int>(AccessLevelNames.size())
                                ? AccessLevelNames[static_cast<std::size_t>(level)]
                                : QString::number(level);
  const TPromptAnswer answer = Prompt().AskOkCancel(
      QStringLiteral("Изменение уровня доступа - ") + GetCurrentMeterCaption(),
      QStringLiteral("Для выполнения операции требуется уровень доступа не ниже уровня - ") + levelName +
          QStringLiteral("\r\n\r\nИзменить уровень доступа?"));
  if (answer != TPromptAnswer::Ok) return false;
  // A lower level picked in the dialog must not pass the check.
  return ChangeAccessLevel() && CurrentMeter != nullptr && CurrentMeter->AccessLevel >= level;
}
