// The event-journal panel: form, redraw, long-record label, select-all and the Excel button.

#include "panels/EventArhUnit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"

TEventArhForm* EventArhForm = nullptr;

namespace {

constexpr int OneColumnWidth = 720;
constexpr int TwoColumnWidth = 360;
constexpr int JournalRowHeight = 20;
/// A record text this long no longer fits its cell; it is repeated in full below the grid.
constexpr int LongTextLength = 100;

QPushButton* DotsButton(const char* name, QWidget* parent) {
  auto* button = Named(new QPushButton(QStringLiteral("..."), parent), name);
  button->setFixedSize(31, 25);
  return button;
}

void SetCell(QTableWidget* grid, int tableRow, int column, const QString& text) {
  if (QTableWidgetItem* item = grid->item(tableRow, column))
    item->setText(text);
  else
    grid->setItem(tableRow, column, new QTableWidgetItem(text));
}

}  // namespace

TEventArhForm::TEventArhForm(QWidget* parent) : TScrollWindow(parent, QSize(740, 560)) {
  setObjectName(QStringLiteral("EventArhForm"));
  setWindowTitle(QStringLiteral("EventArhForm"));
  BuildControls();
  ConnectHandlers();
  for (const TStrEventArh& journal : EventJournalDescs) {
    auto* item = new QListWidgetItem(journal.Name, ArhTypeLBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  {
    const QSignalBlocker quiet(ArhTypeLBox);
    ArhTypeLBox->setCurrentRow(0);
  }
  SetTestInterfaceVisible(false);
}

void TEventArhForm::BuildControls() {
  Panel1 = Named(new QWidget(Client()), "Panel1");
  Label1 = NamedPlainLabel(QStringLiteral("Журналы событий"), "Label1", Panel1);
  ArhNameLabel =
      NamedPlainLabel(QStringLiteral("Архив выключения/включения счетчика в сеть"), "ArhNameLabel", Panel1);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  ArhNameLabel->setFont(bold);
  SellektAll = Named(new QAction(QStringLiteral("Выделить всё"), this), "SellektAll");
  AllCheckBox = Named(new QCheckBox(QStringLiteral("Выделить всё"), Panel1), "AllCheckBox");
  ArhTypeLBox = Named(new QListWidget(Panel1), "ArhTypeLBox");
  ArhTypeLBox->setMinimumWidth(330);
  Label6 = NamedPlainLabel(QStringLiteral("Сохранить в Excel-файл:"), "Label6", Panel1);
  Button5 = DotsButton("Button5", Panel1);
  Label2 = NamedPlainLabel(QStringLiteral("Объем и размер архива"), "Label2", Panel1);
  Button1 = DotsButton("Button1", Panel1);
  Label3 = NamedPlainLabel(QStringLiteral("Состояние архива"), "Label3", Panel1);
  Button2 = DotsButton("Button2", Panel1);
  Label4 = NamedPlainLabel(QStringLiteral("Состояние всех архивов"), "Label4", Panel1);
  Button3 = DotsButton("Button3", Panel1);
  Label5 = NamedPlainLabel(QStringLiteral("Запрос записей по индексу"), "Label5", Panel1);
  Button4 = DotsButton("Button4", Panel1);

  auto* top = new QHBoxLayout(Panel1);
  auto* left = new QVBoxLayout;
  auto* heading = new QHBoxLayout;
  heading->addWidget(Label1);
  heading->addWidget(ArhNameLabel, 1);
  left->addLayout(heading);
  left->addWidget(AllCheckBox);
  left->addWidget(ArhTypeLBox, 1);
  top->addLayout(left, 1);
  auto* rows = new QGridLayout;
  int row = 0;
  for (auto [label, button] :
       {std::pair{Label6, Button5}, std::pair{Label2, Button1}, std::pair{Label3, Button2},
        std::pair{Label4, Button3}, std::pair{Label5, Button4}}) {
    rows->addWidget(label, row, 0);
    rows->addWidget(button, row, 1);
    ++row;
  }
  rows->setRowStretch(row, 1);
  top->addLayout(rows);

  EventArhStringGrid = Named(new QTableWidget(1, 1, Client()), "EventArhStringGrid");
  EventArhStringGrid->verticalHeader()->hide();
  EventArhStringGrid->verticalHeader()->setDefaultSectionSize(JournalRowHeight);
  EventArhStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  EventArhStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EventArhStringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  EventArhStringGrid->setShowGrid(true);

  Panel2 = Named(new QWidget(Client()), "Panel2");
  Panel4 = Named(new QWidget(Panel2), "Panel4");
  Label7 = NamedPlainLabel(QStringLiteral("Количество записей в архиве:"), "Label7", Panel4);
  LabCount = NamedPlainLabel(QStringLiteral("0"), "LabCount", Panel4);
  Panel3 = Named(new QWidget(Panel2), "Panel3");
  QEventButton = Named(new QPushButton(QStringLiteral("З&апросить"), Panel3), "QEventButton");
  StrEvent1Label = NamedPlainLabel(QString(), "StrEvent1Label", Panel3);
  StrEvent1Label->setWordWrap(true);
  StrEvent1Label->setFixedSize(600, 2 * StrEvent1Label->fontMetrics().lineSpacing() + 4);
  auto* count = new QHBoxLayout(Panel4);
  count->addWidget(Label7);
  count->addWidget(LabCount);
  count->addStretch();
  auto* query = new QHBoxLayout(Panel3);
  query->addWidget(QEventButton);
  query->addWidget(StrEvent1Label, 1);
  auto* bottom = new QVBoxLayout(Panel2);
  bottom->addWidget(Panel4);
  bottom->addWidget(Panel3);

  auto* column = new QVBoxLayout(Client());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(Panel1);
  column->addWidget(EventArhStringGrid, 1);
  column->addWidget(Panel2);
}

void TEventArhForm::ConnectHandlers() {
  // A user's click toggles the box and runs the action; ShowJournal's own setting runs neither.
  connect(AllCheckBox, &QCheckBox::clicked, SellektAll, &QAction::trigger);
  GuardedConnect(SellektAll, &QAction::triggered, this, &TEventArhForm::SellektAllExecute);
  GuardedConnect(ArhTypeLBox, &QListWidget::currentRowChanged, this, &TEventArhForm::ArhTypeLBox_1Click);
  GuardedConnect(ArhTypeLBox, &QListWidget::itemClicked, this, &TEventArhForm::ArhTypeLBox_1Click);
  GuardedConnect(EventArhStringGrid, &QTableWidget::currentCellChanged, this,
                 [this](int tableRow, int column) { EventArhStringGridSelectCell(column, tableRow + 1); });
  GuardedConnect(QEventButton, &QPushButton::clicked, this, &TEventArhForm::QEventButtonClick);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TEventArhForm::Button1Click);
  GuardedConnect(Button2, &QPushButton::clicked, this, &TEventArhForm::Button2Click);
  GuardedConnect(Button3, &QPushButton::clicked, this, &TEventArhForm::Button3Click);
  GuardedConnect(Button4, &QPushButton::clicked, this, &TEventArhForm::Button4Click);
  GuardedConnect(Button5, &QPushButton::clicked, this, &TEventArhForm::Button5Click);
  // "З&апросить" is the panel's default button: Enter in the list or anywhere on the panel presses it.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, QEventButton, &QPushButton::click);
  }
}

