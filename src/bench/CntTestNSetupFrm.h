#pragma once
// The test-bench form "Настройка и поверка счетчиков": the operator binds meters to a bench,
// switches their modes, runs calibration and verification, watches the bench, drives it by hand
// and reads the operator's log. The settings file keeps the values of its controls.

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/RadioGroup.h"
#include "shell/BenchSettingsHolder.h"
#include "shell/ScrollWindow.h"
#include "shell/SettingsFile.h"

class ClsAnyFile;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class TBenchLamp;
class TCUManage;
class TCUState;
class TCU7009;
class TSchZovSc;
struct ADERegVal;

/// The names of the verification tests: the long list of the ЦУ6804М and ЦУ7009 benches, the short
/// list of the OMICRON test set, the tests in the genitive, the energies and the powers.
struct TBenchTestNames {
  static const QStringList Long;
  static const QStringList Short;
  static const QStringList Genitive;
  static const QStringList Energies;
  static const QStringList Powers;
};

/// What the time label says: the computer's time, or the time the operator set in the time dialog.
extern const QStringList TimeSourceNotes;

class TCntTestNSetupForm : public TScrollWindow, public TBenchSettingsHolder, public TSettingsPart {
  Q_OBJECT

 public:
  explicit TCntTestNSetupForm(QWidget* parent = nullptr);
  ~TCntTestNSetupForm() override;

  // ---- Tabs -------------------------------------------------------------------------------
  QTabWidget* PageControl;
  QWidget* USetSheet;        // "Параметры"
  QWidget* SetupSheet;       // "Настройка и поверка счетчика"
  QWidget* CUSheet;          // "Работа с установкой"
  QWidget* ServiceTabSheet;  // "Сервис", shown only in the technological mode

  // ---- "Параметры" ---------------------------------------------------------------------------
  /// "Тип установки": "Без установки", "ЦУ6804М", "ЦУ7009", "Омикрон"; designed on item 0. A
  /// widget owned by the form; the reference keeps the radio group's value-like use.
  TRadioGroup& SelectUstRG;
  QGroupBox* CUGroupBox;  // "Настройки канала обмена с установкой"
  QLabel* LblComCU7006;
  QSpinBox* ComSpinEdit;
  QLabel* LabelSpeedCh_CU7006;
  QComboBox* FSpeedCh_CU7006;  // "2400", "9600"
  QCheckBox* FNewCU7006;       // "ЦУ7006 100А"
  QLabel* LblComCU7008;        // "ЦУ7008 COM-порт:"
  QSpinBox* ComCU7008;
  QLabel* LabelSpeedCh_CU7008;
  QComboBox* FSpeedCh_CU7008;  // "2400", "9600"
  QGroupBox* gbCounters;       // "Счетчики"
  QListWidget* SrcList;        // "Доступные"
  QListWidget* DstList;        // "Подключенные к установке"
  QPushButton* IncludeBtn;
  QPushButton* ExcludeBtn;
  QGroupBox* ModeGroupBox;  // "Смена режима"
  QPushButton* ToPoverBtn;  // beside "Перевести в режим поверки:"
  QPushButton* ToTMBtn;     // beside "Перевести в режим телеметрии:"
  QGroupBox* LevelGroupBox;          // "Уровень доступа"
  QCheckBox* UseSharePassCBox;       // "Использовать для всех"
  QComboBox* UserLevelComboBox;
  /// The meters' password: masked, at most 8 characters, never logged nor stored.
  QLineEdit* PassEdit;
  QGroupBox* gbCUDesc;  // "Информация о поверочной установке"
  QLineEdit* CUNumber;
  QLineEdit* CertNumber;
  QDateEdit* BeginCertDate;
  QDateEdit* EndCertDate;
  QCheckBox* CUDebugCheckBox;      // "Записывать журнал обмена с установкой"
  QPushButton* SostChChangeButton;  // "Закрыть канал связи"
  QLabel* Label1;                  // "Скрипт поверки:"
  QLineEdit* EditScriptPath;
  QPushButton* Button1;
  QLabel* LabelConf;  // "Файл конфигурации:"
  QLineEdit* EditConf;
  QPushButton* ButtonConf;
  QPushButton* TimeChangeButton;  // "Настройка времени для счетчиков"
  QLabel* TimeShowLabel;
  QCheckBox* WriteReportToDataBaseCheckBox;  // "Записывать протоколы в базу данных"
  QPushButton* NextButton;                   // "Далее >>"

