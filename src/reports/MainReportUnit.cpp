#include "reports/MainReportUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

#include "model/ValueTexts.h"  // TariffCaption
#include "platform/DateTime.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "platform/WholeRows.h"
#include "protocol/DeviceCatalogueTables.h"  // EventJournalDescs

TMainReportForm* MainReportForm = nullptr;

namespace {

const QDate DateOrigin(1899, 12, 30);

QDate DateOf(TDateTime value) {
  return DateOrigin.addDays(static_cast<qint64>(std::floor(value)));
}

QTime TimeOf(TDateTime value) {
  const double fraction = value - std::floor(value);
  const int ms = static_cast<int>(std::lround(fraction * 86400000.0));
  return QTime::fromMSecsSinceStartOfDay(std::min(ms, 86400000 - 1));
}

TDateTime DateTimeOf(const QDate& date, const QTime& time) {
  return static_cast<TDateTime>(DateOrigin.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

QCheckBox* NamedCheckBox(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QPushButton* ReportButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QRadioButton* NamedOption(const char* name, const QString& caption, QWidget* parent) {
  auto* option = new QRadioButton(caption, parent);
  option->setObjectName(QLatin1String(name));
  return option;
}

QLabel* ReportLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

template <class Edit>
Edit* NamedPicker(const char* name, const QString& format, QWidget* parent) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setDisplayFormat(format);
  // "Весь массив срезов мощности" reaches from the date origin to the year 3000.
  edit->setMinimumDate(DateOrigin);
  edit->setMaximumDate(QDate(9999, 12, 31));
  return edit;
}

QListWidget* NamedCheckList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QLatin1String(name));
  WrapWholeRows(list);
  return list;
}

void AddCheckItem(QListWidget* list, const QString& text) {
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
}

void TickAll(QListWidget* list, bool ticked) {
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

/// Ticks the items whose mask character is "1"; characters beyond the list are ignored.
void TickFromMask(QListWidget* list, const QString& mask) {
  TickAll(list, false);
  const int shown = std::min(list->count(), static_cast<int>(mask.size()));
  for (int i = 0; i < shown; ++i)
    if (mask[i] == QLatin1Char('1')) list->item(i)->setCheckState(Qt::Checked);
}

QString MaskOf(const QListWidget* list) {
  QString mask;
  mask.reserve(list->count());
  for (int i = 0; i < list->count(); ++i) mask += list->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
  return mask;
}

/// The first day of the month of `date`, `monthsBack` months earlier.
TDateTime MonthStart(TDateTime date, int monthsBack) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  month -= monthsBack;
  while (month < 1) {
    month += 12;
    --year;
  }
  return EncodeDate(year, month, 1);
}

}  // namespace

