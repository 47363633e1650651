#include "reports/PrepVklFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/DateTime.h"
#include "platform/GridColumns.h"
#include "platform/NamedWidgets.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "shell/RepVklEditData.h"
#include "shell/VerificationProtocolCaptions.h"

TPrepVklForm* PrepVklForm = nullptr;

namespace {

const QString MainGroup = QStringLiteral("Основные\\");
const QString ExtraPrefix = QStringLiteral("Дополнительные\\");

QTableWidget* Grid(QWidget* parent, const char* name, int columns, int rows) {
  auto* grid = Named(new QTableWidget(rows - 1, columns, parent), name);
  grid->horizontalHeader()->setDefaultSectionSize(90);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < columns; ++c) grid->setHorizontalHeaderItem(c, new QTableWidgetItem);
  return grid;
}

QString DateText(TDateTime date) {
  return DateToStr(date);
}

/// A value below one day as the time, a whole day as the date, anything else as both.
QString DateTimeRuleText(TDateTime value) {
  if (value < 1) return TimeToStr(value);
  if (value == std::floor(value)) return DateToStr(value);
  return DateToStr(value) + QLatin1Char(' ') + TimeToStr(value);
}

/// A date with an optional time, or a time alone; 0 for anything else.
TDateTime ParseDateTime(const QString& text) {
  TDateTime value = 0;
  return TryStrToDateTime(text.trimmed(), value) ? value : 0;
}

}  // namespace

TPrepVklForm::TPrepVklForm(QWidget* parent) : TScrollWindow(parent, QSize(928, 655)) {
  setObjectName(QStringLiteral("PrepVklForm"));
  setWindowTitle(QStringLiteral("Параметры поверки узла учета"));
  SchemesFolder = ProgramPath(QStringLiteral("Schemes"));
  BuildPages();
  PageControl1->setCurrentIndex(0);
}

