#pragma once
// The parameter dialog "Выбор параметров для записи в счетчик": one group of meter parameters per
// tab, each tab with its query and its write. Every query reads the meter into the meter object and
// refills the whole dialog from it (FillFromMeter), so the dialog always shows what the object holds.
//
// The unit is split by job: the form and its tabs (SetPrmUnit_Form*), the queries and the shared
// checks (SetPrmUnit_Query), the fill (SetPrmUnit_Fill), the main and threshold writes
// (SetPrmUnit_Main), the TS/TU write (SetPrmUnit_TsTu), the control routines (SetPrmUnit_Controls)
// and the TU/TS numbering rules (SetPrmUnit_Numbering). A tab whose exchange comes later is a page
// of the tab table (TPage) that its own files fill in.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "editors/ModbusModules.h"
#include "panels/MeterParameterDialog.h"
#include "platform/Clock.h"
#include "platform/PageControl.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TAllChannelsZovSc;
class TFloatSpinEdit;
namespace setprm_tabs {
struct TFormatLists;
}
class TSchZovSc;
class QListWidget;
class TCheckComboBox;

class TSetPrmForm : public TScrollWindow, public TMeterParameterDialog {
  Q_OBJECT

 public:
  /// The tabs in the order of the page control.
  enum TPage : int {
    pgMainParam,
    pgLimits,
    pgTsTu,
    pgGsm,
    pgEthernet,
    pgPlc,
    pgZigBee,
    pgRoutRs485,
    pgRoutZigBee,
    pgRoutPlc,
    pgIec101,
    pgTransferInitiative,
    pgModbusRtu,
    pgLcd,
    PageCount
  };

  explicit TSetPrmForm(QWidget* parent = nullptr);
  ~TSetPrmForm() override;

  // ---- What the meter properties panel uses. ----
  void SetMeter(TAllChannelsZovSc* channels, TSchZovSc* meter) override;
  bool QueryMeterParameters() override;
  void ShowParameterDialog() override;

  // ---- Form. ----
  void FormShow(QObject* sender) override;
  TPageControl* PageControl1 = nullptr;
  std::array<QWidget*, PageCount> Pages{};
  bool PageShown(TPage page) const;

  // ---- Queries and shared checks. ----
  bool QueryMeterThresholds();
  /// Shows the number error and returns false when the text is no number ("." and "," both taken).
  bool ParseFloatParam(const QString& name, const QString& text, float& value);
  bool ParseIntParam(const QString& name, const QString& text, std::int32_t& value);
  /// The meter's own float while the edit still holds it (TKeptValue::FillFloat), else the edit's
  /// text as ParseFloatParam reads it.
  bool ParseKeptFloat(const QString& name, const QLineEdit* edit, float& value);
  /// Shows the number error for the parameter's text; returns false.
  bool RefuseNumber(const QString& name, const QString& text);
  static bool HasCyrillic(const QString& text);
  static bool HasNonSmsCharacters(const QString& text);
  bool SmsTextsHaveCyrillic();
  bool IsSmsEncodingCyrillic();
  void QueryMainParamButtonClick();
  void NameTUCheckBoxClick();

  // ---- Fill. ----
  void FillFromMeter();

  // ---- Main parameters and thresholds. ----
  void SaveMainParamButtonClick();
  void QueryLimitsButtonClick();
  void SaveLimitsButtonClick();

  // ---- TS/TU. ----
  void QueryTSTUButtonClick();
  void SaveTSTUButtonClick();
  void SaveTsTuSettings();

  // ---- Control routines. ----
  void cbProtoCh1Change();
  void cbProtoCh2Change();
  void cbCountInfoBitCh1Change();
  void cbCountInfoBitCh2Change();
  void UseGroupAdrCheckBoxClick();
  void LimitCheckBoxClick();
  void MaxPowerCheckBoxClick();
  void TypeObTUComboBoxChange();
  void LimitEActCheckBoxClick();
  void LimitPActCheckBoxClick();
  void LimitPReactCheckBoxClick();
  void LimitEReactCheckBoxClick();

