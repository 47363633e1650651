#pragma once
// The configuration editor: the configuration read from one meter beside a configuration profile
// that the user edits, keeps in INI files and writes into the meter. The two grids are two views
// of one row model (FrmCounterParams_Rows.h); the form's parts live in files by prefix:
// _Rows (row model), _Catalogue (the rows as data), _Profile (profile files), _Filter (filter,
// comparing, copying, dependent rows), _Exchange (the read and write frame and group loading),
// _Main (main parameters and thresholds).
//
// The test bench drives it without showing it: SetBenchContext, ReadConfigFromMeter,
// LoadOrSaveConfigFile, WriteConfigToMeter, ResetView.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "editors/FrmCounterParams_Rows.h"
#include "shell/ScrollWindow.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeView;
class TAllChannelsZovSc;
class TCheckComboBox;
class TSchZovSc;
struct TCfgRun;
struct TEthernetSettings;

enum class TCfgFileDirection { Load, Save };

class TFrmParams : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TFrmParams(QWidget* parent = nullptr);
  ~TFrmParams() override;

  // ---- Context and bench interface ----
  void SetBenchContext(TAllChannelsZovSc* channels, bool keepAddress);
  /// The main window, disabled while the editor works and enabled when it closes.
  void SetMainWindow(QWidget* window) { MainWindow = window; }
  /// The main window's group-loading flag, read when the editor decides which actions to show.
  void SetGroupLoading(std::function<bool()> flag) { GroupLoading = std::move(flag); }
  /// The meters selected in the main window's tree, in tree order (other nodes left out).
  void SetSelectedMeters(std::function<std::vector<TSchZovSc*>()> meters) {
    SelectedMeters = std::move(meters);
  }
  /// Reads the meter into the meter grid; true when the read got to its end.
  bool ReadConfigFromMeter(QObject* sender, bool sessionOpen);
  /// Fills every category the meter object has from it (all of them on the first read, else the
  /// shown ones) and hides those it lacks; the read's last step.
  void FillCategoriesFromMeter(QObject* sender);
  /// Writes the profile grid into the meter; true when every block ran and the session closed.
  bool WriteConfigToMeter(QObject* sender, bool sessionOpen);
  /// Moves the profile grid to or from a file; false when the file could not be read or written.
  bool LoadOrSaveConfigFile(const QString& fileName, TCfgFileDirection direction);
  void ResetView();
  void UpdateCaption();
  /// The folder of the profiles (created at construction).
  static QString ProfileFolder();
  static QString DefaultProfileName() { return QStringLiteral("DefaultParamsConfigFile.ini"); }

  // ---- Form handlers ----
  void FormShow(QObject* sender) override;
  void FormHide(QObject* sender) override;
  /// False (after its message) when there is no channel list or no meter: the form closes.
  bool CheckContext();

  // ---- Rows (either grid's name, or a row) ----
  TCfgRowModel& Rows() { return *Model; }
  const TCfgRowModel& Rows() const { return *Model; }
  TCfgRow Row(const QString& name) const;
  /// The twin of a row in the other grid.
  static TCfgRow Twin(TCfgRow row) { return {row.Pair, row.Side == cfgProfile ? cfgMeter : cfgProfile}; }
  QVariant GetRowValue(TCfgRow row) const;
  QVariant GetRowValue(const QString& name) const { return GetRowValue(Row(name)); }
  void SetRowValue(TCfgRow row, const QVariant& value);
  void SetRowValue(const QString& name, const QVariant& value) { SetRowValue(Row(name), value); }
  int GetCheckItemCount(TCfgRow row) const;
  bool GetCheckItem(TCfgRow row, int item) const;
  void SetCheckItem(TCfgRow row, int item, bool on);
  bool CheckItemsDiffer(TCfgRow a, TCfgRow b) const;
  void SetRowEditable(TCfgRow row, bool editable);
  void ShowRowTree(TCfgRow row, bool visible);
  void MarkRowTree(TCfgRow row, int mark);
  void SetRowPairApplicable(TCfgRow row, bool applicable);
  void SetRowPairApplicable(const QString& name, bool applicable) {
    SetRowPairApplicable(Row(name), applicable);
  }
  void ClearMeterGrid();
  QString BuildCaptionKey(TCfgRow row) const;

  // ---- Filter, comparing, copying, dependent rows ----
  void FilterParamsPropertiesEditValueChanged(QObject* sender);
  void ResetFilter();
  void RestoreFilter();
  /// Ctrl+digit (with Shift: toggle) on the filter; true when the key was one of them.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void actShowOnlyDiffExecute(QObject* sender);
  void ShowOnlyDifferences();
  bool RowsDiffer(TCfgRow a, TCfgRow b) const;
  /// Whether a profile row writes its meter's own value: unedited since the profile was last filled
  /// (TCfgPair::Held) and showing what its filled meter row shows. A group load reads each meter
  /// before its write, so this holds per meter.
  bool RowHeld(TCfgRow profileRow) const;
  void actCompareExecute(QObject* sender);
  void actCopyConfigToFileExecute(QObject* sender);
  void SetAllExpanded(bool expanded);
  void ShowAllRows();
  void SyncDependentRows();
  void SyncCheckBoxRows();
  void ApplyCheckBoxToChildren(TCfgRow row);
  /// The user's pick of a channel protocol (or a reset): its format preset, then which of the format
  /// rows may be edited.
  void ApplyChannelProtocol(TCfgRow protocolRow);
  /// Which format rows of the channel may be edited under the protocol the row holds; no value changes.
  void SyncChannelFormatRows(TCfgRow protocolRow);
  void FTypeObjTU_CfgEditPropertiesEditValueChanged();
  void FProtoGSM_CfgEditPropertiesEditValueChanged(QObject* sender);
  /// A select-all row's buttons: 0 ticks every item of the check list above it, 1 clears them.
  void SelectAllCheckComboBox_Sender(TCfgRow buttonRow, int buttonIndex);
  void FNamePoint_CfgEditPropertiesEditValueChanged(QObject* sender);
  void SMSPKEControlsVisible(bool visible);
  void FillGsmRows();
  /// Whether the filter shows top category `top` (its item ticked, or none ticked).
  bool FilterShows(int top) const;

  // ---- Profile files ----
  void actOpenConfigFileExecute(QObject* sender);
  void actCloseConfigFileExecute(QObject* sender);
  void actSaveConfigFileExecute(QObject* sender);
  void actSaveAsConfigFileExecute(QObject* sender);
  void actResetToDefaultExecute(QObject* sender);
  /// Where "Загрузить файл настроек по-умолчанию" looks: beside the program, else in ConfigFiles.
  static QString DefaultProfilePath();

  // ---- Exchange ----
  void actReadConfigFromCounterExecute(QObject* sender);
  void actWriteConfigToCounterExecute(QObject* sender);
  void actLoadAllCfginSchExecute(QObject* sender);
  void GruppSelectCfg(QObject* sender);
  bool CheckExchangeResult(TCfgRun& run, int code, bool report, const QString& caption);
  bool CheckObjectResult(TCfgRun& run, bool ok, bool report);
  /// Ends the progress and warns under "Проверка данных" (or `title`); the run stops.
  void ValidationStop(const QString& text, const QString& title = QStringLiteral("Проверка данных"));
  /// False after a validation stop when the profile value of `row` is no number in min..max (a
  /// list row: no item) so that nothing would be cut to fit its field.
  bool CheckFits(TCfgRow row, double min, double max);
  /// The code a list row's profile value stands for: its item's code (`itemCodes[i]` for item i,
  /// the item's place past the table), or the number a code without an item shows as (read from
  /// a meter, copied or kept in a profile), in 0..max. Nothing after a validation stop whose box
  /// shows the text.
  std::optional<int> ListCode(TCfgRow row, int max, std::initializer_list<int> itemCodes = {});
  /// What a profile row writes: `meterValue` (the meter's own field, which the row may show only in
  /// part) while the row is held (RowHeld); else a list row's code in 0..max (ListCode), or a
  /// number row's value in 0..max times `unit`. Nothing after a validation stop.
  std::optional<int> HeldListValue(TCfgRow row, int max, int meterValue);
  std::optional<int> HeldNumberValue(TCfgRow row, int max, int meterValue, int unit = 1);
  /// A write block's progress run; none in a rehearsal (TCfgRun::Rehearsal).
  void BlockProgress(const TCfgRun& run, const QString& caption, const QString& text, int steps);
  /// One write of a category: its progress step, the request, then the result check captioned by
  /// the step; true when the meter took it, nothing was wanted, or the write is only rehearsed
  /// (nothing is sent then).
  bool SendStep(TCfgRun& run, bool wanted, const QString& caption, const std::function<int()>& request);

  // ---- Categories: main parameters and thresholds ----
  void FillMainRows();
  void FillThresholdRows();
  bool WriteMainBlock(TCfgRun& run);
  bool WriteThresholdsBlock(TCfgRun& run);
  bool ReadParametersStep(TCfgRun& run);
  bool ReadThresholdsStep(TCfgRun& run);

  // ---- Categories: power quality, telemetry, indicator, time, losses, initiative output (one file each) ----
  bool ReadPkeStep(TCfgRun& run);
  void FillPkeRows();
  bool WritePkeBlock(TCfgRun& run);
  bool ReadTitStep(TCfgRun& run);
  void FillTitRows();
  bool WriteTitBlock(TCfgRun& run);
  bool ReadDisplayStep(TCfgRun& run);
  void FillDisplayRows();
  bool WriteDisplayBlock(TCfgRun& run);
  bool ReadTimeStep(TCfgRun& run);
  void FillTimeRows();
  bool WriteTimeBlock(TCfgRun& run);
  bool ReadLossStep(TCfgRun& run);
  void FillLossRows();
  bool WriteLossBlock(TCfgRun& run);
  bool ReadInitiativeStep(TCfgRun& run);
  void FillInitiativeRows();
  bool WriteInitiativeBlock(TCfgRun& run);

  // ---- Categories: TS/TU; serial channels, Ethernet, ZigBee and PLC (one file each) ----
  void FillTsTuRows();
  bool WriteTsTuBlock(TCfgRun& run);
  /// Ethernet, ZigBee and PLC reads of the communications read (after GSM, before IEC 101).
  bool ReadInterfacesStep(TCfgRun& run);
  /// CAN, RS-485-2, RS-485-1 (the fill's order; GSM follows).
  void FillSerialRows();
  /// Ethernet, PLC, ZigBee (after GSM).
  void FillInterfaceRows();
  /// The communications category start, then RS-485-1, RS-485-2, CAN.
  bool WriteSerialBlock(TCfgRun& run);
  /// The Ethernet record the profile gives this meter; nothing after a validation stop.
  std::optional<TEthernetSettings> EthernetRecordFromProfile();
  bool WriteEthernetBlock(TCfgRun& run);
  bool WriteZigBeeBlock(TCfgRun& run);
  bool WritePlcBlock(TCfgRun& run);

  // ---- Categories: GSM, IEC 101, retransmission (one file each) ----
  bool ReadGsmStep(TCfgRun& run);
  /// Switching the modem, its restart wait and re-read, then the modem's own settings.
  bool WriteGsmBlock(TCfgRun& run);
  bool ReadIecStep(TCfgRun& run);
  void FillIecRows();
  bool WriteIecBlock(TCfgRun& run);
  bool ReadRelayStep(TCfgRun& run);
  void FillRelayRows();
  bool WriteRelayBlock(TCfgRun& run);

  // ---- Controls ----
  QWidget* Panel3 = nullptr;
  TCheckComboBox* FilterParams = nullptr;
  QCheckBox* ShowOnlyDiff = nullptr;
  QPushButton* cxButton4 = nullptr;
  QPushButton* cxButton5 = nullptr;
  QWidget* Panel4 = nullptr;
  QToolBar* FileConfigToolBar = nullptr;
  QWidget* Panel5 = nullptr;
  QLabel* Panel7 = nullptr;
  QPushButton* cxButton1 = nullptr;
  QPushButton* cxButton6 = nullptr;
  QTreeView* VGParamsConfig = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel6 = nullptr;
  QLabel* Panel8 = nullptr;
  QPushButton* cxButton3 = nullptr;
  QWidget* MeterToolSpace = nullptr;
  QWidget* MeterHeaderSpace = nullptr;
  QTreeView* VGParamsCounter = nullptr;
  QToolBar* CounterConfigActionBar = nullptr;
  QGroupBox* Panel2 = nullptr;
  QLabel* FileConfigName = nullptr;
  QLabel* TimeReadConfigFromCounter = nullptr;
  QLabel* TimeWriteConfigToCounter = nullptr;

  QAction* actOpenConfigFile = nullptr;
  QAction* actCloseConfigFile = nullptr;
  QAction* actSaveConfigFile = nullptr;
  QAction* actSaveAsConfigFile = nullptr;
  QAction* actResetToDefault = nullptr;
  QAction* actReadConfigFromCounter = nullptr;
  QAction* actWriteConfigToCounter = nullptr;
  QAction* actCopyConfigToFile = nullptr;
  QAction* actLoadAllCfginSch = nullptr;
  QAction* actShowOnlyDiff = nullptr;
  QAction* actCollapse = nullptr;
  QAction* actExpand = nullptr;
  QAction* actCompare = nullptr;

  // ---- State ----
  TAllChannelsZovSc* FChannels = nullptr;
  TSchZovSc* FMeter = nullptr;
  bool FKeepAddress = false;
  bool FProfileOpen = false;
  std::array<bool, 100> FFilterStates{};
  bool FReadAll = true;
  bool FLayoutSync = false;
  std::vector<TCfgRow> FAutoCheckRows;
  std::vector<TCfgRow> FTuObjectRows;
  QString OpenFolder;
  QString SaveFolder;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateActions();
  void FormCreate();
  void ApplyRowStates();
  void RowEdited(int pair);
  void SyncScroll(QTreeView* from, QTreeView* to);
  /// Sizes the blank spaces of the meter side so that its rows are level with the profile's.
  void LevelMeterGrid();
  void SyncExpansion(const QModelIndex& index, bool expanded);
  /// Asks for FitCaptionColumn once the current event is done (rows come and change in bursts).
  void FitCaptionColumnLater();
  /// Widens the profile's caption column to the captions of its shown rows, never below its width,
  /// and keeps its value column at least as wide as its values.
  void FitCaptionColumn();
  bool CaptionFitPending = false;
  /// The action states of an editor event: reset, profile opened or closed, meter read.
  enum class TActionEvent { Reset, ProfileOpened, ProfileClosed, MeterRead };
  void SetActionStates(TActionEvent event);
  bool IsGroupLoading() const { return GroupLoading && GroupLoading(); }
  bool RunShowsTop(int top) const;
  /// The progress window on this form with the caption, text and steps.
  void BeginOwnProgress(bool stayOnTop, const QString& caption, const QString& text, int steps);
  /// The read's progress run, on this form.
  void BeginReadProgress();
  bool LoadOrSave(const QString& fileName, TCfgFileDirection direction);
  /// Whether the write runs block `index` of its table: shown by the filter and the profile, and
  /// applicable to the meter (marked so on the way).
  bool WriteBlockRuns(const TCfgRun& run, std::size_t index);
  /// Rehearses every block the write will run (TCfgRun::Rehearsal), before anything is sent:
  /// false after a validation stop.
  bool CheckBlocks(const TCfgRun& run);
  bool WriteBlocks(TCfgRun& run);

  TCfgRowModel* Model = nullptr;
  QWidget* MainWindow = nullptr;
  std::function<bool()> GroupLoading;
  std::function<std::vector<TSchZovSc*>()> SelectedMeters;
};

extern TFrmParams* FrmParams;

class TTreeViewMain;
/// The meters whose nodes are selected in the main window's tree, in tree order; selected channel
/// and page nodes are left out.
std::vector<TSchZovSc*> SelectedMetersOf(const TTreeViewMain& tree, const TAllChannelsZovSc& channels);