TMainReportForm::TMainReportForm(QWidget* parent)
    : TScrollWindow(parent, QSize(620, 560)),
      TekDataCheckBox(NamedCheckBox("TekDataCheckBox",
                                    QStringLiteral("Текущие данные (напряжение, ток и т. п.)"), Client())),
      TuneCheckBox(NamedCheckBox("TuneCheckBox", QStringLiteral("Настроечные данные"), Client())),
      QTarifTblCheckBox(NamedCheckBox("QTarifTblCheckBox", QStringLiteral("Тарифное расписание"), Client())),
      QPowerCommCheckBox(NamedCheckBox("QPowerCommCheckBox",
                                       QStringLiteral("Срезы мощности (коммерческий учет)"), Client())),
      QPowerTechCheckBox(
          NamedCheckBox("QPowerTechCheckBox", QStringLiteral("Срезы мощности (технический учет)"), Client())),
      Label1(ReportLabel("Label1", QStringLiteral("Путь для сохранения отчетов:"), Client())),
      eReportPath(new QLineEdit(Client())),
      changeReportPathButton(ReportButton("changeReportPathButton", QStringLiteral("Выбрать"), Client())),
      cbrunExcel(NamedCheckBox("cbrunExcel", QStringLiteral("Открыть отчет после формирования"), Client())),
      gbInterval(new QGroupBox(QStringLiteral("Интервал запроса срезов мощности"), Client())),
      AllDataRB(NamedOption("AllDataRB", QStringLiteral("Весь массив срезов мощности"), gbInterval)),
      TekDayRB(NamedOption("TekDayRB", QStringLiteral("За текущий день"), gbInterval)),
      LastDayRB(NamedOption("LastDayRB", QStringLiteral("За прошлый день"), gbInterval)),
      TekMonRB(NamedOption("TekMonRB", QStringLiteral("За текущий месяц"), gbInterval)),
      LastMonRB(NamedOption("LastMonRB", QStringLiteral("За прошлый месяц"), gbInterval)),
      IntervalRBtn(NamedOption("IntervalRBtn", QStringLiteral("Произвольный интервал"), gbInterval)),
      Label10(ReportLabel("Label10", QStringLiteral("От   "), gbInterval)),
      BegDateDTP(NamedPicker<QDateEdit>("BegDateDTP", QStringLiteral("dd.MM.yyyy"), gbInterval)),
      BegTimeDTP(NamedPicker<QTimeEdit>("BegTimeDTP", QStringLiteral("HH:mm"), gbInterval)),
      Label11(ReportLabel("Label11", QStringLiteral("до   "), gbInterval)),
      EndDateDTP(NamedPicker<QDateEdit>("EndDateDTP", QStringLiteral("dd.MM.yyyy"), gbInterval)),
      EndTimeDTP(NamedPicker<QTimeEdit>("EndTimeDTP", QStringLiteral("HH:mm"), gbInterval)),
      gbEvents(new QGroupBox(QStringLiteral("Журнал событий:"), Client())),
      EventArhCheckListBox(NamedCheckList("EventArhCheckListBox", gbEvents)),
      btnEventsSelAll(ReportButton("btnEventsSelAll", QStringLiteral("Выделить все"), gbEvents)),
      btnEventsClearAll(ReportButton("btnEventsClearAll", QStringLiteral("Снять все"), gbEvents)),
      GroupBox2(new QGroupBox(QStringLiteral("Показания по энергии:"), Client())),
      TarifCheckListBox(NamedCheckList("TarifCheckListBox", GroupBox2)),
      btnEnergySelAll(ReportButton("btnEnergySelAll", QStringLiteral("Выделить все"), GroupBox2)),
      btnEnergyClearAll(ReportButton("btnEnergyClearAll", QStringLiteral("Снять все"), GroupBox2)),
      OkButton(ReportButton("OkButton", QStringLiteral("Ok"), Client())),
      CancelButton(ReportButton("CancelButton", QStringLiteral("Отмена"), Client())) {
  setObjectName(QStringLiteral("MainReportForm"));
  setWindowTitle(QStringLiteral("Выбор параметров запроса к счетчику"));
  setProperty("HelpContext", HelpContext);
  eReportPath->setObjectName(QStringLiteral("eReportPath"));
  eReportPath->setReadOnly(true);
  cbrunExcel->setToolTip(QStringLiteral("Открыть отчет?"));
  gbInterval->setObjectName(QStringLiteral("gbInterval"));
  gbEvents->setObjectName(QStringLiteral("gbEvents"));
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  OkButton->setDefault(true);
  CancelButton->setAutoDefault(false);

  for (int t = 0; t < TariffItemCount; ++t) AddCheckItem(TarifCheckListBox, TariffCaption(t));
  for (const TStrEventArh& journal : EventJournalDescs) AddCheckItem(EventArhCheckListBox, journal.Name);
  // The form's initial option; a stored option outside 0..5 leaves it checked.
  TekDayRB->setChecked(true);

  BuildLayout();
  ConnectHandlers();
}

TMainReportForm::~TMainReportForm() = default;

void TMainReportForm::BuildLayout() {
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(eReportPath, 1);
  pathRow->addWidget(changeReportPathButton);

  auto* interval = new QGridLayout(gbInterval);
  const auto options = IntervalOptions();
  for (int i = 0; i < IntervalCount; ++i) interval->addWidget(options[std::size_t(i)], i, 0, 1, 3);
  interval->addWidget(Label10, IntervalCount, 0);
  interval->addWidget(BegDateDTP, IntervalCount, 1);
  interval->addWidget(BegTimeDTP, IntervalCount, 2);
  interval->addWidget(Label11, IntervalCount + 1, 0);
  interval->addWidget(EndDateDTP, IntervalCount + 1, 1);
  interval->addWidget(EndTimeDTP, IntervalCount + 1, 2);

  auto listBox = [](QGroupBox* box, QListWidget* list, QPushButton* all, QPushButton* none) {
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    layout->addLayout(buttons);
  };
  listBox(gbEvents, EventArhCheckListBox, btnEventsSelAll, btnEventsClearAll);
  listBox(GroupBox2, TarifCheckListBox, btnEnergySelAll, btnEnergyClearAll);

  auto* left = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{TekDataCheckBox, TuneCheckBox, QTarifTblCheckBox,
                                                    QPowerCommCheckBox, QPowerTechCheckBox, Label1})
    left->addWidget(w);
  left->addLayout(pathRow);
  left->addWidget(cbrunExcel);
  left->addWidget(gbInterval);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(gbEvents, 2);
  right->addWidget(GroupBox2, 1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* main = new QVBoxLayout(Client());
  main->addLayout(columns, 1);
  main->addLayout(buttons);
}

