// Tree navigation: the selected node decides the selected channel and meter, the one panel shown,
// which meter actions apply and what the status bar says.

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <iterator>

#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace {

/// The node a panel belongs to: its level and its index among its siblings (-1: any index;
/// level -2: no node).
struct TFrameRow {
  int level;
  int index;
};

constexpr TFrameRow FrameRows[] = {{1, -1}, {2, -1}, {3, 0}, {3, 1}, {3, 2},  {3, 3},
                                   {3, 4},  {3, 5},  {3, 6}, {3, 7}, {-2, 0}, {0, -1}};
/// Rows up to here are for nodes under the channel root, the rest for any other node.
constexpr int ChannelRows = 11;

constexpr int ClickedMeterImage = 9;

/// Puts the text on the status panel where it changes: the same text again would still draw the
/// panel anew.
void ShowStatus(QLabel* panel, const QString& text) {
  if (panel->text() != text) panel->setText(text);
}

bool Matches(const TFrameRow& row, int level, int index) {
  return row.level == level && (row.index < 0 || row.index == index);
}

const char* const MeterActions[] = {"actReadSoftwareCounter", "actCompareSoftwareCounter",
                                    "actConfigSofrwareGSM",   "actConfigSofrwareZigBee",
                                    "actConfigCounterParams", "actReportTxt",
                                    "actReportExcel",         "actLoadReport",
                                    "actProtoNaladka",        "actProtoProgCounter",
                                    "actLoadSavedData",       "actLoadArchSch",
                                    "actSaveReadedData",      "actChangeRequestAdrCounter",
                                    "actProtoProgTarif"};
const char* const SingleMeterActions[] = {"actChangeSoftwareCounter", "actDelCounter"};
const char* const GroupActions[] = {"actChangeSoftwhereAllCounter", "actDelCounterGrupp",
                                    "actLoadCounterGruppExecute", "actOprositSch"};

}  // namespace

void TMainForm::TreeViewMainChange(QTreeWidgetItem* node) {
  if (node == nullptr) return;
  QTreeWidgetItem* channelsRoot = TreeViewMain->ItemAtAbsoluteIndex(0);
  if (node == channelsRoot && TTreeViewMain::Level(node) == 0) {
    // The root stands for its first channel; with none the selection goes.
    if (node->childCount() > 0)
      TreeViewMain->SelectItem(node->child(0));
    else
      TreeViewMain->ClearSelectionQuietly();
    return;
  }
  const int level = TTreeViewMain::Level(node);
  const int index = TreeViewMain->Index(node);
  QWidget* chosen = nullptr;
  QTreeWidgetItem* top = TTreeViewMain::AncestorAtLevel(node, 1);
  if (top->parent() != nullptr && top->parent() == channelsRoot) {
    ChannelList.CurrentChannel = static_cast<TChannelZovSc*>(TTreeViewMain::ItemData(top));
    if (top->childCount() > 0) {
      QTreeWidgetItem* meterNode = TTreeViewMain::AncestorAtLevel(node, 2);
      if (meterNode == top) meterNode = top->child(0);
      ChannelList.CurrentMeter = static_cast<TSchZovSc*>(TTreeViewMain::ItemData(meterNode));
      if (level == 2 && node->childCount() > 0) {
        if (Hosted.GroupPanel != nullptr) Hosted.GroupPanel->RefreshActiveMeters();
        if (ChannelList.ReprogrammingMode) {
          TreeViewMain->SetMultiSelect(true);
        } else {
          TreeViewMain->SetMultiSelect(false);
          // Only the unselected look changes: a meter once clicked shows it from then on.
          if (MarkClickedMeter) TreeViewMain->SetItemImage(node, ClickedMeterImage);
        }
      } else {
        TreeViewMain->SetMultiSelect(false);
      }
    } else {
      ChannelList.CurrentMeter = nullptr;
      TreeViewMain->SetMultiSelect(false);
    }
    const bool several = TreeViewMain->SelectedCount() >= 2;
    for (int row = 0; row < ChannelRows && row < static_cast<int>(FrameTable.size()); ++row) {
      if (!Matches(FrameRows[row], level, index)) continue;
      chosen = several ? FrameTable[static_cast<std::size_t>(GroupFrameIndex)]
                       : FrameTable[static_cast<std::size_t>(row)];
      SetSingleMeterActions(!several);
    }
  } else {
    TreeViewMain->SetMultiSelect(false);
    const std::size_t rows = std::min(FrameTable.size(), std::size(FrameRows));
    for (std::size_t row = ChannelRows; row < rows; ++row)
      if (Matches(FrameRows[row], level, index)) chosen = FrameTable[row];
  }
  ShowChosenPanel(chosen);
  if (TreeViewMain->SelectedCount() < 2) {
    UpdateStatusBar();
  } else {
    StatusPanel0->clear();
    StatusPanel1->clear();
    SelectList(false);
  }
}