  // ---- TU/TS numbering and the first debounce time. ----
  void N1TUVklCSEPropertiesChange();
  void N1TUOtklCSEPropertiesChange();
  void N1TSOPCSEPropertiesChange();
  void N1TSVklCSEPropertiesChange();
  void N1TSOtklCSEPropertiesChange();
  void N1TSAvarCSEPropertiesChange();
  /// role 1..4: operating voltage, switch-on, switch-off, protection state.
  int ResolveTsNumberConflict(int role, int newNumber, int freeNumber);
  void SGcxSpinEdit1PropertiesValidate(const QString& text);

  // ---- "Основные параметры". ----
  QSpinBox* AdrSchCSpinEdit = nullptr;
  QCheckBox* UseGroupAdrCheckBox = nullptr;
  QSpinBox* GroupAdrCSEdit = nullptr;
  QLineEdit* NameTUEdit = nullptr;
  TFloatSpinEdit* KIEdit = nullptr;
  TFloatSpinEdit* KUEdit = nullptr;
  TFloatSpinEdit* IntCommerchEdit = nullptr;
  TFloatSpinEdit* IntTechEdit = nullptr;
  TFloatSpinEdit* IntZakrSeansEdit = nullptr;
  QLabel* lbIntTech = nullptr;
  QLabel* lbIntZakrSeans = nullptr;
  QLabel* lbTypeShema = nullptr;
  QComboBox* TypeShemaComboBox = nullptr;
  QGroupBox* gbCAN = nullptr;
  QComboBox* cbSpeedCAN = nullptr;
  QGroupBox* GroupUchPoterOsn = nullptr;
  QComboBox* CbInterRegulProfPoter = nullptr;
  QCheckBox* CheckBoxKoeefPoter = nullptr;
  QPushButton* QueryMainParamButton = nullptr;
  QPushButton* SaveMainParamButton = nullptr;

  /// One serial channel group ("Параметры канала RS-485-1:" with the suffix Ch1, RS-485-2 with Ch2).
  struct TChannelGroup {
    QGroupBox* Box = nullptr;
    QComboBox* Speed = nullptr;     ///< cbSpeedChN
    QLabel* ProtoLabel = nullptr;   ///< lbProtoChN
    QComboBox* Proto = nullptr;     ///< cbProtoChN
    QLabel* EvenLabel = nullptr;    ///< lbEvenChN
    QComboBox* Even = nullptr;      ///< cbEvenChN
    QLabel* InfoBitLabel = nullptr; ///< lbCountInfoBitChN
    QComboBox* InfoBit = nullptr;   ///< cbCountInfoBitChN
    QLabel* StopBitLabel = nullptr; ///< lbCountStopBitChN
    QComboBox* StopBit = nullptr;   ///< cbCountStopBitChN
    QLabel* DelayLabel = nullptr;   ///< lbDelayChN
    QSpinBox* Delay = nullptr;      ///< seDelayChN
    QLabel* DelayAnswerLabel = nullptr;
    QSpinBox* DelayAnswer = nullptr;  ///< DelayAnswerRS485_N
  };
  std::array<TChannelGroup, 2> Channels{};  ///< gbRS485_1, gbRS485_2

  // ---- "Пороги". ----
  static constexpr int ThresholdEditCount = 18;
  /// In the order of the meter's thresholds (PRM objects 6..23).
  std::array<TFloatSpinEdit*, ThresholdEditCount> ThresholdEdits{};
  TFloatSpinEdit *EditINullBegin = nullptr, *EditINullEnd = nullptr, *EditUNulBegin = nullptr,
                 *EditUNullEnd = nullptr, *EditPorogBegin = nullptr, *EditPorogEnd = nullptr;
  std::array<QLabel*, 3> LossThresholdLabels{};
  QPushButton* QueryLimitsButton = nullptr;
  QPushButton* SaveLimitsButton = nullptr;