void TMainReportForm::ConnectHandlers() {
  for (QRadioButton* option : IntervalOptions())
    GuardedConnect(option, &QRadioButton::clicked, this, &TMainReportForm::IntervalRBtnClick);
  GuardedConnect(btnEnergySelAll, &QPushButton::clicked, this, &TMainReportForm::btnEnergySelAllClick);
  GuardedConnect(btnEnergyClearAll, &QPushButton::clicked, this, &TMainReportForm::btnEnergyClearAllClick);
  GuardedConnect(btnEventsSelAll, &QPushButton::clicked, this, &TMainReportForm::btnEventsSelAllClick);
  GuardedConnect(btnEventsClearAll, &QPushButton::clicked, this, &TMainReportForm::btnEventsClearAllClick);
  GuardedConnect(changeReportPathButton, &QPushButton::clicked, this,
                 &TMainReportForm::changeReportPathButtonClick);
  GuardedConnect(OkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  GuardedConnect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

std::array<QRadioButton*, TMainReportForm::IntervalCount> TMainReportForm::IntervalOptions() const {
  return {AllDataRB, TekDayRB, LastDayRB, TekMonRB, LastMonRB, IntervalRBtn};
}

void TMainReportForm::FormShow(QObject* /*sender*/) {
  TariffBits = 0;
  JournalBits.fill(0);
  TickFromMask(TarifCheckListBox, StrMaskEnTrf);
  TickFromMask(EventArhCheckListBox, StrMaskEventArh);
  for (int i = 0; i < TarifCheckListBox->count(); ++i)
    if (TarifCheckListBox->item(i)->checkState() == Qt::Checked) TariffBits |= std::uint32_t(1) << i;
  for (int j = 0; j < EventArhCheckListBox->count(); ++j)
    if (EventArhCheckListBox->item(j)->checkState() == Qt::Checked)
      JournalBits[std::size_t(j / 8)] |= std::uint8_t(1u << (j % 8));
  Shown = true;

  if (IdxInterval >= 0 && IdxInterval < IntervalCount) IntervalOptions()[std::size_t(IdxInterval)]->setChecked(true);
  TekDataCheckBox->setChecked(TekData);
  TuneCheckBox->setChecked(Tune);
  QTarifTblCheckBox->setChecked(QTarif);
  QPowerCommCheckBox->setChecked(QPowerComm);
  QPowerTechCheckBox->setChecked(QPowerTech);
  cbrunExcel->setChecked(runExcel);
  eReportPath->setText(ReportPath);
  IntervalRBtnClick();
}

bool TMainReportForm::IntervalOf(int index, TDateTime now, TDateTime& start, TDateTime& end) {
  const TDateTime today = std::floor(now);
  switch (index) {
    case 0:
      start = 0;
      end = EncodeDate(3000, 1, 1);
      return true;
    case 1:
    case 5:
      start = today;
      end = now;
      return true;
    case 2:
      start = today - 1;
      end = today;
      return true;
    case 3:
      start = MonthStart(today, 0);
      end = now;
      return true;
    case 4:
      start = MonthStart(today, 1);
      end = MonthStart(today, 0);
      return true;
    default:
      return false;
  }
}

void TMainReportForm::IntervalRBtnClick() {
  const bool free = IntervalRBtn->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Label10, BegDateDTP, BegTimeDTP, Label11, EndDateDTP, EndTimeDTP})
    w->setVisible(free);
  const auto options = IntervalOptions();
  for (int i = 0; i < IntervalCount; ++i) {
    if (!options[std::size_t(i)]->isChecked()) continue;
    TDateTime start = 0, end = 0;
    IntervalOf(i, Now(), start, end);
    BegDateDTP->setDate(DateOf(start));
    BegTimeDTP->setTime(TimeOf(start));
    EndDateDTP->setDate(DateOf(end));
    EndTimeDTP->setTime(TimeOf(end));
    return;
  }
}

