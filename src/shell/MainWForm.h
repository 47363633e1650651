#pragma once
// The program's main window. It owns the channel list for the whole run, shows the tree of
// channels and meters on the left and, on the right, the one hosted panel that belongs to the
// selected node, with the active channel and meter in the status bar and a popup menu per tree
// level. The program entry creates it first of all forms, hands it the later forms through
// THostedPanels and calls StartUp once before the message loop.
//
// For the screen test only: with ZOVCONF_GRAB=<file.png> in the environment, the window draws
// itself into that PNG once it is on the screen, writes the rectangles of TreeViewMain,
// MainFramePanel and StatusBar1 into <file.png>.rects and closes.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "driver/MeterTypes.h"
#include "model/Allchannels.h"
#include "model/FirmwareTransfer.h"
#include "platform/VolumeSerial.h"
#include "shell/DllViewQRP.h"
#include "shell/HostedPanels.h"
#include "shell/RepVklEditData.h"
#include "shell/RunInputHold.h"
#include "shell/ServiceModeKeys.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsRecords.h"
#include "shell/SettingsValues.h"
#include "shell/SettingsVklReport.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QShowEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class QTreeWidgetItem;
class TPromptNotice;
class TTreeViewMain;

/// A file dialog of the window: what it is shown with and what the user chose last. Shown
/// through the prompt interface.
struct TFileDialogMember {
  QString Filter;
  QString InitialDir;
  QString FileName;
};

/// A reference to a meter that the channel list owns. It becomes null when that meter is
/// destroyed (the owner tells it through Forget), so a late user never reaches a freed object.
class TMeterReference {
 public:
  TMeterReference() = default;
  TMeterReference& operator=(TSchZovSc* meter) {
    Meter = meter;
    return *this;
  }
  TSchZovSc* get() const { return Meter; }
  operator TSchZovSc*() const { return Meter; }  // NOLINT(google-explicit-constructor)
  TSchZovSc* operator->() const { return Meter; }
  /// Clears the reference when it names `meter`; true when it did.
  bool Forget(const void* meter) {
    if (Meter == nullptr || Meter != meter) return false;
    Meter = nullptr;
    return true;
  }

 private:
  TSchZovSc* Meter = nullptr;
};

class TMainForm;

/// One built action of the main window as it designs it: caption, hint, category, shortcuts, handler.
struct TMainActionRow {
  const char* Name;
  const char* Category;
  const char* Caption;
  /// Empty: no hint.
  const char* Hint;
  /// Portable key texts separated by "; "; empty: no shortcut.
  const char* Shortcut;
  void (TMainForm::*Handler)(QObject* sender);
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  /// The number of hosted panels and the place of the group-operation panel among them.
  static constexpr int FrameCount = 12;
  static constexpr int GroupFrame = 10;

  /// Builds the window, its actions, menus and tree with its two roots, then the members, and
  /// empties the status texts.
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  /// The forms created after this one; the program entry hands them over before StartUp.
  void SetHostedPanels(const THostedPanels& panels);
  const THostedPanels& HostedPanels() const { return Hosted; }

  /// The start-up sequence, once, after every form exists. Throws on a failure; the program
  /// entry then shows the message and ends.
  void StartUp();

  // ---- Components. ----
  QMenuBar* ActionMainMenu = nullptr;
  QToolBar* atbCounterTools = nullptr;
  TTreeViewMain* TreeViewMain = nullptr;
  QSplitter* Splitter1 = nullptr;
  /// The panel area; its caption "Не выбрана ветка" shows while no panel is visible.
  QWidget* MainFramePanel = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  /// The two status panels: active channel and active meter.
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QMenu* popMenuChannels = nullptr;
  QMenu* popMenuChannel = nullptr;
  QMenu* popMenuCounter = nullptr;
  /// "ПО счетчика" inside popMenuCounter; hidden until the reprogramming mode.
  QMenu* mnCounterProg = nullptr;

