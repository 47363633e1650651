// The energy panel: form, grid set-up, redraw dispatch, query-button pattern, QueryAll, Excel button.

#include "panels/EnergyUnit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <exception>

#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_EnergyHook.h"
#include "model/ValueTexts.h"
#include "panels/PanelExchange.h"
#include "platform/ColumnFitKeeper.h"
#include "platform/GridColumns.h"
#include "platform/HandlerGuard.h"
#include "platform/IntSpinBox.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"

TEnergyForm* EnergyForm = nullptr;

namespace {

constexpr int EnergyGridColumns = 7;
const std::array<const char*, EnergyGridColumns> GridHeaders = {"Период",
                                                                "Активная прямая",
                                                                "Активная обратная",
                                                                "Реактивная прямая",
                                                                "Реактивная обратная",
                                                                "Суммарная активная",
                                                                "Суммарная реактивная"};
constexpr int EnergyRowHeight = 18;

QTableWidget* MakeGrid(const char* name, QWidget* parent) {
  auto* grid = Named(new QTableWidget(1, EnergyGridColumns, parent), name);
  QStringList headers;
  for (const char* header : GridHeaders) headers << QString::fromUtf8(header);
  grid->setHorizontalHeaderLabels(headers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(EnergyRowHeight);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setFocusPolicy(Qt::NoFocus);
  grid->setShowGrid(true);
  // One line per value: a row keeps its height, a column grows to the value instead. The seven
  // columns share the grid's width; a head wraps onto two lines where one line would not fit.
  grid->setWordWrap(false);
  ShareColumnsToWidth(grid);
  return grid;
}

/// A count of days or months: whole numbers from 1, 30 at start, disabled while "all" is chosen.
QSpinBox* MakeCount(const char* name, int maximum, QWidget* parent) {
  auto* spin = Named(new TIntSpinBox(parent), name);
  spin->setRange(1, maximum);
  spin->setValue(30);
  spin->setEnabled(false);
  return spin;
}

/// A tab of a grid over a bottom panel; returns the bottom panel's row for its controls.
QHBoxLayout* LayOutTab(QWidget* tab, QTableWidget* grid, const char* panelName) {
  auto* column = new QVBoxLayout(tab);
  column->addWidget(grid, 1);
  auto* panel = Named(new QWidget(tab), panelName);
  auto* row = new QHBoxLayout(panel);
  column->addWidget(panel);
  return row;
}

/// Enter anywhere on the tab presses its query button, as a form's default button does.
void MakeDefaultButton(QWidget* tab, QPushButton* button) {
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, tab);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  }
}

/// A query tab's bottom row: the button, then "all" and "last N" with the count.
void AddQueryRow(QHBoxLayout* row, QPushButton* button, QRadioButton* all, QRadioButton* lastN,
                 QSpinBox* count) {
  row->addWidget(button);
  row->addSpacing(24);
  row->addWidget(all);
  row->addWidget(lastN);
  row->addWidget(count);
  row->addStretch();
  all->setChecked(true);
}

}  // namespace

TEnergyForm::TEnergyForm(QWidget* parent) : TScrollWindow(parent, QSize(910, 725)) {
  setObjectName(QStringLiteral("EnergyForm"));
  setWindowTitle(QStringLiteral("EnergyForm"));
  BuildTopPanel();
  BuildTabs();
  auto* column = new QVBoxLayout(Client());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(Panel1);
  column->addWidget(PageControl1, 1);
  ConnectHandlers();
  // The Excel report re-reads the period energies through this panel.
  RegisterEnergyReread([this] {
    CheckBoxQALL->setChecked(false);
    QPeriodButtonClick();
  });
}

TEnergyForm::~TEnergyForm() {
  RegisterEnergyReread({});
}

