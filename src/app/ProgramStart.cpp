#include "app/ProgramStart.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <exception>
#include <iterator>
#include <memory>
#include <utility>

#include "bench/CntTestNSetupFrm.h"
#include "bench/BenchDevices.h"
#include "bench/Correctuiunit.h"
#include "driver/DeviceCatalogueFile.h"
#include "editors/FrmCounterParams.h"
#include "editors/SetPrmUnit.h"
#include "groupops/GSMPropForm.h"
#include "groupops/GrupOper.h"
#include "panels/AddDayUnit.h"
#include "panels/Analiz.h"
#include "panels/AuotMenuUnit.h"
#include "panels/CopyTarifUnit.h"
#include "panels/EnergyUnit.h"
#include "panels/EventArhUnit.h"
#include "panels/MMCInitUnit.h"
#include "panels/MaskForm.h"
#include "panels/NomLossAuth.h"
#include "panels/PKEFormUnit.h"
#include "panels/PasswordChangeForm.h"
#include "panels/PowerUnit.h"
#include "panels/PropSchUnit.h"
#include "panels/RezultNomLossAuth.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/ServiceUnit.h"
#include "panels/SetTarifUnit.h"
#include "panels/SetTimeUnit.h"
#include "panels/SetTimeVerification.h"
#include "panels/TITFormUnit.h"
#include "panels/Tucmdparamunit.h"
#include "panels/Tabletarifunit.h"
#include "panels/TekDataUnit.h"
#include "panels/TrapEventUnit.h"
#include "panels/Userchangeform.h"
#include "panels/ViewSostSchUnit.h"
#include "platform/ApplicationTitle.h"
#include "platform/HandlerGuard.h"
#include "platform/ProcessRecords.h"
#include "platform/QtTranslations.h"
#include "platform/ValueFields.h"
#include "reports/MainReportUnit.h"
#include "reports/PrepVklFormUnit.h"
#include "reports/SchSborDMUnit.h"
#include "shell/AddSchByAdrUnit.h"
#include "shell/AddSchUnit.h"
#include "shell/BasalAboutFrm.h"
#include "shell/ConnectionParForm.h"
#include "shell/DialogPlacement.h"
#include "shell/IntConnect.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"
#include "shell/Propchunit.h"
#include "shell/SupportFrm.h"
#include "shell/ViewSchFormUnit.h"
#include "shell/VvodFreqUnit.h"

namespace {

/// One row of the creation table.
struct TCreation {
  const char* Name;
  /// Creates the object and stores it in its global variable, only once it is fully built: a
  /// constructor that throws leaves the variable null.
  QObject* (*Create)();
  /// Empties the global variable once its object is gone.
  void (*Forget)();
};

template <class T, T** Global>
constexpr TCreation Row(const char* name) {
  return {name,
          []() -> QObject* {
            auto object = std::make_unique<T>();
            *Global = object.get();
            return object.release();
          },
          [] { *Global = nullptr; }};
}

#define ZOV_CREATION(Class, Global) Row<Class, &Global>(#Global)

// The order is the program's: a constructor sees only the forms created before it.
constexpr TCreation CreationTable[] = {
    ZOV_CREATION(TMainForm, MainForm),
    ZOV_CREATION(TAddDayForm, AddDayForm),
    ZOV_CREATION(TAddSchByAdrForm, AddSchByAdrForm),
    ZOV_CREATION(TAuotMenuForm, AuotMenuForm),
    ZOV_CREATION(TCntTestNSetupForm, CntTestNSetupForm),
    ZOV_CREATION(TConnectionParameterForm, ConnectionParameterForm),
    ZOV_CREATION(TCopyTarifForm, CopyTarifForm),
    ZOV_CREATION(TCorrectUIForm, CorrectUIForm),
    ZOV_CREATION(TEnergyForm, EnergyForm),
    ZOV_CREATION(TEventArhForm, EventArhForm),
    ZOV_CREATION(TGSMForm, GSMForm),
    ZOV_CREATION(TMainReportForm, MainReportForm),
    ZOV_CREATION(TMMCInitForm, MMCInitForm),
    ZOV_CREATION(TPasswordsChangeForm, PasswordsChangeForm),
    ZOV_CREATION(TPKEForm, PKEForm),
    ZOV_CREATION(TPowerForm, PowerForm),
    ZOV_CREATION(TPrepVklForm, PrepVklForm),
    ZOV_CREATION(TPropChForm, PropChForm),
    ZOV_CREATION(TPropSchForm, PropSchForm),
    ZOV_CREATION(TSchSborDM, SchSborDM),
    ZOV_CREATION(TSchTimeForm, SchTimeForm),
    ZOV_CREATION(TServiceForm, ServiceForm),
    ZOV_CREATION(TSetPrmForm, SetPrmForm),
    ZOV_CREATION(TSetTarifForm, SetTarifForm),
    ZOV_CREATION(TSetTimeForm, SetTimeForm),
    ZOV_CREATION(TTableTarifForm, TableTarifForm),
    ZOV_CREATION(TTekDataForm, TekDataForm),
    ZOV_CREATION(TTITForm, TITForm),
    ZOV_CREATION(TUsersChangeForm, UsersChangeForm),
    ZOV_CREATION(TViewSchForm, ViewSchForm),
    ZOV_CREATION(TViewSostSchForm, ViewSostSchForm),
    ZOV_CREATION(TVvodFreqForm, VvodFreqForm),
    ZOV_CREATION(TTUCmdParamForm, TUCmdParamForm),
    ZOV_CREATION(TBasalAboutForm, BasalAboutForm),
    ZOV_CREATION(TSupportForm, SupportForm),
    ZOV_CREATION(TAddSchForm, AddSchForm),
    ZOV_CREATION(TFrmParams, FrmParams),
    ZOV_CREATION(TMaskFrm, MaskFrm),
    ZOV_CREATION(TProgressForm, ProgressForm),
    ZOV_CREATION(TFrmGrupOper, FrmGrupOper),
    ZOV_CREATION(TFNomLossAuto, FNomLossAuto),
    ZOV_CREATION(TConnectServer, ConnectServer),
    ZOV_CREATION(TFormDialogBoxYesNoDonotAsk, FormDialogBoxYesNoDonotAsk),
    ZOV_CREATION(TFormAnaliz, FormAnaliz),
    ZOV_CREATION(TTrapEventForm, TrapEventForm),
    ZOV_CREATION(TSetTimeVerificationForm, SetTimeVerificationForm),
};

#undef ZOV_CREATION

/// What the entry created, destroyed in the reverse order when it goes.
class TCreatedObjects {
 public:
  explicit TCreatedObjects(const TStartHooks& hooks) : Hooks(hooks) {}
  TCreatedObjects(const TCreatedObjects&) = delete;
  TCreatedObjects& operator=(const TCreatedObjects&) = delete;
  ~TCreatedObjects() { DestroyAll(); }