  // ---- "Настройка и поверка счетчика" --------------------------------------------------------
  QRadioButton* NastrRadioButton;    // "Режим настройки"
  QRadioButton* PSIRadioButton;      // "Режим ПСИ"
  QRadioButton* PoverkaRadioButton;  // "Режим поверки"
  QPushButton* StartButton;          // "Старт"
  QGroupBox* gbNastr;                // "Производимые настройки:"
  QListWidget* SetupCheckListBox;    // checkable items
  QPushButton* btnNastrSelAll;       // "Выделить все"
  QPushButton* btnNastrClearAll;     // "Снять все"
  QGroupBox* gbTest;                 // "Список испытаний:"
  QListWidget* TestCheckListBox;     // checkable items
  QPushButton* btnTestSelAll;
  QPushButton* btnTestClearAll;

  // ---- "Работа с установкой" -----------------------------------------------------------------
  /// The operator's log: read-only, each line in its own colour.
  QTextEdit* LogsMemo;
  QPlainTextEdit* LogsMemo2;
  QWidget* PanelCU6804;
  QWidget* ErrorPanelOmikron;
  // The ЦУ6804М remote panel.
  QGroupBox* VPanel;  // "Напряжение"
  QLineEdit* VoltageEdit;
  QLineEdit* VoltPrcEdit;
  TBenchLamp* UA_Led;
  TBenchLamp* UB_Led;
  TBenchLamp* UC_Led;
  QPushButton* UAReal;  // "1"
  QPushButton* UBReal;  // "2"
  QPushButton* UCReal;  // "3"
  QGroupBox* IPanel;    // "Ток"
  QLineEdit* CurrentEdit;
  QLineEdit* CurrPrcEdit;
  TBenchLamp* IA_Led;
  TBenchLamp* IB_Led;
  TBenchLamp* IC_Led;
  QPushButton* IAReal;
  QPushButton* IBReal;
  QPushButton* ICReal;
  QWidget* KFPanel;
  QLineEdit* KPwrEdit;  // "Коэф. мощности"
  QLineEdit* LCEdit;
  QLineEdit* FreqEdit;  // "Частота", "Гц"
  QWidget* InfPanel;
  TBenchLamp* Act_Led;    // "Акт"
  TBenchLamp* React_Led;  // "Реакт"
  TBenchLamp* Wire3_Led;  // "3ПР"
  TBenchLamp* Err_Led;    // "Погрешность"
  QLineEdit* InfEdit;
  QWidget* ButPanel;
  TBenchLamp* VoltSetLed;
  TBenchLamp* CurSetLed;
  TBenchLamp* SyncLed;
  TBenchLamp* ProgLed;
  QPushButton* On_SpeedBtn;   // "Вкл"
  QPushButton* PWR_SpeedBtn;  // "Сеть"
  TBenchLamp* Out_Led;
  TBenchLamp* PWR_Led;
  QPushButton* CtrlDecBitBtn;  // "-"
  QPushButton* CtrlIncBitBtn;  // "+"
  QPushButton* CtrlUBitBtn;
  QPushButton* CtrlIBitBtn;
  QPushButton* CtrlSyncBitBtn;
  QPushButton* CtrlResBitBtn;
  QPushButton* CtrlPRBitBtn;
  QPushButton* CtrlZBBitBtn;
  QPushButton* CtrlVVBitBtn;
  QPushButton* Ctrl0BitBtn;
  QPushButton* Ctrl1BitBtn;
  QPushButton* Ctrl2BitBtn;
  QPushButton* Ctrl3BitBtn;
  QPushButton* Ctrl4BitBtn;
  QPushButton* Ctrl5BitBtn;
  QPushButton* Ctrl6BitBtn;
  QPushButton* Ctrl7BitBtn;
  QPushButton* Ctrl8BitBtn;
  QPushButton* Ctrl9BitBtn;
  QPushButton* CtrlPntBitBtn;
  QPushButton* CtrlMinBitBtn;

