#include "panels/Tabletarifunit.h"

#include <QAction>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "panels/AddDayUnit.h"
#include "panels/CopyTarifUnit.h"
#include "panels/SetTarifUnit.h"
#include "platform/DateTime.h"
#include "platform/ColumnFitKeeper.h"
#include "platform/GridColumns.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"

TTableTarifForm* TableTarifForm = nullptr;

const std::array<QColor, 8> TariffColors = {
    QColor(0xA6, 0xCA, 0xF0), QColor(0x80, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(0x80, 0x00, 0x80),
    QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x00, 0x80), QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0x00)};

namespace {

constexpr int TariffGridColumns = 8;
constexpr int GridRows = 7;
constexpr double BandHeight = 10;
constexpr int MinutesPerDay = 24 * 60;
// A category axis wants distinct labels; the end of the day reads "00:00" like its start, so its
// label carries an invisible zero-width space.
const QString DayEndLabel = QStringLiteral("00:00") + QChar(0x200B);

QString SlotEndText(int slot) {
  return slot + 1 == TariffSlotCount ? DayEndLabel : TariffSlotTime(slot + 1);
}

QColor TariffColor(std::uint8_t byte) {
  return TariffColors[byte < TariffColors.size() ? byte : 0];
}

QListWidget* NamedList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QLatin1String(name));
  return list;
}

}  // namespace

QStringList ListTexts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

void DrawTariffDay(QChart& chart, const TTariffBytes* day) {
  chart.removeAllSeries();
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
  auto* bottom = new QCategoryAxis;
  bottom->setObjectName(QStringLiteral("BottomAxis"));
  bottom->setRange(0, MinutesPerDay);
  bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  bottom->setStartValue(0);
  bottom->append(QStringLiteral("00:00"), 0);
  auto* left = new QValueAxis;
  left->setRange(0, 12);
  left->setLabelsVisible(false);
  chart.addAxis(bottom, Qt::AlignBottom);
  chart.addAxis(left, Qt::AlignLeft);

  auto add = [&](QAreaSeries* series, bool inLegend) {
    chart.addSeries(series);
    series->attachAxis(bottom);
    series->attachAxis(left);
    for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setVisible(inLegend);
  };
  if (day != nullptr) {
    int start = 0;
    for (int slot = 0; slot < TariffSlotCount; ++slot) {
      const std::uint8_t tariff = (*day)[std::size_t(slot)];
      if (slot + 1 < TariffSlotCount && (*day)[std::size_t(slot + 1)] == tariff) continue;
      // One block from the last change to the end of this half-hour, in its tariff's colour.
      auto* upper = new QLineSeries;
      upper->append(start * 30, BandHeight);
      upper->append((slot + 1) * 30, BandHeight);
      auto* block = new QAreaSeries(upper);
      upper->setParent(block);  // the area series does not own its line
      block->setColor(TariffColor(tariff));
      block->setBorderColor(TariffColor(tariff));
      add(block, false);
      bottom->append(SlotEndText(slot), (slot + 1) * 30);
      start = slot + 1;
    }
  }
  for (int tariff = 0; tariff < int(TariffColors.size()); ++tariff) {
    auto* line = new QLineSeries;
    auto* legendOnly = new QAreaSeries(line);
    line->setParent(legendOnly);
    legendOnly->setName(QStringLiteral("Тариф ") + QString::number(tariff + 1));
    legendOnly->setColor(TariffColors[std::size_t(tariff)]);
    legendOnly->setBorderColor(TariffColors[std::size_t(tariff)]);
    add(legendOnly, true);
  }
}

TTableTarifForm::TTableTarifForm(QWidget* parent) : TScrollWindow(parent, QSize(700, 560)) {
  setObjectName(QStringLiteral("TableTarifForm"));
  setWindowTitle(QStringLiteral("Тарифное расписание"));
  setProperty("HelpContext", 1008);
  BuildControls();
  ConnectHandlers();
  for (const QString& name : MonthNames) MonthListBox->addItem(name);
  MonthListBox->setCurrentRow(0);
  for (const QString& name : WeekdayNames) DayWListBox->addItem(name);
  DayWListBox->setCurrentRow(0);
  DrawTariffDay(*Chart1->chart(), nullptr);
}

