// Meters of the channel list: adding, re-addressing, deleting and selecting them with their nodes.

#include <array>

#include "model/Allchannels.h"
#include "model/ChannelTree.h"
#include "platform/Prompt.h"

namespace {

/// The meter pages in the order the main window numbers them (page p is child p-1), made once and
/// shared by every meter's nodes.
const std::array<TChannelTreeLeaf, TAllChannelsZovSc::PageCount>& MeterPages() {
  static const std::array<TChannelTreeLeaf, TAllChannelsZovSc::PageCount> pages = {{
      {QStringLiteral("Текущие данные"), 13},
      {QStringLiteral("Энергия"), 14},
      {QStringLiteral("Время"), 15},
      {QStringLiteral("Журналы событий"), 16},
      {QStringLiteral("Массив срезов мощности"), 17},
      {QStringLiteral("Тарифное расписание"), 18},
      {QStringLiteral("Данные ПКЭ"), 19},
      {QStringLiteral("Данные ТИТ"), 19},
  }};
  return pages;
}

QString MeterText(int address) { return QStringLiteral("Счетчик ") + QString::number(address); }

}  // namespace

TSchZovSc* TAllChannelsZovSc::AddMeter(std::uint8_t address) {
  if (CurrentChannel == nullptr) {
    Prompt().Warn(QStringLiteral("Добавление счетчика"), QStringLiteral("Сперва нужно добавить канал!"));
    return nullptr;
  }
  if (!CurrentChannel->CheckAddressAndKeyFree(address, QString(), true)) return nullptr;

  TSchZovSc* meter = CurrentChannel->AddMeter(address);
  TChannelTreeNode* meterNode = nullptr;
  // The channel keeps the node it was added under: a large installation adds ten thousand meters at
  // start, and a walk to the node would make that quadratic in the number of channels.
  if (TChannelTreeNode* channelNode = TreeView != nullptr ? CurrentChannel->Node : nullptr)
    meterNode = TreeView->AddChildWithLeaves(channelNode, MeterText(address), MeterImage, meter, MeterPages());
  CurrentMeter = meter;
  if (meterNode != nullptr) SelectAdded(meterNode);
  return meter;
}

bool TAllChannelsZovSc::ChangeCurrentMeterAddress(std::uint8_t address, const QString& key, bool resetData) {
  if (CurrentChannel == nullptr || CurrentMeter == nullptr) return false;
  if (!CurrentChannel->CheckAddressAndKeyFree(address, key, true)) return false;
  return ReaddressCurrentMeter(address, address, resetData);
}

bool TAllChannelsZovSc::ChangeCurrentMeterAddresses(std::uint8_t address, std::uint8_t sessionAddress,
                                                    bool resetData) {
  if (CurrentChannel == nullptr || CurrentMeter == nullptr) return false;
  if (!CurrentChannel->CheckAddressFree(address, sessionAddress, true)) return false;
  return ReaddressCurrentMeter(address, sessionAddress, resetData);
}

bool TAllChannelsZovSc::ReaddressCurrentMeter(std::uint8_t address, std::uint8_t sessionAddress, bool resetData) {
  CurrentMeter->Address = address;
  CurrentMeter->SessionAddress = sessionAddress;
  if (resetData) CurrentMeter->ResetReadData();
  if (FindNodeByData(CurrentMeter) == nullptr) return false;
  NodeChanged(*CurrentMeter);
  return true;
}

void TAllChannelsZovSc::NodeChanged(const TSchZovSc& meter) {
  if (TChannelTreeNode* node = FindNodeByData(&meter)) TreeView->SetText(node, MeterText(meter.Address));
  NodeChangedListeners.Tell(&meter);
}

bool TAllChannelsZovSc::DeleteMeter(TChannelZovSc* channel, TSchZovSc* meter) {
  if (channel == nullptr || meter == nullptr) return false;
  TChannelTreeNode* node = MeterNodeOf(*channel, meter);
  if (TreeView != nullptr && node == nullptr) return false;
  if (ChannelOfMeter(meter) != channel) return false;
  if (RefuseHeld(*channel, meter, QStringLiteral("Удаление счетчика"))) return false;
  // Nothing may point at the meter once it is gone; the selection below sets it anew.
  if (CurrentMeter == meter) CurrentMeter = nullptr;
  TellMeterDestroying(meter);
  channel->RemoveMeter(meter);
  if (node != nullptr) TreeView->Delete(node);
  if (TChannelTreeNode* root = FirstRoot()) TreeView->Select(root);
  return true;
}

bool TAllChannelsZovSc::DeleteChannelMeters(TChannelZovSc* channel) {
  if (channel == nullptr) return false;
  if (RefuseHeld(*channel, nullptr, QStringLiteral("Удаление счетчиков"))) return false;
  if (ChannelOfMeter(CurrentMeter) == channel) CurrentMeter = nullptr;
  while (!channel->Meters.empty()) {
    TSchZovSc* last = channel->Meters.back().get();
    if (TChannelTreeNode* node = MeterNodeOf(*channel, last)) TreeView->Delete(node);
    TellMeterDestroying(last);
    channel->Meters.pop_back();
  }
  if (TChannelTreeNode* root = FirstRoot()) TreeView->Select(root);
  return true;
}

// A walk of the whole tree per meter made deleting a channel's meters cost their number times the
// tree's size: one channel's nodes are enough where the meter's node is where it was put.
TChannelTreeNode* TAllChannelsZovSc::MeterNodeOf(const TChannelZovSc& channel, const TSchZovSc* meter) const {
  if (TreeView != nullptr && channel.Node != nullptr) {
    for (TChannelTreeNode* node = TreeView->FirstChild(channel.Node); node != nullptr;
         node = TreeView->NextSibling(node))
      if (TreeView->Data(node) == meter) return node;
  }
  return FindNodeByData(meter);
}

bool TAllChannelsZovSc::DeleteCurrentMeter() {
  if (CurrentChannel == nullptr || CurrentMeter == nullptr) return false;
  return DeleteMeter(CurrentChannel, CurrentMeter);
}

bool TAllChannelsZovSc::DeleteCurrentChannelMeters() {
  if (CurrentChannel == nullptr) return false;
  return DeleteChannelMeters(CurrentChannel);
}

QString TAllChannelsZovSc::GetCurrentMeterCaption() const {
  const QString address = CurrentMeter != nullptr ? QString::number(CurrentMeter->Address) : QStringLiteral("?");
  const QString port =
      CurrentChannel != nullptr ? QString::number(CurrentChannel->Driver.GetComPort()) : QStringLiteral("?");
  return QStringLiteral("Счетчик ") + address + QStringLiteral(" Канал ") + port;
}

void TAllChannelsZovSc::SelectCurrentMeterNode() { SelectMeterNode(CurrentMeter); }

void TAllChannelsZovSc::SelectCurrentMeterItem(int page) {
  if (CurrentMeter == nullptr || page < 0 || page > PageCount) return;
  TChannelTreeNode* node = FindNodeByData(CurrentMeter);
  for (int i = 0; node != nullptr && i < page; ++i)
    node = i == 0 ? TreeView->FirstChild(node) : TreeView->NextSibling(node);
  if (node != nullptr) TreeView->Select(node);
}

void TAllChannelsZovSc::SelectMeterNode(const TSchZovSc* meter) {
  if (meter != nullptr) SelectNodeByData(meter);
}