  // ---- "Сервис" ------------------------------------------------------------------------------
  QLineEdit* UEdit;   // "100"
  QLineEdit* UPEdit;  // "100"
  QLineEdit* IEdit;   // "1"
  QLineEdit* IPEdit;  // "100"
  QLineEdit* KEdit;   // "1"
  TRadioGroup* LCRadioGroup;  // "Тип нагрузки": "L", "C"
  TRadioGroup* RadioGroupT;   // "Время измерения": "1", "10"
  QLineEdit* FEdit;           // "50"
  QLineEdit* ConstEdit;       // "50"
  QPushButton* SetUBitBtn;      // "Установить U"
  QPushButton* SetIBitBtn;      // "Установить I"
  QPushButton* SetUIBitBtn;     // "Установить U и I"
  QPushButton* SetKLCBtn;       // "Установить KLC"
  QPushButton* SetFreqBtn;      // "Установить F"
  QPushButton* SetConstBitBtn;  // "Установить Const Сч"
  QGroupBox* SetupGroupBox;     // "Настройка :"
  QPushButton* SetupUIBitBtn;           // "Ток и напряжение"
  QPushButton* SetupEnergyBitBtn;       // "Усиление энергии"
  QPushButton* SetupPhaseOffsetBitBtn;  // "Фазовый сдвиг"
  QPushButton* SetupNullPointBitBtn;    // "Нулевое смещение энергии"
  QPushButton* ReadPowerBtn;            // "Read Power"
  QLineEdit* Edit1;
  QPushButton* BitBtn2;  // "Read Energy"
  QLineEdit* Edit3;
  QPushButton* ReadErrBtn;  // "Read Err Value", no action
  QLineEdit* Edit2;
  QCheckBox* UAbox;
  QCheckBox* UBbox;
  QCheckBox* UCbox;
  QCheckBox* IAbox;
  QCheckBox* IBbox;
  QCheckBox* ICbox;
  QPushButton* BitBtn1;  // "Set Phases"

  // ---- The form's state ----------------------------------------------------------------------
  QString ScriptFileName;
  QString ScriptNamesFileName;
  QString ConfigFileName;
  QString FirmwareFileName;
  /// 0 calibration, 1 acceptance tests (ПСИ), 2 verification.
  int WorkMode = 0;
  /// One character per item of the test list, '0' for an unticked item; each Start overwrites it.
  QString TestMaskText;
  /// Bit n set when item n of the run's check list was ticked at Start.
  std::uint32_t TestMask = 0;
  /// The mask text of the last Start with the OMICRON test set.
  QString OmicronTestMask;
  /// At the last Start with the OMICRON test set, the chosen script file existed.
  bool UseChosenScript = false;
  /// The log file of the run under way, owned by the run; none outside a run.
  ClsAnyFile* RunLogFile = nullptr;
  /// The memo is brought to its end once the event loop turns; set while that is pending.
  bool LogScrollPending = false;
  /// Set when "Без установки" is chosen: runs do not drive a bench.
  bool NoBenchFlag = false;
  QStringList WorkList;
  /// Above 0: the runs use it instead of the bound meter's constant.
  double MeterConstantOverride = -1.0;
  /// The computer's zone as an index into the 25 zone names ("(UTC-12:00)" is 0, UTC 12).
  int TimeZoneIndex = 12;
  bool TimeDialogInitialised = false;
  /// The current run was cancelled by the user.
  bool RunCancelled = false;
  /// True while at least one form wait runs.
  bool WaitActive = false;

  // ---- Showing ------------------------------------------------------------------------------
  void FormShow(QObject* sender) override;
  void FormHide(QObject* sender) override;
  /// "A", "B", "C" for 0..2, "X" for any other index.
  static QString PhaseLetter(int phase);
  /// The zone index of the computer's standard offset from UTC, in whole hours (truncated) + 12,
  /// kept within the 25 zone names.
  static int ComputerTimeZoneIndex();

  // ---- Log ----------------------------------------------------------------------------------
  static const QColor clWindowText;
  static const QColor clGreen;
  static const QColor clRed;
  static const QColor clBlue;
  void AddLog(const QString& text, bool newLine, const QColor& color);
  void LogError(const QString& text, bool sound);
  void LogReminder(const QString& text);

  // ---- Sounds -------------------------------------------------------------------------------
  /// Plays a file of the program's folder without waiting; a new sound replaces one playing.
  void PlaySoundFile(const QString& fileName);
  void StopSound();

