#include "groupops/GrupOper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "platform/HandlerGuard.h"
#include "platform/IntSpinBox.h"
#include "platform/NamedWidgets.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

TFrmGrupOper* FrmGrupOper = nullptr;

namespace {

QCheckBox* AddCheckBox(QLayout* layout, QWidget* parent, const char* name, const QString& caption) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  layout->addWidget(box);
  return box;
}

QLabel* AddLabel(QLayout* layout, QWidget* parent, const char* name, const QString& text) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  return label;
}

QPushButton* AddButton(QLayout* layout, QWidget* parent, const char* name, const QString& caption) {
  auto* button = Named(new QPushButton(caption, parent), name);
  layout->addWidget(button);
  return button;
}

/// One line of the operation area: a caption and its button.
QPushButton* AddCommandRow(QVBoxLayout* layout, QWidget* parent, const char* labelName, const QString& caption,
                           const char* buttonName, const QString& buttonCaption) {
  auto* row = new QHBoxLayout;
  AddLabel(row, parent, labelName, caption);
  row->addStretch();
  QPushButton* button = AddButton(row, parent, buttonName, buttonCaption);
  layout->addLayout(row);
  return button;
}

QLabel* AddStatusPanel(QStatusBar* bar, const char* name, int width) {
  auto* panel = Named(new QLabel(bar), name);
  panel->setTextFormat(Qt::PlainText);
  panel->setFixedWidth(width);
  bar->addWidget(panel);
  return panel;
}

/// Whether the selection holds every meter: counted only as far as the selection reaches, so that
/// a click in a large installation does not walk all its channels.
bool AllMetersSelected(const TAllChannelsZovSc& list, int selected) {
  int meters = 0;
  for (const auto& channel : list.Channels)
    if ((meters += channel->GetMeterCount()) > selected) return false;
  return meters == selected;
}

}  // namespace

TFrmGrupOper::TFrmGrupOper(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrmGrupOper"));
  setWindowTitle(QStringLiteral("Групповые операции"));
  auto* layout = new QVBoxLayout(this);
  Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
  Splitter1->setChildrenCollapsible(false);
  layout->addWidget(Splitter1, 1);
  BuildActiveMeters();
  BuildOperations();
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  StatusBarGroupOper = Named(new QStatusBar(this), "StatusBarGroupOper");
  StatusBarGroupOper->setSizeGripEnabled(false);
  StatusPanels[0] = AddStatusPanel(StatusBarGroupOper, "StatusBarGroupOperPanel0", 120);
  StatusPanels[1] = AddStatusPanel(StatusBarGroupOper, "StatusBarGroupOperPanel1", 300);
  layout->addWidget(StatusBarGroupOper);
  // Outside the reprogramming mode the panel shows none of its areas.
  for (QWidget* area : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2),
                        static_cast<QWidget*>(StatusBarGroupOper), static_cast<QWidget*>(Splitter1)})
    area->setVisible(false);
  StatusPanels[0]->setText(QString());
  UpdateFirmwareLabels();
}

TFrmGrupOper::~TFrmGrupOper() {
  if (Channels != nullptr && DestroyListener >= 0) Channels->RemoveMeterDestroyingListener(DestroyListener);
}

void TFrmGrupOper::SetChannels(TAllChannelsZovSc* channels) {
  Channels = channels;
}