  // ---- "Параметры входов/выходов". ----
  static constexpr int TsRowCount = 4;
  QCheckBox* UseTSTUCheckBox = nullptr;
  QLabel* lbTypeObTU = nullptr;
  QComboBox* TypeObTUComboBox = nullptr;
  QGroupBox* InputTuBox = nullptr;
  std::array<QLabel*, TsRowCount> SGLabels{};  ///< "Вход ТС №1".."Вход ТС №4"
  std::array<TFloatSpinEdit*, TsRowCount> SGcxSpinEdits{};
  std::array<QLabel*, TsRowCount> SGUnitLabels{};
  std::array<QComboBox*, TsRowCount> SGComboBoxes{};
  QGroupBox* OutputTuBox = nullptr;
  QCheckBox* LimitCheckBox = nullptr;
  QLineEdit* LimitEdit = nullptr;
  QCheckBox* MaxPowerCheckBox = nullptr;
  QLineEdit* MaxPowerEdit = nullptr;
  QGroupBox* TUOb1GroupBox = nullptr;
  TFloatSpinEdit* N1ObCSE = nullptr;
  TFloatSpinEdit *N1TUVklCSE = nullptr, *N1TUOtklCSE = nullptr;
  TFloatSpinEdit *N1TSOPCSE = nullptr, *N1TSVklCSE = nullptr, *N1TSOtklCSE = nullptr, *N1TSAvarCSE = nullptr;
  QSpinBox* N1TimeSwitchCSE = nullptr;
  QSpinBox* N1DelayAnswCSE = nullptr;
  QGroupBox* TUOb2GroupBox = nullptr;
  QSpinBox *N2ObCSE = nullptr, *N2TUVklCSE = nullptr;
  QCheckBox *LimitEActCheckBox = nullptr, *LimitEReactCheckBox = nullptr, *LimitPActCheckBox = nullptr,
            *LimitPReactCheckBox = nullptr;
  QLineEdit *LimitEActEdit = nullptr, *LimitEReactEdit = nullptr, *LimitPActEdit = nullptr,
            *LimitPReactEdit = nullptr;
  QSpinBox *TimeRepVklCSE = nullptr, *TimeNoContrlCSE = nullptr, *TimeLookParamCSE = nullptr,
           *CountRepVklCSE = nullptr;
  QPushButton* QueryTSTUButton = nullptr;
  QPushButton* SaveTSTUButton = nullptr;

  // ---- GSM, Ethernet, initiative and LCD tabs (SetPrmUnit_Gsm/_Ethernet/_Initiative/_Display). ----
  /// Each tab's "Запросить", which Enter presses while the tab is shown (null: none).
  std::array<QPushButton*, PageCount> QueryButtons{};

  // "Канал GSM".
  bool QueryGsmSettings();
  void QueryGSMButtonClick();
  void SaveGSMButtonClick();
  void ResetModemGSMButtonClick();
  void EnableGSMCheckBoxClick();
  void EnableGsmModuleControls(bool on);
  void SetGsmModuleDefaults();
  void EnableTcpServerControls(bool on);
  void cbTCPServerEnableClick();
  void cbProtoGSMChange();
  void cbCountInfoBitGSMChange();
  void TpChanComboBoxChange();
  /// One of the operator presets: 0 "МТС", 1 "TELE2", 2 "Мегафон", 3 "Билайн".
  void SetOperatorPreset(int operatorIndex);
  QPushButton *QueryGSMButton = nullptr, *SaveGSMButton = nullptr, *ResetModemGSMButton = nullptr;
  QCheckBox* EnableGSMCheckBox = nullptr;
  QSpinBox* seTimeOutDataGSM = nullptr;
  QLabel* lbtimeoutGPRS = nullptr;
  QSpinBox* cxtimeoutGPRS = nullptr;
  QComboBox *TpChanComboBox = nullptr, *RegConComboBox = nullptr;
  QLineEdit *PhoneCSDEdit = nullptr, *LoginEdit = nullptr, *PasswordEdit = nullptr, *APNEdit = nullptr;
  std::array<QPushButton*, 4> OperatorButtons{};  ///< btnSetMTSParams .. btnSetBeelineParams
  QGroupBox* gbPhoneBook = nullptr;
  std::array<QLineEdit*, 5> PhoneEdits{};  ///< Phone1LabeledEdit .. Phone5LabeledEdit
  QLineEdit *IPAdrEdit = nullptr, *IPPortEdit = nullptr;
  QGroupBox* gbResetTimeout = nullptr;
  QSpinBox *DayCSEdit = nullptr, *HourCSEdit = nullptr, *MinCSEdit = nullptr, *SecCSEdit = nullptr;
  QGroupBox* gbConfigGSM = nullptr;
  QComboBox *cbProtoGSM = nullptr, *cbSpeedGSM = nullptr, *cbEvenGSM = nullptr, *cbCountInfoBitGSM = nullptr,
            *cbCountStopBitGSM = nullptr;
  QLabel *lbDelayGSM = nullptr, *lbEvenGSM = nullptr, *lbCountInfoBitGSM = nullptr, *lbCountStopBitGSM = nullptr;
  QSpinBox* seDelayGSM = nullptr;
  QGroupBox* gbStateInfoGSM = nullptr;
  class QProgressBar* LevelSignalGSM = nullptr;
  QComboBox* StateSIMCardGSM = nullptr;
  QGroupBox* gbEthernetServer = nullptr;
  QCheckBox* cbTCPServerEnable = nullptr;
  QSpinBox* tcpServerPort = nullptr;
  QComboBox* cbTCPServerProt = nullptr;
  QLabel* tcpServerIP = nullptr;
  std::array<QLabel*, 3> TcpServerLabels{};  ///< "Порт:", "Адрес:", "Протокол:"
  QCheckBox *cbSMSEncoding = nullptr, *cbSMSAddServiceInf = nullptr, *cbSMSAddSpamFilterProtect = nullptr;
  QLabel* SoftWareVersionGSM = nullptr;

