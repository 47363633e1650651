// The group-operation panel's meter list: one line per meter, either for the meters selected in
// the tree or for every meter of the program, with the details the user ticked in the panel. The
// list only shows; the group operations take their meters from the tree selection.

#include <QTreeWidgetItemIterator>

#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace {

/// Parameters of a meter count as read once the time of its last full parameter read is set.
constexpr double ReadTimeThreshold = 0.01;

QString MeterLine(const TMainForm& form, const TChannelZovSc& channel, const TSchZovSc& meter) {
  return QStringLiteral("Канал №") + QString::number(channel.Driver.GetComPort()) + QStringLiteral(" : ") +
         QStringLiteral("Счетчик №") + QString::number(meter.Address) + form.BuildMeterListCaption(&meter);
}

}  // namespace

int TMainForm::SelectList(bool allMeters) {
  TGroupPanel* panel = Hosted.GroupPanel;
  if (panel == nullptr) return 0;
  panel->ClearMeterList();
  if (!allMeters) {
    AddSchMItemClick(nullptr);
    return 0;
  }
  QStringList lines;
  for (const auto& channel : ChannelList.Channels)
    for (const auto& meter : channel->Meters) lines << MeterLine(*this, *channel, *meter);
  panel->AddMeterListLines(lines);
  return static_cast<int>(lines.size());
}

void TMainForm::AddSchMItemClick(QObject* /*sender*/) {
  if (Hosted.GroupPanel == nullptr) return;
  QStringList lines;
  // Pre-order is the tree's index order: channel by channel, meters in the order of their nodes.
  for (QTreeWidgetItemIterator it(TreeViewMain, QTreeWidgetItemIterator::Selected); *it != nullptr; ++it) {
    QTreeWidgetItem* node = *it;
    if (TTreeViewMain::Level(node) != TTreeViewMain::MeterLevel) continue;
    const auto* meter = static_cast<const TSchZovSc*>(TTreeViewMain::ItemData(node));
    const auto* channel = static_cast<const TChannelZovSc*>(TTreeViewMain::ItemData(node->parent()));
    if (meter == nullptr || channel == nullptr) continue;
    lines << MeterLine(*this, *channel, *meter);
  }
  Hosted.GroupPanel->AddMeterListLines(lines);
}

QString TMainForm::BuildMeterListCaption(const TSchZovSc* meter) const {
  QString details;
  if (meter == nullptr || Hosted.GroupPanel == nullptr) return details;
  const TMeterListDetails ticked = Hosted.GroupPanel->MeterListDetails();
  const bool identified = !meter->DevInfo.IsEmpty();
  const bool read = meter->ParamsReadTime > ReadTimeThreshold;
  if (ticked.Code)
    details += identified ? QStringLiteral("-  Код № ") + meter->DevInfo.GetModelName()
                          : QStringLiteral("-  Код Н/Д");
  if (ticked.FactoryNumber)
    details += identified ? QStringLiteral("- Заводской номер № ") + meter->DevInfo.GetFactoryNumber()
                          : QStringLiteral("-  Заводской номер Н/Д");
  if (ticked.Version)
    details += read ? QStringLiteral("- Версия ПО № v") + QString::number(meter->FirmwareMajor) + u'.' +
                          QString::number(meter->FirmwareMinor)
                    : QStringLiteral("-  Версия ПО Н/Д");
  if (ticked.PointName) {
    if (!read)
      details += QStringLiteral("-  Точка учета Н/Д");
    else if (meter->PointName.isEmpty())
      details += QStringLiteral("- Точка учета неопределенна");
    else
      details += QStringLiteral("- Точка учета ") + meter->PointName;
  }
  return details;
}
