#pragma once
// The group-operation panel. Its box "Активные счетчики" lists the meters chosen in the main
// window's tree, one line each with the details ticked under "Отображаемые параметры"; the main
// window fills that list (TMainForm::SelectList). The operation area runs one operation of the
// GroupProcedures table over every selected meter (the runner, GrupOper_Runner.cpp), each meter's
// channel opened and closed around its body (GrupOper_Bodies.cpp), and writes the protocol of the
// run (GrupOper_Protocol.cpp). The chosen-operation list and its files are in GrupOper_Lists.cpp.
// The box and the operation area show only in the reprogramming mode.

#include <QStringList>
#include <QWidget>
#include <vector>

#include "groupops/GroupProcedures.h"
#include "model/FirmwareTransfer.h"
#include "shell/HostedPanels.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class TChannelZovSc;
class TDrvZOVSC;
class TMemTable;

/// One ticked GSM-modem sub-operation: its box, the label showing its number and its code.
struct TChecBoxLable {
  QCheckBox* Box = nullptr;
  QLabel* Label = nullptr;
  int Code = 0;
};

/// The Cn_Sch text of the protocol for a meter on this channel.
QString GroupChannelDescription(const TDrvZOVSC& driver);
/// Fills the protocol table: one row per action record of every meter in list order, the meter's
/// columns repeated; meters without records get none. The table is emptied first.
void FillGroupOperationsTable(const TAllChannelsZovSc& channels, TMemTable& table);

class TFrmGrupOper : public QWidget, public TGroupPanel {
  Q_OBJECT

 public:
  explicit TFrmGrupOper(QWidget* parent = nullptr);
  ~TFrmGrupOper() override;

  void SetChannels(TAllChannelsZovSc* channels) override;
  TAllChannelsZovSc* GetChannels() const { return Channels; }

  /// When the number of meters of the program equals the number of nodes selected in the tree, lists
  /// the selected meters with "Выбрать все счетчики" ticked; otherwise an empty list with that box
  /// unticked. Changing that tick runs its click handler.
  void RefreshActiveMeters() override;
  /// In the reprogramming mode shows "Групповые операции над счетчиками", "Активные счетчики", the
  /// status bar and the splitter; otherwise nothing changes.
  void InitFormsFrmGrupOper() override;
  TMeterListDetails MeterListDetails() const override;
  void ClearMeterList() override;
  void AddMeterListLines(const QStringList& lines) override;

  /// Ticked: every meter listed and every meter node of the tree selected; unticked: the selected
  /// meters listed.
  void CheckBox2Click();
  /// The four detail boxes rebuild the lines of the selected meters.
  void CheckBox15Click();
  void CheckBox16Click();
  void CheckBox17Click();
  void CheckBox18Click();
  /// Selects exactly the meter nodes of the main window's tree.
  void SelectAllMetersInTree();

  // ---- Buttons and ticks of the operation area (GrupOper_Lists.cpp). ----
  void FormShow();
  void Button13Click();
  void Button15Click();
  void Button14Click();
  void ButtonCtlgSaveProtocolClick();
  void CbOpenChannelClick();
  void SaveCBClick();
  /// Refreshes the firmware and folder labels, SaveGroupProtocols and the tick of CbOpenChannel.
  void UpdateFirmwareLabels();
  void ToggleGsmSubOperation(QCheckBox* box, QLabel* label, int code);
  int NextSubOperationNumber() const;
  void IncludeBtnClick();
  void ExcludeBtnClick();
  void UpdateListButtons();
  void SaveButtonClick();
  void Button10Click();
  bool SaveOperationList(const QString& fileName);
  bool LoadOperationList(const QString& fileName);

  // ---- The runner (GrupOper_Runner.cpp). ----
  /// Runs the operation over the selected meters. Refused while a run is under way.
  void RunOperation(int code);
  bool AddOngoingAction(Procedures row, bool success, QStringList lines);
  bool OpenMeterChannel();
  bool CloseMeterChannel();
  void ShowStatus(const QString& first, const QString& second, int panel);
  bool Running() const { return RunUnderWay; }

  // ---- The bodies (GrupOper_Bodies.cpp). ----
  /// What a line about a failed exchange starts with, in the bodies, the firmware change and the
  /// GSM modem service alike.
  inline static const QString ExchangeText = QStringLiteral("Обмен данными - ");
  bool SwitchMeterChannel(bool open);
  bool WaitSeconds(unsigned seconds);
  bool QueryMeterParameters(QStringList& lines);
  bool SetGsmDataTimeout(int minutes, QStringList& lines);
  bool LoadConfiguration();
  bool CheckModemPresence(QStringList& lines);
  bool QueryModemParameters(QStringList& lines);
  bool QueryModemFirmwareVersion(QStringList& lines);

  // ---- The GSM modem service (GrupOper_Gsm.cpp). ----
  /// Code 0 on the current meter: the modem parameter query, then the ticked steps in ticking
  /// order, each filed as its own record; false after the first failed step, the channel closed.
  bool RunModemComposite();
  bool QueryGsmServiceValues(QStringList& lines);
  bool RelayoutGsmModem(QStringList& lines);
  bool FormatGsmModem(QStringList& lines);
  bool DeleteGsmModemProgram(QStringList& lines);
  bool ReplaceGsmModemFirmware(QStringList& lines);

  // ---- The meter firmware change, code 5 (GrupOper_Firmware.cpp). ----
  bool ChangeMeterFirmware(QStringList& lines);