  // "Канал Ethernet".
  bool QueryEthernetSettings();
  void QueryEthernetButtonClick();
  void SaveEthernetButtonClick();
  void EnableEthernetControls(bool enabled);
  void SetDefaultEthernetParams();
  void UpdateDefEthernetButtonClick();
  void EnabledChEthernetCheckBoxClick();
  QCheckBox* EnabledChEthernetCheckBox = nullptr;
  QPushButton *UpdateDefEthernetButton = nullptr, *QueryEthernetButton = nullptr, *SaveEthernetButton = nullptr;
  QLineEdit *EthernetIPAdrMaskEdit = nullptr, *SubNetIPMaskEdit = nullptr, *GateIPMaskEdit = nullptr;
  QSpinBox *EthernetPort1CSEdit = nullptr, *EthernetPort2CSEdit = nullptr, *TaEthernetCSEdit = nullptr;
  QComboBox *cbProtPort1 = nullptr, *cbProtPort2 = nullptr;
  std::array<QLabel*, 2> ProtPortLabels{};

  // "Инициативный выход".
  bool QueryTransferInitiativeGsm();
  bool QueryTransferInitiativeEthernet();
  bool QueryTransferInitiativeJournals();
  bool SaveTransferInitiativeGsm();
  bool SaveTransferInitiativeEthernet();
  bool SaveTransferInitiativeJournals();
  bool CheckTransferInitiativeInput();
  void FillTransferInitiativeTab(bool writeAllowed);
  void EnableTransferInitiativeSmsControls(bool on);
  void EnableTransferInitiativeServerControls(bool on);
  void FillTransferInitiativeServer(bool read);
  void FillTransferInitiativeSms(bool read);
  void FillTransferInitiativeJournals(bool read);
  void BuildJournalList();
  void BuildJournalListEx();
  int CountCheckedJournals() const;
  void CheckAllJournals();
  void BtGetTransferInitiativeClick();
  void BtSetTransferInitiativeClick();
  void UseGSMClick();
  void UseEthernetClick();
  void AllCheckBoxClick();
  void ArhTypeLBoxClick();
  QPushButton *BtGetTransferInitiative = nullptr, *BtSetTransferInitiative = nullptr;
  QGroupBox* GBTransferInitiativeGSMOwner = nullptr;
  QCheckBox* UseGSM = nullptr;
  std::array<QLineEdit*, 5> InitiativePhoneEdits{};  ///< LbEdTelephoneNmb1 .. LbEdTelephoneNmb5
  QLabel *lbTimeoutSms = nullptr, *lbPeriodSendSms = nullptr;
  QSpinBox *timeoutSMS = nullptr, *cxPeriodSendSMS = nullptr;
  QCheckBox* UseEthernet = nullptr;
  QLabel *lbIPAdress = nullptr, *lbIPPort = nullptr;
  QLineEdit* cxIPAdress = nullptr;
  QSpinBox* cxIPPort = nullptr;
  QCheckBox* AllCheckBox = nullptr;
  class QListWidget* ArhTypeLBox = nullptr;
  /// The per-group pairs: Button1/Button3 SMS, Button5/Button4 TCP/IP, Button7/Button6 journals.
  QPushButton *Button1 = nullptr, *Button3 = nullptr, *Button5 = nullptr, *Button4 = nullptr, *Button7 = nullptr,
              *Button6 = nullptr;
  void Button1Click();
  void Button3Click();
  void Button5Click();
  void Button4Click();
  void Button7Click();
  void Button6Click();
  /// The journals the initiative list offers: catalogue rows, rebuilt by every fill.
  std::vector<TStrEventArh> JournalDescs;

