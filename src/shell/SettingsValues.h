#pragma once
// Values of other forms that the settings file keeps, handed to the main window by the program
// entry (THostedPanels::SettingValues) so that the shell never includes those forms. A value whose
// form was not handed over is kept by the main window itself from load to close.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Clock.h"

/// One kept value: how to read it from its form and how to put it there.
template <class T>
struct TSettingsValue {
  std::function<T()> Get;
  std::function<void(const T&)> Set;
  explicit operator bool() const { return Get && Set; }
};

/// The remembered choices of the report query dialog (section "MainQueryPar").
struct TReportQueryChoices {
  bool Tune = true;
  bool TekData = true;
  bool QTarif = false;
  bool QPowerComm = true;
  bool runExcel = true;
  bool QPowerTech = false;
  /// One character per item of the tariff list ("Тариф 1" .. "Тариф 8", "По сумме тарифов"), "1" ticked.
  QString StrMaskEnTrf = QStringLiteral("000000001");
  /// One character per event journal of the journal list, "1" ticked.
  QString StrMaskEventArh;
  QString ReportPath;
  /// 0 whole array .. 5 chosen interval; 3 "За текущий месяц".
  int IdxInterval = 3;
};

/// The report query dialog as the settings file sees it.
class TReportQuerySettings {
 public:
  virtual ~TReportQuerySettings() = default;
  /// Takes the loaded choices as the remembered ones.
  virtual void SetRememberedChoices(const TReportQueryChoices& choices) = 0;
  /// The choices to keep at close. The two masks come from GetTariffMask and GetJournalMask: the
  /// remembered masks, rebuilt from the dialog's lists only when it was shown in this run.
  virtual TReportQueryChoices RememberedChoices() = 0;

  // ---- The query itself, as the address-less query of the channel panel runs it. ----
  // A dialog that cannot offer the query yet keeps these defaults: it answers Cancel.

  /// Shows the dialog modally; true when it closed with OK. The switches are then the remembered
  /// choices, and the four values below hold what the user chose.
  virtual bool ExecuteQuery() { return false; }
  /// Bit i for each ticked item i of the tariff list ("Тариф 1" .. "Тариф 8", "По сумме тарифов").
  virtual std::uint32_t TariffMaskBits() const { return 0; }
  /// Bit j (bit j % 8 of byte j / 8) for each ticked item j of the journal list.
  virtual std::vector<std::uint8_t> JournalMaskBits() const { return {}; }
  /// Start and end of the profile interval: each the date of its date picker plus the time of its
  /// time picker.
  virtual TDateTime ProfileStart() const { return 0; }
  virtual TDateTime ProfileEnd() const { return 0; }
};

/// The controls of other forms that section "MainPar" and "PowerEnergeForReport" keep.
struct TFormSettingValues {
  /// TEventArhForm: show the four service buttons of the journal panel ("VisibleTestInterfaceForArh").
  TSettingsValue<bool> EventArhTestInterface;
  /// TTekDataForm::QByMaskButton visible ("VisibleTestInterfaceForTekData").
  TSettingsValue<bool> TekDataQByMaskButton;
  /// TTITForm::OpenDialog1's file name ("ParamTITDataFile").
  TSettingsValue<QString> TITDataFile;
  /// TPowerForm::CheckBoxVisibleEnergyTable ticked ("VisiblePowerEnergyTable").
  TSettingsValue<bool> PowerEnergyTable;
  /// The report query dialog TMainReportForm ("MainQueryPar").
  TReportQuerySettings* ReportQuery = nullptr;
};
