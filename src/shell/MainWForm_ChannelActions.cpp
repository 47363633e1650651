// The actions with which the user builds the tree of channels and meters: add, change, open, close
// and delete channels; add meters by address or by a search; delete meters; change the address by
// which the program reaches a meter and the access level with which sessions open. Each handler
// checks the selection it works on and does nothing without it: a shortcut reaches the handler
// whatever node is selected. The channel list reports its own refusals; the handlers add nothing.

#include <QAction>

#include "model/AccessLevelDialog.h"
#include "platform/Prompt.h"
#include "shell/AddSchByAdrUnit.h"
#include "shell/AddSchUnit.h"
#include "shell/ConnectionParForm.h"
#include "shell/MainWForm.h"
#include "shell/MeterPropertiesPanel.h"
#include "shell/Propchunit.h"
#include "shell/TreeViewMain.h"

namespace {

constexpr int ChannelLevel = 1;

const TMainActionRow ChannelActionRows[] = {
    {"actAddChannel", "Каналы", "Добавить канал", "Добавить канал связи", "",
     &TMainForm::actAddChannelExecute},
    {"actCloseAllChs", "Каналы", "Закрыть все каналы", "Закрыть все каналы связи", "Ctrl+Shift+R",
     &TMainForm::actCloseAllChsExecute},
    {"actOpenChannel", "Канал", "Открыть канал", "Открыть канал связи", "F5",
     &TMainForm::actOpenChannelExecute},
    {"actAddCounter", "Канал", "Добавить счетчик", "Добавить счечтик", "", &TMainForm::actAddCounterExecute},
    {"actFindCounter", "Канал", "Поиск счетчиков", "Поиск счетчиков", "", &TMainForm::actFindCounterExecute},
    {"actDelCounters", "Канал", "Удалить все счетчики", "Удалить все счетчики в канале", "",
     &TMainForm::actDelCountersExecute},
    {"actDelChannel", "Канал", "Удалить канал", "Удалить канала связи", "Ctrl+Shift+Del",
     &TMainForm::actDelChannelExecute},
    // Both Enter keys: the main one and the keypad's.
    {"actPropChannel", "Канал", "Свойства канала", "Свойства канала связи", "Alt+Return; Alt+Enter",
     &TMainForm::actPropChannelExecute},
    {"actChangeRequestAdrCounter", "Счетчик", "Изменить адрес обращения...",
     "Изменить адрес обращения к счетчику", "F2", &TMainForm::actChangeRequestAdrCounterExecute},
    {"actDelCounter", "Счетчик", "Удалить счетчик", "Удалить счечтик", "Shift+Del",
     &TMainForm::actDelCounterExecute},
    {"actChangeLevelAccessForNewCounters", "Счетчики", "Изменить уровень доступа к добавляемым счетчикам", "",
     "", &TMainForm::actChangeLevelAccessForNewCountersExecute},
    {"actChangeLevelAccessForAllCounters", "Счетчики", "Изменить уровень доступа ко всем счетчикам", "", "",
     &TMainForm::actChangeLevelAccessForAllCountersExecute},
};

/// The number that names a channel in its node and in messages: its COM port.
QString ChannelNumber(const TChannelZovSc& channel) {
  return QString::number(channel.Driver.GetComPort());
}

}  // namespace

void TMainForm::ConnectChannelActions() { BindActions(ChannelActionRows); }

int TMainForm::SelectedLevel() const {
  const QTreeWidgetItem* node = TreeViewMain->currentItem();
  return node != nullptr ? TTreeViewMain::Level(node) : -1;
}

void TMainForm::RefreshChannelPanel() {
  if (auto* panel = qobject_cast<TPropChForm*>(Hosted.PropChForm.Form)) panel->RefreshChannelInfo();
}

// ---- Channels. ----

void TMainForm::actAddChannelExecute(QObject* /*sender*/) {
  if (ConnectionParameterForm == nullptr) return;
  TChProp properties;
  ConnectionParameterForm->ChProp = &properties;
  const bool confirmed = ConnectionParameterForm->ShowModal();
  // The record dies with this handler; the dialog must not keep pointing at it.
  ConnectionParameterForm->ChProp = nullptr;
  if (confirmed) ChannelList.AddChannel(properties);
}

