// The actions that jump to a page of the selected meter, open the tools that work on it, show help
// and the About box, and end the program; with them the older menu handlers that duplicate some of
// them and the flag with which the configuration editor is opened for a group load.

#include <QAction>
#include <QFileInfo>
#include <QTreeWidgetItem>

#include "platform/ApplicationTitle.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "shell/BasalAboutFrm.h"
#include "shell/IntConnect.h"
#include "shell/MainWForm.h"
#include "shell/MeterPropertiesPanel.h"
#include "shell/TreeViewMain.h"

namespace {

// The page actions show their caption as hint. "actLoadSch" is left as it stands: it would report a
// poll that never ran, and nothing shows it.
const TMainActionRow PageActionRows[] = {
    {"actParamCounter", "Счетчик", "Параметры счетчика", "Параметры счетчика", "",
     &TMainForm::actParamCounterExecute},
    {"actCurrentDataCounter", "Счетчик", "Текущие данные", "Текущие данные", "",
     &TMainForm::actCurrentDataCounterExecute},
    {"actEnergyCounter", "Счетчик", "Энергия", "Энергия", "", &TMainForm::actEnergyCounterExecute},
    {"actTimeCounter", "Счетчик", "Время", "Время", "", &TMainForm::actTimeCounterExecute},
    {"actEventsCounter", "Счетчик", "Журнал событий", "Журнал событий", "",
     &TMainForm::actEventsCounterExecute},
    {"actPowerArrCounter", "Счетчик", "Массив срезов мощности", "Массив срезов мощности", "",
     &TMainForm::actPowerArrCounterExecute},
    {"actTarifCounter", "Счетчик", "Тарифное расписание", "Тарифное расписание", "",
     &TMainForm::actTarifCounterExecute},
    {"actDataPKECounter", "Счетчик", "Данные ПКЭ", "Данные ПКЭ", "", &TMainForm::actDataPKECounterExecute},
    {"actDataTITCounter", "Счетчик", "Данные ТИТ", "Данные ТИТ", "", &TMainForm::actDataTITCounterExecute},
    {"actConfigCounterParams", "Параметры", "Настройка параметров...", "", "",
     &TMainForm::actConfigCounterParamsExecute},
    {"actLoadCounterGruppExecute", "", "Групповая загрузка конфигурации", "Загрузить конфигурацию в счетчики",
     "", &TMainForm::LoadCounterGruppExecute},
    {"actConfigSofrwareGSM", "Сервисные функции", "Сервисные параметры GSM модема счетчика...", "", "",
     &TMainForm::actConfigSofrwareGSMExecute},
    {"actNominalLossCalc", "", "Расчет номинальных потерь мощности",
     "Запустить калькулятор расчета номинальных потерь мощности", "", &TMainForm::actNominalLossCalcExecute},
    {"FTPConect", "Сервисные функции", "Получить обновления с FTP сервера", "", "",
     &TMainForm::FTPConectExecute},
    {"actPoverAndNastr", "Настройка и поверка", "Настройка и поверка", "Настройка и поверка", "",
     &TMainForm::actPoverAndNastrExecute},
    {"actHelp", "Помощь", "Вызов справки", "", "F1", &TMainForm::actHelpExecute},
    {"actAbout", "Помощь", "О программе", "", "", &TMainForm::actAboutExecute},
    {"Action1", "Файл", "Выход", "", "Alt+X", &TMainForm::Action1Execute},
};

}  // namespace

void TMainForm::ConnectPageActions() { BindActions(PageActionRows); }

// ---- Pages of the selected meter: 0 the meter node itself, 1..8 its page nodes. ----

void TMainForm::actParamCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(0);
}
void TMainForm::actCurrentDataCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(1);
}
void TMainForm::actEnergyCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(2);
}
void TMainForm::actTimeCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(3);
}
void TMainForm::actEventsCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(4);
}
void TMainForm::actPowerArrCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(5);
}
void TMainForm::actTarifCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(6);
}
void TMainForm::actDataPKECounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(7);
}
void TMainForm::actDataTITCounterExecute(QObject* /*sender*/) {
  ChannelList.SelectCurrentMeterItem(8);
}

// ---- Tools for the selected meter. ----

void TMainForm::actConfigCounterParamsExecute(QObject* sender) {
  GroupConfigLoad = false;
  ConfigCounterParamsExecuteIngrOb(sender);
}