void TPrepVklForm::BuildPages() {
  QWidget* client = Client();
  auto* column = new QVBoxLayout(client);
  PageControl1 = Named(new QTabWidget(client), "PageControl1");
  // The six captions need more than the designed width: the form asks for their room and opens
  // wide enough to show every tab, instead of hiding the last ones behind arrows.
  PageControl1->setUsesScrollButtons(false);
  column->addWidget(PageControl1, 1);

  auto* start = new QWidget;
  auto* startForm = new QFormLayout(start);
  DoerMemo = Named(new QPlainTextEdit(start), "DoerMemo");
  CustomerMemo = Named(new QPlainTextEdit(start), "CustomerMemo");
  NameObjectEdit = Named(new QLineEdit(start), "NameObjectEdit");
  NameConnectEdit = Named(new QLineEdit(start), "NameConnectEdit");
  MountingEdit = Named(new QLineEdit(start), "MountingEdit");
  GoalComboBox = Named(new QComboBox(start), "GoalComboBox");
  GoalComboBox->setEditable(true);
  GoalComboBox->addItems({QStringLiteral("приемо-сдаточные"), QStringLiteral("периодические"),
                          QStringLiteral("эксплутационные"), QStringLiteral("определительные"),
                          QStringLiteral("стендовые")});
  GoalComboBox->setCurrentText(QString());
  ClilateEdit = Named(new QLineEdit(start), "ClilateEdit");
  startForm->addRow(QStringLiteral("Исполнитель:"), DoerMemo);
  startForm->addRow(QStringLiteral("Заказчик:"), CustomerMemo);
  startForm->addRow(QStringLiteral("Наименование объекта, его номер:"), NameObjectEdit);
  startForm->addRow(QStringLiteral("Наименование присоединения, его номер:"), NameConnectEdit);
  startForm->addRow(QStringLiteral("Монтажная организация (наименование и адрес):"), MountingEdit);
  startForm->addRow(QStringLiteral("Цель испытаний, измерений:"), GoalComboBox);
  startForm->addRow(QStringLiteral("Климатические условия проведения испытаний, измерений (влажность, давление):"),
                    ClilateEdit);
  PageControl1->addTab(start, QStringLiteral("Данные в начале отчета"));

  DKPStringGrid = Grid(PageControl1, "DKPStringGrid", 8, 4);
  PageControl1->addTab(DKPStringGrid, QStringLiteral("Данные контрольных приборов"));
  ISSStringGrid = Grid(PageControl1, "ISSStringGrid", 10, 3);
  PageControl1->addTab(ISSStringGrid, QStringLiteral("Информация о снятом счетчике"));

  auto* transformers = new QWidget;
  auto* transformersColumn = new QVBoxLayout(transformers);
  TransfEdit = Named(new QLineEdit(transformers), "TransfEdit");
  transformersColumn->addWidget(new QLabel(QStringLiteral("Трансформаторы напряжения (тип, коэффициент трансформации): ")));
  transformersColumn->addWidget(TransfEdit);
  transformersColumn->addWidget(new QLabel(QStringLiteral("ТРАНСФОРМАТОРЫ ТОКА")));
  TTStringGrid = Grid(transformers, "TTStringGrid", 7, 4);
  TTStringGrid->setColumnWidth(0, 80);
  TTStringGrid->horizontalHeader()->setSectionsMovable(true);
  TTStringGrid->verticalHeader()->setSectionsMovable(true);
  transformersColumn->addWidget(TTStringGrid, 1);
  PageControl1->addTab(transformers, QStringLiteral("Трансформаторы"));

  auto* splitter = Named(new QSplitter(Qt::Vertical), "Splitter1");
  ImageShemListBox = Named(new QListWidget(splitter), "ImageShemListBox");
  ImageShem = Named(new QLabel(splitter), "ImageShem");
  ImageShem->setAlignment(Qt::AlignCenter);
  ImageShem->setMinimumSize(1, 1);
  splitter->addWidget(ImageShemListBox);
  splitter->addWidget(ImageShem);
  splitter->setStretchFactor(1, 1);
  PageControl1->addTab(splitter, QStringLiteral("Схемы подключения"));
  connect(ImageShemListBox, &QListWidget::itemClicked, this, [this] { ShowSelectedShem(); });
  connect(ImageShemListBox, &QListWidget::currentRowChanged, this, [this] { ShowSelectedShem(); });

  auto* end = new QWidget;
  auto* endForm = new QFormLayout(end);
  ResistEdit = Named(new QLineEdit(end), "ResistEdit");
  IUSDataEdit = Named(new QLineEdit(end), "IUSDataEdit");
  ComboBoxProtocol = Named(new QComboBox(end), "ComboBoxProtocol");
  ComboBoxProtocol->setEditable(true);
  ComboBoxProtocol->addItems({QStringLiteral("ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм"), QString()});
  MapCheckBox = Named(new QCheckBox(QStringLiteral("соответствует/не соответствует ТТ"), end), "MapCheckBox");
  MapCheckBox->setChecked(true);
  DirectCheckBox = Named(new QCheckBox(QStringLiteral("чередование фаз прямое/обратное"), end), "DirectCheckBox");
  ConlusionMemo = Named(new QPlainTextEdit(end), "ConlusionMemo");
  MasterDEdit = Named(new QLineEdit(end), "MasterDEdit");
  MasterFEdit = Named(new QLineEdit(end), "MasterFEdit");
  MemberDEdit = Named(new QLineEdit(end), "MemberDEdit");
  MemberFEdit = Named(new QLineEdit(end), "MemberFEdit");
  ChiefDEdit = Named(new QLineEdit(end), "ChiefDEdit");
  ChiefFEdit = Named(new QLineEdit(end), "ChiefFEdit");
  endForm->addRow(QStringLiteral("Сопротивление изоляции вторичных цепей тока и наряжения:"), ResistEdit);
  endForm->addRow(QStringLiteral("Дата поверки установленного счетчика:"), IUSDataEdit);
  endForm->addRow(QStringLiteral("Протокол испытаний:"), ComboBoxProtocol);
  endForm->addRow(MapCheckBox);
  endForm->addRow(DirectCheckBox);
  endForm->addRow(QStringLiteral("ЗАКЛЮЧЕНИЕ:"), ConlusionMemo);
  endForm->addRow(QStringLiteral("Руководитель бригады измерений и испытаний (должность):"), MasterDEdit);
  endForm->addRow(QStringLiteral("ФИО:"), MasterFEdit);
  endForm->addRow(QStringLiteral("Член бригады (должность):"), MemberDEdit);
  endForm->addRow(QStringLiteral("ФИО:"), MemberFEdit);
  endForm->addRow(QStringLiteral("Начальник ЭТЛ М.П. (дата):"), ChiefDEdit);
  endForm->addRow(QStringLiteral("ФИО:"), ChiefFEdit);
  PageControl1->addTab(end, QStringLiteral("Заключение отчета"));

  auto* buttons = new QHBoxLayout;
  QTimeButton = NamedButton(QStringLiteral("Просмотр отчета"), "QTimeButton", client);
  QTimeButton->setDefault(true);
  CancelButton = NamedButton(QStringLiteral("Отмена"), "CancelButton", client);
  buttons->addStretch();
  buttons->addWidget(QTimeButton);
  buttons->addWidget(CancelButton);
  column->addLayout(buttons);
  connect(QTimeButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

QString TPrepVklForm::Cell(const QTableWidget* grid, int row, int column) {
  if (row < 0 || row > grid->rowCount() || column < 0 || column >= grid->columnCount()) return {};
  const int logicalColumn = grid->horizontalHeader()->logicalIndex(column);
  const QTableWidgetItem* item = row == 0 ? grid->horizontalHeaderItem(logicalColumn)
                                          : grid->item(grid->verticalHeader()->logicalIndex(row - 1), logicalColumn);
  return item != nullptr ? item->text() : QString();
}

void TPrepVklForm::SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  if (row < 0 || row > grid->rowCount() || column < 0 || column >= grid->columnCount()) return;
  const int logicalColumn = grid->horizontalHeader()->logicalIndex(column);
  if (row == 0) {
    grid->horizontalHeaderItem(logicalColumn)->setText(text);
    return;
  }
  const int logicalRow = grid->verticalHeader()->logicalIndex(row - 1);
  QTableWidgetItem* item = grid->item(logicalRow, logicalColumn);
  if (item == nullptr) grid->setItem(logicalRow, logicalColumn, item = new QTableWidgetItem);
  item->setText(text);
}

void TPrepVklForm::PutRecord(const TRepVklEditData& data) {
  DoerMemo->setPlainText(data.Doer);
  CustomerMemo->setPlainText(data.Customer);
  NameObjectEdit->setText(data.NameObject);
  NameConnectEdit->setText(data.NameConnect);
  MountingEdit->setText(data.MountingOrg);
  GoalComboBox->setCurrentText(data.Goal);
  ComboBoxProtocol->setCurrentText(data.TestProtocol);
  ClilateEdit->setText(data.Climate);
  // A date of 0 leaves its cell or edit as the user last left it.
  const auto setDate = [](QTableWidget* grid, int row, int column, TDateTime date) {
    if (date != 0) SetCell(grid, row, column, DateText(date));
  };
  for (int c = 0; c < DKPStringGrid->columnCount(); ++c) SetCell(DKPStringGrid, 0, c, InstrumentGridCaptions[std::size_t(c)]);
  for (int k = 0; k < TRepVklEditData::ControlCount; ++k) {
    const TControlNData& row = data.CntrData[std::size_t(k)];
    const int r = k + 1;
    SetCell(DKPStringGrid, r, 0, QString::number(r));
    SetCell(DKPStringGrid, r, 1, row.Name);
    SetCell(DKPStringGrid, r, 2, row.Type);
    SetCell(DKPStringGrid, r, 3, row.PlantID);
    setDate(DKPStringGrid, r, 4, row.DataPover);
    SetCell(DKPStringGrid, r, 5, row.Band);
    SetCell(DKPStringGrid, r, 6, row.Resolving);
    SetCell(DKPStringGrid, r, 7, row.Infelicity);
  }
  for (int c = 0; c < ISSStringGrid->columnCount(); ++c)
    SetCell(ISSStringGrid, 0, c, RemovedMeterGridCaptions[std::size_t(c)]);
  for (int k = 0; k < TRepVklEditData::CountOffCount; ++k) {
    const TCountOffData& row = data.CntOffData[std::size_t(k)];
    const int r = k + 1;
    SetCell(ISSStringGrid, r, 0, row.CountType);
    SetCell(ISSStringGrid, r, 1, row.PlantIDDt);
    SetCell(ISSStringGrid, r, 2, row.ClassA);
    SetCell(ISSStringGrid, r, 3, row.ClassR);
    if (row.TimeCountOff != 0) SetCell(ISSStringGrid, r, 4, DateTimeRuleText(row.TimeCountOff));
    SetCell(ISSStringGrid, r, 5, row.PowerAPlus);
    SetCell(ISSStringGrid, r, 6, row.PowerAMin);
    SetCell(ISSStringGrid, r, 7, row.PowerRPlus);
    SetCell(ISSStringGrid, r, 8, row.PowerRMin);
    setDate(ISSStringGrid, r, 9, row.DataPover);
  }
  if (data.IUSData != 0) IUSDataEdit->setText(DateText(data.IUSData));
  TransfEdit->setText(data.TransfVoltage);
  for (int c = 0; c < TTStringGrid->columnCount(); ++c)
    SetCell(TTStringGrid, 0, c, TransformerGridCaptions[std::size_t(c)]);
  for (int k = 0; k < TRepVklEditData::TransfCurrentCount; ++k) {
    const TTransfCurrentData& row = data.TCD[std::size_t(k)];
    const int r = k + 1;
    SetCell(TTStringGrid, r, 1, row.TransfType);
    SetCell(TTStringGrid, r, 2, row.PlantID);
    SetCell(TTStringGrid, r, 3, row.ClassPrecision);
    SetCell(TTStringGrid, r, 4, row.KoefTransf);
    SetCell(TTStringGrid, r, 5, row.Resistance);
    setDate(TTStringGrid, r, 6, row.DataPover);
  }
  // Every caption reads whole: the columns share the grid's width as the energy grids' do, and a
  // caption wraps onto a second line of the head where one line would not fit.
  for (QTableWidget* grid : {DKPStringGrid, ISSStringGrid, TTStringGrid}) ShareColumnsToWidth(grid);
  ResistEdit->setText(data.Resistance);
  MapCheckBox->setChecked(data.MapResist);
  DirectCheckBox->setChecked(data.PhaseDirect);
  ConlusionMemo->setPlainText(data.Conclusion);
  MasterDEdit->setText(data.MasterD);
  MasterFEdit->setText(data.MasterF);
  MemberDEdit->setText(data.MemberD);
  MemberFEdit->setText(data.MemberF);
  if (data.ChiefDt != 0) ChiefDEdit->setText(DateText(data.ChiefDt));
  ChiefFEdit->setText(data.ChiefF);
  ImageShemFile = data.ImageShemaFile;
}

bool TPrepVklForm::ShowModalOk() {
  return ShowModal() == mrOk;
}

void TPrepVklForm::TakeRecord(TRepVklEditData& data) {
  data.Doer = DoerMemo->toPlainText();
  data.Customer = CustomerMemo->toPlainText();
  data.NameObject = NameObjectEdit->text();
  data.NameConnect = NameConnectEdit->text();
  data.MountingOrg = MountingEdit->text();
  data.Goal = GoalComboBox->currentText();
  data.TestProtocol = ComboBoxProtocol->currentText();
  data.Climate = ClilateEdit->text();
  for (int k = 0; k < TRepVklEditData::ControlCount; ++k) {
    TControlNData& row = data.CntrData[std::size_t(k)];
    const int r = k + 1;
    row.Name = Cell(DKPStringGrid, r, 1);
    row.Type = Cell(DKPStringGrid, r, 2);
    row.PlantID = Cell(DKPStringGrid, r, 3);
    row.DataPover = ParseDateTime(Cell(DKPStringGrid, r, 4));
    row.Band = Cell(DKPStringGrid, r, 5);
    row.Resolving = Cell(DKPStringGrid, r, 6);
    row.Infelicity = Cell(DKPStringGrid, r, 7);
  }
  for (int k = 0; k < TRepVklEditData::CountOffCount; ++k) {
    TCountOffData& row = data.CntOffData[std::size_t(k)];
    const int r = k + 1;
    row.CountType = Cell(ISSStringGrid, r, 0);
    row.PlantIDDt = Cell(ISSStringGrid, r, 1);
    row.ClassA = Cell(ISSStringGrid, r, 2);
    row.ClassR = Cell(ISSStringGrid, r, 3);
    row.TimeCountOff = ParseDateTime(Cell(ISSStringGrid, r, 4));
    row.PowerAPlus = Cell(ISSStringGrid, r, 5);
    row.PowerAMin = Cell(ISSStringGrid, r, 6);
    row.PowerRPlus = Cell(ISSStringGrid, r, 7);
    row.PowerRMin = Cell(ISSStringGrid, r, 8);
    row.DataPover = ParseDateTime(Cell(ISSStringGrid, r, 9));
  }
  TDateTime verified = 0;
  data.IUSData = TryStrToDate(IUSDataEdit->text().trimmed(), verified) ? verified : EncodeDate(2007, 11, 17);
  data.TransfVoltage = TransfEdit->text();
  for (int k = 0; k < TRepVklEditData::TransfCurrentCount; ++k) {
    TTransfCurrentData& row = data.TCD[std::size_t(k)];
    const int r = k + 1;
    row.TransfType = Cell(TTStringGrid, r, 1);
    row.PlantID = Cell(TTStringGrid, r, 2);
    row.ClassPrecision = Cell(TTStringGrid, r, 3);
    row.KoefTransf = Cell(TTStringGrid, r, 4);
    row.Resistance = Cell(TTStringGrid, r, 5);
    row.DataPover = ParseDateTime(Cell(TTStringGrid, r, 6));
  }
  data.Resistance = ResistEdit->text();
  data.MapResist = MapCheckBox->isChecked();
  data.PhaseDirect = DirectCheckBox->isChecked();
  data.Conclusion = ConlusionMemo->toPlainText();
  data.MasterD = MasterDEdit->text();
  data.MasterF = MasterFEdit->text();
  data.MemberD = MemberDEdit->text();
  data.MemberF = MemberFEdit->text();
  data.ChiefDt = ParseDateTime(ChiefDEdit->text());
  data.ChiefF = ChiefFEdit->text();
  const QListWidgetItem* chosen = ImageShemListBox->currentItem();
  data.ImageShemaFile = chosen != nullptr && chosen->isSelected() ? chosen->text() : QString();
}

void TPrepVklForm::AddShemFiles(const QString& folder, const QString& group, QStringList& paths, QStringList& names) {
  QString subfolder = group;
  subfolder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QDir dir(folder + QLatin1Char('/') + subfolder);
  if (!dir.exists()) return;
  // Name order, not the directory's own order, so the list is the same on every showing.
  const QStringList files = dir.entryList({QStringLiteral("*.bmp")}, QDir::Files | QDir::Hidden | QDir::System,
                                          QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    paths << dir.filePath(file);
    names << group + file;
  }
}

void TPrepVklForm::FormShow(QObject* /*sender*/) {
  QStringList paths, names;
  ImageShemPaths.clear();
  ImageShemListBox->clear();
  AddShemFiles(SchemesFolder, MainGroup, paths, names);
  const int mainCount = int(names.size());
  for (const char* group : {"АСТУЭ\\", "АСКУЭ\\", ""}) AddShemFiles(SchemesFolder, QString::fromUtf8(group), paths, names);
  for (int i = mainCount; i < names.size(); ++i) names[i].prepend(ExtraPrefix);
  ImageShemPaths = paths;
  {
    const QSignalBlocker quiet(ImageShemListBox);
    ImageShemListBox->addItems(names);
  }
  if (ImageShemListBox->count() == 0) {
    ImageShemFile.clear();
    return;
  }
  int chosen = int(names.indexOf(ImageShemFile));
  if (chosen < 0) chosen = 0;
  {
    const QSignalBlocker quiet(ImageShemListBox);
    ImageShemListBox->setCurrentRow(chosen);
  }
  ShowSelectedShem();
}

void TPrepVklForm::ShowSelectedShem() {
  const int row = ImageShemListBox->currentRow();
  if (row < 0 || row >= ImageShemPaths.size()) return;
  ImageShemFile = ImageShemPaths[row];
  // A scheme that cannot be read shows nothing here: the form still opens, and the protocol
  // reports the file when it loads it.
  QString error;
  ShownPicture = LoadPictureFile(ImageShemFile, error);
  ShowPicture();
}

void TPrepVklForm::resizeEvent(QResizeEvent* event) {
  TScrollWindow::resizeEvent(event);
  ShowPicture();
}

void TPrepVklForm::ShowPicture() {
  if (ShownPicture.isNull()) {
    ImageShem->clear();
    return;
  }
  const QSize area = ImageShem->size();
  ImageShem->setPixmap(QPixmap::fromImage(
      ShownPicture.scaled(area.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
