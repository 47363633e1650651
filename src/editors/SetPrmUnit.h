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

#include "panels/MeterParameterDialog.h"
#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TAllChannelsZovSc;
class TFloatSpinEdit;
class TSchZovSc;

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
  QTabWidget* PageControl1 = nullptr;
  std::array<QWidget*, PageCount> Pages{};
  bool PageShown(TPage page) const;

  // ---- Queries and shared checks. ----
  bool QueryMeterThresholds();
  /// Shows the number error and returns false when the text is no number ("." and "," both taken).
  bool ParseFloatParam(const QString& name, const QString& text, float& value);
  bool ParseIntParam(const QString& name, const QString& text, std::int32_t& value);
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
  bool WriteMainAddress(int family, std::uint8_t newAddress);
  bool WriteMainChannels(int family);
  bool WritePointName();
  bool WriteMainValues(int family, bool groupChanged, std::uint8_t newGroup);
  struct TRs485ChannelSettings ChannelRecord(const TChannelGroup& group) const;

  // TS/TU write pieces.
  bool CheckTsTuInputs(double& limitPulses, double& power, std::array<std::uint32_t, 20>& debounce);

  TAllChannelsZovSc* FChannels = nullptr;
  TSchZovSc* FMeter = nullptr;
  int FProgressPosition = 0;
  QString FError;
  /// Parsed inputs of the writes, as 32-bit floats.
  float FKi = 0, FKu = 0, FCommercialInterval = 0, FTechnicalInterval = 0, FSessionInterval = 0;
  std::array<float, ThresholdEditCount> FThresholds{};
};

extern TSetPrmForm* SetPrmForm;