  // "Параметры LCD".
  bool QueryDisplayWithRatios();
  void QueryLCDParamsClick();
  void SaveLCDParamsClick();
  QCheckBox* CheckBoxLCDITransfCoeff = nullptr;
  QPushButton *QueryLCDParams = nullptr, *SaveLCDParams = nullptr;

 private:
  void BuildGsmTab(QWidget* page);
  void BuildEthernetTab(QWidget* page);
  void BuildTransferInitiativeTab(QWidget* page);
  void BuildLcdTab(QWidget* page);
  void FillCommunicationTabs();
  void FillGsmTab();
  void FillGsmModule();
  void FillGsmVersionItems(bool from477);
  void FillEthernetTab();
  void FillLcdTab();
  /// The GSM write's module settings (each whose controls are enabled); false when it stopped.
  bool WriteGsmModuleSettings(std::uint32_t port);
  /// Waits out the modem start-up (30 s counted down); false when cancelled.
  bool WaitModemStartUp();
  /// The common frame of the initiative queries around `requests`, which set FError on failure.
  bool RunInitiativeQuery(const std::function<bool()>& requests, TDateTime& readTime);
  /// The common frame of the initiative writes around `request` (true when it was sent).
  bool RunInitiativeWrite(const QString& text, const QString& closingText, const std::function<bool()>& request);
  /// Set while ArhTypeLBoxClick ticks AllCheckBox, so that its handler leaves the journals alone.
  bool FJournalSync = false;

 public:

  // ---- "Канал ZigBee". ----
  bool QueryZigBeeSettings();
  void QueryZigBeeButtonClick();
  void SaveZigBeeButtonClick();
  void EnableZigBeeControls(bool enabled);
  void SetDefaultZigBeeParams();
  void UpdateDefZigBeeButtonClick();
  void EnabledZigBeeCheckBoxClick();
  void AnyZigBeeNetCheckBoxClick();
  void UseSecKeyZigBeeCheckBoxClick();
  void AllChButtonClick();
  void NoneChButtonClick();
  QCheckBox* EnabledZigBeeCheckBox = nullptr;
  QSpinBox* IDZigBeeNetCSEdit = nullptr;
  QCheckBox* AnyZigBeeNetCheckBox = nullptr;
  QCheckBox* UseSecKeyZigBeeCheckBox = nullptr;
  QLineEdit* ZigBeeKeySecMaskEdit = nullptr;
  QSpinBox* TaZigBeeCSpinEdit = nullptr;
  QComboBox* TypeDevZigBeeComboBox = nullptr;
  QCheckBox* UseGainCheckBox = nullptr;
  QGroupBox* gbMapChZigBee = nullptr;
  QListWidget* MapChZigBeeCheckListBox = nullptr;
  QPushButton *btnZigBeeSelAllChannels = nullptr, *btnZigBeeClearlAllChannels = nullptr;
  QPushButton *UpdateDefZigBeeButton = nullptr, *QueryZigBeeButton = nullptr, *SaveZigBeeButton = nullptr;

  // ---- Retransmission into RS485-1, ZigBee and PLC. ----
  enum TRelayChannel : int { rcRs485, rcZigBee, rcPlc, RelayChannelCount };
  /// The controls of one retransmission tab (the collision box only on RS485-1).
  struct TRelayTab {
    QListWidget* List = nullptr;  ///< item i = meter address i + 1
    QSpinBox* Timeout = nullptr;
    QCheckBox* Broadcast = nullptr;
    QCheckBox* TransData = nullptr;
    QCheckBox* Collision = nullptr;
    QPushButton *SelectAll = nullptr, *ClearAll = nullptr, *Query = nullptr, *Save = nullptr;
  };
  std::array<TRelayTab, RelayChannelCount> RelayTabs{};
  bool QueryRelayToRs485Settings();
  bool QueryRelayToZigBeeSettings();
  bool QueryRelayToPlcSettings();
  void QueryRoutRS485ButtonClick();
  void QueryRoutZigBeeButtonClick();
  void QueryRoutPLCButtonClick();
  void SaveRoutRS485ButtonClick();
  void SaveRoutZigBeeButtonClick();
  void SaveRoutPLCButtonClick();
  void WriteRelayToPlcSettings();