void TMainReportForm::FormCloseQuery(int modalResult, bool& CanClose) {
  CanClose = true;
  if (modalResult != mrOk) return;
  TariffBits = 0;
  JournalBits.fill(0);
  StrMaskEnTrf = MaskOf(TarifCheckListBox);
  StrMaskEventArh = MaskOf(EventArhCheckListBox);
  for (int i = 0; i < StrMaskEnTrf.size(); ++i)
    if (StrMaskEnTrf[i] == QLatin1Char('1')) TariffBits |= std::uint32_t(1) << i;
  for (int j = 0; j < StrMaskEventArh.size(); ++j)
    if (StrMaskEventArh[j] == QLatin1Char('1')) JournalBits[std::size_t(j / 8)] |= std::uint8_t(1u << (j % 8));
  TekData = TekDataCheckBox->isChecked();
  Tune = TuneCheckBox->isChecked();
  QTarif = QTarifTblCheckBox->isChecked();
  QPowerComm = QPowerCommCheckBox->isChecked();
  QPowerTech = QPowerTechCheckBox->isChecked();
  runExcel = cbrunExcel->isChecked();
  BeginTime = DateTimeOf(BegDateDTP->date(), BegTimeDTP->time());
  EndTime = DateTimeOf(EndDateDTP->date(), EndTimeDTP->time());
  const auto options = IntervalOptions();
  for (int i = 0; i < IntervalCount; ++i)
    if (options[std::size_t(i)]->isChecked()) IdxInterval = i;
}

bool TMainReportForm::ModalCloseQuery() {
  bool canClose = true;
  FormCloseQuery(mrOk, canClose);
  return canClose;
}

void TMainReportForm::btnEnergySelAllClick() { TickAll(TarifCheckListBox, true); }
void TMainReportForm::btnEnergyClearAllClick() { TickAll(TarifCheckListBox, false); }
void TMainReportForm::btnEventsSelAllClick() { TickAll(EventArhCheckListBox, true); }
void TMainReportForm::btnEventsClearAllClick() { TickAll(EventArhCheckListBox, false); }

void TMainReportForm::changeReportPathButtonClick() {
  const QString folder = Prompt().ChooseFolder(QStringLiteral("Выберите каталог для сохранения отчетов"), QString(), this);
  if (folder.isEmpty())
    ReportPath.clear();
  else
    ReportPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  eReportPath->setText(ReportPath);
}

QString TMainReportForm::GetTariffMask() {
  if (Shown) StrMaskEnTrf = MaskOf(TarifCheckListBox);
  return StrMaskEnTrf;
}

QString TMainReportForm::GetJournalMask() {
  if (Shown) StrMaskEventArh = MaskOf(EventArhCheckListBox);
  return StrMaskEventArh;
}

void TMainReportForm::SetRememberedChoices(const TReportQueryChoices& choices) {
  Tune = choices.Tune;
  TekData = choices.TekData;
  QTarif = choices.QTarif;
  QPowerComm = choices.QPowerComm;
  runExcel = choices.runExcel;
  QPowerTech = choices.QPowerTech;
  StrMaskEnTrf = choices.StrMaskEnTrf;
  StrMaskEventArh = choices.StrMaskEventArh;
  ReportPath = choices.ReportPath;
  IdxInterval = choices.IdxInterval;
}

TReportQueryChoices TMainReportForm::RememberedChoices() {
  TReportQueryChoices choices;
  choices.Tune = Tune;
  choices.TekData = TekData;
  choices.QTarif = QTarif;
  choices.QPowerComm = QPowerComm;
  choices.runExcel = runExcel;
  choices.QPowerTech = QPowerTech;
  choices.StrMaskEnTrf = GetTariffMask();
  choices.StrMaskEventArh = GetJournalMask();
  choices.ReportPath = ReportPath;
  choices.IdxInterval = IdxInterval;
  return choices;
}

bool TMainReportForm::ExecuteQuery() {
  return ShowModal() == mrOk;
}

std::vector<std::uint8_t> TMainReportForm::JournalMaskBits() const {
  return std::vector<std::uint8_t>(JournalBits.begin(), JournalBits.end());
}