  TFileDialogMember OpenSchDataDialog;
  TFileDialogMember SaveSchDataDialog;
  TFileDialogMember SavePOOpenDialog;
  TFileDialogMember ReadPOSaveDialog;
  TFileDialogMember SchemaOpenDialog;
  TFileDialogMember ReportsOpenDialog;

  // ---- Members, in the order they are built. ----
  TAllChannelsZovSc ChannelList;
  /// The twelve hosted panels, in frame-table order; the entry owns them.
  std::vector<QPointer<QWidget>> FrameTable;
  /// The commissioning-protocol input ("VklReport").
  TRepVklEditData RepVklEditData;
  /// Firmware files, block sizes and pause of the bench's firmware change ("LdSchPrm").
  TLoadSchPOPrm LoadSchPOPrm;
  /// The update server ("InterConnectParam").
  TIntConnect IntConnect;
  /// Result folders per meter family ("MainPar").
  TCtlgMass CtlgMass;
  /// Group-operation protocol folder and firmware files ("GroupOperParam").
  TGroupOper GroupOper;
  /// The speed the calibration run sets on a meter's RS-485 channels ("ALLChBoudrate").
  std::int32_t ALLChBoudrate = 0;
  /// The execution-code table's file ("BaseImplementation").
  TBaseImplementation BaseImplementation;
  /// Running number of the calibration protocols ("EvacuareProt").
  std::int32_t EvacuareProt = 0;
  /// The firmware change uses the older algorithm for every family ("UseOldAlgProg").
  bool UseOldAlgProg = false;
  /// The broken meter firmware change, ZigBee module change and read-back: each with its own meter,
  /// file, block size and next block, so that no procedure resumes on another's meter.
  TFirmwareResume WriteResume;
  TFirmwareResume ZigBeeResume;
  TFirmwareResume ReadResume;
  std::int32_t& ResumeWriteBlock = WriteResume.Next;
  std::int32_t& ResumeZigBeeBlock = ZigBeeResume.Next;
  std::int32_t& ResumeReadBlock = ReadResume.Next;
  bool GroupConfigLoad = false;
  QString FirmwareFileName;
  QString BenchFirmwareFileName;
  QString ZigBeeFirmwareFileName;
  /// The meter of the running or interrupted firmware transfer; null once that meter is gone.
  TMeterReference ProgrammedMeter;
  std::int32_t GroupFrameIndex = GroupFrame;
  std::vector<std::uint8_t> ReadBackImage;
  /// The execution-code table of the run, filled once at start-up and put in force for every meter
  /// identity (ExecutionCodeTable.h).
  std::vector<ImplementationQ92> ImplementationTable;
  /// The help file: the program's name with ".chm", beside the program.
  QString HelpFile;

  /// Stores the help file's path: the program's name with ".chm".
  void FormCreate();

  // ---- Start-up steps. ----
  /// Docks the twelve panels, hidden, into the panel area; throws "Ошибка при создании таблицы
  /// фреймов" when the entry did not hand over all twelve.
  void CreateFrameTable();
  /// The technological mode's key file (the program's name with ".key") switches the mode on and
  /// marks the caption. A key file that cannot be read throws.
  void CheckTechnologicalModeKey();
  /// "OstrelProg.key" switches the reprogramming mode on, marks the caption and shows the firmware
  /// menu and the group panel's controls. A key file that cannot be read throws.
  void CheckReprogrammingModeKey();
  /// Marks the caption when the user is the computer's administrator.
  void ShowAdministratorCaption();
  /// Fills ImplementationTable from the execution-code file in the reprogramming mode, else (and
  /// when the file is unusable) from the built-in rows, and puts it in force. A flag of the file
  /// that is not a decimal integer throws EConvertError.
  void LoadImplementationTable();
  /// What the mode checks and the execution-code table ask of the system; tests replace members.
  TServiceModeSystem ModeSystem = TServiceModeSystem::Default();
  /// Reads the settings file (SettingsFileName) once: window, records, channels with their meters,
  /// the sections of SettingsSections and of the handed-over settings parts. A missing file gives
  /// the defaults; a file that cannot be read throws ESettingsFileError before anything changes.
  void LoadSettings();
  /// Writes the settings file anew from the current state (temporary file, then rename); false
  /// with the reason when it could not, the old file then staying as it was.
  bool SaveSettings(QString& error);