void TMainForm::actPropChannelExecute(QObject* sender) {
  if (SelectedLevel() != ChannelLevel) return;
  ParChNClick(sender);
}

void TMainForm::ParChNClick(QObject* /*sender*/) {
  auto* panel = qobject_cast<TPropChForm*>(Hosted.PropChForm.Form);
  if (ChannelList.CurrentChannel == nullptr || panel == nullptr) return;
  ChannelList.SelectNodeByData(ChannelList.CurrentChannel);
  panel->ChangeChPropButtonClick(nullptr);
}

void TMainForm::actDelChannelExecute(QObject* /*sender*/) {
  if (ChannelList.CurrentChannel == nullptr || SelectedLevel() != ChannelLevel) return;
  const TPromptAnswer answer = Prompt().AskYesNo(
      QStringLiteral("Удаление канала"),
      QStringLiteral("Сейчас будет удален канал№ ") + ChannelNumber(*ChannelList.CurrentChannel) +
          QStringLiteral(" и все входящие в него счетчики, продолжить?"),
      this);
  if (answer != TPromptAnswer::Yes) return;
  ChannelList.DeleteCurrentChannel();
  UpdateStatusBar();
}

void TMainForm::DelChannelMItemClick(QObject* /*sender*/) {
  // Without a selected channel the list would take its first channel for the selected one.
  if (ChannelList.CurrentChannel == nullptr) return;
  if (Prompt().AskYesNo(QStringLiteral("Удаление канала"), QStringLiteral("Удалить канал?"), this) !=
      TPromptAnswer::Yes)
    return;
  ChannelList.DeleteCurrentChannel();
  UpdateStatusBar();
}

void TMainForm::actOpenChannelExecute(QObject* /*sender*/) {
  const int level = SelectedLevel();
  const TDrvZOVSC* driver = ChannelList.GetCurrentDriver();
  if (level <= 0 || driver == nullptr) return;
  ChannelList.SetCurrentChannelOpen(!driver->IsActive());
  RefreshChannelPanel();
}

void TMainForm::actCloseAllChsExecute(QObject* /*sender*/) {
  ChannelList.CloseAllChannels();
  RefreshChannelPanel();
}

// ---- Meters. ----

void TMainForm::actAddCounterExecute(QObject* /*sender*/) {
  if (ChannelList.CurrentChannel == nullptr || AddSchByAdrForm == nullptr) return;
  // Every showing starts from address 1, whatever was typed the time before.
  AddSchByAdrForm->Adr = 1;
  if (!AddSchByAdrForm->ShowModal()) return;
  ChannelList.AddMeter(static_cast<std::uint8_t>(AddSchByAdrForm->Adr & 0xFF));
}

void TMainForm::actFindCounterExecute(QObject* /*sender*/) {
  auto* search = dynamic_cast<TAddSchForm*>(Hosted.AddSchForm);
  if (ChannelList.CurrentChannel == nullptr || search == nullptr) return;
  // The dialog adds the meters the user accepts itself; its result says nothing more.
  search->ShowModal();
  RefreshChannelPanel();
}

void TMainForm::actDelCounterExecute(QObject* /*sender*/) {
  if (ChannelList.CurrentMeter == nullptr || SelectedLevel() != TTreeViewMain::MeterLevel) return;
  ChannelList.SelectCurrentMeterItem(0);
  if (ChannelList.CurrentMeter == nullptr || ChannelList.CurrentChannel == nullptr) return;
  const TPromptAnswer answer = Prompt().AskYesNo(
      QStringLiteral("Удаление счетчика"),
      QStringLiteral("Сейчас будет удален счетчик№ ") + QString::number(ChannelList.CurrentMeter->Address) +
          QStringLiteral(" на канале№ ") + ChannelNumber(*ChannelList.CurrentChannel) +
          QStringLiteral("\r\nУдалить счетчик?"),
      this);
  if (answer != TPromptAnswer::Yes) return;
  ChannelList.DeleteCurrentMeter();
  UpdateStatusBar();
}

