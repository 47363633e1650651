#pragma once
// The test-bench form "Настройка и поверка счетчиков": the operator binds meters to a bench,
// switches their modes, runs calibration and verification, watches the bench, drives it by hand
// and reads the operator's log. The settings file keeps the values of its controls.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/RadioGroup.h"
#include "shell/BenchSettingsHolder.h"
#include "shell/ScrollWindow.h"
#include "shell/SettingsFile.h"
#include "bench/verification/VerificationRunState.h"
#include "bench/verification/PovRecord.h"
#include "bench/omicron/TestOmikronConf.h"
#include "comm/Zvcomm.h"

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
class QTcpSocket;
class TBenchLamp;
class TBenchRunGuard;
class TCUManage;
class TCUState;
class TCU7009;
class TDevInfo;
class TSchZovSc;
struct ADERegVal;
class TChannelZovSc;
class TAllChannelsZovSc;
class TSetTimeVerificationForm;
struct TBenchResult;

/// The names of the verification tests: the long list of the ЦУ6804М and ЦУ7009 benches, the short
/// list of the OMICRON test set, the tests in the genitive, the energies and the powers.
struct TBenchTestNames {
  static const QStringList Long;
  static const QStringList Short;
  static const QStringList Genitive;
  static const QStringList Energies;
  static const QStringList Powers;
  /// The genitive name of a test kind of the bench procedures: kinds 0..7 from the genitive list,
  /// 10..13 the energies, 16..19 the powers; empty for any other kind.
  static QString OfKind(int kind);
};

/// What the time label says: the computer's time, or the time the operator set in the time dialog.
extern const QStringList TimeSourceNotes;

