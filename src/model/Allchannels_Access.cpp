// Bench selection and access levels of the channel list.

#include "model/AccessLevelDialog.h"
#include "model/Allchannels.h"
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

bool TAllChannelsZovSc::ChangeAccessLevel() {
  if (LevelDialog == nullptr || CurrentMeter == nullptr) return false;
  constexpr int SystemItem = TBaseSchZovSc::SystemLevel;
  // The system level is offered only in the technological mode; once removed it stays removed.
  if (!TechnologicalMode && LevelDialog->LevelItemCount() > SystemItem) LevelDialog->DeleteLevelItem(SystemItem);
  const bool offerSystem = TechnologicalMode && CurrentMeter->AccessLevel == TBaseSchZovSc::SellerLevel &&
                           LevelDialog->LevelItemCount() > SystemItem;
  LevelDialog->SetLevelItemIndex(offerSystem ? SystemItem : TBaseSchZovSc::SellerLevel);
  if (!LevelDialog->ShowLevelDialog()) return false;

  const int level = LevelDialog->LevelItemIndex();
  const QString password = LevelDialog->PasswordText();
  if (level < 0) return false;
  if (password == CurrentMeter->Password && level == CurrentMeter->AccessLevel) return true;
  if (!OpenCurrentChannel()) return false;
  // The dialog may have run a window event that changed the selection; the meter asked about is
  // the one that gets the new level.
  TSchZovSc* meter = CurrentMeter;
  if (meter == nullptr || meter->Driver == nullptr) return false;
  QString message;
  const int result = meter->Driver->OpenSession(meter->Address, static_cast<std::uint8_t>(level), password, message);
  if (result != 0) {
    Prompt().Warn(QStringLiteral("Открытие сеанса"), message);
    return false;
  }
  meter->AccessLevel = level;
  meter->Password = password;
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