void TFrmGrupOper::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TFrmGrupOper::BuildActiveMeters() {
  GroupBox2 = Named(new QGroupBox(QStringLiteral("Активные счетчики"), Splitter1), "GroupBox2");
  auto* layout = new QVBoxLayout(GroupBox2);
  GroupBox5 = Named(new QGroupBox(GroupBox2), "GroupBox5");
  auto* allLayout = new QVBoxLayout(GroupBox5);
  CheckBox2 = AddCheckBox(allLayout, GroupBox5, "CheckBox2", QStringLiteral("Выбрать все счетчики"));
  layout->addWidget(GroupBox5);
  CheckListBoxSch = Named(new QListWidget(GroupBox2), "CheckListBoxSch");
  CheckListBoxSch->setUniformItemSizes(true);
  layout->addWidget(CheckListBoxSch, 1);
  GroupBox4 = Named(new QGroupBox(QStringLiteral("Отображаемые параметры"), GroupBox2), "GroupBox4");
  auto* details = new QVBoxLayout(GroupBox4);
  CheckBox13 = AddCheckBox(details, GroupBox4, "CheckBox13", QStringLiteral("Номер канала"));
  CheckBox14 = AddCheckBox(details, GroupBox4, "CheckBox14", QStringLiteral("Номер счетчика"));
  // Every line names its channel and meter: these two cannot be switched off.
  for (QCheckBox* fixed : {CheckBox13, CheckBox14}) {
    fixed->setChecked(true);
    fixed->setEnabled(false);
  }
  CheckBox15 = AddCheckBox(details, GroupBox4, "CheckBox15", QStringLiteral("Код счетчика"));
  CheckBox16 = AddCheckBox(details, GroupBox4, "CheckBox16", QStringLiteral("Заводской номер"));
  CheckBox17 = AddCheckBox(details, GroupBox4, "CheckBox17", QStringLiteral("Версия ПО счетчика"));
  CheckBox18 = AddCheckBox(details, GroupBox4, "CheckBox18", QStringLiteral("Точка учета"));
  layout->addWidget(GroupBox4);
  Splitter1->addWidget(GroupBox2);

  // A tick changed from code runs the handler just as a click does.
  GuardedConnect(CheckBox2, &QCheckBox::toggled, this, &TFrmGrupOper::CheckBox2Click);
  GuardedConnect(CheckBox15, &QCheckBox::toggled, this, &TFrmGrupOper::CheckBox15Click);
  GuardedConnect(CheckBox16, &QCheckBox::toggled, this, &TFrmGrupOper::CheckBox16Click);
  GuardedConnect(CheckBox17, &QCheckBox::toggled, this, &TFrmGrupOper::CheckBox17Click);
  GuardedConnect(CheckBox18, &QCheckBox::toggled, this, &TFrmGrupOper::CheckBox18Click);
}

void TFrmGrupOper::BuildOperations() {
  GroupBox1 =
      Named(new QGroupBox(QStringLiteral("Групповые операции над счетчиками"), Splitter1), "GroupBox1");
  auto* layout = new QVBoxLayout(GroupBox1);
  PageControl1 = Named(new QTabWidget(GroupBox1), "PageControl1");
  BuildStandardPage(PageControl1);
  BuildGsmPage(PageControl1);
  PageControl1->setCurrentIndex(1);
  layout->addWidget(PageControl1, 1);
  BuildProtocolPanel(layout);
  BuildOperationLists(layout);
  Splitter1->addWidget(GroupBox1);

  const struct {
    QPushButton* button;
    int code;
  } runs[] = {{Button6, 3}, {Button5, 7}, {Button4, 5}, {Button1, 6}, {Button2, 9},
              {Button12, 4}, {Button7, 12}, {Button3, 13}, {Button11, 14}, {Button8, 15}};
  for (const auto& run : runs) {
    const int code = run.code;
    GuardedConnect(run.button, &QPushButton::clicked, this, [this, code] { RunOperation(code); });
  }
  GuardedConnect(Button13, &QPushButton::clicked, this, &TFrmGrupOper::Button13Click);
  GuardedConnect(Button15, &QPushButton::clicked, this, &TFrmGrupOper::Button15Click);
  GuardedConnect(Button14, &QPushButton::clicked, this, &TFrmGrupOper::Button14Click);
  const struct {
    QCheckBox* box;
    QLabel* label;
    int code;
  } ticks[] = {{RecomposedGSMCheckBox, RecomposedGSMLabel, 12},
               {FormatGSMModemCheckBox, FormatGSMModemLabel, 13},
               {DellPOGSMModemCheckBox, DellPOGSMModemLabel, 14},
               {ReplaseSoftPOGSMModemCheckBox, ReplaseSoftPOGSMModemLabel, 15},
               {SetTimeOutCheckBox, SetTimeOutLabel, 4}};
  for (const auto& tick : ticks) {
    QCheckBox* box = tick.box;
    QLabel* label = tick.label;
    const int code = tick.code;
    GuardedConnect(box, &QCheckBox::toggled, this, [this, box, label, code] { ToggleGsmSubOperation(box, label, code); });
  }
}

void TFrmGrupOper::BuildStandardPage(QTabWidget* pages) {
  auto* page = Named(new QWidget(pages), "TabSheet1");
  auto* layout = new QVBoxLayout(page);
  Button4 = AddCommandRow(layout, page, "Label1", QStringLiteral("Смена ПО:"), "Button4", QStringLiteral("Выполнить"));
  Button5 = AddCommandRow(layout, page, "Label2", QStringLiteral("Загрузить конфигурацию:"), "Button5",
                          QStringLiteral("Выполнить"));
  Button6 = AddCommandRow(layout, page, "Label5", QStringLiteral("Запросить тек. параметры:"), "Button6",
                          QStringLiteral("Запросить"));
  auto* firmware = new QHBoxLayout;
  auto* labels = new QVBoxLayout;
  SelectPOLabel = AddLabel(labels, page, "SelectPOLabel", QStringLiteral("<файл прошивки не выбран>"));
  SelectBaudRateLabel =
      AddLabel(labels, page, "SelectBaudRateLabel", QStringLiteral("<размер блока передачи не установлен>"));
  firmware->addLayout(labels, 1);
  Button15 = AddButton(firmware, page, "Button15", QStringLiteral("..."));
  layout->addLayout(firmware);
  layout->addStretch();
  pages->addTab(page, QStringLiteral("Стандартные операции"));
}