  // ---- Settings file. ----
  /// The settings file: the program's name with ".ini", beside the program.
  QString SettingsFileName;
  /// Sections that lower layers keep: the COM map and the service access codes, in this order.
  std::vector<TSettingsSection> SettingsSections;
  /// True once LoadSettings has run to its end: only then does the close write the file, so a
  /// start that failed never replaces it.
  bool SettingsLoaded = false;

  // ---- Tree navigation. ----
  /// The tree's change handler: picks the selected channel and meter, the panel shown, the
  /// action groups and the status texts for `node` (null: nothing).
  void TreeViewMainChange(QTreeWidgetItem* node);
  /// The menu key pops up the selected node's menu under its row.
  void TreeViewMainKeyDown(int key);
  /// Any button selects the node under the pointer; the right one pops up its menu there.
  void TreeViewMainMouseDown(Qt::MouseButton button, QPoint position);
  /// Pops up the menu of the level at (x, y) in the tree's viewport coordinates.
  void ShowTreePopupMenu(int level, int index, int x, int y);
  void UpdateStatusBar();
  /// Empties the group panel's meter list and fills it: false, the meters whose nodes are selected
  /// (returns 0); true, every meter of every channel (returns their number).
  int SelectList(bool allMeters);
  /// Appends a line for every selected meter node, in tree order; the list is not emptied first.
  void AddSchMItemClick(QObject* sender);
  /// The details of the meter's line that the group panel's ticks ask for now.
  QString BuildMeterListCaption(const TSchZovSc* meter) const;
  /// The menu that the last ShowTreePopupMenu popped up; null when none.
  QMenu* LastPopupMenu() const { return LastPopup; }

  // ---- Actions. ----
  /// The action with that object name; null when there is none.
  QAction* Action(const QString& name) const;

  // ---- Channel and meter actions. Each checks the tree selection it needs first and does nothing
  // without it; the sender may be null. ----
  void actAddChannelExecute(QObject* sender);
  void actPropChannelExecute(QObject* sender);
  void actDelChannelExecute(QObject* sender);
  /// Opens the selected channel when it is closed, closes it when it is open.
  void actOpenChannelExecute(QObject* sender);
  void actCloseAllChsExecute(QObject* sender);
  void actAddCounterExecute(QObject* sender);
  void actFindCounterExecute(QObject* sender);
  void actDelCounterExecute(QObject* sender);
  void actDelCountersExecute(QObject* sender);
  void actChangeRequestAdrCounterExecute(QObject* sender);
  /// The chosen level and password become the default and go to every meter.
  void actChangeLevelAccessForAllCountersExecute(QObject* sender);
  /// The chosen level and password become the default for meters added from now on.
  void actChangeLevelAccessForNewCountersExecute(QObject* sender);
  // The older twins of some of the actions, bound to no control.
  void DelChannelMItemClick(QObject* sender);
  void DelSchMItemClick(QObject* sender);
  void DellAllSchByChNClick(QObject* sender);
  void ChangeAdrSchNClick(QObject* sender);
  void ParChNClick(QObject* sender);

  // ---- Meter data file actions ("Данные чтения"); the sender may be null. ----
  /// Saves everything read from the selected meter into a .dat file, identifying the meter first
  /// when it never was.
  void actSaveReadedDataExecute(QObject* sender);
  /// Loads a .dat file into the meter of the selected channel with the file's address, adding the
  /// meter when the channel has none with that address.
  void actLoadSavedDataExecute(QObject* sender);