void TTableTarifForm::ShowChartDay(const TTariffBytes* day) {
  // A chart drawn anew lays out and draws all of itself, though the same schedule looks the same.
  const std::optional<TTariffBytes> shown = day != nullptr ? std::optional(*day) : std::nullopt;
  if (shown == chartDay_) return;
  DrawTariffDay(*Chart1->chart(), day);
  chartDay_ = shown;
}

TTableTarifForm::~TTableTarifForm() = default;

void TTableTarifForm::BuildControls() {
  QWidget* client = Client();
  Panel1 = new QWidget(client);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Label1 = NamedLabel(QStringLiteral("Тарифное расписание"), "Label1", Panel1, true);
  MonTarifRadioButton = new QRadioButton(QStringLiteral("Тариф на месяц"), Panel1);
  MonTarifRadioButton->setObjectName(QStringLiteral("MonTarifRadioButton"));
  HDayTarifRadioButton = new QRadioButton(QStringLiteral("Тариф на праздничный день"), Panel1);
  HDayTarifRadioButton->setObjectName(QStringLiteral("HDayTarifRadioButton"));
  MonTarifRadioButton->setChecked(true);
  MonthListBox = NamedList("MonthListBox", Panel1);
  DayWListBox = NamedList("DayWListBox", Panel1);
  HDayListBox = NamedList("HDayListBox", Panel1);
  DTarifLabel = NamedLabel(QString(), "DTarifLabel", Panel1, true);
  AddHDayBitBtn = new QToolButton(Panel1);
  AddHDayBitBtn->setObjectName(QStringLiteral("AddHDayBitBtn"));
  AddHDayBitBtn->setText(QStringLiteral("+"));
  AddHDayBitBtn->setToolTip(QStringLiteral("Добавить в список праздничный день"));
  DelHDayBitBtn = new QToolButton(Panel1);
  DelHDayBitBtn->setObjectName(QStringLiteral("DelHDayBitBtn"));
  DelHDayBitBtn->setText(QStringLiteral("−"));
  DelHDayBitBtn->setToolTip(QStringLiteral("Удалить праздничный день"));
  SetMonTarifButton = NamedButton(QStringLiteral("..."), "SetMonTarifButton", Panel1);
  Label7 = NamedLabel(QStringLiteral("Установка тарифа"), "Label7", Panel1);
  CopyMonTarifButton = NamedButton(QStringLiteral("..."), "CopyMonTarifButton", Panel1);
  Label6 = NamedLabel(QStringLiteral("Копирование тарифа по месяцам"), "Label6", Panel1);
  CopyDayMonTarifButton = NamedButton(QStringLiteral("..."), "CopyDayMonTarifButton", Panel1);
  Label8 = NamedLabel(QStringLiteral("Копирование тарифа по дням месяца"), "Label8", Panel1);
  CopyHDayTarifButton = NamedButton(QStringLiteral("..."), "CopyHDayTarifButton", Panel1);
  Label9 = NamedLabel(QStringLiteral("Копирование тарифа на праздничные дни"), "Label9", Panel1);
  ReadFileTarif = NamedButton(QStringLiteral("Открыть"), "ReadFileTarif", Panel1);
  Label4 = NamedLabel(QStringLiteral("Установить тарифное расписание из файла"), "Label4", Panel1);
  SaveFileTarif = NamedButton(QStringLiteral("Сохранить"), "SaveFileTarif", Panel1);
  Label5 = NamedLabel(QStringLiteral("Сохранить тарифное расписание в файл"), "Label5", Panel1);

  auto* lists = new QGridLayout;
  lists->addWidget(MonTarifRadioButton, 0, 0, 1, 2);
  lists->addWidget(HDayTarifRadioButton, 0, 2, 1, 2);
  lists->addWidget(MonthListBox, 1, 0);
  lists->addWidget(DayWListBox, 1, 1);
  lists->addWidget(HDayListBox, 1, 2);
  auto* holidayButtons = new QVBoxLayout;
  holidayButtons->addWidget(AddHDayBitBtn);
  holidayButtons->addWidget(DelHDayBitBtn);
  holidayButtons->addStretch(1);
  lists->addLayout(holidayButtons, 1, 3);
  auto* commands = new QGridLayout;
  const std::pair<QPushButton*, QLabel*> rows[] = {
      {SetMonTarifButton, Label7},   {CopyMonTarifButton, Label6}, {CopyDayMonTarifButton, Label8},
      {CopyHDayTarifButton, Label9}, {ReadFileTarif, Label4},      {SaveFileTarif, Label5}};
  int row = 0;
  for (const auto& [button, label] : rows) {
    commands->addWidget(button, row, 0);
    commands->addWidget(label, row++, 1);
  }
  auto* top = new QHBoxLayout;
  top->addLayout(lists, 1);
  top->addLayout(commands);
  auto* panel1 = new QVBoxLayout(Panel1);
  panel1->addWidget(Label1);
  panel1->addLayout(top);
  panel1->addWidget(DTarifLabel);

  PageControl1 = new QTabWidget(client);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  TarifStringGrid = new QTableWidget(GridRows, TariffGridColumns, TabSheet1);
  TarifStringGrid->setObjectName(QStringLiteral("TarifStringGrid"));
  // The head row has no captions (the first row of the grid stays the fixed one) but stays shown:
  // the user drags its section edges to widen a column.
  TarifStringGrid->setHorizontalHeaderLabels(QStringList(TariffGridColumns, QString()));
  TarifStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  TarifStringGrid->verticalHeader()->hide();
  TarifStringGrid->horizontalHeader()->setDefaultSectionSize(85);
  TarifStringGrid->setWordWrap(false);
  TarifStringGrid->verticalHeader()->setMinimumSectionSize(16);
  TarifStringGrid->verticalHeader()->setDefaultSectionSize(16);
  TarifStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TarifStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  TarifStringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  TarifStringGrid->viewport()->installEventFilter(this);
  for (int r = 0; r < GridRows; ++r)
    for (int c = 0; c < TariffGridColumns; ++c) {
      auto* item = new QTableWidgetItem;
      if (r == 0) item->setFlags(Qt::ItemIsEnabled);
      TarifStringGrid->setItem(r, c, item);
    }
  PopupMenu1 = new QMenu(TarifStringGrid);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  ChangeTarifCellN = PopupMenu1->addAction(QStringLiteral("Изменить тариф в ячейке"));
  ChangeTarifCellN->setObjectName(QStringLiteral("ChangeTarifCellN"));
  (new QVBoxLayout(TabSheet1))->addWidget(TarifStringGrid);
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Тарифное расписание на день"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  Chart1 = new QChartView(chart, TabSheet2);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  (new QVBoxLayout(TabSheet2))->addWidget(Chart1);
  PageControl1->addTab(TabSheet1, QStringLiteral("Таблица"));
  PageControl1->addTab(TabSheet2, QStringLiteral("График"));
  PageControl1->setCurrentIndex(0);

  Panel2 = new QWidget(client);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  GetMonTarifButton = NamedButton(QStringLiteral("З&апросить"), "GetMonTarifButton", Panel2);
  GetMonTarifButton->setDefault(true);
  WriteMonTarifButton = NamedButton(QStringLiteral("За&писать"), "WriteMonTarifButton", Panel2);
  auto* panel2 = new QHBoxLayout(Panel2);
  panel2->addStretch(1);
  panel2->addWidget(GetMonTarifButton);
  panel2->addWidget(WriteMonTarifButton);

  auto* layout = new QVBoxLayout(client);
  layout->addWidget(Panel1);
  layout->addWidget(PageControl1, 1);
  layout->addWidget(Panel2);
}