  // ---- Meter binding ------------------------------------------------------------------------
  void FillBindingLists();
  void ResetBindingSelection();
  void IncludeBtnClick();
  void ExcludeBtnClick();
  /// Moves the selected items of `source` to the end of `target`.
  static void MoveSelected(QListWidget* source, QListWidget* target);
  /// The meter at place `index` of the active bench, or none.
  TSchZovSc* GetBoundMeter(unsigned index) const;
  /// Copies the bound list into the active bench's meter list; false (after a box) when empty.
  bool BindMetersToBench();
  /// The number of meters the chosen bench takes at once.
  int BenchMeterLimit() const;
  /// The item text of a meter: "Канал <port> Счетчик <address>".
  static QString MeterItemText(TSchZovSc* meter);

  // ---- Waits and parameter read -------------------------------------------------------------
  /// Waits `ms` while events flow; always true. Nested waits each end at their own deadline.
  bool Delay(int ms);
  /// Delay with the bench driver's signature; leaves `error` as it was.
  bool DelayOrCancel(int ms, QString& error);
  /// Reads the meter's parameters with the runs' reaction to cancel and failure.
  bool RequestMeterParams(TSchZovSc* meter, bool withProgress);

  // ---- Bench choice ---------------------------------------------------------------------------
  /// The handling of a chosen bench type: that bench becomes current and the no-bench flag follows
  /// the choice.
  void SelectUstRGClick();
  /// One character per item of the test list, "1" ticked and "0" not. Until the user touches the
  /// test list, its buttons or the bench type in this run, the text as loaded from the settings.
  QString BuildTestMaskText() override;
  /// The test list was changed by the user: from now on the mask follows the ticks.
  void TestListTouched() { TestMaskTouched = true; }

  // ---- The ЦУ6804М remote panel ---------------------------------------------------------------
  /// The channel list's ЦУ6804М driver, whatever bench is chosen; none without channels.
  TCUState* CU6804() const;
  /// Repaints the panel from the ЦУ6804М driver's state (its state-change handler).
  void ShowPanelState();
  /// Presses one key of the bench; a failure is shown in a box with the driver's text.
  void SendPanelKey(std::uint8_t key);
  static void PaintLamp(TBenchLamp* lamp, bool flag, const QColor& clear, const QColor& set);
  void On_SpeedBtnClick();

  // ---- "Сервис" (technological mode only; the ЦУ6804М whatever bench is chosen) ---------------
  void SetUBitBtnClick();
  void SetIBitBtnClick();
  void SetUIBitBtnClick();
  void SetKLCBtnClick();
  void SetFreqBtnClick();
  void SetConstBitBtnClick();
  void SetupUIBitBtnClick();
  void SetupEnergyBitBtnClick();
  void SetupPhaseOffsetBitBtnClick();
  void SetupNullPointBitBtnClick();
  void ReadPowerBtnClick();
  void BitBtn2Click();
  void BitBtn1Click();
  /// The single calibration steps (current and voltage, energy gain, phase shift, energy null
  /// offset); true when done.
  bool SetupUI();
  bool SetupEnergy();
  bool SetupPhaseOffset();
  bool SetupNullPoint();

  // ---- Calibration ----------------------------------------------------------------------------
  /// Writes the values in order into every meter bound to the ЦУ6804М, each inside a session of
  /// its own; stops at the first failure. Nothing is saved nor recorded.
  bool WriteAdeRegisters(const std::vector<ADERegVal>& values);
  /// The variants of the current and voltage step by series.
  bool SetupUIQ48();
  bool SetupUIQ56();
  bool SetupUIQ64Q92();
  /// The energy gain step by series (the "Ток" box first, then the variant).
  bool SetupEnergyQ48();
  bool SetupEnergyQ56();
  bool SetupEnergyQ64Q92();
  /// The phase calibration step by series.
  bool SetupPhaseOffsetQ48();
  bool SetupPhaseOffsetQ56();
  bool SetupPhaseOffsetQ64Q92();
  /// Asks the operator to switch the ЦУ6804М to active (mode 0) or reactive power until the bench
  /// reports it, resetting the bench after each OK; false on Cancel or a failed reset.
  bool AskBenchPowerMode(int mode);
  /// The meter clock step: only series Q48 meters are trimmed (Q56 need it not, Q64 and Q92
  /// cannot); the meter saves the clock code by itself.
  bool SetupClock();
  bool SetupClockQ48();
  bool SetupClockQ56();
  /// The temperature sensor step: series Q48 only; every line of it is black and silent.
  bool SetupTemperature();
  bool SetupTemperatureQ48();
  /// The energy offset step: family 2 has its own variant (the meter's divider scales the offset),
  /// family 1 needs none, every other family (7 too) takes the Q48 one. Every line is black.
  bool SetupNullPointQ48();
  bool SetupNullPointQ56();
  bool SetupNullPointQ64();
  /// The energy scale-factor step (active and reactive per phase); Q64 and Q92 run the Q48 variant.
  /// Every line is black.
  bool SetupPowerCoefficients();
  bool SetupPowerCoefficientsQ48();
  bool SetupPowerCoefficientsQ56();
  bool SetupPowerCoefficientsQ64Q92();