void TFrmGrupOper::BuildGsmPage(QTabWidget* pages) {
  auto* page = Named(new QWidget(pages), "TabSheet2");
  auto* layout = new QVBoxLayout(page);
  auto* replace = Named(new QGroupBox(QStringLiteral("Замена прошивки GSM модема счетчика"), page), "GroupBox11");
  auto* grid = new QGridLayout(replace);
  const struct {
    const char* labelName;
    const char* caption;
    const char* panelName;
    const char* numberName;
    const char* boxName;
    const char* buttonName;
    QLabel** number;
    QCheckBox** box;
    QPushButton** button;
  } rows[] = {
      {"Label3", "Заменить прошивку  GSM модема счетчика:", "Panel14", "ReplaseSoftPOGSMModemLabel",
       "ReplaseSoftPOGSMModemCheckBox", "Button8", &ReplaseSoftPOGSMModemLabel, &ReplaseSoftPOGSMModemCheckBox,
       &Button8},
      {"Label10", "Форматировать  GSM модем счетчика:", "Panel13", "FormatGSMModemLabel", "FormatGSMModemCheckBox",
       "Button3", &FormatGSMModemLabel, &FormatGSMModemCheckBox, &Button3},
      {"Label12", "Удалить программу  GSM модема счетчика:", "Panel12", "DellPOGSMModemLabel",
       "DellPOGSMModemCheckBox", "Button11", &DellPOGSMModemLabel, &DellPOGSMModemCheckBox, &Button11},
      {"Label9", "Перекомпоновать  GSM модем счетчика:", "Panel11", "RecomposedGSMLabel", "RecomposedGSMCheckBox",
       "Button7", &RecomposedGSMLabel, &RecomposedGSMCheckBox, &Button7},
  };
  int line = 0;
  for (const auto& row : rows) {
    auto* caption = Named(new QLabel(QString::fromUtf8(row.caption), replace), row.labelName);
    caption->setTextFormat(Qt::PlainText);
    grid->addWidget(caption, line, 0);
    auto* panel = Named(new QWidget(replace), row.panelName);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    *row.number = AddLabel(panelLayout, panel, row.numberName, QString());
    (*row.number)->setMinimumWidth(16);
    *row.box = Named(new QCheckBox(panel), row.boxName);
    panelLayout->addWidget(*row.box);
    grid->addWidget(panel, line, 1);
    // The sub-operations run only inside the composite: their own buttons stay hidden.
    *row.button = Named(new QPushButton(QStringLiteral("Выполнить"), replace), row.buttonName);
    (*row.button)->setVisible(false);
    grid->addWidget(*row.button, line, 2);
    ++line;
  }
  Button13 = Named(new QPushButton(QStringLiteral("Выполнить"), replace), "Button13");
  grid->addWidget(Button13, line++, 2);
  SelectPOGSMLabel = Named(new QLabel(QStringLiteral("<файл прошивки не выбран>"), replace), "SelectPOGSMLabel");
  SelectBaudRateGSMLabel = Named(new QLabel(QStringLiteral("<размер блока передачи не установлен>"), replace),
                                 "SelectBaudRateGSMLabel");
  for (QLabel* label : {SelectPOGSMLabel, SelectBaudRateGSMLabel}) label->setTextFormat(Qt::PlainText);
  grid->addWidget(SelectPOGSMLabel, line, 0, 1, 2);
  Button14 = Named(new QPushButton(QStringLiteral("..."), replace), "Button14");
  grid->addWidget(Button14, line++, 2);
  grid->addWidget(SelectBaudRateGSMLabel, line++, 0, 1, 3);
  CbOpenChannel = Named(new QCheckBox(QStringLiteral("Открывать сеанс со счетчиком"), replace), "CbOpenChannel");
  grid->addWidget(CbOpenChannel, line, 0, 1, 3);
  layout->addWidget(replace);

  auto* panel7 = Named(new QWidget(page), "Panel7");
  auto* modem = new QVBoxLayout(panel7);
  Button1 = AddCommandRow(modem, panel7, "Label4", QStringLiteral("Запросить значения сервисных параметров GSM модема:"),
                          "Button1", QStringLiteral("Запросить"));
  Button2 = AddCommandRow(modem, panel7, "Label8", QStringLiteral("Запросить параметры GSM модема счетчика:"),
                          "Button2", QStringLiteral("Запросить"));
  auto* timeout = new QHBoxLayout;
  AddLabel(timeout, panel7, "Label13", QStringLiteral("Установить тайм-аут данных для GSM модема, мин.:"));
  MinCSEdit = Named(new TIntSpinBox(panel7), "MinCSEdit");
  MinCSEdit->setRange(0, 1440);
  MinCSEdit->setValue(20);
  timeout->addWidget(MinCSEdit);
  Button12 = AddButton(timeout, panel7, "Button12", QStringLiteral("Выполнить"));
  modem->addLayout(timeout);
  Panel6 = Named(new QWidget(panel7), "Panel6");
  auto* hidden = new QHBoxLayout(Panel6);
  SetTimeOutLabel = AddLabel(hidden, Panel6, "SetTimeOutLabel", QString());
  SetTimeOutCheckBox = Named(new QCheckBox(Panel6), "SetTimeOutCheckBox");
  hidden->addWidget(SetTimeOutCheckBox);
  Panel6->setVisible(false);
  modem->addWidget(Panel6);
  layout->addWidget(panel7);
  layout->addStretch();
  pages->addTab(page, QStringLiteral("Операции с GSM модемом счетчика Q-64"));
}