void TTableTarifForm::ConnectHandlers() {
  GuardedConnect(GetMonTarifButton, &QPushButton::clicked, this, [this] { GetMonTarifButtonClick(); });
  GuardedConnect(WriteMonTarifButton, &QPushButton::clicked, this, [this] { WriteMonTarifButtonClick(); });
  for (QRadioButton* radio : {MonTarifRadioButton, HDayTarifRadioButton})
    GuardedConnect(radio, &QRadioButton::clicked, this, [this] { MonTarifRadioButtonClick(); });
  for (QListWidget* list : {MonthListBox, DayWListBox})
    GuardedConnect(list, &QListWidget::itemClicked, this, [this] { MonthListBoxClick(); });
  GuardedConnect(HDayListBox, &QListWidget::itemClicked, this, [this] { HDayListBoxClick(); });
  GuardedConnect(SetMonTarifButton, &QPushButton::clicked, this, [this] { SetMonTarifButtonClick(); });
  GuardedConnect(ChangeTarifCellN, &QAction::triggered, this, [this] { ChangeTarifCellNClick(); });
  GuardedConnect(AddHDayBitBtn, &QToolButton::clicked, this, [this] { AddHDayBitBtnClick(); });
  GuardedConnect(DelHDayBitBtn, &QToolButton::clicked, this, [this] { DelHDayBitBtnClick(); });
  GuardedConnect(CopyMonTarifButton, &QPushButton::clicked, this, [this] { CopyMonTarifButtonClick(); });
  GuardedConnect(CopyDayMonTarifButton, &QPushButton::clicked, this,
                 [this] { CopyDayMonTarifButtonClick(); });
  GuardedConnect(CopyHDayTarifButton, &QPushButton::clicked, this, [this] { CopyHDayTarifButtonClick(); });
  GuardedConnect(ReadFileTarif, &QPushButton::clicked, this, [this] { ReadFileTarifClick(); });
  GuardedConnect(SaveFileTarif, &QPushButton::clicked, this, [this] { SaveFileTarifClick(); });
  GuardedConnect(TarifStringGrid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu1->popup(TarifStringGrid->viewport()->mapToGlobal(at));
  });
}