  void Create(int row) {
    QObject* object = CreationTable[row].Create();
    Objects.emplace_back(row, object);
    if (Hooks.Created) Hooks.Created(row, object);
  }

  void DestroyAll() {
    while (!Objects.empty()) {
      auto [row, object] = std::move(Objects.back());
      Objects.pop_back();
      // Guarded: an object that someone else already destroyed is not destroyed twice.
      if (object) {
        if (Hooks.Destroying) Hooks.Destroying(row, object.data());
        delete object.data();
      }
      CreationTable[row].Forget();
    }
  }

 private:
  const TStartHooks& Hooks;
  std::vector<std::pair<int, QPointer<QObject>>> Objects;
};

void Step(const TStartHooks& hooks, TStartStep step, int row = -1) {
  if (hooks.BeforeStep) hooks.BeforeStep(step, row);
}

/// The controls of other forms that the settings file keeps, read and set in their forms.
void SettingValuesOfForms(TFormSettingValues& values) {
  values.EventArhTestInterface = {[] { return EventArhForm->VisibleTestInterface; },
                                  [](const bool& on) { EventArhForm->VisibleTestInterface = on; }};
  values.TekDataQByMaskButton = {[] { return !TekDataForm->QByMaskButton->isHidden(); },
                                 [](const bool& on) { TekDataForm->QByMaskButton->setVisible(on); }};
  values.TITDataFile = {[] { return TITForm->OpenDialog1.FileName; },
                        [](const QString& name) { TITForm->OpenDialog1.FileName = name; }};
  values.PowerEnergyTable = {[] { return PowerForm->CheckBoxVisibleEnergyTable.Checked; },
                             [](const bool& on) { PowerForm->CheckBoxVisibleEnergyTable.Checked = on; }};
}

/// The forms the main window docks and calls, from their global variables.
THostedPanels HostedForms() {
  THostedPanels panels;
  panels.PropChForm = PropChForm;
  panels.PropSchForm = PropSchForm;
  PropSchForm->SetParameterDialog(SetPrmForm);
  panels.TekDataForm = TekDataForm;
  panels.EnergyForm = EnergyForm;
  panels.SchTimeForm = SchTimeForm;
  panels.EventArhForm = EventArhForm;
  panels.PowerForm = PowerForm;
  panels.TableTarifForm = TableTarifForm;
  panels.PKEForm = PKEForm;
  panels.TITForm = TITForm;
  panels.FrmGrupOper = FrmGrupOper;
  panels.CntTestNSetupForm = CntTestNSetupForm;
  panels.GroupPanel = FrmGrupOper;
  panels.AddSchForm = AddSchForm;
  panels.ProgressForm = ProgressForm;
  panels.SchSborDM = SchSborDM;
  SchSborDM->PreviewParent = MainForm;
  panels.PrepVklForm = PrepVklForm;
  panels.TekDataCharts = TekDataForm;
  panels.UsersChangeForm = UsersChangeForm;
  panels.MeterProperties = PropSchForm;
  panels.MeterTime = SchTimeForm;
  panels.MMCInitForm = MMCInitForm;
  panels.MeterTools.NominalLoss = [](TAllChannelsZovSc& channels, TSchZovSc* /*meter*/) {
    ShowNominalLossStandalone(*FNomLossAuto, channels);
  };
  panels.MeterTools.ConfigEditor = [](TAllChannelsZovSc& channels) {
    FrmParams->SetMainWindow(MainForm);
    FrmParams->SetGroupLoading([] { return MainForm->GroupConfigLoad; });
    FrmParams->SetSelectedMeters([&channels] { return SelectedMetersOf(*MainForm->TreeViewMain, channels); });
    FrmParams->SetBenchContext(&channels, false);
    FrmParams->ShowModal();
  };
  panels.MeterTools.ShowCopyFromMeter = [] { FrmParams->cxButton3->setVisible(true); };
  panels.MeterTools.GsmService = [](TAllChannelsZovSc& channels, TSchZovSc* meter) {
    GSMForm->Channels = &channels;
    GSMForm->Meter = meter;
    GSMForm->exec();
  };
  SettingValuesOfForms(panels.SettingValues);
  panels.SettingValues.ReportQuery = MainReportForm;
  panels.SettingsParts = {CntTestNSetupForm};
  // The channel panel's address-less query asks its report choices from the report dialog.
  PropChForm->SetReportQuery(MainReportForm);
  return panels;
}

int ShowAndRun(TMainForm& mainForm) {
  mainForm.show();
  return QApplication::exec();
}

/// The message of a failed start; an exception without a text still gets one.
QString FailureMessage(const std::exception_ptr& failure) {
  const QString message = ExceptionMessage(failure);
  return message.isEmpty() ? QStringLiteral("Неизвестная ошибка.") : message;
}

}  // namespace

