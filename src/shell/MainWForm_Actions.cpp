// The window's actions, its menu bar, tool bar and the tree's popup menus. Each action exists
// under its name now; its caption and handler come with the function it runs, and until then
// triggering it says that the function is not built yet.

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/ApplicationTitle.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace {

const char* const ActionNames[] = {
    // Channels.
    "actAddChannel", "actCloseAllChs", "actOpenChannel", "actAddCounter", "actFindCounter", "actDelCounters",
    "actDelChannel", "actPropChannel",
    // One meter.
    "actChangeRequestAdrCounter", "actDelCounter", "actChangeLevelAccessForNewCounters",
    "actChangeLevelAccessForAllCounters",
    // Pages.
    "actParamCounter", "actCurrentDataCounter", "actEnergyCounter", "actTimeCounter", "actEventsCounter",
    "actPowerArrCounter", "actTarifCounter", "actDataPKECounter", "actDataTITCounter",
    // Data files, protocols and reports.
    "actLoadSavedData", "actLoadArchSch", "actSaveReadedData", "actProtoNaladka", "actProtoProgCounter",
    "actProtoProgTarif", "actReportTxt", "actReportExcel", "actLoadReport",
    // Firmware and meter services.
    "actChangeSoftwareCounter", "actChangeSoftwhereAllCounter", "actReadSoftwareCounter",
    "actCompareSoftwareCounter", "actConfigSofrwareGSM", "actConfigSofrwareZigBee", "actConfigCounterParams",
    // Group operations.
    "actDelCounterGrupp", "actLoadCounterGruppExecute", "actOprositSch", "actDisableDaylightSavingTime",
    "actInitMMC",
    // Tools, help, exit.
    "actNominalLossCalc", "FTPConect", "actLoadSch", "actPoverAndNastr", "actHelp", "actAbout", "Action1"};

}  // namespace

void TMainForm::CreateActions() {
  for (const char* name : ActionNames) {
    auto* action = new QAction(QLatin1String(name), this);
    action->setObjectName(QLatin1String(name));
    Actions.insert(action->objectName(), action);
    connect(action, &QAction::triggered, this, [this, action] {
      if (!HeldByRun(action)) RunGuardedHandler([&] { NotBuiltYet(action); });
    });
  }
  // What a bench run or a group operation leaves the user: help, About and "Выход" (whose close
  // the window holds off with a notice while a bench run holds).
  RunHeldActions = new QActionGroup(this);
  RunHeldActions->setObjectName(QStringLiteral("RunHeldActions"));
  RunHeldActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  for (QAction* action : Actions)
    if (!QStringList{"actHelp", "actAbout", "Action1"}.contains(action->objectName()))
      RunHeldActions->addAction(action);
  ChannelList.Holds.OnLongRunChanged = [this] { FollowRunHolds(); };
  // Kept out of sight for the run, as the window was designed.
  Action(QStringLiteral("FTPConect"))->setVisible(false);
  Action(QStringLiteral("actLoadArchSch"))->setVisible(false);
  // The group actions show only while several meters are selected.
  for (const char* name :
       {"actChangeSoftwhereAllCounter", "actDelCounterGrupp", "actLoadCounterGruppExecute", "actOprositSch"})
    Action(QLatin1String(name))->setVisible(false);
  ConnectChannelActions();
  ConnectPageActions();
  ConnectDataFileActions();
  ConnectMeterServiceActions();
  ConnectFirmwareActions();
  ConnectProtocolActions();
  ConnectReportActions();
  ConnectCommissioningActions();
}

QAction* TMainForm::Action(const QString& name) const {
  return Actions.value(name);
}

bool TMainForm::HeldByRun(const QAction* action) const {
  return ChannelList.Holds.LongRunHolds() && action->actionGroup() == RunHeldActions;
}