TSchZovSc* TEventArhForm::SelectedMeter() const {
  const TAllChannelsZovSc* channels = GetChannels();
  return channels != nullptr && channels->CurrentChannel != nullptr ? channels->CurrentMeter : nullptr;
}

int TEventArhForm::HighlightedJournal() const {
  const int row = ArhTypeLBox->currentRow();
  return row >= 0 && row < EventJournalCount ? row : 0;
}

void TEventArhForm::SetTestInterfaceVisible(bool visible) {
  for (QWidget* control :
       {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Label3),
        static_cast<QWidget*>(Button2), static_cast<QWidget*>(Label4), static_cast<QWidget*>(Button3),
        static_cast<QWidget*>(Label5), static_cast<QWidget*>(Button4)})
    control->setVisible(visible);
}

void TEventArhForm::FormShow(QObject* /*sender*/) {
  SetTestInterfaceVisible(VisibleTestInterface);
  auto redraw = [this] { ShowJournal(); };
  RunGuarded(redraw);
}

void TEventArhForm::CurrentObjectChanged() {
  auto redraw = [this] { ShowJournal(); };
  RunGuarded(redraw);
}

void TEventArhForm::ShowJournal() {
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  const int journal = HighlightedJournal();
  const int family = meter->DevInfo.GetFamily();
  const auto& records = meter->Journals[static_cast<std::size_t>(journal)];
  const int n = static_cast<int>(records.size());
  QTableWidget* grid = EventArhStringGrid;

  ArhNameLabel->setText(ArhTypeLBox->item(journal)->text());
  const int columns = JournalTimeCount(journal) == 2 ? 2 : 1;
  grid->setColumnCount(columns);
  QStringList captions{JournalFirstTimeCaption(journal, family)};
  if (columns == 2) {
    captions << JournalSecondTimeCaption(journal, family);
    grid->setColumnWidth(0, TwoColumnWidth);
    grid->setColumnWidth(1, TwoColumnWidth);
  } else {
    grid->setColumnWidth(0, OneColumnWidth);
  }
  grid->setHorizontalHeaderLabels(captions);
  LabCount->setText(QString::number(n));
  {
    // The cell changes of a redraw are no user selection; the label is set below.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(n > 0 ? n : 1);
    if (n == 0)
      for (int column = 0; column < columns; ++column) SetCell(grid, 0, column, QString());
    for (int k = 0; k < n; ++k) {
      const TEventRecExt& record = records[static_cast<std::size_t>(k)];
      SetCell(grid, k, 0, EventRecordToText(record, journal, family));
      if (columns == 2) SetCell(grid, k, 1, EventSecondTimeText(record, journal, family));
    }
    // As a string grid, the selection starts at the first record.
    if (grid->selectedRanges().isEmpty()) grid->setCurrentCell(0, 0);
  }
  StrEvent1Label->setVisible(columns == 1);
  const QList<QTableWidgetSelectionRange> selection = grid->selectedRanges();
  const int top = selection.isEmpty() ? 0 : selection.first().topRow() + 1;
  StrEvent1Label->setText(n > 0 && top >= 1 ? LongRecordText(top) : QString());

  UpdatingSelectAll = true;
  AllCheckBox->setChecked(CountTickedJournals() == ArhTypeLBox->count());
  UpdatingSelectAll = false;
  SetTestInterfaceVisible(family != 7);
}