void TEnergyForm::BuildTopPanel() {
  Panel1 = Named(new QWidget(Client()), "Panel1");
  // At least the designed height; taller where the fonts need it (the options column's three rows).
  Panel1->setMinimumHeight(71);
  Label1 = NamedPlainLabel(QStringLiteral("Энергия"), "Label1", Panel1);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  LastTimeLabel = NamedPlainLabel(QStringLiteral("Данные не опрашивались"), "LastTimeLabel", Panel1);
  CheckBoxQALL = Named(new QCheckBox(QStringLiteral("Запросить все"), Panel1), "CheckBoxQALL");
  TarifComboBox = Named(new QComboBox(Panel1), "TarifComboBox");
  for (int tariff = 1; tariff <= 8; ++tariff)
    TarifComboBox->addItem(QStringLiteral("по тарифу %1").arg(tariff));
  TarifComboBox->addItem(QStringLiteral("по сумме тарифов"));
  TarifComboBox->setMaxVisibleItems(10);
  TarifComboBox->setCurrentIndex(8);
  ImpCheckBox = Named(new QCheckBox(QStringLiteral("Значения в импульсах"), Panel1), "ImpCheckBox");
  Label8 = NamedPlainLabel(QStringLiteral("Сохранить в Excel-файл"), "Label8", Panel1);
  SaveExcelBtn = Named(new QPushButton(QStringLiteral("..."), Panel1), "SaveExcelBtn");
  SaveExcelBtn->setFixedSize(31, 31);

  auto* grid = new QHBoxLayout(Panel1);
  auto* left = new QVBoxLayout;
  left->addWidget(Label1);
  left->addWidget(LastTimeLabel);
  grid->addLayout(left, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(CheckBoxQALL);
  options->addWidget(TarifComboBox);
  options->addWidget(ImpCheckBox);
  grid->addLayout(options);
  grid->addWidget(Label8);
  grid->addWidget(SaveExcelBtn);
}

void TEnergyForm::BuildTabs() {
  PageControl1 = Named(new QTabWidget(Client()), "PageControl1");
  const auto tab = [this](const char* name, const QString& caption) {
    auto* page = Named(new QWidget(PageControl1), name);
    PageControl1->addTab(page, caption);
    return page;
  };
  EnergyTabSheet = tab("EnergyTabSheet", QStringLiteral("Энергия"));
  EnergyDaysTabSheet = tab("EnergyDaysTabSheet", QStringLiteral("Энергия по суткам"));
  Energy36MonthTabSheet = tab("Energy36MonthTabSheet", QStringLiteral("Энергия по месяцам"));
  EnergyLossTabSheet = tab("EnergyLossTabSheet", QStringLiteral("Энергия потерь"));
  EnergyDaysLossTabSheet = tab("EnergyDaysLossTabSheet", QStringLiteral("Энергия потерь по суткам"));
  PrmEnergyLossTabSheet = tab("PrmEnergyLossTabSheet", QStringLiteral("Настройка энергии потерь"));

  // "Энергия": the 37 periods.
  IntervalStringGrid = MakeGrid("IntervalStringGrid", EnergyTabSheet);
  QPeriodButton = Named(new QPushButton(QStringLiteral("З&апросить"), EnergyTabSheet), "QPeriodButton");
  DelButton = Named(new QPushButton(QStringLiteral("Сброс показаний"), EnergyTabSheet), "DelButton");
  DelButton->setToolTip(QStringLiteral("Удаление показаний"));
  QHBoxLayout* row = LayOutTab(EnergyTabSheet, IntervalStringGrid, "Panel2");
  row->addWidget(QPeriodButton);
  row->addStretch();
  row->addWidget(DelButton);
  MakeDefaultButton(EnergyTabSheet, QPeriodButton);

  // "Энергия по суткам".
  EnergDaysStringGrid = MakeGrid("EnergDaysStringGrid", EnergyDaysTabSheet);
  QEnergDaysButton =
      Named(new QPushButton(QStringLiteral("З&апросить"), EnergyDaysTabSheet), "QEnergDaysButton");
  rbAllDaysPowerQuery = Named(new QRadioButton(QStringLiteral("Все сутки")), "rbAllDaysPowerQuery");
  rbLastNDaysPowerQuery =
      Named(new QRadioButton(QStringLiteral("Последние N суток, где N = ")), "rbLastNDaysPowerQuery");
  seCountDaysPowerQuery = MakeCount("seCountDaysPowerQuery", 123, EnergyDaysTabSheet);
  AddQueryRow(LayOutTab(EnergyDaysTabSheet, EnergDaysStringGrid, "Panel4"), QEnergDaysButton,
              rbAllDaysPowerQuery, rbLastNDaysPowerQuery, seCountDaysPowerQuery);
  MakeDefaultButton(EnergyDaysTabSheet, QEnergDaysButton);

  // "Энергия по месяцам".
  Energy36MonthTabSheetStringGrid = MakeGrid("Energy36MonthTabSheetStringGrid", Energy36MonthTabSheet);
  QEnergy36MonthTabSheetButton = Named(new QPushButton(QStringLiteral("З&апросить"), Energy36MonthTabSheet),
                                       "QEnergy36MonthTabSheetButton");
  rbAll36MontchPowerQuery =
      Named(new QRadioButton(QStringLiteral("Все 36 месяцев")), "rbAll36MontchPowerQuery");
  rbLastN36MontchPowerQuery =
      Named(new QRadioButton(QStringLiteral("Последние N месяцев, где N = ")), "rbLastN36MontchPowerQuery");
  cxCountMonthPowerQery = MakeCount("cxCountMonthPowerQery", 36, Energy36MonthTabSheet);
  AddQueryRow(LayOutTab(Energy36MonthTabSheet, Energy36MonthTabSheetStringGrid, "Panel6"),
              QEnergy36MonthTabSheetButton, rbAll36MontchPowerQuery, rbLastN36MontchPowerQuery,
              cxCountMonthPowerQery);
  MakeDefaultButton(Energy36MonthTabSheet, QEnergy36MonthTabSheetButton);

  // "Энергия потерь": the periods and the current loss power.
  IntervalLossStringGrid = MakeGrid("IntervalLossStringGrid", EnergyLossTabSheet);
  QTekLossButton =
      Named(new QPushButton(QStringLiteral("Запросить мощность"), EnergyLossTabSheet), "QTekLossButton");
  Label6 = NamedPlainLabel(QStringLiteral("Мощность потерь :"), "Label6", EnergyLossTabSheet);
  // The wrapping label keeps a fixed place of its own, outside the tab's layout: a wrapping label in
  // a layout makes the page's height depend on its width, and the panel's scroll bars are laid out
  // again each time this tab comes or goes.
  auto* powerPlace = new QWidget(EnergyLossTabSheet);
  powerPlace->setFixedSize(592, 33);
  PowerLossLabel = NamedPlainLabel(QStringLiteral("Мощность потерь :"), "PowerLossLabel", powerPlace);
  QFont bold = PowerLossLabel->font();
  bold.setBold(true);
  PowerLossLabel->setFont(bold);
  PowerLossLabel->setWordWrap(true);
  PowerLossLabel->setFixedSize(powerPlace->size());
  QPeriodLossButton =
      Named(new QPushButton(QStringLiteral("З&апросить"), EnergyLossTabSheet), "QPeriodLossButton");
  DelLossButton =
      Named(new QPushButton(QStringLiteral("Сброс показаний"), EnergyLossTabSheet), "DelLossButton");
  DelLossButton->setToolTip(QStringLiteral("Удаление показаний"));
  row = LayOutTab(EnergyLossTabSheet, IntervalLossStringGrid, "Panel3");
  auto* power = new QVBoxLayout;
  auto* powerLine = new QHBoxLayout;
  powerLine->addWidget(QTekLossButton);
  powerLine->addWidget(Label6);
  powerLine->addStretch();
  power->addLayout(powerLine);
  power->addWidget(powerPlace);
  row->addLayout(power);
  row->addStretch();
  row->addWidget(QPeriodLossButton, 0, Qt::AlignBottom);
  row->addWidget(DelLossButton, 0, Qt::AlignBottom);
  MakeDefaultButton(EnergyLossTabSheet, QPeriodLossButton);

  // "Энергия потерь по суткам".
  EnergDaysLossStringGrid = MakeGrid("EnergDaysLossStringGrid", EnergyDaysLossTabSheet);
  QEnergDaysLossButton =
      Named(new QPushButton(QStringLiteral("З&апросить"), EnergyDaysLossTabSheet), "QEnergDaysLossButton");
  rbAllDaysLossPowerQuery = Named(new QRadioButton(QStringLiteral("Все сутки")), "rbAllDaysLossPowerQuery");
  rbLastNDaysLossPowerQuery =
      Named(new QRadioButton(QStringLiteral("Послендие N суток, где N = ")), "rbLastNDaysLossPowerQuery");
  seCountDaysLossPowerQuery = MakeCount("seCountDaysLossPowerQuery", 44, EnergyDaysLossTabSheet);
  AddQueryRow(LayOutTab(EnergyDaysLossTabSheet, EnergDaysLossStringGrid, "Panel5"), QEnergDaysLossButton,
              rbAllDaysLossPowerQuery, rbLastNDaysLossPowerQuery, seCountDaysLossPowerQuery);
  MakeDefaultButton(EnergyDaysLossTabSheet, QEnergDaysLossButton);

  BuildLossTab();

  // The period grids: 37 rows named after the periods.
  for (QTableWidget* grid : {IntervalStringGrid, IntervalLossStringGrid}) {
    grid->setRowCount(TSchZovSc::EnergyPeriodCount);
    for (int period = 0; period < TSchZovSc::EnergyPeriodCount; ++period)
      SetCell(grid, period + 1, 0, EnergyPeriodCaption(period));
  }
}

void TEnergyForm::ConnectHandlers() {
  GuardedConnect(TarifComboBox, &QComboBox::activated, this, &TEnergyForm::TarifComboBoxChange);
  GuardedConnect(ImpCheckBox, &QCheckBox::toggled, this, &TEnergyForm::ImpCheckBoxClick);
  GuardedConnect(CheckBoxQALL, &QCheckBox::toggled, this, &TEnergyForm::ImpCheckBoxClick);
  GuardedConnect(PageControl1, &QTabWidget::currentChanged, this, &TEnergyForm::PageControl1Change);
  GuardedConnect(SaveExcelBtn, &QPushButton::clicked, this, &TEnergyForm::SaveExcelBtnClick);
  GuardedConnect(QPeriodButton, &QPushButton::clicked, this, &TEnergyForm::QPeriodButtonClick);
  GuardedConnect(QPeriodLossButton, &QPushButton::clicked, this, &TEnergyForm::QPeriodLossButtonClick);
  GuardedConnect(DelButton, &QPushButton::clicked, this, &TEnergyForm::DelButtonClick);
  GuardedConnect(DelLossButton, &QPushButton::clicked, this, &TEnergyForm::DelLossButtonClick);
  GuardedConnect(QTekLossButton, &QPushButton::clicked, this, &TEnergyForm::QTekLossButtonClick);
  GuardedConnect(QEnergDaysButton, &QPushButton::clicked, this, &TEnergyForm::QEnergDaysButtonClick);
  GuardedConnect(QEnergDaysLossButton, &QPushButton::clicked, this, &TEnergyForm::QEnergDaysLossButtonClick);
  GuardedConnect(QEnergy36MonthTabSheetButton, &QPushButton::clicked, this,
                 &TEnergyForm::QEnergy36MonthTabSheetButtonClick);
  // Each count is editable exactly while its "last N" button is chosen.
  for (auto [lastN, count] : {std::pair{rbLastNDaysPowerQuery, seCountDaysPowerQuery},
                              std::pair{rbLastNDaysLossPowerQuery, seCountDaysLossPowerQuery},
                              std::pair{rbLastN36MontchPowerQuery, cxCountMonthPowerQery}})
    GuardedConnect(lastN, &QRadioButton::toggled, count,
                   [count = count](bool checked) { count->setEnabled(checked); });
}

void TEnergyForm::SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  if (QTableWidgetItem* item = grid->item(row - 1, column))
    item->setText(text);
  else
    grid->setItem(row - 1, column, new QTableWidgetItem(text));
}