void TMainForm::SetSingleMeterActions(bool single) {
  for (const char* name : SingleMeterActions) Action(QLatin1String(name))->setVisible(single);
  for (const char* name : GroupActions) Action(QLatin1String(name))->setVisible(!single);
  if (single) Action(QStringLiteral("actChangeSoftwareCounter"))->setEnabled(true);
  for (const char* name : MeterActions) Action(QLatin1String(name))->setEnabled(single);
}

void TMainForm::ShowChosenPanel(QWidget* panel) {
  for (const QPointer<QWidget>& each : FrameTable)
    if (each != nullptr && each != panel) each->hide();
  NoBranchLabel->setVisible(panel == nullptr);
  if (panel == nullptr) return;
  if (panel->isHidden()) {
    // Showing runs the panel's show handler, which reads the selected channel and meter.
    panel->show();
  } else {
    // Still shown from the node before, one of the same kind: its show handler will not run again,
    // yet the selected channel or meter it draws may be another one now.
    for (const THostedPanel* hosted : HostedInFrameOrder())
      if (hosted->Form == panel && hosted->CurrentObjectChanged) hosted->CurrentObjectChanged();
  }
  // Each control shown posts itself a request to be drawn. Taken now, the requests join the drawing
  // of what the click changed; left in the queue, they may come after it and draw the panel twice.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void TMainForm::FollowNodeChange(const void* object) {
  if (object == nullptr || (object != ChannelList.CurrentChannel && object != ChannelList.CurrentMeter)) return;
  if (TreeViewMain->SelectedCount() < 2) UpdateStatusBar();
  // Only a node under the channel root shows the selected channel or meter: the bench's panel keeps
  // its own run going when a meter it works on is read.
  QTreeWidgetItem* node = TreeViewMain->currentItem();
  if (node == nullptr || TTreeViewMain::AncestorAtLevel(node, 0) != TreeViewMain->ItemAtAbsoluteIndex(0)) return;
  for (const THostedPanel* hosted : HostedInFrameOrder())
    if (hosted->Form != nullptr && !hosted->Form->isHidden() && hosted->CurrentObjectChanged)
      hosted->CurrentObjectChanged();
}

void TMainForm::TreeViewMainKeyDown(int key) {
  if (key != Qt::Key_Menu) return;
  QTreeWidgetItem* node = TreeViewMain->currentItem();
  if (node == nullptr) return;
  const QPoint at = TreeViewMain->MenuPointOf(node);
  ShowTreePopupMenu(TTreeViewMain::Level(node), TreeViewMain->Index(node), at.x(), at.y());
}

void TMainForm::TreeViewMainMouseDown(Qt::MouseButton button, QPoint position) {
  QTreeWidgetItem* node = TreeViewMain->itemAt(position);
  if (node == nullptr) return;
  if (TreeViewMain->currentItem() != node && !node->isSelected()) TreeViewMain->SelectItem(node);
  if (button == Qt::RightButton)
    ShowTreePopupMenu(TTreeViewMain::Level(node), TreeViewMain->Index(node), position.x(), position.y());
}

void TMainForm::UpdateStatusBar() {
  const QTreeWidgetItem* node = TreeViewMain->currentItem();
  const int level = node != nullptr ? TTreeViewMain::Level(node) : -1;
  ShowStatus(StatusPanel0, ChannelList.CurrentChannel != nullptr && level > 0
                               ? QStringLiteral("Активный канал ") +
                                     QString::number(ChannelList.CurrentChannel->Driver.GetComPort())
                               : QString());
  ShowStatus(StatusPanel1, ChannelList.CurrentMeter != nullptr && level > 1
                               ? QStringLiteral("Активный счетчик ") + QString::number(ChannelList.CurrentMeter->Address)
                               : QString());
}