  // ---- Page, tool and help actions; the sender may be null. ----
  /// Page actions: the selected meter's node (parameters) or one of its eight page nodes.
  void actParamCounterExecute(QObject* sender);
  void actCurrentDataCounterExecute(QObject* sender);
  void actEnergyCounterExecute(QObject* sender);
  void actTimeCounterExecute(QObject* sender);
  void actEventsCounterExecute(QObject* sender);
  void actPowerArrCounterExecute(QObject* sender);
  void actTarifCounterExecute(QObject* sender);
  void actDataPKECounterExecute(QObject* sender);
  void actDataTITCounterExecute(QObject* sender);
  /// The configuration editor for the selected meter alone: GroupConfigLoad false.
  void actConfigCounterParamsExecute(QObject* sender);
  /// The configuration editor for a group load: GroupConfigLoad true.
  void LoadCounterGruppExecute(QObject* sender);
  /// The configuration editor as GroupConfigLoad stands, then the access-level text refreshed.
  void ConfigCounterParamsExecuteIngrOb(QObject* sender);
  void actConfigSofrwareGSMExecute(QObject* sender);
  /// The nominal-loss calculator for the selected meter; nothing without one.
  void actNominalLossCalcExecute(QObject* sender);
  void FTPConectExecute(QObject* sender);
  /// Selects the test-bench root when there is one.
  void actPoverAndNastrExecute(QObject* sender);
  /// Opens HelpFile; says so when it is missing.
  void actHelpExecute(QObject* sender);
  /// The About box for the program file, titled with the caption and its mode marks.
  void actAboutExecute(QObject* sender);
  /// Closes the window through its close handler.
  void Action1Execute(QObject* sender);
  // The older twins of some of the actions, bound to no control.
  void SchPropNClick(QObject* sender);
  void TekDataSchNClick(QObject* sender);
  void EnergySchNClick(QObject* sender);
  void TimeSchNClick(QObject* sender);
  void EventSchNClick(QObject* sender);
  void PowerSchNClick(QObject* sender);
  void TarifTableSchNClick(QObject* sender);
  void PKEDataSchNClick(QObject* sender);
  void TITDataSchNClick(QObject* sender);
  void N4Click(QObject* sender);
  void AboutMItemClick(QObject* sender);
  void ExitNClick(QObject* sender);

  // ---- Commands over all meters of the menu "Счетчики"; the sender may be null. ----
  /// Switches the automatic summer/winter transition off in every meter of every channel and opens
  /// the workbook of the results.
  void actDisableDaylightSavingTimeExecute(QObject* sender);
  /// Writes the memory-card password file of the meters entered in the memory-card dialog.
  void actInitMMCExecute(QObject* sender);

  /// How the card's volume serial number is found; tests point it at their own folders.
  TVolumeLookup CardVolumeLookup = TVolumeLookup::System();

  // ---- Firmware of the selected meter (MainWForm_Firmware.cpp, _ZigBee.cpp, _FirmwareRead.cpp). ----
  void ConnectFirmwareActions();
  void actChangeSoftwareCounterExecute(QObject* sender);
  void actChangeSoftwhereAllCounterExecute(QObject* sender);
  void actConfigSofrwareZigBeeExecute(QObject* sender);
  void actReadSoftwareCounterExecute(QObject* sender);
  void actCompareSoftwareCounterExecute(QObject* sender);
  /// The change of the selected meter; true once the meter has started flashing.
  bool ChangeSelectedMeterFirmware();
  /// The block-size dialog with its block-size part; 0 unless the user confirmed it.
  int ChooseFirmwareBlockSize();
  /// The read-back of the programmed meter into ReadBackImage; `set` tells how it was read.
  bool ReadFirmware(TFirmwareSet& set);
  /// The resume question and, for a new read, the block size; false when the user ended the action.
  bool StartFirmwareRead(const QString& caption);