  // ---- The protocol (GrupOper_Protocol.cpp). ----
  bool WriteProtocol(int code);
  QString ChooseProtocolFolder();
  QString SelectSaveFolder();
  static bool FolderExists(const QString& folder);
  static QString FolderOrProgramFolder(const QString& folder);
  /// folder/yyyy mm/dd with every missing folder created; empty when one cannot be created.
  static QString MakeDatedFolder(const QString& folder);
  static QString MakeProtocolFileName(const QString& extension, int code);
  static bool IsFolderWritable(const QString& path);
  bool FillProtocolWorkbook(const QString& path);

  // ---- State. ----
  std::vector<std::uint32_t> GsmServiceValues;
  QStringList GsmServiceNotes;
  /// The broken meter firmware change of code 5, and the GSM replacement of code 15: each keeps its
  /// own meter, so one never resumes on the other's meter. Code 5 checks that its meter still
  /// exists before it offers to resume.
  TFirmwareResume FirmwareResume;
  TFirmwareResume GsmResume;
  std::vector<TChecBoxLable> TickedGsmOperations;
  int TickedGsmCount = 0;
  bool OpenMeterSession = false;
  bool SaveGroupProtocols = true;

  // ---- Controls. ----
  QGroupBox* GroupBox1 = nullptr;  ///< "Групповые операции над счетчиками"
  QGroupBox* GroupBox2 = nullptr;  ///< "Активные счетчики"
  QSplitter* Splitter1 = nullptr;
  QGroupBox* GroupBox5 = nullptr;
  QCheckBox* CheckBox2 = nullptr;  ///< "Выбрать все счетчики"
  QListWidget* CheckListBoxSch = nullptr;
  QGroupBox* GroupBox4 = nullptr;   ///< "Отображаемые параметры"
  QCheckBox* CheckBox13 = nullptr;  ///< "Номер канала", always ticked
  QCheckBox* CheckBox14 = nullptr;  ///< "Номер счетчика", always ticked
  QCheckBox* CheckBox15 = nullptr;  ///< "Код счетчика"
  QCheckBox* CheckBox16 = nullptr;  ///< "Заводской номер"
  QCheckBox* CheckBox17 = nullptr;  ///< "Версия ПО счетчика"
  QCheckBox* CheckBox18 = nullptr;  ///< "Точка учета"
  QStatusBar* StatusBarGroupOper = nullptr;
  QLabel* StatusPanels[2] = {};

  QTabWidget* PageControl1 = nullptr;
  QPushButton* Button4 = nullptr;   ///< code 5
  QPushButton* Button5 = nullptr;   ///< code 7
  QPushButton* Button6 = nullptr;   ///< code 3
  QPushButton* Button15 = nullptr;  ///< meter block size and firmware file
  QLabel* SelectPOLabel = nullptr;
  QLabel* SelectBaudRateLabel = nullptr;
  QCheckBox* ReplaseSoftPOGSMModemCheckBox = nullptr;
  QLabel* ReplaseSoftPOGSMModemLabel = nullptr;
  QCheckBox* FormatGSMModemCheckBox = nullptr;
  QLabel* FormatGSMModemLabel = nullptr;
  QCheckBox* DellPOGSMModemCheckBox = nullptr;
  QLabel* DellPOGSMModemLabel = nullptr;
  QCheckBox* RecomposedGSMCheckBox = nullptr;
  QLabel* RecomposedGSMLabel = nullptr;
  QPushButton* Button8 = nullptr;   ///< hidden, code 15
  QPushButton* Button3 = nullptr;   ///< hidden, code 13
  QPushButton* Button11 = nullptr;  ///< hidden, code 14
  QPushButton* Button7 = nullptr;   ///< hidden, code 12
  QPushButton* Button13 = nullptr;  ///< code 0
  QLabel* SelectPOGSMLabel = nullptr;
  QLabel* SelectBaudRateGSMLabel = nullptr;
  QPushButton* Button14 = nullptr;  ///< GSM block size and firmware file
  QCheckBox* CbOpenChannel = nullptr;
  QPushButton* Button1 = nullptr;   ///< code 6
  QPushButton* Button2 = nullptr;   ///< code 9
  QSpinBox* MinCSEdit = nullptr;
  QPushButton* Button12 = nullptr;  ///< code 4
  QWidget* Panel6 = nullptr;        ///< hidden
  QCheckBox* SetTimeOutCheckBox = nullptr;
  QLabel* SetTimeOutLabel = nullptr;
  QLabel* SaveProtocolLbl = nullptr;
  QPushButton* ButtonCtlgSaveProtocol = nullptr;
  QCheckBox* SaveCB = nullptr;
  QGroupBox* GroupBox6 = nullptr;  ///< hidden at all times
  QListWidget* ListBoxPrcFavou = nullptr;
  QListWidget* ListBoxPrcAvail = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* Button10 = nullptr;
  QPushButton* IncludeBtn = nullptr;
  QPushButton* ExcludeBtn = nullptr;
  QPushButton* StartButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildActiveMeters();
  void BuildOperations();
  void BuildStandardPage(QTabWidget* pages);
  void BuildGsmPage(QTabWidget* pages);
  void BuildProtocolPanel(QLayout* layout);
  void BuildOperationLists(QLayout* layout);
  /// Enables or disables the operation area and the main window's tree for a run.
  void LockForRun(bool locked);
  /// The GSM service's opening: the channel, a progress run, the session when ticked.
  bool BeginGsmService();
  /// Closes the session when ticked; false when that fails. The progress run ends either way.
  bool EndGsmService();
  bool GsmMemoryCommand(int (TDrvZOVSC::*command)(std::uint8_t, QString&), QStringList& lines);

  TAllChannelsZovSc* Channels = nullptr;
  int DestroyListener = -1;
  bool RunUnderWay = false;
};

extern TFrmGrupOper* FrmGrupOper;