  // ---- Firmware change before calibration (calibration/CntTestNSetupFrm_CheckFirmwareChange.cpp) --
  /// One of the seven transfer block sizes 16 ... 1024.
  static bool IsValidBlockSize(int size);
  /// The firmware file and block size kept for the family's series; none and 256 for another.
  static QString SeriesFirmwareFile(int family);
  static int SeriesBlockSize(int family);
  /// Writes a new firmware into the meter in a service session and starts its reprogramming; a
  /// broken write of this meter may be resumed with its own file and block size. True when the
  /// meter took the image and the order to flash; the progress window then stays for the caller.
  bool CheckFirmwareChange(int family, TSchZovSc* meter);
  /// Sends the open file, framed with its length and CRC-32, in the chosen block size (or from the
  /// meter's broken write on), then the order to flash. `failedResult` receives the driver result of
  /// a failed request. Needs the meter's channel and a level-2 session open.
  bool WriteFirmwareImage(ClsAnyFile& file, TSchZovSc* meter, int* failedResult = nullptr);
  /// The pause after a successful change ("Delay" ms), with events flowing; true.
  bool PauseAfterFirmwareChange();
  /// CheckFirmwareChange and, after success, the pause; the change's result.
  bool ChangeFirmwareAndPause(int family, TSchZovSc* meter);

  // ---- Calibration protocol (calibration/CntTestNSetupFrm_Protocol.cpp) ------------------------
  /// Writes the meter's protocol workbook under the series folder of bound meter 0; a failure is
  /// logged in red and the run goes on. Never raises.
  void WriteCalibrationProtocol(TSchZovSc* meter);
  /// Takes the next protocol number, names the file (never over an existing one) and writes the
  /// workbook into `folder`, made when missing; raises whatever fails.
  void FillCalibrationWorkbook(const QString& folder, TSchZovSc* meter);
  /// "0000" for 0, else at least four digits with leading zeros ("0012", "10000").
  static QString ProtocolNumberText(std::int32_t n);
  /// Two upper-case hexadecimal digits.
  static QString ByteHexText(std::uint8_t value);
  /// True when the file can be opened for reading; it is closed again at once.
  static bool FileCanBeOpened(const QString& path);

  // ---- Calibration run (calibration/CntTestNSetupFrm_CalibrationRun.cpp) ------------------------
  /// Calibrates every meter bound to the active bench for the items of `TestMask` (item 0 also as
  /// its box stands): bench and meters prepared, the ticked steps, each meter's written registers
  /// read back after a reset, its protocol, the register table and the verdict, all in the run's log.
  void RunCalibration();

  // ---- Start (CntTestNSetupFrm_Start.cpp) ----------------------------------------------------------
  /// "Старт": takes the kind of run and its mask, binds the meters, sets the bench's ports and hands
  /// the run on. Calibration only in the technological mode.
  void StartButtonClick();
  /// 200 V (else 100 V) and 1 A on all phases of the active bench, then its settling wait; false
  /// (after a black line) when a setting fails or the wait is cancelled. Other benches: true.
  bool SetNominalOnAllPhases(bool highVoltage);