  // ---- "Настройка МЭК". ----
  bool QueryIec101Settings();
  void btGetMEK101ParamClick();
  void btSetMEK101ParamClick();
  /// The event-mask list of group 0..4 on IEC channel 1 (false) or 2 (true); null for another group.
  TCheckComboBox* GetIecMaskCombo(int group, bool secondChannel) const;
  QGroupBox* gbTUmodbus = nullptr;
  QSpinBox *seShortTUImpulse = nullptr, *seLongTUImpulse = nullptr;
  /// Per IEC channel (0: "Канал 1", 1: "Канал 2").
  struct TIecChannelControls {
    QSpinBox* AdrPu = nullptr;          ///< seAdrPuIECn
    QSpinBox* UpdateTime = nullptr;     ///< seUpdateTimeChn
    QCheckBox* Energy = nullptr;        ///< cbIECChn
    QWidget* Iec104Panel = nullptr;     ///< plIEC104Chn
    QSpinBox* PeriodOfTransfer = nullptr;  ///< sePeriodOfTransferChn
    std::array<TCheckComboBox*, 5> Masks{};  ///< ccbPhaseU, ccbLineU, ccbPhaseI, ccbActivePwr, ccbReactivePwr
    QPushButton *SelectAll = nullptr, *ClearAll = nullptr;
  };
  std::array<TIecChannelControls, 2> IecChannels{};
  QPushButton *btGetMEK101Param = nullptr, *btSetMEK101Param = nullptr;

  // ---- "Канал PLC". ----
  bool QueryPlcSettings();
  void WritePlcSettings();
  void SetDefaultPlcParams();
  static std::uint16_t PlcIndexToTimeout(int index);
  static int PlcTimeoutToIndex(std::uint32_t seconds);
  void Button2Click();
  void ButtWritePLCClick();
  void BnPLCPRMStandClick();
  QGroupBox* gbPLC = nullptr;
  QCheckBox* CbPLCEne = nullptr;
  QSpinBox* EdPLCStai = nullptr;
  QLineEdit* EdPLCNetKey = nullptr;
  QComboBox* EdPLCTU = nullptr;
  QComboBox* TaPLCCSpinCB = nullptr;
  std::array<QLabel*, 4> PlcLabels{};
  QPushButton *Button2 = nullptr, *ButtWritePLC = nullptr, *BnPLCPRMStand = nullptr;

 public:
  // ---- "Параметры Modbus RTU" (SetPrmUnit_Modbus). ----
  bool QueryModbusRtu();
  /// Writes both lists; each replaces the meter object's list only once the meter took it.
  bool WriteModbusRtu(const TTsModuleList& ts, const TTuModuleList& tu);
  void FillModbusTables();
  /// The rows of a table as module entries (the first 8 TS, 24 TU); empty when the row in
  /// editing breaks a rule (its text was shown).
  std::optional<TTsModuleList> CollectTsModules();
  std::optional<TTuModuleList> CollectTuModules();
  void BtGetModBusRTUClick();
  void BtSetModBusRTUClick();
  void columnModbusTS_StatePropertiesButtonClick(int row, int button);
  void columnModbusTU_StatePropertiesButtonClick(int row, int button);
  QGroupBox *gbModbusTS = nullptr, *gbModbusTU = nullptr;
  TModbusGrid *ModbusTsGrid = nullptr, *ModbusTuGrid = nullptr;
  QPushButton *BtGetModBusRTU = nullptr, *BtSetModBusRTU = nullptr;

 private:
  void BuildModbusTab(QWidget* page);
  /// Puts the radio, retransmission, IEC and PLC tabs' "Запросить" into QueryButtons (Enter presses it).
  void RouteQueryButtons();
  /// Writes a TS or TU list in the run under way; the meter object takes it on success.
  bool WriteTsModules(const TTsModuleList& modules, class process_form_helper& run);
  bool WriteTuModules(const TTuModuleList& modules, class process_form_helper& run);