void TMainForm::FollowRunHolds() {
  // The group keeps each action's own state: an action off for its own reason stays off after.
  RunHeldActions->setEnabled(!ChannelList.Holds.LongRunHolds());
  RunInput.Follow(ChannelList.Holds.LongRunHolds());
  // The close notice speaks of the run: it goes with it, not later under a window raised at the end.
  if (!ChannelList.Holds.LongRunHolds() && LongRunNotice != nullptr) {
    LongRunNotice->Close();
    LongRunNotice.reset();
  }
}

void TMainForm::NotBuiltYet(QAction* action) {
  Prompt().Info(ApplicationTitle(), action->text() + QStringLiteral(": ещё не реализовано"), this);
}

namespace {

/// Adds the named actions in order; "-" is a separator.
void AddItems(QWidget* to, const TMainForm& form, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (QLatin1String(name) == QLatin1String("-")) {
      if (auto* menu = qobject_cast<QMenu*>(to))
        menu->addSeparator();
      else if (auto* bar = qobject_cast<QToolBar*>(to))
        bar->addSeparator();
      continue;
    }
    to->addAction(form.Action(QLatin1String(name)));
  }
}

QMenu* NamedMenu(QWidget* parent, const char* name, const QString& title) {
  auto* menu = new QMenu(title, parent);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

}  // namespace

void TMainForm::CreateMenus() {
  ActionMainMenu = new QMenuBar(this);
  ActionMainMenu->setObjectName(QStringLiteral("ActionMainMenu"));
  setMenuBar(ActionMainMenu);

  QMenu* file = ActionMainMenu->addMenu(QStringLiteral("Файл"));
  file->setObjectName(QStringLiteral("mnFile"));
  AddItems(file, *this, {"-", "Action1"});
  QMenu* channels = ActionMainMenu->addMenu(QStringLiteral("Каналы"));
  channels->setObjectName(QStringLiteral("mnChannels"));
  AddItems(channels, *this, {"actAddChannel", "-", "actCloseAllChs"});
  QMenu* meters = ActionMainMenu->addMenu(QStringLiteral("Счетчики"));
  meters->setObjectName(QStringLiteral("mnCounters"));
  AddItems(meters, *this,
           {"actChangeLevelAccessForNewCounters", "actChangeLevelAccessForAllCounters", "-",
            "actDisableDaylightSavingTime", "actInitMMC"});
  QMenu* service = ActionMainMenu->addMenu(QStringLiteral("Сервис"));
  service->setObjectName(QStringLiteral("mnService"));
  AddItems(service, *this, {"FTPConect"});
  service->menuAction()->setVisible(false);
  QMenu* help = ActionMainMenu->addMenu(QStringLiteral("Помощь"));
  help->setObjectName(QStringLiteral("mnHelp"));
  AddItems(help, *this, {"actHelp", "actAbout"});
}

void TMainForm::CreateToolBar() {
  atbCounterTools = new QToolBar(this);
  atbCounterTools->setObjectName(QStringLiteral("atbCounterTools"));
  atbCounterTools->setMovable(false);
  addToolBar(Qt::TopToolBarArea, atbCounterTools);
  AddItems(atbCounterTools, *this,
           {"actAddChannel", "actAddCounter", "actFindCounter", "-", "actCurrentDataCounter",
            "actEnergyCounter", "actTimeCounter", "actEventsCounter", "actPowerArrCounter", "actTarifCounter",
            "actParamCounter", "actNominalLossCalc"});
  // The calculator's button stays hidden for the run; the action itself remains usable.
  if (QWidget* button = atbCounterTools->widgetForAction(Action(QStringLiteral("actNominalLossCalc"))))
    button->setVisible(false);
}

