#include "editors/FrmCounterParams.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams_Editors.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/CheckComboBox.h"
#include "platform/HandlerGuard.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"

TFrmParams* FrmParams = nullptr;

namespace {

/// The profile side's least width.
constexpr int ProfileSideLeast = 400;

QLabel* Title(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* ActionButton(const QString& name, QAction* action, QWidget* parent) {
  auto* button = new QPushButton(action->text(), parent);
  button->setObjectName(name);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  QObject::connect(action, &QAction::changed, button, [button, action] {
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
  });
  return button;
}

}  // namespace

TFrmParams::TFrmParams(QWidget* parent) : TScrollWindow(parent, QSize(700, 600)) {
  setObjectName(QStringLiteral("FrmParams"));
  setWindowTitle(QStringLiteral("Параметры счетчика"));
  setMinimumSize(700, 600);
  Model = new TCfgRowModel(this);
  CreateActions();
  CreateControls();
  FormCreate();
}

TFrmParams::~TFrmParams() = default;

void TFrmParams::CreateActions() {
  struct TActionRow {
    QAction** Member;
    const char* Name;
    const char* Caption;
    void (TFrmParams::*Handler)(QObject*);
  };
  const TActionRow rows[] = {
      {&actOpenConfigFile, "actOpenConfigFile", "Открыть...", &TFrmParams::actOpenConfigFileExecute},
      {&actCloseConfigFile, "actCloseConfigFile", "Закрыть", &TFrmParams::actCloseConfigFileExecute},
      {&actSaveConfigFile, "actSaveConfigFile", "Сохранить", &TFrmParams::actSaveConfigFileExecute},
      {&actSaveAsConfigFile, "actSaveAsConfigFile", "Сохранить как...",
       &TFrmParams::actSaveAsConfigFileExecute},
      {&actResetToDefault, "actResetToDefault", "Загрузить файл настроек по-умолчанию",
       &TFrmParams::actResetToDefaultExecute},
      {&actReadConfigFromCounter, "actReadConfigFromCounter", "Считать со счетчика",
       &TFrmParams::actReadConfigFromCounterExecute},
      {&actWriteConfigToCounter, "actWriteConfigToCounter", "Записать в счетчик",
       &TFrmParams::actWriteConfigToCounterExecute},
      {&actCopyConfigToFile, "actCopyConfigToFile", "Копировать из счетчика",
       &TFrmParams::actCopyConfigToFileExecute},
      {&actLoadAllCfginSch, "actLoadAllCfginSch", "Загрузить", &TFrmParams::actLoadAllCfginSchExecute},
      {&actShowOnlyDiff, "actShowOnlyDiff", "Отображать только отличия", &TFrmParams::actShowOnlyDiffExecute},
      {&actCollapse, "actCollapse", "Свернуть все", nullptr},
      {&actExpand, "actExpand", "Развернуть все", nullptr},
      {&actCompare, "actCompare", "Сравнить", &TFrmParams::actCompareExecute},
  };
  for (const TActionRow& row : rows) {
    auto* action = new QAction(QString::fromUtf8(row.Caption), this);
    action->setObjectName(QString::fromLatin1(row.Name));
    *row.Member = action;
    if (row.Handler != nullptr)
      GuardedConnect(action, &QAction::triggered, this,
                     [this, handler = row.Handler] { (this->*handler)(nullptr); });
  }
  actLoadAllCfginSch->setToolTip(QStringLiteral("Загрузить конфигурацию в выделенные счетчики"));
  GuardedConnect(actCollapse, &QAction::triggered, this, [this] { SetAllExpanded(false); });
  GuardedConnect(actExpand, &QAction::triggered, this, [this] { SetAllExpanded(true); });
  actCloseConfigFile->setEnabled(false);
  actCloseConfigFile->setVisible(false);
  actSaveConfigFile->setEnabled(false);
}

void TFrmParams::CreateControls() {
  auto* root = new QVBoxLayout(Client());

  Panel3 = new QWidget(Client());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* filterLine = new QHBoxLayout(Panel3);
  filterLine->addWidget(new QLabel(QStringLiteral("Фильтр параметров:"), Panel3));
  FilterParams = new TCheckComboBox(QStringLiteral("Все параметры"), QStringLiteral(", "), Panel3);
  FilterParams->setObjectName(QStringLiteral("FilterParams"));
  FilterParams->setMaxVisibleItems(12);
  FilterParams->setMinimumWidth(260);
  filterLine->addWidget(FilterParams, 1);
  ShowOnlyDiff = new QCheckBox(actShowOnlyDiff->text(), Panel3);
  ShowOnlyDiff->setObjectName(QStringLiteral("ShowOnlyDiff"));
  filterLine->addWidget(ShowOnlyDiff);
  cxButton4 = ActionButton(QStringLiteral("cxButton4"), actCollapse, Panel3);
  cxButton5 = ActionButton(QStringLiteral("cxButton5"), actExpand, Panel3);
  filterLine->addWidget(cxButton4);
  filterLine->addWidget(cxButton5);
  root->addWidget(Panel3);

  Splitter1 = new QSplitter(Qt::Horizontal, Client());
  Splitter1->setObjectName(QStringLiteral("Splitter1"));

  Panel4 = new QWidget(Splitter1);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* profileSide = new QVBoxLayout(Panel4);
  FileConfigToolBar = new QToolBar(QStringLiteral("Файл конфигурации"), Panel4);
  FileConfigToolBar->setObjectName(QStringLiteral("FileConfigToolBar"));
  FileConfigToolBar->setToolTip(QStringLiteral("Конфигурация"));
  for (QAction* action : {actOpenConfigFile, actCloseConfigFile, actSaveConfigFile, actSaveAsConfigFile})
    FileConfigToolBar->addAction(action);
  profileSide->addWidget(FileConfigToolBar);
  Panel5 = new QWidget(Panel4);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  auto* profileTitle = new QHBoxLayout(Panel5);
  Panel7 = Title(QStringLiteral("Panel7"), QStringLiteral("Файл конфигурации"), Panel5);
  cxButton1 = ActionButton(QStringLiteral("cxButton1"), actWriteConfigToCounter, Panel5);
  cxButton6 = ActionButton(QStringLiteral("cxButton6"), actResetToDefault, Panel5);
  profileTitle->addWidget(Panel7, 1);
  profileTitle->addWidget(cxButton1);
  profileTitle->addWidget(cxButton6);
  profileSide->addWidget(Panel5);
  VGParamsConfig = new QTreeView(Panel4);
  VGParamsConfig->setObjectName(QStringLiteral("VGParamsConfig"));
  profileSide->addWidget(VGParamsConfig, 1);
  // At least 400 wide, and as wide as its title row's buttons need: an explicit minimum below the
  // layout's would squeeze their captions.
  Panel4->setMinimumWidth(qMax(ProfileSideLeast, profileSide->minimumSize().width()));

  Panel1 = new QWidget(Splitter1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* meterSide = new QVBoxLayout(Panel1);
  Panel6 = new QWidget(Panel1);
  Panel6->setObjectName(QStringLiteral("Panel6"));
  auto* meterTitle = new QHBoxLayout(Panel6);
  Panel8 = Title(QStringLiteral("Panel8"), QStringLiteral("Конфигурация счетчика"), Panel6);
  cxButton3 = ActionButton(QStringLiteral("cxButton3"), actCopyConfigToFile, Panel6);
  meterTitle->addWidget(Panel8, 1);
  meterTitle->addWidget(cxButton3);
  // The profile side has a tool bar above its title and a column header above its grid; the meter
  // side has neither, so blank spaces of their heights stand in for them (LevelMeterGrid) and each
  // meter row sits level with its profile row.
  MeterToolSpace = new QWidget(Panel1);
  MeterToolSpace->setObjectName(QStringLiteral("MeterToolSpace"));
  meterSide->addWidget(MeterToolSpace);
  meterSide->addWidget(Panel6);
  auto* meterGridBox = new QWidget(Panel1);
  auto* meterGrid = new QVBoxLayout(meterGridBox);
  meterGrid->setContentsMargins(0, 0, 0, 0);
  meterGrid->setSpacing(0);
  MeterHeaderSpace = new QWidget(meterGridBox);
  MeterHeaderSpace->setObjectName(QStringLiteral("MeterHeaderSpace"));
  meterGrid->addWidget(MeterHeaderSpace);
  VGParamsCounter = new QTreeView(meterGridBox);
  VGParamsCounter->setObjectName(QStringLiteral("VGParamsCounter"));
  meterGrid->addWidget(VGParamsCounter, 1);
  meterSide->addWidget(meterGridBox, 1);
  CounterConfigActionBar = new QToolBar(QStringLiteral("Конфигурация счетчика"), Panel1);
  CounterConfigActionBar->setObjectName(QStringLiteral("CounterConfigActionBar"));
  for (QAction* action : {actReadConfigFromCounter, actLoadAllCfginSch})
    CounterConfigActionBar->addAction(action);
  meterSide->addWidget(CounterConfigActionBar);
  root->addWidget(Splitter1, 1);

  Panel2 = new QGroupBox(QStringLiteral("Сведения:"), Client());
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* facts = new QGridLayout(Panel2);
  FileConfigName = Title(QStringLiteral("FileConfigName"), QStringLiteral("не открыт"), Panel2);
  TimeReadConfigFromCounter =
      Title(QStringLiteral("TimeReadConfigFromCounter"), QStringLiteral("неизвестно"), Panel2);
  TimeWriteConfigToCounter =
      Title(QStringLiteral("TimeWriteConfigToCounter"), QStringLiteral("неизвестно"), Panel2);
  facts->addWidget(new QLabel(QStringLiteral("Файл конфигурации:"), Panel2), 0, 0);
  facts->addWidget(FileConfigName, 0, 1);
  facts->addWidget(new QLabel(QStringLiteral("Время последнего чтения конфигурации счетчика:"), Panel2), 1,
                   0);
  facts->addWidget(TimeReadConfigFromCounter, 1, 1);
  facts->addWidget(new QLabel(QStringLiteral("Время последней записи конфигурации счетчика:"), Panel2), 2, 0);
  facts->addWidget(TimeWriteConfigToCounter, 2, 1);
  root->addWidget(Panel2);

  for (QTreeView* view : {VGParamsConfig, VGParamsCounter}) {
    view->setModel(Model);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
  }
  VGParamsConfig->hideColumn(TCfgRowModel::MeterCaption);
  VGParamsConfig->hideColumn(TCfgRowModel::MeterValue);
  VGParamsConfig->header()->resizeSection(TCfgRowModel::ProfileCaption, 260);
  VGParamsConfig->setItemDelegateForColumn(TCfgRowModel::ProfileValue,
                                           new TCfgValueDelegate(*this, VGParamsConfig));
  VGParamsConfig->setEditTriggers(QAbstractItemView::AllEditTriggers);
  for (int column : {0, 1, 2}) VGParamsCounter->hideColumn(column);
  VGParamsCounter->setHeaderHidden(true);
  VGParamsCounter->setRootIsDecorated(false);
  VGParamsCounter->setIndentation(0);
  VGParamsCounter->setItemsExpandable(false);
  VGParamsCounter->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VGParamsCounter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VGParamsCounter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  GuardedConnect(ShowOnlyDiff, &QCheckBox::clicked, this, [this] { actShowOnlyDiffExecute(ShowOnlyDiff); });
  GuardedConnect(FilterParams, &TCheckComboBox::EditValueChanged, this,
                 [this] { FilterParamsPropertiesEditValueChanged(FilterParams); });
  GuardedConnect(Model, &TCfgRowModel::UserEdited, this, &TFrmParams::RowEdited);
  connect(Model, &TCfgRowModel::RowStatesChanged, this, &TFrmParams::ApplyRowStates);
  connect(VGParamsConfig->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { SyncScroll(VGParamsConfig, VGParamsCounter); });
  connect(VGParamsCounter->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { SyncScroll(VGParamsCounter, VGParamsConfig); });
  // Rows that come, change, show or open may need a wider caption column.
  connect(Model, &QAbstractItemModel::modelReset, this, &TFrmParams::FitCaptionColumnLater);
  connect(Model, &QAbstractItemModel::rowsInserted, this, &TFrmParams::FitCaptionColumnLater);
  connect(Model, &QAbstractItemModel::layoutChanged, this, &TFrmParams::FitCaptionColumnLater);
  connect(Model, &QAbstractItemModel::dataChanged, this, &TFrmParams::FitCaptionColumnLater);
  connect(Model, &TCfgRowModel::RowStatesChanged, this, &TFrmParams::FitCaptionColumnLater);
  connect(VGParamsConfig, &QTreeView::expanded, this, &TFrmParams::FitCaptionColumnLater);
  for (QTreeView* view : {VGParamsConfig, VGParamsCounter}) {
    connect(view, &QTreeView::expanded, this, [this](const QModelIndex& i) { SyncExpansion(i, true); });
    connect(view, &QTreeView::collapsed, this, [this](const QModelIndex& i) { SyncExpansion(i, false); });
  }
  for (QWidget* model : {static_cast<QWidget*>(FileConfigToolBar), Panel5,
                         static_cast<QWidget*>(VGParamsConfig->header())})
    model->installEventFilter(this);
  LevelMeterGrid();
  installEventFilter(this);
}

QString TFrmParams::ProfileFolder() {
  return ProgramPath(QStringLiteral("ConfigFiles")) + QLatin1Char('/');
}

void TFrmParams::FormCreate() {
  FKeepAddress = false;
  FLayoutSync = false;
  FilterParams->AddItem(QStringLiteral("Все параметры"), QStringLiteral("Все параметры"));
  for (int top : Model->TopCategories()) {
    const QString caption = Model->Pair(top).Caption[cfgProfile];
    FilterParams->AddItem(caption, caption);
  }
  for (const char* name : {"FActiveEthernet_Cfg", "FActiveZigBee_Cfg", "FUseSecKeyZigBee_Cfg"})
    FAutoCheckRows.push_back(Row(QString::fromLatin1(name)));
  for (const char* name : {"FNumberOnObj1TU_Cfg", "FNumberOffObj1TU_Cfg", "FNumberOppUObj1TS_Cfg",
                           "FNumberOnObj1TS_Cfg", "FNumberOffObj1TS_Cfg", "FNumberProtectObj1TS_Cfg",
                           "FTimeSwitchObj1TU_Cfg", "FDelayAnswerObj1TU_Cfg"})
    FTuObjectRows.push_back(Row(QString::fromLatin1(name)));
  QDir().mkpath(ProfileFolder());
  const QString defaultProfile = ProfileFolder() + DefaultProfileName();
  if (!QFileInfo::exists(defaultProfile)) {
    QFile builtIn(QStringLiteral(":/config/") + DefaultProfileName());
    if (builtIn.open(QIODevice::ReadOnly)) TSafeFile::WriteWhole(defaultProfile, builtIn.readAll());
  }
  OpenFolder = SaveFolder = ProfileFolder();
  ApplyRowStates();
  actOpenConfigFile->setEnabled(true);
}

void TFrmParams::SetBenchContext(TAllChannelsZovSc* channels, bool keepAddress) {
  FChannels = channels;
  FMeter = channels != nullptr ? channels->CurrentMeter : nullptr;
  FKeepAddress = keepAddress;
}

bool TFrmParams::CheckContext() {
  if (FChannels == nullptr) {
    Prompt().Warn(QStringLiteral("Ошибка создания формы!"), QStringLiteral("Нет активного счетчика"), this);
    return false;
  }
  return FMeter != nullptr;
}

void TFrmParams::FormShow(QObject* /*sender*/) {
  if (!CheckContext()) {
    if (InModalLoop())
      SetModalResult(mrCancel);
    else
      close();
    return;
  }
  ResetView();
  // The columns fit the rows now, before the window takes the size they need.
  FitCaptionColumn();
  if (MainWindow != nullptr) MainWindow->setEnabled(false);
}

void TFrmParams::FormHide(QObject* /*sender*/) {
  if (MainWindow != nullptr) MainWindow->setEnabled(true);
}

void TFrmParams::UpdateCaption() {
  if (FMeter == nullptr) return;
  const int port = FMeter->Driver != nullptr ? FMeter->Driver->GetComPort() : 0;
  setWindowTitle(QStringLiteral("Параметры счетчика ") + QStringLiteral("Канал ") + QString::number(port) +
                 QStringLiteral(" - Счетчик ") + QString::number(FMeter->Address));
  SetRowValue(QStringLiteral("FAddress_Cfg"),
              FMeter->ParamsReadTime == 0 ? int(FMeter->Address) : int(FMeter->MeterAddressRead));
}

void TFrmParams::ResetView() {
  FReadAll = true;
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
  UpdateCaption();
  FProfileOpen = false;
  SetActionStates(TActionEvent::Reset);
  FileConfigName->setText(QStringLiteral("не открыт"));
  TimeReadConfigFromCounter->setText(QStringLiteral("неизвестно"));
  TimeWriteConfigToCounter->setText(QStringLiteral("неизвестно"));
  ClearMeterGrid();
  ShowOnlyDiff->setChecked(false);
  ShowAllRows();
  for (const char* name : {"FProtoRS485_1_Cfg", "FProtoRS485_2_Cfg"})
    ApplyChannelProtocol(Row(QString::fromLatin1(name)));
  SyncDependentRows();
  SyncCheckBoxRows();
  // The profile as reset is a fill: its rows are nobody's edit yet.
  for (int p = 0; p < Model->PairCount(); ++p) Model->SetHeld(p, true);
  ResetFilter();
  OpenFolder = SaveFolder = ProfileFolder();
  if (FMeter != nullptr)
    SetRowValue(QStringLiteral("FAddress_Cfg"), FMeter->ParamsReadTime == 0
                                                    ? int(FMeter->Address)
                                                    : std::max(1, int(FMeter->MeterAddressRead)));
}

void TFrmParams::SetActionStates(TActionEvent event) {
  const bool group = IsGroupLoading();
  switch (event) {
    case TActionEvent::Reset:
    case TActionEvent::ProfileClosed:
      actSaveConfigFile->setEnabled(false);
      actCloseConfigFile->setEnabled(false);
      actLoadAllCfginSch->setEnabled(false);
      actLoadAllCfginSch->setVisible(group);
      actReadConfigFromCounter->setVisible(!group);
      if (event == TActionEvent::Reset) {
        actWriteConfigToCounter->setEnabled(false);
        actWriteConfigToCounter->setVisible(!group);
        actCopyConfigToFile->setEnabled(false);
        actCopyConfigToFile->setVisible(!group);
      }
      break;
    case TActionEvent::ProfileOpened:
      actSaveConfigFile->setEnabled(true);
      actCloseConfigFile->setEnabled(true);
      actLoadAllCfginSch->setEnabled(group);
      actLoadAllCfginSch->setVisible(group);
      actReadConfigFromCounter->setVisible(!group);
      break;
    case TActionEvent::MeterRead:
      actWriteConfigToCounter->setEnabled(true);
      actWriteConfigToCounter->setVisible(!group);
      actCopyConfigToFile->setEnabled(true);
      actCopyConfigToFile->setVisible(!group);
      break;
  }
}

// ---- Rows ----

TCfgRow TFrmParams::Row(const QString& name) const {
  return Model->Find(name);
}

QVariant TFrmParams::GetRowValue(TCfgRow row) const {
  if (!row.Valid()) return {};
  const TCfgPair& pair = Model->Pair(row.Pair);
  const QVariant& value = pair.Value[row.Side];
  switch (pair.Kind) {
    case TCfgKind::Category:
      return {};
    case TCfgKind::CheckBox:
      return CfgIsChecked(value);
    case TCfgKind::List: {
      const QString text = value.toString();
      for (std::size_t i = 0; i < pair.Items.size(); ++i)
        if (pair.Items[i].Text == text) return static_cast<int>(i);
      return -1;
    }
    default:
      break;
  }
  if (pair.Type != TCfgType::String) return value;
  return (value.isValid() && !value.isNull()) ? value.toString() : QString();
}

void TFrmParams::SetRowValue(TCfgRow row, const QVariant& value) {
  if (!row.Valid()) return;
  const TCfgPair& pair = Model->Pair(row.Pair);
  if (!pair.IsEditor()) return;
  if (pair.Kind == TCfgKind::List) {
    // A code outside the items (a connection scheme the list does not name) shows as the number.
    const int index = value.toInt();
    const bool item = index >= 0 && index < static_cast<int>(pair.Items.size());
    Model->SetValue(row, item ? pair.Items[static_cast<std::size_t>(index)].Text : QString::number(index));
    return;
  }
  Model->SetValue(row, value);
}

int TFrmParams::GetCheckItemCount(TCfgRow row) const {
  if (!row.Valid() || Model->Pair(row.Pair).Kind != TCfgKind::CheckList) return 0;
  return static_cast<int>(Model->Pair(row.Pair).Items.size());
}

bool TFrmParams::GetCheckItem(TCfgRow row, int item) const {
  const QString states = Model->Value(row).toString();
  return item >= 0 && item < states.size() && states[item] == QLatin1Char('1');
}

void TFrmParams::SetCheckItem(TCfgRow row, int item, bool on) {
  if (item < 0) return;
  QString states = Model->Value(row).toString();
  while (states.size() < item + 1) states += QLatin1Char('0');
  states[item] = on ? QLatin1Char('1') : QLatin1Char('0');
  Model->SetValue(row, states);
}

bool TFrmParams::CheckItemsDiffer(TCfgRow a, TCfgRow b) const {
  for (int i = 0; i < GetCheckItemCount(a); ++i)
    if (GetCheckItem(a, i) != GetCheckItem(b, i)) return true;
  return false;
}

void TFrmParams::SetRowEditable(TCfgRow row, bool editable) {
  if (row.Valid() && row.Side == cfgProfile) Model->SetEditable(row.Pair, editable);
}

void TFrmParams::ShowRowTree(TCfgRow row, bool visible) {
  if (!row.Valid() || Model->Pair(row.Pair).Mark == 2) return;
  for (int p : Model->Descendants(row.Pair))
    if (Model->Pair(p).Mark != 2) Model->SetVisible(p, visible);
  Model->SetVisible(row.Pair, visible);
}

void TFrmParams::MarkRowTree(TCfgRow row, int mark) {
  if (!row.Valid()) return;
  for (int p : Model->Descendants(row.Pair)) {
    Model->SetMark(p, mark);
    Model->SetVisible(p, mark == 1);
  }
  Model->SetMark(row.Pair, mark);
  Model->SetVisible(row.Pair, mark == 1);
}

void TFrmParams::SetRowPairApplicable(TCfgRow row, bool applicable) {
  // One pair holds both grids' rows: marking it marks the twin too.
  MarkRowTree(row, applicable ? 1 : 2);
}

void TFrmParams::ClearMeterGrid() {
  TRedrawLockerBase lock(VGParamsCounter, *Model);
  for (int p = 0; p < Model->PairCount(); ++p)
    if (Model->Pair(p).IsEditor()) Model->SetValue({p, cfgMeter}, QVariant());
}

// ---- Views ----

void TFrmParams::ApplyRowStates() {
  for (QTreeView* view : {VGParamsConfig, VGParamsCounter}) {
    const bool enabled = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    for (int p = 0; p < Model->PairCount(); ++p) {
      const TCfgPair& pair = Model->Pair(p);
      const QModelIndex at = Model->IndexOf(p, 0);
      if (view->isRowHidden(at.row(), at.parent()) == pair.Visible)
        view->setRowHidden(at.row(), at.parent(), !pair.Visible);
      if (!pair.Children.empty() && view->isExpanded(at) != pair.Expanded)
        view->setExpanded(at, pair.Expanded);
    }
    view->setUpdatesEnabled(enabled);
  }
}

void TFrmParams::SyncExpansion(const QModelIndex& index, bool expanded) {
  // The user opened or closed a row in one grid: the model keeps it, and the other grid follows.
  if (FLayoutSync) return;
  FLayoutSync = true;
  Model->SetExpanded(Model->PairOf(index), expanded);
  FLayoutSync = false;
  SyncScroll(VGParamsConfig, VGParamsCounter);
}

void TFrmParams::FitCaptionColumnLater() {
  if (CaptionFitPending) return;
  CaptionFitPending = true;
  QMetaObject::invokeMethod(this, &TFrmParams::FitCaptionColumn, Qt::QueuedConnection);
}

void TFrmParams::FitCaptionColumn() {
  CaptionFitPending = false;
  QHeaderView* header = VGParamsConfig->header();
  const int before = header->sectionSize(TCfgRowModel::ProfileCaption);
  VGParamsConfig->resizeColumnToContents(TCfgRowModel::ProfileCaption);
  if (header->sectionSize(TCfgRowModel::ProfileCaption) < before)
    header->resizeSection(TCfgRowModel::ProfileCaption, before);
  // The value column fills what the grid has left, but no less than its values need: beyond that
  // the grid scrolls sideways. The grid asks for the room both columns need, so that the editor
  // opens showing them whole where the screen holds them.
  const bool stretch = header->stretchLastSection();
  header->setStretchLastSection(false);
  VGParamsConfig->resizeColumnToContents(TCfgRowModel::ProfileValue);
  const int columns =
      header->sectionSize(TCfgRowModel::ProfileCaption) + header->sectionSize(TCfgRowModel::ProfileValue);
  header->setStretchLastSection(stretch);
  VGParamsConfig->setMinimumWidth(columns + 2 * VGParamsConfig->frameWidth() +
                                  VGParamsConfig->verticalScrollBar()->sizeHint().width());
  Panel4->setMinimumWidth(qMax(ProfileSideLeast, Panel4->layout()->minimumSize().width()));
}

void TFrmParams::SyncScroll(QTreeView* from, QTreeView* to) {
  if (FLayoutSync) return;
  FLayoutSync = true;
  to->verticalScrollBar()->setMaximum(from->verticalScrollBar()->maximum());
  to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
  FLayoutSync = false;
}

void TFrmParams::LevelMeterGrid() {
  // Heights taken from the profile side only, so setting them never feeds back into them.
  MeterToolSpace->setFixedHeight(FileConfigToolBar->isHidden() ? 0 : FileConfigToolBar->height());
  Panel6->setFixedHeight(Panel5->height());
  MeterHeaderSpace->setFixedHeight(VGParamsConfig->isHeaderHidden() ? 0 : VGParamsConfig->header()->height());
}

bool TFrmParams::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched != this) LevelMeterGrid();
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
      if (event->type() == QEvent::KeyPress) {
        auto handler = [&] { FormKeyDown(key->key(), key->modifiers()); };
        RunGuarded(handler);
      }
      event->accept();
      return true;
    }
  }
  return TScrollWindow::eventFilter(watched, event);
}

void TFrmParams::RowEdited(int pair) {
  // The handlers of the user's edits; values set from code run none of them.
  const QString name = Model->Pair(pair).Name[cfgProfile];
  const TCfgRow row{pair, cfgProfile};
  if (name == QLatin1String("FProtoRS485_1_Cfg") || name == QLatin1String("FProtoRS485_2_Cfg")) {
    TRedrawLockerBase lock(VGParamsConfig, *Model);
    ApplyChannelProtocol(row);
  } else if (name == QLatin1String("FTypeObjTU_Cfg")) {
    FTypeObjTU_CfgEditPropertiesEditValueChanged();
  } else if (name == QLatin1String("FProtoGSM_Cfg")) {
    FProtoGSM_CfgEditPropertiesEditValueChanged(this);
  } else if (name == QLatin1String("FNamePoint_Cfg")) {
    FNamePoint_CfgEditPropertiesEditValueChanged(this);
  } else if (std::find(FAutoCheckRows.begin(), FAutoCheckRows.end(), row) != FAutoCheckRows.end()) {
    TRedrawLockerBase lock(VGParamsConfig, *Model);
    ApplyCheckBoxToChildren(row);
  }
}