class TCntTestNSetupForm : public TScrollWindow,
                           public TBenchSettingsHolder,
                           public TSettingsPart,
                           public TVerificationRunState {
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
  /// The item of UserLevelComboBox at which every point is measured ("Системный уровень").
  static constexpr int SystemLevelItem = 2;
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
  QPlainTextEdit* LogsMemo;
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
  /// The log file of the run under way, owned by the run; none outside a run. Set with AttachRunLog.
  ClsAnyFile* RunLogFile = nullptr;
  /// A write into the run's log file failed and was said; the run's later failures stay unsaid.
  bool RunLogWriteFailed = false;
  /// A run (its frame) holds the form: what it has to tell waits for its end (TellAfterRun).
  bool RunFrameHeld = false;
  /// What the run under way tells the operator after its end, in the order it came.
  QStringList AfterRunTexts;
  /// The bound meters the run under way could not take back to telemetry mode, with the text of
  /// AfterRunTexts that names each.
  std::vector<std::pair<const TSchZovSc*, QString>> MetersLeftInVerification;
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
  /// The hold of the long run under way (BenchRunGuard.h); none outside a run.
  TBenchRunGuard* BenchRun = nullptr;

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
  static const QColor clOlive;
  /// The step of a meter session's opening.
  inline static const QString OpenSessionText = QStringLiteral("Открытие сеанса обмена...");
  /// The failure of a meter session's opening.
  inline static const QString SessionOpenFailure =
      QStringLiteral("Не удалось открыть сеанс обмена со счетчиком");
  static const QColor clRed;
  static const QColor clBlue;
  void AddLog(const QString& text, bool newLine, const QColor& color);
  /// A line in the window's text colour.
  void LogText(const QString& text, bool newLine = false) { AddLog(text, newLine, clWindowText); }
  void LogError(const QString& text, bool sound);
  void LogReminder(const QString& text);
  /// Makes `file` the run's log file (none: detaches it); the first failed write into a new one is
  /// said again.
  void AttachRunLog(ClsAnyFile* file);

  // ---- Told after the run (CntTestNSetupFrm_AfterRun.cpp) --------------------------------------
  /// `text` in the warning box shown once the run under way has ended (its meters back, the test
  /// set's outputs off, its log closed); outside a run's frame the box comes at once.
  void TellAfterRun(const QString& text);
  /// The run's frame begins: nothing is told yet, and what is told waits for ShowAfterRunBox.
  void HoldAfterRunBox();
  /// The run has ended: what it told, in one warning box, once; nothing when it told nothing.
  void ShowAfterRunBox();
  /// Inside a run's frame, the box names `meter` as left in verification mode (`text`), once, where
  /// it first failed; a later return of the meter to telemetry mode takes the name out again.
  void TellMeterLeftInVerification(const TSchZovSc* meter, const QString& text);
  void TellMeterBackInTelemetry(const TSchZovSc* meter);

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
  /// The meters of the active bench in binding order.
  std::vector<TSchZovSc*> BoundMeters() const;
  /// Copies the bound list into the active bench's meter list; false (after a box) when empty.
  bool BindMetersToBench();
  /// The number of meters the chosen bench takes at once.
  int BenchMeterLimit() const;
  /// The item text of a meter: "Канал <port> Счетчик <address>".
  static QString MeterItemText(TSchZovSc* meter);

  // ---- Waits and parameter read -------------------------------------------------------------
  /// Waits `ms` while events flow: true once the time ran out. Nested waits each end at their own
  /// deadline. A wait whose loop was ended from outside is logged in red and gives false.
  bool Delay(std::int64_t ms);
  /// Delay with the bench driver's signature; `error` says why it ended early.
  bool DelayOrCancel(int ms, QString& error);
  /// The run's red line for a pause that ended early: the operator's "Отмена" (`cancelled`) or a
  /// loop ended from outside, which is neither a cancel nor a time-out.
  static QString EarlyEndLine(bool cancelled);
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
  /// The bench gets the ports (and the ЦУ7009 its speeds and source kind) the form shows; every
  /// activation of a bench from the form comes after it, so no key goes to another line.
  void GiveBenchFormPorts(TCUManage& bench);
  /// 200 V (else 100 V) and 1 A on all phases of the active bench, then its settling wait; false
  /// (after a black line) when a setting fails or the wait is cancelled. Other benches: true.
  bool SetNominalOnAllPhases(bool highVoltage);

  // ---- Verification run (verification/CntTestNSetupFrm_Run.cpp, _Prepare.cpp, _Results.cpp) -----
  /// The ПСИ or verification run of the bound meters for the items of `TestMask`. The run log is
  /// closed and detached and the progress window ended on every way out.
  void RunVerification();
  /// The phases of RunVerification inside its log and progress frame.
  void RunVerificationPhases(TAllChannelsZovSc& channels, TCUManage& bench);
  /// A step of the run: its text becomes current, the progress moves on (not with the OMICRON test
  /// set) and the text is logged.
  void RunStep(const QString& text, bool newLine = false);
  /// A stop of the run: the progress window ends, the message is logged in red with the sound and,
  /// when `box`, shown in a warning box; inside a run the box waits for the run's end.
  void RunStop(const QString& message, bool box = true);
  /// The first part of the end of every run: meters the run left in verification mode are taken
  /// back to telemetry mode under the run's progress window, a failure (a cancel included) logged
  /// in red.
  void ReturnMetersLeftInVerificationMode();
  /// Starts the shared progress window of a test procedure with the caption.
  void BeginVerificationProgress(const QString& caption);
  /// The bench reset sequence after the caller's step "Сброс установки...": the first reset, then a
  /// full one, then a red line and a 10 s pause. Never stops the run.
  void ResetBenchWithRetry(TFirstReset first);
  /// The run's calls into the bench tests, protocol writers and report; each not yet built says so.
  TVerificationCalls VerificationCalls = DefaultVerificationCalls(*this);

  // ---- Test tables (verification/CntTestNSetupFrm_Tables.cpp) -------------------------------------
  /// Test kinds 0..19 are the items of the long test list; 14 and 15 have no table.
  static constexpr int TestTableKinds = 20;
  /// One table per test kind for the life of the form; each load empties and refills its own.
  std::array<TpovTable, TestTableKinds> TestTables;
  /// The table file of a test kind for a meter of that identity ("StartIQ48_230APLUS.csv"); empty
  /// for a kind without a table. `acceptance`: a ПСИ run (energy and power errors only).
  static QString TestTableFileName(const TDevInfo& info, int kind, bool acceptance);
  /// The kind's table freshly loaded from "TablesTests" beside the program for the meter's
  /// identity; empty (after a logged reason) when there is none: the caller skips the test.
  const TpovTable& LoadTestTable(const TSchZovSc& meter, int kind, bool acceptance);
  /// Reads a table file into `table`; false with the reason in `error` at the first failure (the
  /// rows before it stay). A frequency-counter line sets the counter up and adds no row.
  bool ReadTestTableFile(TpovTable& table, const QString& path, QString& error);
  /// Row 0 of the start-current (kinds 0..3) or no-creep (kinds 4..7) table of a direction 0..3;
  /// the default row when that table is empty or the direction is outside.
  TpovRecord GetFirstStartIRow(int direction) const;
  TpovRecord GetFirstShuntRunRow(int direction) const;
  /// Minutes of the no-creep test of kind 4..7 (1, 2, 4, 5 or 7).
  static std::int32_t GetNoCreepMinutes(const TSchZovSc& meter, int kind);

  // ---- Script data (omicron/CntTestNSetupFrm_OmicronData.cpp) -----------------------------------
  /// Serial port number and measuring time (s) of the frequency counter; kept until overwritten.
  std::int32_t FreqCounterPort = 0;
  std::int32_t FreqCounterGateTime = 0;
  /// "frequency_counter_configuration(port, seconds)": a script line has the arguments right behind
  /// the keyword, a table line (`fromTable`) behind its first "(".
  void ParseFrequencyCounterConfig(const QString& line, bool fromTable);
  /// The other script commands of this kind, each given the whole line (keyword at its start, the
  /// arguments up to its last character, the ")"): "idMetodology(", "verificationProcedure(",
  /// "numberStateRegister(" (logged only), "set_verification_time(" (minutes; the progress window
  /// starts with that maximum), "set_q92_verification_time(" (host, port; the pattern preset) and
  /// "set_modbus(" (host, port, output, state; the relay is switched). A missing argument logs
  /// "Неполные данные." and keeps the fields not reached.
  void SetMethodologyId(const QString& line);
  void SetVerificationDocument(const QString& line);
  void LogInstrumentRegistrationNumber(const QString& line);
  void SetVerificationTime(const QString& line);
  void SetQ92ClockRelay(const QString& line);
  void SetModbusRelay(const QString& line);
  /// The minutes of the last "set_verification_time(" line that had them.
  std::int32_t VerificationTimeMinutes = 0;
  /// The progress maximum (ms) of a verification expected to take `minutes`: 15 s more than those,
  /// kept within the int32 range.
  static int VerificationProgressMaximum(std::int32_t minutes);
  /// What a script said about the run as a whole, emptied at the start of each OMICRON run so that
  /// no earlier run's methodology, document, expected values or limits reach this one's verdicts:
  /// `MethodologyId`, `VerificationDocument`, `NominalValues`, `AccuracyValues`.
  void ClearScriptRunData();

  // ---- Output set-up (omicron/CntTestNSetupFrm_OmicronOutputs.cpp) ----------------------------------
  /// What the test set's outputs were last set to, per phase A, B, C: amplitudes (V, A) and angles
  /// (degrees). An entry changes only after its phase's command succeeded; kept across lines and runs.
  std::array<double, 3> OutVoltage{};
  std::array<double, 3> OutVoltageAngle{};
  std::array<double, 3> OutCurrent{};
  std::array<double, 3> OutCurrentAngle{};
  /// A "set(" line: its one part ("aux:", "u:", "u_harm_f:", "i_mode:", "i:", "i_harm_f:" or the plain
  /// U, I, angle shift, phases) sent as test-set commands, then the outputs on and the status
  /// checked. 0 done; -1 an auxiliary or amplifier command failed; -5 the line was refused, a phase
  /// command or "out:on" failed, or the status check said stop.
  int SetOmicronOutputs(const QString& line);

  // ---- Expected values and limits (omicron/CntTestNSetupFrm_OmicronLimits.cpp) ----------------------
  /// Expected values of the checks, filled by "nominal(" lines (entries 0..57).
  std::array<float, 58> NominalValues{};
  /// Permissible errors of the checks (entries 0..48, % or Hz) and the start-current and no-creep test
  /// time (entry 49, ms), filled by "accuracy(" lines.
  struct TAccuracyValues {
    static constexpr std::size_t TimeEntry = 49;
    std::array<float, 49> Limits{};
    std::int32_t Time = 0;
    float operator[](std::size_t entry) const { return Limits.at(entry); }
  };
  TAccuracyValues AccuracyValues;
  /// "nominal(" key ":" values ")": `text` is what follows "nominal(". 0, or -5 for a refused line.
  int SetNominalValues(const QString& text);
  /// "accuracy(" key ":" values ")": the whole line. 0, or -5 for a refused line.
  int SetAccuracyLimits(const QString& line);

  // ---- OMICRON run, configuration, script walk, CMC status, interpreter (omicron/CntTestNSetupFrm_Omicron
  //      Config, _OmicronScript, _OmicronStatus, _OmicronCommands) ------------------------------------------
  /// The measuring devices of the test set, as the last bench configuration file read lists them.
  std::vector<TestOmikronConf> OmicronDevices;
  /// The indexes of the script sections whose header ran in this run; emptied at the run's start.
  std::vector<int> OmicronSectionsRun;
  /// The index of the last section header met, -1 for a section outside the table.
  int CurrentSection = -1;
  /// Milliseconds of the script run at the last progress update.
  std::int64_t ScriptElapsed = 0;
  /// Status queries of this run whose failure was logged (bit n: query n of the five); and how many
  /// status checks in a row found the first query ("sys:status?(2)") failing.
  std::uint32_t StatusFailuresLogged = 0;
  int StatusFirstQueryFailures = 0;
  /// The measuring part of a run on the OMICRON test set: the configuration file, then the script.
  bool RunOmicronVerification();
  /// Fills OmicronDevices and the six report texts from the file named by ConfigFileName.
  void ReadOmicronConfig();
  /// Chooses, loads and walks the script; true when it ran to its last line.
  bool RunOmicronScript();
  /// The test set's protection status on the panel and in the log; false only when the operator
  /// cancels after a lasting overload, or when three checks in a row get no status at all.
  bool CheckOmicronStatus();
  /// One script line: 0 done, -1 a test-set command failed, -5 stop.
  int ExecuteScriptLine(const QString& line);
  /// The refusal of a malformed script line: the red line "Строка скрипта отклонена: " + reason +
  /// ": " + line; -5. Every refusal of a script line goes through here.
  int RejectScriptLine(const QString& reason, const QString& line);
  /// Sends one command to the test set; false when it failed or there is no test set. `reply` (when
  /// given) receives the reply text.
  bool SendOmicronCommand(const QString& command, QString* reply = nullptr);
  /// "sleep(": waits the milliseconds at the start of `text`, polling the status; false when the
  /// status check or the operator (Cancel of the bench wait, RunCancelled set) ended it.
  bool ScriptSleep(const QString& text, bool logIt);
  /// "check(": the check of the meters the line names; false stops the script.
  bool RunScriptCheck(const QString& line);
  /// "user_acc(": the text of the line in a box the operator closes.
  void WaitUserConfirmation(const QString& line);
  /// "out:off" to the test set, logged; a refusal over a live connection is logged in red with the
  /// engine's reply and told after the run.
  void SwitchOmicronOutputsOff();
  /// The lamps of ErrorPanelOmikron: overload and overheating of the outputs, overload of AUX DC.
  TBenchLamp* OverloadU1 = nullptr;
  TBenchLamp* OverloadU2 = nullptr;
  TBenchLamp* OverloadU3 = nullptr;
  TBenchLamp* OverloadI1 = nullptr;
  TBenchLamp* OverloadI2 = nullptr;
  TBenchLamp* OverloadI3 = nullptr;
  TBenchLamp* OverloadAUXDC = nullptr;
  TBenchLamp* OverTempiratureU1 = nullptr;
  TBenchLamp* OverTempiratureU2 = nullptr;
  TBenchLamp* OverTempiratureU3 = nullptr;
  TBenchLamp* OverTempiratureI1 = nullptr;
  TBenchLamp* OverTempiratureI2 = nullptr;
  TBenchLamp* OverTempiratureI3 = nullptr;
  /// Fills ErrorPanelOmikron with its captions and lamps (all green).
  void BuildOmicronStatusPanel();

  // ---- Meter readings (omicron/CntTestNSetupFrm_OmicronReadings.cpp) --------------------------------
  /// The mains frequency (Hz, at single precision) of bound meter `index`, read in a session that is
  /// left open; -1 when the meter fails or does not deliver the value, -2 (and RunCancelled) when
  /// the operator cancelled.
  double ReadMeterFrequency(unsigned index);
  /// Reads the instantaneous values of bound meters `first`..last once into the run's readings and
  /// their validity flags: 0 all read, -1 a meter failed, -2 (and RunCancelled) the operator
  /// cancelled. Meters from the failing one on keep their earlier values, flagged invalid.
  int ReadMetersCurrentData(unsigned first);

  // ---- Pulse tests (omicron/CntTestNSetupFrm_OmicronPulses.cpp) -------------------------------------
  /// Working values of the energy test: per run index the zero-crossing time, then the measured time.
  std::array<double, MaxMeters> PulseTimes{};
  /// Binary inputs 1..c counting pulses, the rest named unused; between "cb:lock" and "cb:free".
  void SetUpBinaryInputs(std::int32_t count);
  /// Inputs, debounce, buffer and the counters of meters offset..offset+count-1 set to `start`.
  void SetUpPulseCounters(std::int32_t count, std::int32_t offset, std::int32_t start);
  /// Start-current (section StartAmparage) or no-creep (Samohod) test on the binary inputs; false
  /// only when the CMC status check failed or the operator cancelled.
  bool CheckStartOrCreep();
  /// Energy error by the time of N pulse periods; `which` 0 for "imp", 1 for "imp2" (same test).
  bool CheckEnergyByPulses(int which);
  /// Seconds per pulse of the outputs set now for a meter constant (pulses per kWh); 0 for no power.
  double CalcPulsePeriod(double meterConstant);

  // ---- ЦУ7009 tests (verification/CntTestNSetupFrm_CU7009Tests.cpp) --------------------------------
  /// A wait for the waiting messages: "[<days> дней ]hh:nn:ss чч:мм:сс (<ms> мсек)", every ':'
  /// being the time separator of the long time format.
  static QString DurationText(std::uint32_t ms);
  /// One ticked test kind on the ЦУ7009: its table loaded for bound meter 0 and its procedure run;
  /// after a current or voltage test the older source is reset. False: no table, no procedure for
  /// the kind, a bench step failed or the operator cancelled.
  bool RunCU7009Test(int kind);
  /// Start current (kinds 0..3) and no-creep (4..7) on row 0: each place's unit judges its meter and
  /// the verdict is stored; a unit that cannot be read costs only its meter's verdict.
  bool RunCU7009StartCurrentTest(const TpovTable& table, int kind);
  bool RunCU7009NoCreepTest(const TpovTable& table, int kind);
  /// Current (kind 8) and voltage (kind 9) errors of every meter against the wattmeter, the phase
  /// error of largest magnitude per point; family-2 meters also get the mains-frequency check. Entry p
  /// of every list is row p: a point, meter or phase without a value gets MissingProtocolValue.
  bool RunCU7009CurrentErrorTest(const TpovTable& table);
  bool RunCU7009VoltageErrorTest(const TpovTable& table);
  /// Energy errors (kinds 10..13) read from the places' units per point, one entry per row; the power
  /// kinds 16..19 are only announced on this bench.
  bool RunCU7009EnergyErrorTest(const TpovTable& table, int kind);
  bool RunCU7009PowerErrorTest(const TpovTable& table, int kind);

  // ---- Identification and register check (verification/CntTestNSetupFrm_Identify.cpp, _Registers.cpp)
  /// Every bound meter identified anew in bound order, its identity logged and compared with the
  /// meters before it (execution, nominal voltage and current, class, family) and its FLASH write
  /// protection checked; fills the captions, constants and nominal values of the run. False after
  /// the run's stop.
  bool IdentifyBoundMeters();
  /// The chip registers of every bound meter against their tolerances, with the bench at nominal
  /// for meters of high voltage; a deviation asks the operator whether to go on. False: the run
  /// ended (a stop, or the operator's No after the bench reset).
  bool CheckRegistersBeforeTests();
  /// The chip registers of every bound meter read once more for the protocol; failures are logged
  /// and the next meter follows. False only when the operator cancelled a session opening (the
  /// progress window is then ended).
  bool ReadRegistersAfterTests();

  // ---- Clocks, default parameters, meter mode, verdicts (verification/_Clock, _Defaults, _MeterMode) --
  /// Sets the clock, time zone and season settings of every bound meter (none or more than 12: false
  /// before any exchange), stopping at the first failure. `atEnd`: the set-up after the tests, from
  /// the computer's clock whatever the time dialog says, and the run's start time kept.
  bool SetBoundMetersTime(bool logIt, bool atEnd);
  /// One meter's set-up; `fromDialog`: the values of the time dialog (unless `atEnd`). The message
  /// of a failure is in RunErrorText; a failed session is left to the meter's time-out.
  bool SetMeterTimeForRun(TSchZovSc* meter, bool fromDialog, bool atEnd);
  /// The meter's clock and season settings read with the progress window's steps; false also when
  /// its clock chip failed.
  bool ReadMeterTimeSettings(TSchZovSc* meter);
  /// The default profile written into every bound meter through the configuration editor; a
  /// failing meter is logged and skipped. Always true.
  bool WriteDefaultParameters();
  /// The channel of a meter as the main window's tree holds it; replaced by tests.
  std::function<TChannelZovSc*(const TSchZovSc*)> FindMeterChannel;
  /// Every bound meter (or the one at `index`) into verification (true) or telemetry mode, each
  /// failure logged in red. Into verification mode the first failure ends it with false; back to
  /// telemetry mode every meter is tried whatever failed before it, and false when any failed.
  bool SetMetersVerificationMode(bool verification);
  bool SetMeterVerificationMode(bool verification, unsigned index);
  /// Verification mode when a ticked test counts the meters' pulses; else true without exchange.
  bool EnterVerificationModeForTests();
  /// Every bound meter into telemetry mode; the run's end no longer does it, whatever the result.
  bool ReturnMetersToTelemetryMode();
  /// A bench test's verdict of a meter, stamped with the computer's time.
  static void StoreTestVerdict(TBenchResult& verdict, bool passed);

  // ---- ЦУ6804М test point (verification/CntTestNSetupFrm_CU6804Point.cpp) -----------------------
  /// Resets the ЦУ6804М and sets one test point of test kind `kind`: power mode (not for kinds 8, 9),
  /// voltage, current and phases, the meters' verification mode, power factor, and for the kinds the
  /// bench judges the first bound meter's constant with `measuringTime` seconds. Kind 9 stops after
  /// the voltage and a 5 s wait, kind 8 after the phases, kinds 16..19 after the power factor.
  /// False on any failure (logged from the voltage on; `error` holds the driver's reason).
  bool SetUpPointCU6804(int kind, int energyKind, double u, double du, double i, double di, std::uint8_t phaseMask,
                        double powerFactor, int loadCode, int timeScreen, int measuringTime, QString& error);

  // ---- ЦУ6804М tests (verification/CntTestNSetupFrm_CU6804Tests.cpp) ------------------------------
  /// The ticked test of kind `kind` on the ЦУ6804М (or without a bench) with its table. True when the
  /// procedure ran to its end (a meter failing the test does not make it false) and for kind 20,
  /// which this bench cannot do; false for an empty table, a kind without a procedure, or a stop.
  bool RunTestCU6804(int kind);
  /// The procedures: start current (kinds 0..3) and no-creep (4..7) judged by the bench per place,
  /// current (8) and voltage (9) errors against the phase values the operator confirms, power errors
  /// (16..19) against the bench's power, energy errors (10..13) read from the bench per place.
  bool TestStartCurrentCU6804(const TpovTable& table, int kind);
  bool TestNoCreepCU6804(const TpovTable& table, int kind);
  bool TestCurrentErrorCU6804(const TpovTable& table);
  bool TestVoltageErrorCU6804(const TpovTable& table);
  bool TestPowerErrorCU6804(const TpovTable& table, int kind);
  bool TestEnergyErrorCU6804(const TpovTable& table, int kind);

  // ---- Verification protocol (verification/CntTestNSetupFrm_Protocol.cpp) -------------------------
  /// One protocol workbook of up to three bound meters (empty slots last) from "TemplatePover.xlsx"
  /// beside the program, opened in the desktop's program once written. A failure is logged in red
  /// ("Не удалось записать протокол поверки: ") and the run goes on; the data sets are left closed
  /// whatever happens. True when the workbook was written.
  bool WriteVerificationProtocol(const QString& path, const std::array<TSchZovSc*, 3>& meters);

  // ---- OMICRON protocol (omicron/CntTestNSetupFrm_OmicronProtocol.cpp, _OmicronTables.cpp) -------
  /// The protocol of bound meter `meterIndex` after an OMICRON run, from the template of its series
  /// in "Templates" beside the program, saved in the day's folder under the protocol folder. Clears
  /// ProtocolPassed, ProtocolMeasured, ProtocolFileName and ProtocolFilePath first and sets them only
  /// when the file was saved; true then. Failures are logged and the run goes on.
  bool WriteOmicronProtocol(TSchZovSc* meter, int meterIndex);

  // ---- Verification database report (verification/CntTestNSetupFrm_Report.cpp, VerificationDb.*) ----
  /// Sends one meter's result and protocol file to the database the "OmicronReports" settings name,
  /// in one transaction, while the window keeps handling events. True when it was committed; false
  /// after the error box "Ошибка при работе с БД:" with the error's text.
  bool SendVerificationReport(TDataForSQL record);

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
  /// A click on a check list chooses the kind of run that list belongs to.
  void SetupCheckListBoxClick();
  void TestCheckListBoxClick();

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

  // ---- Relay board (verification/CntTestNSetupFrm_Relay.cpp) ------------------------------------
  /// Switches one output (coil 0..8) of the relay board at host:port over a connection of its own;
  /// `RelaySwitched` and the log tell the outcome. Holds the user-interface thread without handling
  /// events (connect at most 3 s, 500 ms settle, write and answer at most 1 s each).
  void SwitchRelay(const QString& host, std::int32_t port, std::int32_t output, bool on);
  /// Connects `RelaySocket` and lets the board settle; false (after the red line and the box) when
  /// the board cannot be reached.
  bool ConnectRelaySocket(const QString& host, std::int32_t port);
  /// Writes the coil request and checks the board's answer; true when all 12 bytes went out and the
  /// board did not refuse them (a board that never answers counts as switched).
  bool SendRelayFrame(std::int32_t output, bool on);
  /// The board's socket while a switch runs; none otherwise.
  QTcpSocket* RelaySocket = nullptr;
  /// Relay settings from the script: the board of "set_modbus(" and of the clock test, and the
  /// board of the clock test of family-Q92 meters with its pattern.
  QString RelayHost;
  std::int32_t RelayPort = 0;
  std::int32_t RelayOutput = 0;
  bool RelayOutputOn = false;
  QString Q92RelayHost;
  std::int32_t Q92RelayPort = 0;
  /// Row r: relay output r + 3; column c: bound meter c; not 0: output on.
  using TQ92RelayPattern = std::array<std::array<std::int32_t, 6>, 5>;
  TQ92RelayPattern Q92RelayPattern{};
  /// What "set_q92_verification_time(" puts into the pattern.
  static const TQ92RelayPattern Q92RelayPreset;

  // ---- Number texts (omicron/CntTestNSetupFrm_Numbers.cpp) -----------------------------------------
  /// The general form (15 significant digits) with '.' (`point`) or ',' as the decimal separator.
  static QString FormatNumber(double value, bool point);
  /// The decimal number at the start of the text (blanks skipped; '.' or ',' as the point; an
  /// exponent after 'E' or 'e'); 0 when there is none.
  static double ParseNumber(const QString& text);
  /// The value rounded to `decimals` decimals (halves to even), then written as FormatNumber does.
  static QString FormatNumberRounded(double value, int decimals, bool point);
  /// |measured - nominal| strictly below the limit; the signed deviation.
  static bool IsWithinAbsolute(double measured, double nominal, double limit);
  static double AbsoluteDeviation(double measured, double nominal, double limit);
  /// The error in percent of the nominal value within the limit (a nominal of 0 passes, error 0).
  static bool IsWithinRelative(double measured, double nominal, double limit);
  static double RelativeError(double measured, double nominal, double limit);
  /// The error in percent of the normalising value within the limit (a normalising value of 0 passes).
  static bool IsWithinReduced(double measured, double nominal, double normalising, double limit);
  static double ReducedError(double measured, double nominal, double normalising, double limit);
  /// The power factor of a result row with its quadrant suffix ("0,5L", "0,87C", "1"), from the
  /// angles in whole degrees; `rowKind` 0 a row of one phase, 1 total active, 2 total reactive.
  /// The cosine in the active-power section (not for kind 2), else the sine in the reactive-power
  /// section or for kind 1, else 0.
  static QString PowerFactorText(int section, double currentAngle, double voltageAngle, int rowKind);
  /// The same in the script section being run.
  QString PowerFactorText(double currentAngle, double voltageAngle, int rowKind) const;

  // ---- Script checks (omicron/CntTestNSetupFrm_OmicronChecks.cpp, _OmicronPower.cpp) ---------------
  // Each compares the readings of the last "curr_data" of every bound meter with the nominal values
  // and limits of the script, logs a verdict per item and appends the records to the meter's result
  // lists. A failed verdict does not stop the script: each returns true once it has run. A reading
  // that the meter did not deliver fails its item in red.
  bool CheckFrequency();
  bool CheckFullPower();
  bool CheckCurrent();
  /// The voltage with harmonics; its records go with the voltage table.
  bool CheckVoltage();
  bool CheckFundamentalVoltage();
  /// The six phase powers; `mode` 0 accuracy, -1 minimum, 1 maximum, 2 accuracy of the magnitudes.
  bool CheckPhasePower(int mode);
  /// Total active and reactive power; `mode` is not used.
  bool CheckTotalPower(int mode);
  /// The mode of the per-phase power check from its whole script line: 2 with "abs", else 1 with
  /// "max", else -1 with "min", else 0.
  static int PhasePowerCheckMode(const QString& line);

  // ---- Clock daily-error test (verification/CntTestNSetupFrm_ClockTest.cpp) -----------------------
  /// The daily clock error of the bound meters from index `first` on: family 0 from its journal,
  /// the others measured with the counter (`connect` lets an OMICRON run set it up) or typed in.
  /// False on a bad index, a session cancelled, a failed timer-mode switch or a cancelled entry.
  bool RunClockTest(bool omicron, int first, bool connect);

  // ---- Frequency counter (verification/CntTestNSetupFrm_FreqCounter.cpp) --------------------------
  /// Opens the counter's port (`FreqCounterPort`, 9600 Bd), asks its identity and sets up the
  /// counter type handled here on its first or second input. True when it answered its identity;
  /// `FrequencyCounterReady` tells whether it was set up.
  bool ConnectFrequencyCounter(bool input2);
  /// Every setting sent and read back; true and ready when each one took. A setting that did not
  /// take leaves the port closed.
  bool ConfigureFrequencyCounter(bool input2);
  /// Sends the command; with `wait`, the reply of `CounterReplyLength` bytes (or more) within 150
  /// polls of 100 ms. On failure `reply` holds the reason (left alone when the port is closed).
  bool QueryFrequencyCounter(const QString& command, QString& reply, bool wait);
  /// The port's receive callback: bytes count only while a request is open.
  void FrequencyCounterReceived(const std::uint8_t* bytes, std::int32_t count);
  /// The counter switched off after use or after a failed request: port closed, not ready.
  void CloseFrequencyCounter();
  /// The counter's port with its own log "Log\FrequencyCounter.txt".
  ZVCOM::TComDriver FrequencyCounterDriver{false};
  /// The bytes received since the last request.
  QByteArray CounterReply;
  /// The length at which a reply counts as complete; set before each request that waits.
  std::int32_t CounterReplyLength = 0;
  /// Set while no request is open: bytes then are dropped.
  bool CounterReplyComplete = true;
  /// The counter answered its identity and took every setting.
  bool FrequencyCounterReady = false;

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

  // The service tab, the mode switch and the run controls.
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
  // The clock set-up's two ways and its failure handling (verification/CntTestNSetupFrm_Clock.cpp).
  bool SetClockFromComputer(TSchZovSc& meter, bool atEnd);
  bool SetClockFromDialog(TSchZovSc& meter, TSetTimeVerificationForm& dialog);
  /// True for result 0; else the progress ends and the message (the clock-chip text for 4) is shown.
  bool ClockWriteDone(int result);
  void ShowClockFailure();
  TChannelZovSc* ChannelOfMeterInTree(const TSchZovSc* meter) const;
  /// One bound meter's mode switch; the failure text in RunErrorText, not logged.
  bool SwitchBoundMeterMode(bool verification, unsigned index);
  std::vector<bool> runControlsWereEnabled_;
};

extern TCntTestNSetupForm* CntTestNSetupForm;