  // ---- Bench type, modes, ports, time, next ------------------------------------------------------
  /// The bench the chosen type made current; none when no type is chosen.
  TCUManage* ActiveBench() const;
  void ToPoverBtnClick();
  void ToTMBtnClick();
  void SostChChangeButtonClick();
  void USetSheetShow();
  void TimeChangeButtonClick();
  void NextButtonClick();
  void btnNastrSelAllClick();
  void btnNastrClearAllClick();
  void btnTestSelAllClick();
  void btnTestClearAllClick();

  // ---- Auxiliary ------------------------------------------------------------------------------
  /// The RS-485 speed code of a baud rate (1..10); 5 for a rate not in the table.
  static int BaudRateCode(std::int32_t baudRate);
  /// Gives the meter the level and password chosen on the form and proves them with a session
  /// opened and closed; false after the box of the step that failed (none when the channel fails).
  bool CheckOperatorAccess(TSchZovSc* meter);
  void Button1Click();
  void ButtonConfClick();
  void FormMouseActivate();
  void FormMouseLeave();
  void FormMouseMove();

  /// While one lives, the run controls (Start, check lists and their buttons, bench type, binding,
  /// mode and service buttons) are off, so that no second bench wait starts from the form; each
  /// gets its own state back when the last one ends.
  class TRunControlsOff {
   public:
    explicit TRunControlsOff(TCntTestNSetupForm& form);
    ~TRunControlsOff();
    TRunControlsOff(const TRunControlsOff&) = delete;
    TRunControlsOff& operator=(const TRunControlsOff&) = delete;

   private:
    TCntTestNSetupForm& form_;
  };

  /// Connect the handlers of the panel, the service tab, the parameter tab and the file buttons.
  void WirePanel();
  void WireService();
  void WireModes();
  void WireAux();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 public:

  // What the settings file keeps.
  TBenchFormSettings BenchFormSettings() const override;
  void SetBenchFormSettings(const TBenchFormSettings& settings) override;
  int BenchType() const override { return SelectUstRG.ItemIndex(); }
  void ChooseBenchType(int type) override { SelectUstRG.SetItemIndex(type); }
  bool NoBench() const override { return NoBenchFlag; }
  void SetNoBench(bool noBench) override { NoBenchFlag = noBench; }
  void ReadSettings(TSettingsReadStep step, const TSettingsFile& file) override;
  void WriteSettings(TSettingsWriteStep step, TSettingsFile& file) override;

 private:
  void ApplyBenchChoice();
  void BuildParametersSheet();
  void BuildSetupSheet();
  void BuildBenchSheet();
  void BuildRemotePanel();
  void BuildServiceSheet();
  void ConnectSettingsControls();
  void ConnectHandlers();
  /// The bench-type handling, whose refill of the test list does not count as the user's work.
  void RefillTestList();
  void ShowSettings();

  /// The settings as loaded or as the user changed them; the controls show them. Dates and texts
  /// beyond what the controls can show are kept as loaded.
  TBenchFormSettings Kept;
  /// "StrMaskOp" as loaded, written back until the user touches the test list.
  QString LoadedMaskText;
  bool TestMaskTouched = false;
  /// How many form waits are running (nested in one another).
  int OpenWaits = 0;

  // The service tab, the mode switch and the run controls (h2's part of the form).
  struct TServiceField {
    QLineEdit* edit;
    double* value;
    bool integer = false;
  };
  /// Reads the fields in order; a field that does not convert shows the input box: false.
  bool ReadServiceFields(std::initializer_list<TServiceField> fields);
  /// The ЦУ6804М in the technological mode; none outside it.
  TCUState* ServiceBench() const;
  /// The progress frame of a set-value button: the active bench brought on line, then `operation`.
  void RunServiceExchange(const std::function<void(TCUState&)>& operation);
  void RunServiceStep(const QString& caption, bool (TCntTestNSetupForm::*step)());
  void SwitchMeterMode(int mode);
  void ChooseKeptFile(const QString& filter, QString& kept, QLineEdit* edit);
  std::vector<QWidget*> RunControls();
  /// Loads the register test tables; writes those whose file was missing and notes those whose
  /// file yields nothing (kept as they are) in UnusableRegisterTestFiles.
  void CheckRegisterTestFiles();
  QStringList UnusableRegisterTestFiles;
  int runControlsOff_ = 0;
  std::vector<bool> runControlsWereEnabled_;
};

extern TCntTestNSetupForm* CntTestNSetupForm;
