#include "groupops/GrupOper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelection>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/HandlerGuard.h"
#include "shell/MainWForm.h"
#include "shell/NotBuiltYet.h"
#include "shell/TreeViewMain.h"

TFrmGrupOper* FrmGrupOper = nullptr;

namespace {

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QCheckBox* AddCheckBox(QLayout* layout, QWidget* parent, const char* name, const QString& caption) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  layout->addWidget(box);
  return box;
}

QLabel* AddStatusPanel(QStatusBar* bar, const char* name, int width) {
  auto* panel = Named(new QLabel(bar), name);
  panel->setTextFormat(Qt::PlainText);
  panel->setFixedWidth(width);
  bar->addWidget(panel);
  return panel;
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
  AddStatusPanel(StatusBarGroupOper, "StatusBarGroupOperPanel0", 120);
  AddStatusPanel(StatusBarGroupOper, "StatusBarGroupOperPanel1", 300);
  layout->addWidget(StatusBarGroupOper);
  // Outside the reprogramming mode the panel shows none of its areas.
  for (QWidget* area : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2),
                        static_cast<QWidget*>(StatusBarGroupOper), static_cast<QWidget*>(Splitter1)})
    area->setVisible(false);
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
  auto* note = Named(new QLabel(NotBuiltText(), GroupBox1), "NotBuiltLabel");
  note->setTextFormat(Qt::PlainText);
  note->setAlignment(Qt::AlignCenter);
  layout->addWidget(note);
  layout->addStretch();
  Splitter1->addWidget(GroupBox1);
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
  const int meters = MainForm->SelectList(true);
  if (meters == MainForm->TreeViewMain->SelectedCount()) {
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
