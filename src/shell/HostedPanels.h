#pragma once
// What the main window needs of the forms that the program entry creates after it: the twelve
// panels it docks, the meter search dialog, the progress window, the report data module, the
// group-operation panel and the access-level dialog. The entry fills one THostedPanels before it
// calls TMainForm::StartUp; the main window never includes the folders of those forms.

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <concepts>
#include <functional>
#include <vector>

#include "shell/ScrollWindow.h"
#include "shell/SettingsValues.h"

class QObject;
class TAccessLevelDialog;
class TAllChannelsZovSc;
class TMeterPropertiesPanel;
class TMemoryCardDialog;
class TMeterTimePanel;
class TProgressForm;
class TReport;
class TSchZovSc;
struct TRepVklEditData;
struct TReportObject;
class TSettingsPart;

/// A form that works on the main window's channel list and is handed it once at start-up.
class TChannelListUser {
 public:
  virtual ~TChannelListUser() = default;
  virtual void SetChannels(TAllChannelsZovSc* channels) = 0;
  /// The main window's tree moved to another node while this panel stays shown: the selected
  /// channel or meter may be another one now. A panel that shows one redraws itself here.
  virtual void CurrentObjectChanged() {}
};

/// Which optional details each line of the group panel's meter list shows, as ticked there.
struct TMeterListDetails {
  bool Code = false;           ///< "Код счетчика"
  bool FactoryNumber = false;  ///< "Заводской номер"
  bool Version = false;        ///< "Версия ПО счетчика"
  bool PointName = false;      ///< "Точка учета"
};

/// The group-operation panel: besides the channel list it refreshes its meter list when a meter
/// node is selected. The main window fills that list; a panel without one keeps the defaults.
class TGroupPanel : public TChannelListUser {
 public:
  virtual void RefreshActiveMeters() = 0;
  /// Shows the group-operation controls; start-up calls it once when the reprogramming mode is on.
  virtual void InitFormsFrmGrupOper() {}
  /// The details ticked now; read anew for every fill of the list.
  virtual TMeterListDetails MeterListDetails() const { return {}; }
  /// Empties the meter list.
  virtual void ClearMeterList() {}
  /// Appends the lines at the end of the meter list.
  virtual void AddMeterListLines(const QStringList& /*lines*/) {}
};

/// The modal tools of later folders that the main window opens for the selected meter. An empty
/// member means the tool is not there; the action then says so.
struct TMeterTools {
  /// The configuration editor for the channel list's selected meter, from the main window (not
  /// the bench), shown modally. It reads TMainForm::GroupConfigLoad.
  std::function<void(TAllChannelsZovSc& channels)> ConfigEditor;
  /// Makes the editor's "Копировать из счетчика" button visible after a group load.
  std::function<void()> ShowCopyFromMeter;
  /// The GSM modem service dialog for the meter, shown modally.
  std::function<void(TAllChannelsZovSc& channels, TSchZovSc* meter)> GsmService;
  /// The nominal-loss calculator in its main-window mode with both season blocks zeroed, modal.
  std::function<void(TAllChannelsZovSc& channels, TSchZovSc* meter)> NominalLoss;
};

/// The report data module: its previews call back into the main window when the user clicks a
/// picture or a text field of a protocol. The argument is the clicked object of the shown page.
class TReportPreviewHooks {
 public:
  using TClick = std::function<void(TReportObject& clicked)>;
  virtual ~TReportPreviewHooks() = default;
  virtual void SetPreviewCallbacks(TClick pictureClick, TClick memoClick) = 0;
  /// The module's report form of that name ("frxReportVkl", "frxReportProgr", ...); null when
  /// the module has none.
  virtual TReport* ReportForm(const QString& name) = 0;
  /// Opens the preview of the report's prepared pages, modal, with the module's click handling.
  virtual void ShowPreview(TReport& report) = 0;
  /// The lines of the tariff protocol's table 1, 2 or 3 (schedule, spacer line, display mode);
  /// null when the module has none.
  virtual QStringList* ElementList(int table) = 0;
  /// Table 1, 2 or 3 of the tariff protocol prints `count` lines of its list.
  virtual void BindUserDataSet(int table, int count) = 0;
};

