#pragma once
// The tariff schedule panel: one day of the selected meter's tariff schedule (a month and day type, or
// a holiday) as a table of its 48 half-hours and as a coloured band chart; the query of the whole
// schedule, the write of the edited one, and the editing commands (a tariff for a span, copies,
// holidays, .trf files). The panel keeps no schedule: everything lives in the meter object's TTarifTbl.
//
// Tabletarifunit.cpp builds the panel and draws the day; Tabletarifunit_Exchange.cpp holds the query
// and the write; Tabletarifunit_Edit.cpp the editing commands.

#include <QStringList>
#include <array>
#include <optional>

#include "model/TarifTbl.h"
#include "shell/ScrollWindow.h"

class QAction;
class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TAddDayForm;
class TCopyTarifForm;
class TSchZovSc;
class TSetTarifForm;

/// The colour of each tariff, index = tariff number - 1.
extern const std::array<QColor, 8> TariffColors;

class TTableTarifForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTableTarifForm(QWidget* parent = nullptr);
  ~TTableTarifForm() override;

  // ---- Controls, by their names. ----
  QWidget* Panel1;
  QLabel* Label1;
  QRadioButton* MonTarifRadioButton;
  QRadioButton* HDayTarifRadioButton;
  QListWidget* MonthListBox;
  QListWidget* DayWListBox;
  QListWidget* HDayListBox;
  QLabel* DTarifLabel;
  QToolButton* AddHDayBitBtn;
  QToolButton* DelHDayBitBtn;
  QPushButton *SetMonTarifButton, *CopyMonTarifButton, *CopyDayMonTarifButton, *CopyHDayTarifButton;
  QPushButton *ReadFileTarif, *SaveFileTarif;
  QLabel *Label4, *Label5, *Label6, *Label7, *Label8, *Label9;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QTableWidget* TarifStringGrid;
  QMenu* PopupMenu1;
  QAction* ChangeTarifCellN;
  QWidget* TabSheet2;
  QChartView* Chart1;
  QWidget* Panel2;
  QPushButton* GetMonTarifButton;
  QPushButton* WriteMonTarifButton;

  /// The grid cell of the last mouse press; -1 outside the cells and before the first press.
  int MouseCol = -1;
  int MouseRow = -1;

  /// The dialogs the editing commands use; by default the program's, else ones of the panel's own.
  void SetDialogs(TSetTarifForm* setTarif, TAddDayForm* addDay, TCopyTarifForm* copyTarif);

  void FormShow(QObject* sender) override;
  void FormHide(QObject* sender) override;

  void ShowSchedule();
  void FillHolidayList();
  bool QueryMeterParameters();
  bool QueryTariffSchedule();

  void GetMonTarifButtonClick();
  void WriteMonTarifButtonClick();
  void MonTarifRadioButtonClick();
  void MonthListBoxClick();
  void HDayListBoxClick();

  // Editing commands.
  void EditTariffPeriod(bool fromButton);
  void SetMonTarifButtonClick();
  void TarifStringGridDblClick();
  void ChangeTarifCellNClick();
  void TarifStringGridMouseDown(const QPoint& position);
  void AddHDayBitBtnClick();
  void DelHDayBitBtnClick();
  void CopyMonTarifButtonClick();
  void CopyDayMonTarifButtonClick();
  void CopyHDayTarifButtonClick();
  void ReadFileTarifClick();
  void SaveFileTarifClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSchZovSc* Meter() const;
  void BuildControls();
  void ConnectHandlers();
  /// The day the views show: the edited day of the chosen month and day type, or the chosen holiday;
  /// nullptr when that day holds no schedule.
  const TTariffBytes* ShownDay(TSchZovSc* meter) const;
  void ShowFamily(bool family7);
  /// Draws the day on the chart unless the chart shows that day's schedule already.
  void ShowChartDay(const TTariffBytes* day);
  TSetTarifForm& SetTarifDialog();
  TAddDayForm& AddDayDialog();
  TCopyTarifForm& CopyTarifDialog();
  /// The write's failure: the run ends and the driver's text is shown.
  void FailWrite(const QString& message);

  TSetTarifForm* setTarif_ = nullptr;
  TAddDayForm* addDay_ = nullptr;
  TCopyTarifForm* copyTarif_ = nullptr;
  /// The schedule the chart shows: none for an empty band.
  std::optional<TTariffBytes> chartDay_;
};

/// The texts of the list's items, in order.
QStringList ListTexts(const QListWidget& list);

/// Redraws the chart's band for one day (nullptr: an empty band), with the legend of the eight tariffs.
void DrawTariffDay(QChart& chart, const TTariffBytes* day);

extern TTableTarifForm* TableTarifForm;