TSchZovSc* TEnergyForm::SelectedMeter() const {
  const TAllChannelsZovSc* channels = GetChannels();
  return channels != nullptr && channels->CurrentChannel != nullptr ? channels->CurrentMeter : nullptr;
}

int TEnergyForm::TariffSlot() const {
  const int slot = TarifComboBox->currentIndex();
  return slot >= 0 && slot < TSchZovSc::TariffCount ? slot : -1;
}

void TEnergyForm::FormShow(QObject* /*sender*/) {
  {
    // The redraw below draws the first tab: no second one from the page change.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(EnergyTabSheet);
  }
  // Reached from the show event too, where nothing may escape to Qt.
  RedrawGuarded();
}

void TEnergyForm::CurrentObjectChanged() {
  RedrawGuarded();
}

void TEnergyForm::RedrawGuarded() {
  auto redraw = [this] { ShowEnergy(); };
  RunGuarded(redraw);
}

void TEnergyForm::ShowEnergy() {
  // Whatever this draws (and where it stops on an error), the columns fit it afterwards; a grid
  // whose texts stayed keeps the columns that fit them.
  const auto fit = qScopeGuard([this] {
    for (QTableWidget* grid : {IntervalStringGrid, IntervalLossStringGrid, EnergDaysStringGrid,
                               EnergDaysLossStringGrid, Energy36MonthTabSheetStringGrid})
      ShareColumnsToWidthWhereChanged(grid);
  });
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  const bool allTabs = meter->DevInfo.GetFamily() != 7;
  TarifComboBox->setVisible(allTabs);
  {
    // Hiding the active tab moves the choice on; this redraw draws whatever is active afterwards.
    // A tab is shown or hidden only when that changes: the call lays out and draws the whole tab
    // widget again even when it changes nothing.
    const QSignalBlocker quiet(PageControl1);
    for (QWidget* page : {PrmEnergyLossTabSheet, EnergyDaysLossTabSheet, EnergyLossTabSheet,
                          Energy36MonthTabSheet, EnergyDaysTabSheet}) {
      const int index = PageControl1->indexOf(page);
      if (PageControl1->isTabVisible(index) != allTabs) PageControl1->setTabVisible(index, allTabs);
    }
    if (!allTabs) PageControl1->setCurrentWidget(EnergyTabSheet);
  }
  QWidget* active = PageControl1->currentWidget();
  if (active == EnergyTabSheet || active == EnergyLossTabSheet) {
    ShowIntervals();
    return;
  }
  LastTimeLabel->hide();
  if (active == PrmEnergyLossTabSheet) {
    ShowLossSettings();
    ShowLossProfileInterval();
    return;
  }
  // Both grids are redrawn even when the first cannot convert its values: neither may keep another
  // meter's values. The error is shown once.
  std::exception_ptr failure;
  for (auto show : {&TEnergyForm::ShowDays, &TEnergyForm::ShowMonths}) {
    try {
      (this->*show)();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TEnergyForm::TarifComboBoxChange() {
  ShowEnergy();
}
void TEnergyForm::ImpCheckBoxClick() {
  ShowEnergy();
}
void TEnergyForm::PageControl1Change() {
  ShowEnergy();
}

void TEnergyForm::RunQueryButton(TQuery query) {
  if (SelectedMeter() == nullptr) return;
  if (CheckBoxQALL->isChecked()) {
    QueryAll();
    ShowEnergy();
    return;
  }
  QString error;
  if ((this->*query)(error)) {
    ShowEnergy();
    return;
  }
  if (IsCancelledText(error)) return;
  Prompt().Warn(EnergyRequestText, error, this);
  ShowEnergy();
}

void TEnergyForm::QueryAll() {
  if (!CheckBoxQALL->isChecked()) {
    ShowEnergy();
    return;
  }
  const TQuery queries[] = {&TEnergyForm::QueryIntervalEnergy, &TEnergyForm::QueryIntervalLossEnergy,
                            &TEnergyForm::QueryDayLossEnergy, &TEnergyForm::QueryDayEnergy,
                            &TEnergyForm::QueryMonthEnergy};
  QString failures;
  for (const TQuery query : queries) {
    QString error;
    if ((this->*query)(error)) continue;
    if (IsCancelledText(error)) return;
    failures += error + QLatin1Char('\n');
  }
  if (!failures.isEmpty()) Prompt().Warn(EnergyRequestText, failures, this);
  ShowEnergy();
}

void TEnergyForm::SaveExcelBtnClick() {
  TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  if (meter->VoltageRatio.IsEmpty()) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет данных для отчета!"), this);
    return;
  }
  // The user chooses the folder; the period energies are read anew (through this panel) first.
  meter->WriteExcelReport(QString(), true, false, true);
}

void TEnergyForm::ClearGridRow(QTableWidget* grid, int row, bool fromCaption) {
  for (int column = fromCaption ? 0 : 1; column < grid->columnCount(); ++column)
    SetCell(grid, row, column, QString());
}

void TEnergyForm::ClearValueCells(QTableWidget* grid) {
  for (int row = 1; row <= grid->rowCount(); ++row) ClearGridRow(grid, row, false);
}