bool TTableTarifForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TarifStringGrid->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      auto press = [this, at] { TarifStringGridMouseDown(at); };
      RunGuarded(press);
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto twice = [this] { TarifStringGridDblClick(); };
      RunGuarded(twice);
      return true;
    }
  }
  return TScrollWindow::eventFilter(watched, event);
}

void TTableTarifForm::SetDialogs(TSetTarifForm* setTarif, TAddDayForm* addDay, TCopyTarifForm* copyTarif) {
  setTarif_ = setTarif;
  addDay_ = addDay;
  copyTarif_ = copyTarif;
}

TSetTarifForm& TTableTarifForm::SetTarifDialog() {
  if (setTarif_ == nullptr) setTarif_ = SetTarifForm != nullptr ? SetTarifForm : new TSetTarifForm(this);
  return *setTarif_;
}

TAddDayForm& TTableTarifForm::AddDayDialog() {
  if (addDay_ == nullptr) addDay_ = AddDayForm != nullptr ? AddDayForm : new TAddDayForm(this);
  return *addDay_;
}

TCopyTarifForm& TTableTarifForm::CopyTarifDialog() {
  if (copyTarif_ == nullptr) copyTarif_ = CopyTarifForm != nullptr ? CopyTarifForm : new TCopyTarifForm(this);
  return *copyTarif_;
}

TSchZovSc* TTableTarifForm::Meter() const {
  const TAllChannelsZovSc* channels = GetChannels();
  return channels == nullptr ? nullptr : channels->CurrentMeter;
}

void TTableTarifForm::FormShow(QObject* /*sender*/) {
  MonTarifRadioButton->setChecked(true);
  FillHolidayList();
  ShowSchedule();
}

void TTableTarifForm::FormHide(QObject* /*sender*/) {}

void TTableTarifForm::MonTarifRadioButtonClick() {
  ShowSchedule();
}