  // ---- Commissioning protocol. ----
  /// "Протокол наладки узла учета...": the input form, then the protocol of the selected meter.
  void actProtoNaladkaExecute(QObject* sender);
  /// Reads the selected meter, fills the commissioning protocol and opens its preview.
  void BuildCommissioningReport();
  /// The memo of that name (without case), or null; an object of another kind is null too.
  static TReportObject* FindReportMemo(const TReport& report, const QString& name);
  /// A Shift+click on a text field of a shown protocol: the input box replaces its text.
  void EditReportMemo(TReportObject& memo);
  /// A Shift+click on a picture of a shown protocol: a picture file replaces it.
  void LoadReportPicture(TReportObject& picture);
  /// Captions and handlers of the commissioning protocol's action.
  void ConnectCommissioningActions();

  // ---- Programming and tariff protocols, meter reports and saved reports; the sender may be null. ----
  /// "Протокол программирования счетчика...": reads the selected meter and previews its protocol.
  void actProtoProgCounterExecute(QObject* sender);
  /// "Протокол программирования тарифов...": reads the selected meter and previews its schedule.
  void actProtoProgTarifExecute(QObject* sender);
  /// "Текстовый отчет..." and "Табличный отчет (Excel)..." of the selected meter.
  void actReportTxtExecute(QObject* sender);
  void actReportExcelExecute(QObject* sender);
  /// "Открыть отчет из файла...": a saved report in the preview, a ".QRP" file through the viewer.
  void actLoadReportExecute(QObject* sender);
  /// The viewer library of ".QRP" files, loaded on first use and kept for the run.
  TDllViewQRP DllViewQRP;

  /// Runs an event handler of this window: an exception it throws is shown, and a progress run
  /// that it left open is ended first unless a driver still waits inside it.
  void RunGuardedHandler(const std::function<void()>& handler);

  // ---- Shut-down. ----
  /// Closes every channel and writes the settings file; when the write fails, the old file stays
  /// and a warning says why. The window closes either way.
  void FormClose();
  /// True while a channel's driver or a bench device waits: the window must not close then.
  bool AnyDriverBusy() const;
  /// Ends every such wait; each waiting operation then returns as cancelled.
  void CancelBusyWaits();
  /// Says why the window stays while a long run holds (the bench's, or a group operation's); one
  /// notice at a time, and the run goes on under it.
  void ShowLongRunNotice();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  /// The notice of the last close a long run held off; null until one came.
  std::shared_ptr<TPromptNotice> LongRunNotice;
  /// The file filter of the firmware images the meter firmware actions open and save.
  inline static const QString FirmwareFilter =
      QStringLiteral("Прошивки счетчика (*.bin)|*.bin|Любые файлы|*.*");

  void CreateComponents();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePopupMenus();
  /// Hides every other panel and shows `panel`. A panel that was shown already is told that the
  /// selected channel or meter may have changed: the tree moved to another node of its kind.
  void ShowChosenPanel(QWidget* panel);
  /// A channel or meter changed what it is (port, address, name, model): when it is the selected
  /// one, the status bar and the panel shown draw it anew. Its tree row follows in the list.
  void FollowNodeChange(const void* object);
  int NodeChangedListener = 0;
  /// Off while a selection is made for the user rather than by him (the start's read of the
  /// settings): a meter selected then is not marked as clicked.
  bool MarkClickedMeter = true;
  /// The handed-over panels in frame-table order.
  std::array<const THostedPanel*, FrameCount> HostedInFrameOrder() const;
  void SetSingleMeterActions(bool single);
  /// Ends a progress run left open by an operation that threw, unless a driver still waits.
  void EndRunAfterException();
  void ForgetProgrammedMeter(const void* meter);
  /// Shows that the function of an action is not built yet.
  void NotBuiltYet(QAction* action);
  /// True when a bench run or a group operation holds the window's work and the action is one of
  /// that work (all but help, About and "Выход"): the action is off, and a trigger that still
  /// reaches it returns at once, with no box that would hold the run up.
  bool HeldByRun(const QAction* action) const;
  /// Turns the work actions and every window's input off while a long run holds, on again after it.
  void FollowRunHolds();
  /// Gives each named action its texts and shortcuts and its handler in place of the note that the
  /// function is not built yet.
  void BindActions(std::span<const TMainActionRow> rows);
  /// Captions, hints, shortcuts and handlers of the channel and meter actions.
  void ConnectChannelActions();
  /// Captions, hints, shortcuts and handlers of the page, tool and help actions.
  void ConnectPageActions();
  /// Captions and handlers of the meter data file actions.
  void ConnectDataFileActions();
  /// Captions and handlers of the daylight-saving and memory-card commands.
  void ConnectMeterServiceActions();