void TMainForm::LoadCounterGruppExecute(QObject* sender) {
  GroupConfigLoad = true;
  ConfigCounterParamsExecuteIngrOb(sender);
  if (Hosted.MeterTools.ShowCopyFromMeter) Hosted.MeterTools.ShowCopyFromMeter();
}

void TMainForm::ConfigCounterParamsExecuteIngrOb(QObject* /*sender*/) {
  if (!Hosted.MeterTools.ConfigEditor) {
    NotBuiltYet(Action(QStringLiteral("actConfigCounterParams")));
    return;
  }
  Hosted.MeterTools.ConfigEditor(ChannelList);
  if (Hosted.MeterProperties != nullptr) Hosted.MeterProperties->ShowAccessLevel();
}

void TMainForm::actConfigSofrwareGSMExecute(QObject* /*sender*/) {
  if (!Hosted.MeterTools.GsmService) {
    NotBuiltYet(Action(QStringLiteral("actConfigSofrwareGSM")));
    return;
  }
  Hosted.MeterTools.GsmService(ChannelList, ChannelList.CurrentMeter);
}

void TMainForm::actNominalLossCalcExecute(QObject* /*sender*/) {
  // The calculator works on one meter; without one there is nothing to calculate.
  if (ChannelList.CurrentMeter == nullptr) return;
  ChannelList.SelectCurrentMeterNode();
  if (!Hosted.MeterTools.NominalLoss) {
    NotBuiltYet(Action(QStringLiteral("actNominalLossCalc")));
    return;
  }
  Hosted.MeterTools.NominalLoss(ChannelList, ChannelList.CurrentMeter);
}

void TMainForm::FTPConectExecute(QObject* /*sender*/) {
  if (ConnectServer != nullptr) ConnectServer->exec();
}

void TMainForm::actPoverAndNastrExecute(QObject* /*sender*/) {
  if (TreeViewMain->topLevelItemCount() > 1) TreeViewMain->SelectItem(TreeViewMain->topLevelItem(1));
}

// ---- Help, About and the end of the program. ----

void TMainForm::actHelpExecute(QObject* /*sender*/) {
  if (!QFileInfo(HelpFile).isFile()) {
    Prompt().Info(ApplicationTitle(), QStringLiteral("Файл справки не найден: ") + HelpFile, this);
    return;
  }
  if (!OpenDocument(HelpFile))
    Prompt().Warn(ApplicationTitle(), QStringLiteral("Не удалось открыть файл справки: ") + HelpFile, this);
}

void TMainForm::actAboutExecute(QObject* /*sender*/) {
  // The caption carries the marks of the service modes.
  if (BasalAboutForm != nullptr) BasalAboutForm->Execute(ProgramFileName(), windowTitle());
}

void TMainForm::Action1Execute(QObject* /*sender*/) {
  // The same close as the window's close box: the close handler writes the settings file.
  close();
}

// ---- The older handlers, twins of the actions above. ----

void TMainForm::SchPropNClick(QObject* sender) {
  actParamCounterExecute(sender);
}
void TMainForm::TekDataSchNClick(QObject* sender) {
  actCurrentDataCounterExecute(sender);
}
void TMainForm::EnergySchNClick(QObject* sender) {
  actEnergyCounterExecute(sender);
}
void TMainForm::TimeSchNClick(QObject* sender) {
  actTimeCounterExecute(sender);
}
void TMainForm::EventSchNClick(QObject* sender) {
  actEventsCounterExecute(sender);
}
void TMainForm::PowerSchNClick(QObject* sender) {
  actPowerArrCounterExecute(sender);
}
void TMainForm::TarifTableSchNClick(QObject* sender) {
  actTarifCounterExecute(sender);
}
void TMainForm::PKEDataSchNClick(QObject* sender) {
  actDataPKECounterExecute(sender);
}
void TMainForm::TITDataSchNClick(QObject* sender) {
  actDataTITCounterExecute(sender);
}
void TMainForm::N4Click(QObject* sender) {
  actPoverAndNastrExecute(sender);
}
void TMainForm::AboutMItemClick(QObject* sender) {
  actAboutExecute(sender);
}
void TMainForm::ExitNClick(QObject* sender) {
  Action1Execute(sender);
}
