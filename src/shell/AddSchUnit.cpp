// The search dialog's form: its controls, showing, the editors and the result list. The search
// itself, Stop and the adding are in AddSchUnit_Search.cpp.
#include "shell/AddSchUnit.h"
#include "platform/IntSpinBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Allchannels.h"
#include "platform/HandlerGuard.h"

TAddSchForm* AddSchForm = nullptr;

const QString TAddSchForm::CaptionText = QStringLiteral("Поиск и добавление счетчика");

namespace {

enum TListColumn { AddressColumn = 0, NumberColumn = 1, ModelColumn = 2, ColumnCount = 3 };

QToolButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture,
                           const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(picture));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(hint);
  return button;
}

QSpinBox* SpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* edit = new TIntSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(minimum, maximum);
  edit->setValue(value);
  return edit;
}

QLabel* AddStatusPanel(QStatusBar* bar, const char* name, int width, const QString& text = QString()) {
  auto* panel = new QLabel(text, bar);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFixedWidth(width);
  bar->addWidget(panel);
  return panel;
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

TFoundSchRec TFoundSchRec::Zeroed(std::int32_t address) {
  TFoundSchRec record;
  record.DevInfo.Assign(QByteArray(TDevInfo::Size, '\0'));
  record.Adr = address;
  return record;
}

TAddSchForm::TAddSchForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AddSchForm"));
  setWindowTitle(CaptionText);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setProperty("HelpContext", HelpContext);

  GroupBox1 = new QGroupBox(QStringLiteral("Поиск:"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  FindBitBtn =
      PictureButton(GroupBox1, "FindBitBtn", QStyle::SP_FileDialogContentsView, QStringLiteral("Искать"));
  StopBitBtn =
      PictureButton(GroupBox1, "StopBitBtn", QStyle::SP_MediaStop, QStringLiteral("Остановить поиск"));
  ClearBitBtn =
      PictureButton(GroupBox1, "ClearBitBtn", QStyle::SP_DialogResetButton, QStringLiteral("Очистить"));
  auto* searchButtons = new QHBoxLayout(GroupBox1);
  searchButtons->addWidget(FindBitBtn);
  searchButtons->addWidget(StopBitBtn);
  searchButtons->addWidget(ClearBitBtn);
  searchButtons->addStretch();

  WhereSearchGroupBox = new QGroupBox(QStringLiteral("Адреса:"), this);
  WhereSearchGroupBox->setObjectName(QStringLiteral("WhereSearchGroupBox"));
  AllAdrRadBut = new QRadioButton(QStringLiteral("По всем адресам"), WhereSearchGroupBox);
  AllAdrRadBut->setObjectName(QStringLiteral("AllAdrRadBut"));
  AllAdrRadBut->setChecked(true);
  AdrDiapRadBut = new QRadioButton(QStringLiteral("В диапазоне адресов:"), WhereSearchGroupBox);
  AdrDiapRadBut->setObjectName(QStringLiteral("AdrDiapRadBut"));
  BegAdrLabel = new QLabel(QStringLiteral("с"), WhereSearchGroupBox);
  BegAdrCSpinEdit = SpinEdit(WhereSearchGroupBox, "BegAdrCSpinEdit", 1, 253, 1);
  EndAdrLabel = new QLabel(QStringLiteral("по"), WhereSearchGroupBox);
  EndAdrCSpinEdit = SpinEdit(WhereSearchGroupBox, "EndAdrCSpinEdit", 1, 254, 254);
  auto* where = new QGridLayout(WhereSearchGroupBox);
  where->addWidget(AllAdrRadBut, 0, 0, 1, 5);
  where->addWidget(AdrDiapRadBut, 1, 0);
  where->addWidget(BegAdrLabel, 1, 1);
  where->addWidget(BegAdrCSpinEdit, 1, 2);
  where->addWidget(EndAdrLabel, 1, 3);
  where->addWidget(EndAdrCSpinEdit, 1, 4);

  SearchTypeGroupBox = new QGroupBox(QStringLiteral("Дополнительные параметры:"), this);
  SearchTypeGroupBox->setObjectName(QStringLiteral("SearchTypeGroupBox"));
  FindFirstRadBut = new QRadioButton(QStringLiteral("До первого найденного"), SearchTypeGroupBox);
  FindFirstRadBut->setObjectName(QStringLiteral("FindFirstRadBut"));
  FindAllRadBut = new QRadioButton(QStringLiteral("Искать все"), SearchTypeGroupBox);
  FindAllRadBut->setObjectName(QStringLiteral("FindAllRadBut"));
  FindAllRadBut->setChecked(true);
  FindFirstNRadBut = new QRadioButton(QStringLiteral("Найти первые"), SearchTypeGroupBox);
  FindFirstNRadBut->setObjectName(QStringLiteral("FindFirstNRadBut"));
  WCntSchCSpinEdit = SpinEdit(SearchTypeGroupBox, "WCntSchCSpinEdit", 1, 254, 1);
  TaChLabel =
      new QLabel(QStringLiteral("Время ожидания ответа счетчика на запрос данных (рекомендуется 500), мс:"),
                 SearchTypeGroupBox);
  TaChLabel->setObjectName(QStringLiteral("TaChLabel"));
  TaAnswCSpinEdit = SpinEdit(SearchTypeGroupBox, "TaAnswCSpinEdit", 1, 1000000, 500);
  RepCountLabel = new QLabel(QStringLiteral("Количество повторных запросов :"), SearchTypeGroupBox);
  RepCountCSE = SpinEdit(SearchTypeGroupBox, "RepCountCSE", 1, 20, 3);
  TaChLabel->setBuddy(TaAnswCSpinEdit);
  RepCountLabel->setBuddy(RepCountCSE);
  auto* kind = new QGridLayout(SearchTypeGroupBox);
  kind->addWidget(FindFirstRadBut, 0, 0);
  kind->addWidget(FindAllRadBut, 1, 0);
  kind->addWidget(FindFirstNRadBut, 2, 0);
  kind->addWidget(WCntSchCSpinEdit, 2, 1);
  kind->addWidget(TaChLabel, 3, 0);
  kind->addWidget(TaAnswCSpinEdit, 3, 1);
  kind->addWidget(RepCountLabel, 4, 0);
  kind->addWidget(RepCountCSE, 4, 1);

  CntListView = new QTableWidget(0, ColumnCount, this);
  CntListView->setObjectName(QStringLiteral("CntListView"));
  CntListView->setHorizontalHeaderLabels(
      {QStringLiteral("Адрес"), QStringLiteral("Серийный номер"), QStringLiteral("Исполнение")});
  CntListView->setShowGrid(true);
  CntListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CntListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  CntListView->setSelectionMode(QAbstractItemView::SingleSelection);
  CntListView->verticalHeader()->hide();
  CntListView->horizontalHeader()->setMinimumSectionSize(20);
  CntListView->setColumnWidth(AddressColumn, 45);
  CntListView->setColumnWidth(NumberColumn, 150);
  CntListView->setColumnWidth(ModelColumn, 211);
  CntListView->setMinimumWidth(45 + 150 + 211 + 4);

  OkButton = new QPushButton(QStringLiteral("Добавить счетчики"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);

  SearchStatusBar = new QStatusBar(this);
  SearchStatusBar->setObjectName(QStringLiteral("SearchStatusBar"));
  SearchStatusBar->setSizeGripEnabled(false);
  SearchStatusPanel0 = AddStatusPanel(SearchStatusBar, "SearchStatusPanel0", 300);
  SearchStatusPanel1 = AddStatusPanel(SearchStatusBar, "SearchStatusPanel1", 70, QStringLiteral("Найдено:"));
  SearchStatusPanel2 = AddStatusPanel(SearchStatusBar, "SearchStatusPanel2", 50);

  auto* choices = new QHBoxLayout;
  choices->addWidget(WhereSearchGroupBox);
  choices->addWidget(SearchTypeGroupBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(choices);
  layout->addWidget(CntListView);
  layout->addLayout(buttons);
  layout->addWidget(SearchStatusBar);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  GuardedConnect(FindBitBtn, &QToolButton::clicked, this, &TAddSchForm::FindBitBtnClick);
  GuardedConnect(StopBitBtn, &QToolButton::clicked, this, &TAddSchForm::StopBitBtnClick);
  GuardedConnect(ClearBitBtn, &QToolButton::clicked, this, &TAddSchForm::ClearBitBtnClick);
  GuardedConnect(CancelButton, &QPushButton::clicked, this, &TAddSchForm::CancelButtonClick);
  GuardedConnect(OkButton, &QPushButton::clicked, this, &TAddSchForm::OkButtonClick);
  GuardedConnect(BegAdrCSpinEdit, &QSpinBox::valueChanged, this,
                 &TAddSchForm::BegAdrCSpinEditPropertiesChange);
  GuardedConnect(EndAdrCSpinEdit, &QSpinBox::valueChanged, this,
                 &TAddSchForm::BegAdrCSpinEditPropertiesChange);
  GuardedConnect(WCntSchCSpinEdit, &QSpinBox::valueChanged, this,
                 &TAddSchForm::WCntSchCSpinEditPropertiesChange);

  SetIdleControls();
}

int TAddSchForm::exec() {
  if (Channels == nullptr || Channels->GetCurrentDriver() == nullptr) return QDialog::Rejected;
  return QDialog::exec();
}

void TAddSchForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show (the window manager restoring the window) is no new showing.
  if (event->spontaneous()) return;
  auto handler = [this] { FormShow(); };
  RunGuarded(handler);
}

void TAddSchForm::SetIdleControls() {
  FindBitBtn->setEnabled(true);
  ClearBitBtn->setEnabled(true);
  CntListView->setEnabled(true);
  WhereSearchGroupBox->setEnabled(true);
  SearchTypeGroupBox->setEnabled(true);
  StopBitBtn->setEnabled(false);
}

void TAddSchForm::FormShow() {
  SetIdleControls();
  OkButton->setEnabled(false);
  if (TDrvZOVSC* driver = Channels != nullptr ? Channels->GetCurrentDriver() : nullptr) {
    TaAnswCSpinEdit->setValue(driver->Timeout);
    RepCountCSE->setValue(driver->Attempts);
  }
  ClearSearch();
}

void TAddSchForm::ClearSearch() {
  Found.clear();
  CntListView->setRowCount(0);
  SearchStatusPanel0->clear();
  SearchStatusPanel2->clear();
  StopBitBtn->setEnabled(false);
  OkButton->setEnabled(false);
}

void TAddSchForm::ClearBitBtnClick() {
  ClearSearch();
}

void TAddSchForm::AddListRow(const TFoundSchRec& record) {
  const int row = CntListView->rowCount();
  CntListView->insertRow(row);
  QString number;
  QString model;
  if (record.Identified != 0) {
    number = record.DevInfo.GetFactoryNumber();
    model = record.DevInfo.IsKnownType() ? record.DevInfo.GetModelName() : QStringLiteral("Тип неизвестен");
  } else {
    number = QStringLiteral("установлен пароль");
  }
  CntListView->setItem(row, AddressColumn, Cell(QString::number(record.Adr), Qt::AlignLeft));
  CntListView->setItem(row, NumberColumn, Cell(number, Qt::AlignHCenter));
  CntListView->setItem(row, ModelColumn, Cell(model, Qt::AlignHCenter));
}

void TAddSchForm::BegAdrCSpinEditPropertiesChange() {
  AdrDiapRadBut->setChecked(true);
}

void TAddSchForm::WCntSchCSpinEditPropertiesChange() {
  FindFirstNRadBut->setChecked(true);
}

void TAddSchForm::CancelButtonClick() {
  reject();
}

void TAddSchForm::reject() {
  StopFlag = true;
  QDialog::reject();
}

void TAddSchForm::done(int result) {
  if (Searching()) {
    // Hiding the dialog now would leave the search running behind it; it closes at its end.
    StopFlag = true;
    PendingResult = result;
    return;
  }
  QDialog::done(result);
}