void TMainForm::CreatePopupMenus() {
  popMenuChannels = NamedMenu(this, "popMenuChannels", QString());
  AddItems(popMenuChannels, *this, {"actAddChannel", "actCloseAllChs"});
  popMenuChannels->setDefaultAction(Action(QStringLiteral("actAddChannel")));

  popMenuChannel = NamedMenu(this, "popMenuChannel", QString());
  AddItems(popMenuChannel, *this,
           {"actOpenChannel", "-", "actAddCounter", "actFindCounter", "-", "actDelCounters", "actDelChannel",
            "-", "actPropChannel"});
  popMenuChannel->setDefaultAction(Action(QStringLiteral("actOpenChannel")));

  popMenuCounter = NamedMenu(this, "popMenuCounter", QString());
  AddItems(popMenuCounter, *this, {"actChangeRequestAdrCounter", "-"});
  QMenu* readData = NamedMenu(popMenuCounter, "mnReadData", QStringLiteral("Данные чтения"));
  AddItems(readData, *this, {"actLoadSavedData", "actLoadArchSch", "actSaveReadedData"});
  QMenu* protocols = NamedMenu(popMenuCounter, "mnProtocols", QStringLiteral("Протоколы"));
  AddItems(protocols, *this, {"actProtoNaladka", "actProtoProgCounter", "actProtoProgTarif"});
  QMenu* reports = NamedMenu(popMenuCounter, "mnReports", QStringLiteral("Отчеты"));
  AddItems(reports, *this, {"actReportTxt", "actReportExcel", "actLoadReport"});
  mnCounterProg = NamedMenu(popMenuCounter, "mnCounterProg", QStringLiteral("ПО счетчика"));
  AddItems(mnCounterProg, *this,
           {"actChangeSoftwareCounter", "actChangeSoftwhereAllCounter", "actReadSoftwareCounter",
            "actCompareSoftwareCounter", "-", "actConfigSofrwareGSM", "-", "actConfigSofrwareZigBee"});
  popMenuCounter->addMenu(readData);
  popMenuCounter->addMenu(protocols);
  popMenuCounter->addMenu(reports);
  popMenuCounter->addSeparator();
  popMenuCounter->addMenu(mnCounterProg);
  mnCounterProg->menuAction()->setVisible(false);
  AddItems(popMenuCounter, *this, {"actConfigCounterParams", "-", "actDelCounter"});
}

void TMainForm::ShowTreePopupMenu(int level, int index, int x, int y) {
  if (TreeViewMain->currentItem() == nullptr) return;
  QMenu* menu = nullptr;
  if (level == 0 && index == 0) {
    menu = popMenuChannels;
  } else if (level == 1) {
    const TDrvZOVSC* driver = ChannelList.GetCurrentDriver();
    Action(QStringLiteral("actOpenChannel"))
        ->setText(driver != nullptr && driver->IsActive() ? QStringLiteral("Закрыть канал")
                                                          : QStringLiteral("Открыть канал"));
    menu = popMenuChannel;
  } else if (level == 2) {
    menu = popMenuCounter;
  } else {
    return;
  }
  LastPopup = menu;
  menu->popup(TreeViewMain->viewport()->mapToGlobal(QPoint(x, y)));
}

void TMainForm::BindActions(std::span<const TMainActionRow> rows) {
  for (const TMainActionRow& row : rows) {
    QAction* action = Action(QLatin1String(row.Name));
    action->setText(QString::fromUtf8(row.Caption));
    action->setToolTip(QString::fromUtf8(row.Hint));
    action->setStatusTip(QString::fromUtf8(row.Hint));
    action->setProperty("Category", QString::fromUtf8(row.Category));
    action->setShortcuts(QKeySequence::listFromString(QLatin1String(row.Shortcut), QKeySequence::PortableText));
    // The window holds every action too: a shortcut of an action shown only in a popup menu (or F1,
    // Alt+X) then works while the window is active, whatever has the focus.
    addAction(action);
    QObject::disconnect(action, &QAction::triggered, this, nullptr);
    const auto handler = row.Handler;
    connect(action, &QAction::triggered, this, [this, action, handler] {
      if (!HeldByRun(action)) RunGuardedHandler([&] { (this->*handler)(action); });
    });
  }
}