void TMainForm::DelSchMItemClick(QObject* /*sender*/) {
  if (ChannelList.CurrentMeter == nullptr) return;
  if (Prompt().AskYesNo(QStringLiteral("Удаление счетчика"), QStringLiteral("Удалить счетчик?"), this) !=
      TPromptAnswer::Yes)
    return;
  ChannelList.DeleteCurrentMeter();
  UpdateStatusBar();
}

namespace {

/// The question before all meters of the channel go: only Cancel (or Esc) keeps them.
bool ConfirmDeleteAllMeters(const QString& channelText, QWidget* parent) {
  return Prompt().AskOkCancel(QStringLiteral("Удаление"),
                              channelText + QStringLiteral("\r\nУдалить счетчики?"),
                              parent) != TPromptAnswer::Cancel;
}

}  // namespace

void TMainForm::actDelCountersExecute(QObject* /*sender*/) {
  if (ChannelList.CurrentChannel == nullptr) return;
  if (!ConfirmDeleteAllMeters(QStringLiteral("Сейчас будут удалены все счетчики на канале№ ") +
                                  ChannelNumber(*ChannelList.CurrentChannel),
                              this))
    return;
  ChannelList.DeleteCurrentChannelMeters();
  UpdateStatusBar();
}

void TMainForm::DellAllSchByChNClick(QObject* /*sender*/) {
  if (ChannelList.CurrentChannel == nullptr) return;
  if (!ConfirmDeleteAllMeters(QStringLiteral("Сейчас будут удалены все счетчики на канале ") +
                                  ChannelNumber(*ChannelList.CurrentChannel),
                              this))
    return;
  ChannelList.DeleteCurrentChannelMeters();
  UpdateStatusBar();
}

void TMainForm::actChangeRequestAdrCounterExecute(QObject* sender) {
  if (SelectedLevel() != TTreeViewMain::MeterLevel) return;
  ChangeAdrSchNClick(sender);
}

void TMainForm::ChangeAdrSchNClick(QObject* /*sender*/) {
  if (ChannelList.CurrentMeter == nullptr || Hosted.MeterProperties == nullptr) return;
  // The meter's own node shows the meter properties panel, which asks for the address.
  ChannelList.SelectCurrentMeterItem(0);
  Hosted.MeterProperties->ChangeAdrButtonClick(nullptr);
}

// ---- Access levels. ----

bool TMainForm::ChangeDefaultMeterAccess() {
  // The dialog is preset from, compared with and stored into the selected meter: none, no dialog.
  if (ChannelList.CurrentMeter == nullptr || ChannelList.LevelDialog == nullptr) return false;
  TMeterAccess accepted;
  if (!ChannelList.ChangeAccessLevel(&accepted)) return false;
  // What the meter accepted, whatever the dialog holds now. For the rest of the run only: the
  // default is never written to the settings file.
  SetDefaultMeterAccess(accepted.Password, accepted.Level);
  return true;
}

void TMainForm::actChangeLevelAccessForAllCountersExecute(QObject* /*sender*/) {
  if (!ChangeDefaultMeterAccess()) return;
  ChannelList.ApplyDefaultAccessToAllMeters();
  if (Hosted.MeterProperties != nullptr) Hosted.MeterProperties->ShowAccessLevel();
}

void TMainForm::actChangeLevelAccessForNewCountersExecute(QObject* /*sender*/) {
  // The selected meter has the new level already; the others keep theirs. The meter panel shows
  // the selected meter's level, so it shows the new one.
  if (!ChangeDefaultMeterAccess()) return;
  if (Hosted.MeterProperties != nullptr) Hosted.MeterProperties->ShowAccessLevel();
}

// ---- Tree query. ----

TChannelZovSc* FindChannelOfMeter(const TMainForm* form, const TSchZovSc* meter) {
  if (form == nullptr || meter == nullptr || form->TreeViewMain == nullptr) return nullptr;
  const QTreeWidgetItem* node = TTreeViewMain::Item(form->TreeViewMain->FindByData(meter));
  if (node == nullptr || node->parent() == nullptr) return nullptr;
  return static_cast<TChannelZovSc*>(TTreeViewMain::ItemData(node->parent()));
}