QString ProgramTitle() {
  return QStringLiteral("Darodidirido vevozaziz");
}

std::vector<QString> CreationOrder() {
  std::vector<QString> names;
  for (const TCreation& row : CreationTable) names.push_back(QString::fromLatin1(row.Name));
  return names;
}

void EnsureMidasRegistered() {
  // The report data module's datasets are our own classes: there is no library to register or to
  // load, and nothing is ever loaded by a bare library name.
}

int RunProgram(const TStartHooks& hooks) {
  std::exception_ptr failure;
  int code = 0;
  {
    // Every read-only value field of every window shows its whole value, or its start marked as cut.
    const TValueFieldRule valueFields;
    // Every dialog opens over the window that opened it, unless it has a place of its own.
    const TDialogPlacementRule dialogPlaces;
    TCreatedObjects created(hooks);
    try {
      Step(hooks, TStartStep::EnsureMidasRegistered);
      EnsureMidasRegistered();
      Step(hooks, TStartStep::SetTitle);
      SetApplicationTitle(ProgramTitle());
      // Before any window: Qt's own dialogs and menus speak Russian (English when the file is missing).
      InstallQtTranslations();
      // Before the first form: the forms read the device tables, and a broken catalogue file shows
      // its warning now.
      Step(hooks, TStartStep::LoadDeviceCatalogue);
      LoadDeviceCatalogue();
      // The channel list, made with the main window, holds the bench drivers this factory makes.
      InstallBenchFactory();
      for (int row = 0; row < int(std::size(CreationTable)); ++row) {
        Step(hooks, TStartStep::CreateForm, row);
        created.Create(row);
      }
      Step(hooks, TStartStep::HandOver);
      MainForm->SetHostedPanels(HostedForms());
      Step(hooks, TStartStep::StartUp);
      MainForm->StartUp();
      Step(hooks, TStartStep::MessageLoop);
      code = hooks.RunLoop ? hooks.RunLoop(*MainForm) : ShowAndRun(*MainForm);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // What the run set for the whole process (the settings read, the device tables, the bench
  // factory) goes with it: a run started again in the same process starts as the first did.
  ResetProcessRecords(TRecordSetter::Program);
  if (!failure) return code;
  // Shown once everything created is gone: no window of a half-made start stands behind the box.
  ShowExceptionMessage(FailureMessage(failure));
  return 1;
}
