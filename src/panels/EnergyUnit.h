#pragma once
// The energy panel: the selected meter's energy and loss energy at the 37 accounting periods for the
// chosen tariff, the current loss power, the stored daily, daily-loss and monthly records, and the
// resets of the meter's energy lists. Redraws only read the meter object; only the query and reset
// buttons talk to the meter, each through one exchange under the progress window (PanelExchange.h).
//
// EnergyUnit.cpp holds the form, the redraw dispatch, the query-button pattern, QueryAll and the
// Excel button; EnergyUnit_Intervals.cpp the period tabs, the resets and the loss power;
// EnergyUnit_Days.cpp the daily and monthly tabs; EnergyUnit_Loss.cpp the loss-model settings.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "driver/EnergyRecords.h"
#include "model/IntervalData.h"
#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class TFloatSpinEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;
class TSchZovSc;

class TEnergyForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TEnergyForm(QWidget* parent = nullptr);
  ~TEnergyForm() override;

  // ---- Top panel ----
  QWidget* Panel1;
  QLabel* Label1;
  QLabel* LastTimeLabel;
  QCheckBox* CheckBoxQALL;
  /// "по тарифу 1" .. "по тарифу 8", "по сумме тарифов": the item index is the tariff slot.
  QComboBox* TarifComboBox;
  QCheckBox* ImpCheckBox;
  QLabel* Label8;
  QPushButton* SaveExcelBtn;

  // ---- Tabs, in their order ----
  QTabWidget* PageControl1;
  QWidget* EnergyTabSheet;
  QWidget* EnergyDaysTabSheet;
  QWidget* Energy36MonthTabSheet;
  QWidget* EnergyLossTabSheet;
  QWidget* EnergyDaysLossTabSheet;
  QWidget* PrmEnergyLossTabSheet;

  // "Энергия"
  QTableWidget* IntervalStringGrid;
  QPushButton* QPeriodButton;
  QPushButton* DelButton;
  // "Энергия по суткам"
  QTableWidget* EnergDaysStringGrid;
  QPushButton* QEnergDaysButton;
  QRadioButton* rbAllDaysPowerQuery;
  QRadioButton* rbLastNDaysPowerQuery;
  QSpinBox* seCountDaysPowerQuery;
  // "Энергия по месяцам"
  QTableWidget* Energy36MonthTabSheetStringGrid;
  QPushButton* QEnergy36MonthTabSheetButton;
  QRadioButton* rbAll36MontchPowerQuery;
  QRadioButton* rbLastN36MontchPowerQuery;
  QSpinBox* cxCountMonthPowerQery;
  // "Энергия потерь"
  QTableWidget* IntervalLossStringGrid;
  QPushButton* QTekLossButton;
  QLabel* Label6;
  QLabel* PowerLossLabel;
  QPushButton* QPeriodLossButton;
  QPushButton* DelLossButton;
  // "Энергия потерь по суткам"
  QTableWidget* EnergDaysLossStringGrid;
  QPushButton* QEnergDaysLossButton;
  QRadioButton* rbAllDaysLossPowerQuery;
  QRadioButton* rbLastNDaysLossPowerQuery;
  QSpinBox* seCountDaysLossPowerQuery;
  // "Настройка энергии потерь" (EnergyUnit_Loss.cpp)
  QGroupBox* GroupBoxSizon;
  QGroupBox* GroupBoxSizWint;
  QGroupBox* GroupBoxSizSum;
  /// Labels7, 9, 12 (summer) and 10, 11, 13 (winter): month, day, hour.
  std::array<QLabel*, 6> SeasonLabels{};
  QComboBox* cxSpinEditMntWn;
  QComboBox* cxSpinEditMntSm;
  TFloatSpinEdit* cxSpinEditDayWn;
  TFloatSpinEdit* cxSpinEditDaySm;
  TFloatSpinEdit* cxSpinEditHoyrWn;
  TFloatSpinEdit* cxSpinEditHouSm;
  QCheckBox* SezonEnergLossCheckBox;
  QGroupBox* GroupBox1;
  /// The six loss rows of winter [0] and summer [1] (LineLossActive .. FerrumLossReactive, the summer
  /// ones named with "_Sm"): enable check box and value box.
  std::array<std::array<QCheckBox*, 6>, 2> LossCheckBoxes{};
  std::array<std::array<TFloatSpinEdit*, 6>, 2> LossEdits{};
  QComboBox* _SezonLossParComboBox;
  QPushButton* CalcButton;
  QCheckBox* CheckBoxLosses;
  QComboBox* CbInterRegulProfPoter;
  TFloatSpinEdit* NormUEdit;
  TFloatSpinEdit* NormIEdit;
  QComboBox* ModeLossActiveComboBox;
  QComboBox* ModeLossReactiveComboBox;
  QPushButton* QueryLossButton;
  QPushButton* SaveLossButton;

  /// Each show: the "Энергия" tab becomes active and the panel is redrawn. Also the refresh after
  /// the selected meter changed while the panel stays shown.
  void FormShow(QObject* sender) override;
  /// Another meter or channel was selected while the panel stays shown: redrawn on the tab the
  /// user is on.
  void CurrentObjectChanged() override;

  /// Redraws the visible tab from the selected meter object; the tabs other than "Энергия" and the
  /// tariff list show only for meters not of family 7. Never talks to the meter. Raises the
  /// conversion error (after emptying the value cells) when values in units cannot be computed.
  void ShowEnergy();
  /// The combined query when "Запросить все" is ticked: the five tariff queries in order, their
  /// failures in one box, none after a cancel; then the redraw.
  void QueryAll();

  // ---- Handlers ----
  void TarifComboBoxChange();
  void ImpCheckBoxClick();
  void PageControl1Change();
  void SaveExcelBtnClick();
  void QPeriodButtonClick();
  void QPeriodLossButtonClick();
  void DelButtonClick();
  void DelLossButtonClick();
  void QTekLossButtonClick();
  void QEnergDaysButtonClick();
  void QEnergDaysLossButtonClick();
  void QEnergy36MonthTabSheetButtonClick();

  // ---- Queries: true on success, else the reason in `error` (a cancel leaves the cancel text) ----
  bool QueryIntervalEnergy(QString& error);
  bool QueryIntervalLossEnergy(QString& error);
  bool QueryDayEnergy(QString& error);
  bool QueryDayLossEnergy(QString& error);
  bool QueryMonthEnergy(QString& error);
  /// The current loss power, with boxes of its own.
  bool QueryLossPower();

  // ---- Loss-model settings ----
  /// The tab from the meter object: the read values, or the cleared never-read state.
  void ShowLossSettings();
  /// The loss-profile interval and its tick, from the meter object.
  void ShowLossProfileInterval();
  /// True when the loss model was read and accepted.
  bool ReadLossSettings();
  /// True when the settings were written and the session closed; then read back.
  bool WriteLossSettings();
  /// The full parameter read, run first by ReadLossSettings for a meter never read.
  bool QueryMeterParameters();
  /// One box's text: empty gives 0; "." or "," as separator; else the warning and false.
  bool CheckPar(const QString& text, float& value);
  void QueryLossButtonClick();
  void SaveLossButtonClick();
  void CalcButtonClick();
  void _SezonLossParComboBoxChange();
  void SezonEnergLossCheckBoxClick();

  // ---- Redraws. Rows are the grid's rows with the header as row 0 (table row = row - 1). ----
  void ShowIntervals();
  void ShowDays();
  void ShowMonths();
  /// Columns 1..6 of the row from the record: in pulses or in units, "-----" for a missing count.
  void FillEnergyRow(QTableWidget* grid, int row, const TIntervalData& record);
  /// Empties the row from column 0 (`fromCaption`) or from column 1.
  static void ClearGridRow(QTableWidget* grid, int row, bool fromCaption);

 private:
  using TQuery = bool (TEnergyForm::*)(QString&);

  void BuildTopPanel();
  void BuildTabs();
  void BuildLossTab();
  /// Both seasons' blocks from the boxes; a box the user left gives the meter's value, and the
  /// summer values without a box of their own come from `held` (the blocks the tab shows). False
  /// at the first box that holds no number.
  bool CollectLossBlocks(const std::array<TLossSeasonParams, 2>& held, std::array<TLossSeasonParams, 2>& blocks,
                         bool summerModes);
  void ConnectHandlers();
  TSchZovSc* SelectedMeter() const;
  /// ShowEnergy with its error shown by the handler guard, for the callers that are no handlers.
  void RedrawGuarded();
  /// The tariff slot chosen in TarifComboBox; -1 when none.
  int TariffSlot() const;
  /// The one-bit mask of the chosen tariff.
  int TariffMask() const;
  /// The energy or the loss energy of the periods for the chosen tariff.
  bool QueryIntervals(bool loss, QString& error);
  /// The query-button pattern: QueryAll when "Запросить все" is ticked, else the query with its box.
  void RunQueryButton(TQuery query);
  /// The reset buttons: ask, raise the level, clear the list in the meter, say how it went.
  void ResetList(bool loss);
  /// The records of one daily or monthly grid: start rows and, between them, energy rows.
  void ShowRecords(QTableWidget* grid, const std::vector<TIntervalData>& records, bool months);
  /// Sets one cell's text, making the cell when it has none.
  static void SetCell(QTableWidget* grid, int row, int column, const QString& text);
  /// Empties columns 1..6 of every data row of the grid (the value cells another meter filled).
  static void ClearValueCells(QTableWidget* grid);
};

extern TEnergyForm* EnergyForm;