QString TEventArhForm::LongRecordText(int row) const {
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return {};
  const int journal = HighlightedJournal();
  const auto& records = meter->Journals[static_cast<std::size_t>(journal)];
  if (row < 1 || row > static_cast<int>(records.size())) return {};
  const QString text =
      EventRecordToText(records[static_cast<std::size_t>(row - 1)], journal, meter->DevInfo.GetFamily());
  return text.size() < LongTextLength ? QString() : text;
}

void TEventArhForm::EventArhStringGridSelectCell(int /*column*/, int row) {
  StrEvent1Label->setText(LongRecordText(row));
}

void TEventArhForm::ArhTypeLBox_1Click() {
  ShowJournal();
}

void TEventArhForm::SellektAllExecute() {
  ApplySelectAll();
}

void TEventArhForm::ApplySelectAll() {
  if (UpdatingSelectAll) return;
  const Qt::CheckState state = AllCheckBox->isChecked() ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < ArhTypeLBox->count(); ++i) ArhTypeLBox->item(i)->setCheckState(state);
}

int TEventArhForm::CountTickedJournals() const {
  int ticked = 0;
  for (int i = 0; i < ArhTypeLBox->count(); ++i) ticked += ArhTypeLBox->item(i)->checkState() == Qt::Checked;
  return ticked;
}

void TEventArhForm::Button5Click() {
  TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  if (meter->VoltageRatio.IsEmpty()) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет данных для отчета!"), this);
    return;
  }
  // The writer asks for the folder, names and opens the workbook; how it went is its own to say.
  meter->WriteJournalsExcelReport(QString());
}