/// The commissioning input form: the main window copies its record into the controls, shows the
/// form and takes the answers back after "Просмотр отчета".
class TCommissioningInput {
 public:
  virtual ~TCommissioningInput() = default;
  /// Copies the record into the controls and the record's scheme choice into the form.
  virtual void PutRecord(const TRepVklEditData& data) = 0;
  /// Shows the form modally; true when the user confirmed it.
  virtual bool ShowModalOk() = 0;
  /// Takes the answers back into the record: every field the form shows and the scheme choice.
  virtual void TakeRecord(TRepVklEditData& data) = 0;
  /// Full path of the scheme picture the form showed last; empty when there is none.
  virtual QString SelectedScheme() const = 0;
};

/// What the commissioning protocol takes from the current-data panel: its diagrams and the
/// per-phase angle texts, redrawn from the selected meter.
class TCurrentDataCharts {
 public:
  virtual ~TCurrentDataCharts() = default;
  virtual void ShowCurrentData() = 0;
  /// The angle text of phase 0, 1 or 2 (A, B, C) as the last redraw set it.
  virtual QString PhaseAngleText(int phase) const = 0;
  /// Chart 1 (power vector) or 2 (phase vectors) drawn on white into an image of `size`, its
  /// title at `titleSize` points and its background gradient shown for the drawing only.
  virtual QImage DrawChart(int chart, QSize size, int titleSize) = 0;
};

/// One hosted panel: the widget docked into the panel area, how it receives the channel list and
/// how it redraws itself when the selected channel or meter changes while it stays shown. Made
/// from a TScrollWindow or from any widget that is a TChannelListUser.
struct THostedPanel {
  QWidget* Form = nullptr;
  std::function<void(TAllChannelsZovSc*)> SetChannels;
  std::function<void()> CurrentObjectChanged;

  THostedPanel() = default;
  THostedPanel(TScrollWindow* form)  // NOLINT(google-explicit-constructor): filled from form variables
      : Form(form),
        SetChannels([form](TAllChannelsZovSc* channels) { form->SetChannels(channels); }),
        CurrentObjectChanged([form] { form->CurrentObjectChanged(); }) {}
  template <class T>
  requires(std::derived_from<T, QWidget>&& std::derived_from<T, TChannelListUser> &&
           !std::derived_from<T, TScrollWindow>) THostedPanel(T* form)  // NOLINT(google-explicit-constructor)
      : Form(form),
        SetChannels([form](TAllChannelsZovSc* channels) { form->SetChannels(channels); }),
        CurrentObjectChanged([form] { form->CurrentObjectChanged(); }) {}
};

/// Everything the entry hands the main window before StartUp. The panels are listed in the order
/// of the main window's frame table.
struct THostedPanels {
  THostedPanel PropChForm;
  THostedPanel PropSchForm;
  THostedPanel TekDataForm;
  THostedPanel EnergyForm;
  THostedPanel SchTimeForm;
  THostedPanel EventArhForm;
  THostedPanel PowerForm;
  THostedPanel TableTarifForm;
  THostedPanel PKEForm;
  THostedPanel TITForm;
  THostedPanel FrmGrupOper;
  THostedPanel CntTestNSetupForm;

  /// The group-operation panel again, for its refresh (the same object as FrmGrupOper).
  TGroupPanel* GroupPanel = nullptr;
  /// The meter search dialog; it receives the channel list at start-up.
  TChannelListUser* AddSchForm = nullptr;
  TProgressForm* ProgressForm = nullptr;
  TReportPreviewHooks* SchSborDM = nullptr;
  /// The commissioning input form and the current-data panel's diagrams.
  TCommissioningInput* PrepVklForm = nullptr;
  TCurrentDataCharts* TekDataCharts = nullptr;
  /// The access-level dialog through which the channel list raises a meter's level.
  TAccessLevelDialog* UsersChangeForm = nullptr;
  /// The modal tools the page and tool actions open.
  TMeterTools MeterTools;
  /// The meter properties panel again (the same object as PropSchForm), for the address change
  /// and the access-level text.
  TMeterPropertiesPanel* MeterProperties = nullptr;
  /// The meter time panel again (the same object as SchTimeForm), for its redraw.
  TMeterTimePanel* MeterTime = nullptr;
  /// The memory-card dialog of "Инициализация карты MMC...".
  TMemoryCardDialog* MMCInitForm = nullptr;
  /// The controls of other forms that the settings file keeps.
  TFormSettingValues SettingValues;
  /// Units that read and write sections of the settings file at fixed places of the two passes.
  std::vector<TSettingsPart*> SettingsParts;
};