void TFrmGrupOper::BuildProtocolPanel(QLayout* layout) {
  auto* panel = Named(new QWidget(GroupBox1), "Panel5");
  auto* grid = new QGridLayout(panel);
  SaveCB = Named(new QCheckBox(QStringLiteral("Сохранять протоколы групповых операций в каталог по умолчанию:"), panel),
                 "SaveCB");
  SaveCB->setChecked(true);
  grid->addWidget(SaveCB, 0, 0, 1, 2);
  SaveProtocolLbl =
      Named(new QLabel(QStringLiteral("<каталог сохранения протоколов не выбран>"), panel), "SaveProtocolLbl");
  SaveProtocolLbl->setTextFormat(Qt::PlainText);
  grid->addWidget(SaveProtocolLbl, 1, 0);
  ButtonCtlgSaveProtocol = Named(new QPushButton(QStringLiteral("..."), panel), "ButtonCtlgSaveProtocol");
  grid->addWidget(ButtonCtlgSaveProtocol, 1, 1);
  layout->addWidget(panel);
  GuardedConnect(SaveCB, &QCheckBox::toggled, this, &TFrmGrupOper::SaveCBClick);
  GuardedConnect(CbOpenChannel, &QCheckBox::toggled, this, &TFrmGrupOper::CbOpenChannelClick);
  GuardedConnect(ButtonCtlgSaveProtocol, &QPushButton::clicked, this, &TFrmGrupOper::ButtonCtlgSaveProtocolClick);
}