 private:
  void BuildMainTab(QWidget* page);
  void BuildChannelGroup(TChannelGroup& group, int number);
  void BuildLimitsTab(QWidget* page);
  void BuildTsTuTab(QWidget* page);
  void BuildSwitchGroups(QWidget* page, class QVBoxLayout* column);
  /// A page whose exchange is not here yet: its caption and a line saying so.
  void BuildLaterTab(QWidget* page, const QString& caption);
  void PageChanged(int index);

  bool QueryMeter(int steps, bool (TSchZovSc::*read)(QString&, class TStepReporter*), const QString& caption);
  /// Opens the current channel and a session with the meter under the dialog's progress window
  /// (`steps` steps); false, the window closed, when either fails.
  bool BeginQuery(int steps);
  /// Closes the session and the progress window; false when the session did not close.
  bool EndQuery();
  /// Closes the progress window after a failed read and shows `text` unless the user cancelled; false.
  bool FailQuery(const QString& caption, const QString& text);
  void FillFamilyAndVersion(int family);
  void FillThresholdRanges();
  void FillMainUnread();
  void FillMainRead(int family);
  void FillTsInputs();
  void FillChannel(TChannelGroup& group, const struct TRs485ChannelSettings& settings, bool extended);
  void FillGroupAddressAndScheme();
  void FillLossAndThresholds(int family);
  void FillSwitchObjects();
  void ShowPages(const std::array<bool, PageCount>& shown);
  void ApplyChannelProtocol(TChannelGroup& group);
  void ApplyStopBitRule(TChannelGroup& group);
  /// The format lists of an RS-485 channel and of the GSM channel.
  static setprm_tabs::TFormatLists FormatLists(const TChannelGroup& group);
  setprm_tabs::TFormatLists GsmFormatLists() const;
  void NormaliseNumber(TFloatSpinEdit* edit);
  void TsNumberChanged(int role);
  void TuNumberChanged(TFloatSpinEdit* changed, TFloatSpinEdit* other);

  // Run frame of the writes: progress, channel and session.
  bool StartRun(const QString& caption, const QString& text, int steps);
  void Step(const QString& text);
  /// Ends the run and shows the driver's error under "Обмен данными"; returns false.
  bool Fail(const QString& error);
  /// Closes the session; false (run ended) on failure.
  bool CloseRun();
  bool EnsureLevel1();

  // Main write pieces.
  bool CheckMainInputs(int family, bool& groupChanged, std::uint8_t& newGroup);
  /// The meter address the main write sends: the meter's own until the user changes the field.
  std::uint8_t WrittenMeterAddress() const;
  bool WriteMainAddress(int family, std::uint8_t newAddress);
  bool WriteMainChannels(int family);
  bool WritePointName();
  bool WriteMainValues(int family, bool groupChanged, std::uint8_t newGroup);
  struct TRs485ChannelSettings ChannelRecord(const TChannelGroup& group) const;

  // TS/TU write pieces.
  bool CheckTsTuInputs(double& limitPulses, double& power, std::array<std::uint32_t, 20>& debounce);

  // Tabs of the radio, retransmission, IEC and PLC channels: construction, fill, exchange pieces.
  void BuildZigBeeTab(QWidget* page);
  void FillZigBeeTab();
  bool BuildZigBeeRecord(struct TZigBeeSettings& record);
  void BuildRelayTab(TRelayChannel channel, QWidget* page);
  void FillRelayTabs();
  bool QueryRelay(TRelayChannel channel);
  void QueryRelayAndFill(TRelayChannel channel);
  void WriteRelay(TRelayChannel channel);
  void BuildIecTab(QWidget* page);
  void FillIecTab();
  bool WriteIecChannel(int channel, bool from477, int& position);
  void BuildPlcTab(QWidget* page);
  void FillPlcTab();
  /// Shared by the ZigBee and PLC writes: hex digits in dot-separated groups into key bytes.
  bool ParseKeyText(const QString& text, std::span<std::uint8_t> key);

  TAllChannelsZovSc* FChannels = nullptr;
  TSchZovSc* FMeter = nullptr;
  int FProgressPosition = 0;
  QString FError;
  /// Parsed inputs of the writes, as 32-bit floats.
  float FKi = 0, FKu = 0, FCommercialInterval = 0, FTechnicalInterval = 0, FSessionInterval = 0;
  std::array<float, ThresholdEditCount> FThresholds{};
};

extern TSetPrmForm* SetPrmForm;