  /// Captions and handlers of the programming and tariff protocols.
  void ConnectProtocolActions();
  /// Captions and handlers of the menu "Отчеты".
  void ConnectReportActions();
  /// The text (false) or Excel (true) report of the selected meter.
  void WriteMeterReport(bool excel);
  /// The channel panel redraws itself from the selected channel.
  void RefreshChannelPanel();
  /// Level of the selected tree node; -1 when none is selected.
  int SelectedLevel() const;
  /// The access-level dialog for the selected meter; after OK and an accepted session its level
  /// and password become the program's default for new meters. False when nothing changed.
  bool ChangeDefaultMeterAccess();

  /// The values of other forms' controls kept while their form was not handed over.
  struct TKeptSettingValues {
    bool EventArhTestInterface = false;
    bool TekDataQByMaskButton = false;
    QString TITDataFile;
    bool PowerEnergyTable = false;
    TReportQueryChoices ReportQuery;
    /// The tree width as loaded: a window never laid out has no width of its own to write.
    int TreeViewWidth = 200;
  };
  void ReadWindowKeys(const TSettingsFile& file);
  void WriteWindowKeys(TSettingsFile& file);
  void ReadReportQuery(const TSettingsFile& file);
  void WriteReportQuery(TSettingsFile& file);
  void ReadSettingsParts(TSettingsReadStep step, const TSettingsFile& file);
  void WriteSettingsParts(TSettingsWriteStep step, TSettingsFile& file);
  /// Reads the channel tree with the tree's change handling held back and run once at the end.
  void ReadChannelTreeQuietly(const TSettingsFile& file);

  THostedPanels Hosted;
  TKeptSettingValues Kept;
  /// The commissioning record's share of the settings passes.
  TVklReportSettingsPart VklReportPart{RepVklEditData};
  QHash<QString, QAction*> Actions;
  /// Every action but help, About and "Выход": off while a long run holds.
  QActionGroup* RunHeldActions = nullptr;
  /// Every window's input but what the run offers: off while a long run holds.
  TRunInputHold RunInput;
  QMenu* LastPopup = nullptr;
  QLabel* NoBranchLabel = nullptr;
  bool GrabStarted = false;
  void GrabInto(const QString& path);
};

/// The one main window of the program, from its creation to the end of the run.
extern TMainForm* MainForm;

/// The channel that owns the meter according to the window's tree: the data of the parent of the
/// first node (in tree order) whose data is the meter. Null for a null meter or one without a node.
TChannelZovSc* FindChannelOfMeter(const TMainForm* form, const TSchZovSc* meter);

/// The execution-code rows of `fileName` into `table`, only in the form's reprogramming mode. True
/// when the table now holds the file's rows; false when the file was not used (missing, unreadable,
/// empty, header lines only, a line of fewer than eight fields, an empty field), the table then
/// possibly emptied or partly filled. A flag that is not a decimal integer throws EConvertError.
bool LoadImplementationCsv(const TMainForm& form, std::vector<ImplementationQ92>& table, const QString& fileName);
/// The name proposed for a meter's data file: "Жув-С_" + factory number, "_" + metering-point name
/// once the parameters were read and the name is not empty, " (yyyy.mm.dd hh.nn.ss)" of `now`, ".dat".
/// Both texts come from the meter or a file and are cleaned so that they only ever name a file.
QString ProposedDataFileName(const TSchZovSc& meter, TDateTime now);
/// True when the file can be opened for reading; it is closed again at once.
bool FileExistsByOpen(const QString& fileName);
