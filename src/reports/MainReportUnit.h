#pragma once
// The report query dialog "Выбор параметров запроса к счетчику": what is read from the meter before
// a report (data groups, load-profile interval, journals, tariffs), where reports are saved and
// whether a finished report is opened. Created once at start-up; the settings file keeps its
// choices (section "MainQueryPar") and the address-less query and the report actions show it.
//
// The state changes only when the dialog closes with OK, when a folder is chosen, and when the
// masks are rebuilt from the lists (GetTariffMask, GetJournalMask); each showing reloads the
// controls from the state, so what a user changed before Cancel is dropped at the next showing.

#include <QString>
#include <array>
#include <cstdint>

#include "shell/ScrollWindow.h"
#include "shell/SettingsValues.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;

class TMainReportForm : public TScrollWindow, public TReportQuerySettings {
  Q_OBJECT

 public:
  /// "Тариф 1" .. "Тариф 8", "По сумме тарифов".
  static constexpr int TariffItemCount = 9;
  /// The event journals of the journal list, in the rows of the journal table.
  static constexpr int JournalItemCount = 48;
  static constexpr int HelpContext = 2016;
  /// The interval options in the order of IdxInterval.
  static constexpr int IntervalCount = 6;

  explicit TMainReportForm(QWidget* parent = nullptr);
  ~TMainReportForm() override;

  // ---- State ----
  TDateTime BeginTime = 0;
  TDateTime EndTime = 0;
  bool Tune = false;
  bool TekData = false;
  bool QTarif = false;
  bool QPowerComm = false;
  bool QPowerTech = false;
  bool runExcel = false;
  /// Report folder ending in "/", or empty (the report writers then ask for one).
  QString ReportPath;
  /// Bit i: tariff item i ticked.
  std::uint32_t TariffBits = 0;
  /// Bit j in byte j / 8 at position j % 8: journal item j ticked.
  std::array<std::uint8_t, JournalItemCount> JournalBits{};
  QString StrMaskEnTrf;
  QString StrMaskEventArh;
  /// The checked interval option, 0..5.
  int IdxInterval = 0;

  // ---- Controls ----
  QCheckBox* TekDataCheckBox;
  QCheckBox* TuneCheckBox;
  QCheckBox* QTarifTblCheckBox;
  QCheckBox* QPowerCommCheckBox;
  QCheckBox* QPowerTechCheckBox;
  QLabel* Label1;
  QLineEdit* eReportPath;
  QPushButton* changeReportPathButton;
  QCheckBox* cbrunExcel;
  QGroupBox* gbInterval;
  QRadioButton* AllDataRB;
  QRadioButton* TekDayRB;
  QRadioButton* LastDayRB;
  QRadioButton* TekMonRB;
  QRadioButton* LastMonRB;
  QRadioButton* IntervalRBtn;
  QLabel* Label10;
  QDateEdit* BegDateDTP;
  QTimeEdit* BegTimeDTP;
  QLabel* Label11;
  QDateEdit* EndDateDTP;
  QTimeEdit* EndTimeDTP;
  QGroupBox* gbEvents;
  QListWidget* EventArhCheckListBox;
  QPushButton* btnEventsSelAll;
  QPushButton* btnEventsClearAll;
  QGroupBox* GroupBox2;
  QListWidget* TarifCheckListBox;
  QPushButton* btnEnergySelAll;
  QPushButton* btnEnergyClearAll;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  // ---- Handlers ----
  /// Loads the controls from the state and fills the pickers for the checked option.
  void FormShow(QObject* sender) override;
  /// Shows the pickers for "Произвольный интервал" only and fills them with the checked option's interval.
  void IntervalRBtnClick();
  /// Takes the controls into the state when the dialog closes with OK; never refuses.
  void FormCloseQuery(int modalResult, bool& CanClose);
  void btnEnergySelAllClick();
  void btnEnergyClearAllClick();
  void btnEventsSelAllClick();
  void btnEventsClearAllClick();
  /// Asks for the report folder at once; a cancelled choice empties it.
  void changeReportPathButtonClick();

  /// The tariff mask of the list as it stands, kept as StrMaskEnTrf. Before the dialog was first
  /// shown the list says nothing yet, and the loaded mask is returned unchanged.
  QString GetTariffMask();
  /// The same for the journal list and StrMaskEventArh.
  QString GetJournalMask();

  /// The interval of option `index` (IdxInterval numbering) at the moment `now`; false for a
  /// number outside 0..5. The free interval is offered as today 00:00 to now.
  static bool IntervalOf(int index, TDateTime now, TDateTime& start, TDateTime& end);

  // ---- TReportQuerySettings ----
  void SetRememberedChoices(const TReportQueryChoices& choices) override;
  TReportQueryChoices RememberedChoices() override;
  bool ExecuteQuery() override;
  std::uint32_t TariffMaskBits() const override { return TariffBits; }
  std::vector<std::uint8_t> JournalMaskBits() const override;
  TDateTime ProfileStart() const override { return BeginTime; }
  TDateTime ProfileEnd() const override { return EndTime; }

 protected:
  bool ModalCloseQuery() override;

 private:
  std::array<QRadioButton*, IntervalCount> IntervalOptions() const;
  void BuildLayout();
  void ConnectHandlers();
  bool Shown = false;
};

extern TMainReportForm* MainReportForm;