void TTableTarifForm::MonthListBoxClick() {
  MonTarifRadioButton->setChecked(true);
  ShowSchedule();
}

void TTableTarifForm::HDayListBoxClick() {
  HDayTarifRadioButton->setChecked(true);
  ShowSchedule();
}

void TTableTarifForm::FillHolidayList() {
  QStringList holidays;
  if (const TSchZovSc* meter = Meter()) {
    for (const THDayTarif& holiday : meter->Tariffs.EditedHolidays) {
      int year = 0, month = 0, day = 0;
      DecodeDate(holiday.Date, year, month, day);
      holidays << MonthNames[std::size_t(month - 1)] + QLatin1Char(' ') + QString::number(day);
    }
  }
  // A list refilled with the texts it shows would only be drawn again.
  if (ListTexts(*HDayListBox) != holidays) {
    HDayListBox->clear();
    HDayListBox->addItems(holidays);
  }
  if (HDayListBox->count() > 0) HDayListBox->setCurrentRow(0);
}

const TTariffBytes* TTableTarifForm::ShownDay(TSchZovSc* meter) const {
  if (meter == nullptr) return nullptr;
  if (MonTarifRadioButton->isChecked())
    return meter->Tariffs.GetEditedDaySchedule(MonthListBox->currentRow() + 1, DayWListBox->currentRow());
  return meter->Tariffs.GetHolidaySchedule(HDayListBox->currentRow());
}

void TTableTarifForm::ShowSchedule() {
  TSchZovSc* meter = Meter();
  QString label = QStringLiteral("Тарифное расписание на ");
  if (MonTarifRadioButton->isChecked()) {
    const QListWidgetItem* month = MonthListBox->currentItem();
    const QListWidgetItem* day = DayWListBox->currentItem();
    label += QStringLiteral("месяц ") + (month ? month->text() : QString()) + QLatin1Char(' ') +
             (day ? day->text() : QString());
  } else if (HDayListBox->currentItem() != nullptr) {
    label += QStringLiteral("праздничный день ") + HDayListBox->currentItem()->text();
  } else {
    label += QStringLiteral("праздничный день не установлено!");
  }
  DTarifLabel->setText(label);
  const TTariffBytes* day = ShownDay(meter);
  for (int slot = 0; slot < TariffSlotCount; ++slot) {
    const QString text = day == nullptr ? TariffSlotTime(slot) + QStringLiteral(" ----- ")
                                        : TariffSlotTime(slot) + QStringLiteral(" тариф ") +
                                              QString::number(int((*day)[std::size_t(slot)]) + 1);
    TarifStringGrid->item(slot / TariffGridColumns + 1, slot % TariffGridColumns)->setText(text);
  }
  GrowColumnsToFitWhereChanged(TarifStringGrid);
  ShowChartDay(day);
  ShowFamily(meter != nullptr && meter->DevInfo.GetFamily() == 7);
}

void TTableTarifForm::ShowFamily(bool family7) {
  QWidget* const family7Hidden[] = {GetMonTarifButton,
                                    WriteMonTarifButton,
                                    ReadFileTarif,
                                    SaveFileTarif,
                                    SetMonTarifButton,
                                    CopyMonTarifButton,
                                    CopyDayMonTarifButton,
                                    CopyHDayTarifButton,
                                    AddHDayBitBtn,
                                    DelHDayBitBtn,
                                    DTarifLabel,
                                    Label4,
                                    Label5,
                                    Label6,
                                    Label7,
                                    Label8,
                                    Label9,
                                    MonTarifRadioButton,
                                    HDayTarifRadioButton,
                                    MonthListBox,
                                    DayWListBox,
                                    HDayListBox,
                                    PageControl1};
  for (QWidget* widget : family7Hidden) widget->setVisible(!family7);
  Label1->setText(family7 ? QStringLiteral("Тарифное расписание счетчиком Жув Q-92 не поддерживается")
                          : QStringLiteral("Тарифное расписание"));
}