void TFrmGrupOper::BuildOperationLists(QLayout* layout) {
  GroupBox6 = Named(new QGroupBox(GroupBox1), "GroupBox6");
  auto* lists = new QHBoxLayout(GroupBox6);
  auto* chosen = Named(new QGroupBox(QStringLiteral("Выбранные операции"), GroupBox6), "GroupBox8");
  auto* chosenLayout = new QVBoxLayout(chosen);
  ListBoxPrcFavou = Named(new QListWidget(chosen), "ListBoxPrcFavou");
  ListBoxPrcFavou->setSelectionMode(QAbstractItemView::ExtendedSelection);
  chosenLayout->addWidget(ListBoxPrcFavou);
  auto* panel3 = Named(new QWidget(chosen), "Panel3");
  auto* files = new QGridLayout(panel3);
  files->addWidget(Named(new QLabel(QStringLiteral("Сохранить скрипт выбранных операций: "), panel3), "Label6"), 0, 0);
  SaveButton = Named(new QPushButton(QStringLiteral("..."), panel3), "SaveButton");
  SaveButton->setEnabled(false);
  files->addWidget(SaveButton, 0, 1);
  files->addWidget(Named(new QLabel(QStringLiteral("Загрузить скрипт операций: "), panel3), "Label7"), 1, 0);
  Button10 = Named(new QPushButton(QStringLiteral("..."), panel3), "Button10");
  files->addWidget(Button10, 1, 1);
  chosenLayout->addWidget(panel3);
  auto* panel1 = Named(new QWidget(GroupBox6), "Panel1");
  auto* moves = new QVBoxLayout(panel1);
  IncludeBtn = AddButton(moves, panel1, "IncludeBtn", QStringLiteral("<"));
  ExcludeBtn = AddButton(moves, panel1, "ExcludeBtn", QStringLiteral(">"));
  ExcludeBtn->setEnabled(false);
  auto* available = Named(new QGroupBox(QStringLiteral("Доступные операции"), GroupBox6), "GroupBox9");
  auto* availableLayout = new QVBoxLayout(available);
  ListBoxPrcAvail = Named(new QListWidget(available), "ListBoxPrcAvail");
  ListBoxPrcAvail->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const Procedures& row : GroupProcedures()) ListBoxPrcAvail->addItem(row.Name);
  availableLayout->addWidget(ListBoxPrcAvail);
  auto* panel2 = Named(new QWidget(GroupBox6), "Panel2");
  auto* start = new QVBoxLayout(panel2);
  StartButton = AddButton(start, panel2, "StartButton", QStringLiteral("Выполнить"));
  StartButton->setEnabled(false);
  lists->addWidget(chosen);
  lists->addWidget(panel1);
  lists->addWidget(available);
  lists->addWidget(panel2);
  GroupBox6->setVisible(false);
  layout->addWidget(GroupBox6);
  GuardedConnect(IncludeBtn, &QPushButton::clicked, this, &TFrmGrupOper::IncludeBtnClick);
  GuardedConnect(ExcludeBtn, &QPushButton::clicked, this, &TFrmGrupOper::ExcludeBtnClick);
  GuardedConnect(SaveButton, &QPushButton::clicked, this, &TFrmGrupOper::SaveButtonClick);
  GuardedConnect(Button10, &QPushButton::clicked, this, &TFrmGrupOper::Button10Click);
}

void TFrmGrupOper::InitFormsFrmGrupOper() {
  if (Channels == nullptr || !Channels->ReprogrammingMode) return;
  for (QWidget* area : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2),
                        static_cast<QWidget*>(StatusBarGroupOper), static_cast<QWidget*>(Splitter1)})
    area->setVisible(true);
}

TMeterListDetails TFrmGrupOper::MeterListDetails() const {
  return {CheckBox15->isChecked(), CheckBox16->isChecked(), CheckBox17->isChecked(), CheckBox18->isChecked()};
}

void TFrmGrupOper::ClearMeterList() {
  CheckListBoxSch->clear();
}

void TFrmGrupOper::AddMeterListLines(const QStringList& lines) {
  CheckListBoxSch->addItems(lines);
}

void TFrmGrupOper::RefreshActiveMeters() {
  if (MainForm == nullptr) return;
  // Only the number of meters decides; the list then shows the selected meters or nothing, so the
  // lines of all meters are never built here (a click in a large installation would build them all).
  if (AllMetersSelected(MainForm->ChannelList, MainForm->TreeViewMain->SelectedCount())) {
    MainForm->SelectList(false);
    CheckBox2->setChecked(true);
  } else {
    CheckListBoxSch->clear();
    CheckBox2->setChecked(false);
  }
}

void TFrmGrupOper::CheckBox2Click() {
  if (MainForm == nullptr) return;
  if (CheckBox2->isChecked()) {
    MainForm->SelectList(true);
    SelectAllMetersInTree();
  } else {
    MainForm->SelectList(false);
  }
}

void TFrmGrupOper::CheckBox15Click() {
  if (MainForm != nullptr) MainForm->SelectList(false);
}

void TFrmGrupOper::CheckBox16Click() {
  CheckBox15Click();
}

void TFrmGrupOper::CheckBox17Click() {
  CheckBox15Click();
}

void TFrmGrupOper::CheckBox18Click() {
  CheckBox15Click();
}

void TFrmGrupOper::SelectAllMetersInTree() {
  if (MainForm == nullptr) return;
  TTreeViewMain* tree = MainForm->TreeViewMain;
  const QAbstractItemModel* model = tree->model();
  // The meters of a channel are its children: one range per channel, one selection change in all,
  // so that the tree's handler runs once.
  QItemSelection meters;
  for (int root = 0; root < model->rowCount(); ++root) {
    const QModelIndex rootIndex = model->index(root, 0);
    for (int channel = 0; channel < model->rowCount(rootIndex); ++channel) {
      const QModelIndex channelIndex = model->index(channel, 0, rootIndex);
      const int count = model->rowCount(channelIndex);
      if (count > 0)
        meters.select(model->index(0, 0, channelIndex), model->index(count - 1, 0, channelIndex));
    }
  }
  tree->selectionModel()->select(meters, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
