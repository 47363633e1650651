#include "model/Allchannels.h"

#include <algorithm>
#include <utility>

#include "model/ChannelTree.h"
#include "model/Schzovsc.h"
#include "model/ProgressView.h"
#include "platform/Prompt.h"

namespace {

QString ChannelText(int comPort) { return QStringLiteral("Канал ") + QString::number(comPort); }

}  // namespace

TAllChannelsZovSc::TAllChannelsZovSc()
    : CUState(MakeBenchDevice(TBenchKind::CU6804M)),
      CU7009(MakeBenchDevice(TBenchKind::CU7009)),
      Omikron(MakeBenchDevice(TBenchKind::Omikron)),
      ActiveBench(CUState.get()),
      ChannelLock(std::make_unique<TCriticalSection>()) {
  PollJob.SetInterval(PollIntervalMs);
  PollJob.SetCallback<&TAllChannelsZovSc::OnChannelPollTimer>(this);
}

TAllChannelsZovSc::~TAllChannelsZovSc() {
  // The poll must not run against channels being freed.
  PollJob.SetEnabled(false);
  CurrentMeter = nullptr;
  CurrentChannel = nullptr;
  Channels.clear();
  ChannelLock.reset();
}

bool TAllChannelsZovSc::EnsureBenchNode() {
  TChannelTreeNode* first = FirstRoot();
  if (first != nullptr && TreeView->NextSibling(first) == nullptr)
    TreeView->AddChild(nullptr, QStringLiteral("Поверка и настройка"), 8, nullptr);
  return true;
}

void TAllChannelsZovSc::ApplyChannelProperties(TChannelZovSc* channel, const TChProp& properties) {
  properties.ApplyTo(channel->Driver);
}

void TAllChannelsZovSc::ReadChannelProperties(TChannelZovSc* channel, TChProp& properties) const {
  properties.ReadFrom(channel->Driver);
}

void TAllChannelsZovSc::GetCurrentChannelProperties(TChProp& properties) const {
  if (CurrentChannel != nullptr) ReadChannelProperties(CurrentChannel, properties);
}

TChannelZovSc* TAllChannelsZovSc::AddChannel(const TChProp& properties) {
  for (const auto& channel : Channels) {
    if (channel->Driver.GetComPort() == properties.ComPort) {
      Prompt().Warn(QStringLiteral("Ошибка"), QStringLiteral("СОМ порт ") + QString::number(properties.ComPort) +
                                                   QStringLiteral(" уже используется этой программой!"));
      return nullptr;
    }
  }
  auto channel = std::make_unique<TChannelZovSc>();
  if (TChannelTreeNode* root = FirstRoot()) {
    channel->Node = TreeView->AddChild(root, ChannelText(properties.ComPort), ClosedChannelImage, channel.get());
  }
  ApplyChannelProperties(channel.get(), properties);
  // The driver reports its connection steps (dialling, waiting for a meter) on the run's text line.
  channel->Driver.StatusControl = [this](const QString& text) {
    if (Progress == nullptr) return;
    Progress->SetText(text);
    Progress->Repaint();
  };
  TChannelZovSc* added = channel.get();
  // The driver tells of a line that changed by itself (a peer that left, a carrier lost).
  added->Driver.OnNotify = [this, added](TDrvZOVSC&) { ChannelNotified(*added); };
  Channels.push_back(std::move(channel));
  CurrentChannel = added;
  if (added->Node != nullptr) SelectAdded(added->Node);
  return added;
}

void TAllChannelsZovSc::SelectAdded(TChannelTreeNode* node) {
  if (SelectionHolds > 0)
    HeldSelection = node;
  else
    TreeView->Select(node);
}

TAllChannelsZovSc::TSelectionHold::~TSelectionHold() {
  if (--List.SelectionHolds > 0) return;
  if (TChannelTreeNode* node = std::exchange(List.HeldSelection, nullptr)) List.TreeView->Select(node);
}

bool TAllChannelsZovSc::ChangeCurrentChannel(TChProp& properties) {
  // The channel asked about: closing a modem channel hangs its call up with events running, and a
  // click meanwhile may select another channel.
  TChannelZovSc* const channel = CurrentChannel;
  if (channel == nullptr) return false;
  for (const auto& other : Channels) {
    if (other.get() != channel && other->Driver.GetComPort() == properties.ComPort) {
      Prompt().Warn(QStringLiteral("Ошибка"), ChannelText(properties.ComPort) +
                                                   QStringLiteral(" уже используется этой программой!"));
      return false;
    }
  }
  if (RefuseBusy(*channel, QStringLiteral("Ошибка"))) return false;
  // A channel another run holds keeps its properties.
  if (Holds.Refuses(channel, nullptr)) return false;
  TChannelTreeNode* node = FindNodeByData(channel);
  if (TreeView != nullptr && node == nullptr) return false;
  if (node != nullptr) TreeView->SetText(node, ChannelText(properties.ComPort));

  TDrvZOVSC& driver = channel->Driver;
  const bool wasOpen = driver.IsActive();
  driver.SetActive(false);
  if (!IsListed(channel)) return false;
  // The closing is direct: the icon follows the reopening below, or shows closed now.
  SetChannelIcon(*channel);
  if (driver.GetChannelType() != properties.ChannelType) properties.AnswerTimeout = 0;
  ApplyChannelProperties(channel, properties);
  // Whatever shows the channel follows its new port and kind before the reopening runs events.
  NodeChanged(*channel);
  if (wasOpen) OpenChannel(&driver);
  return true;
}

bool TAllChannelsZovSc::DeleteChannel(int index) {
  if (index < 0 || index >= GetChannelCount()) return false;
  if (Channels.size() == 1) {
    Prompt().Warn(QStringLiteral("Удаление канала"), QStringLiteral("Нельзя удалять последний канал!"));
    return false;
  }
  TChannelZovSc* channel = Channels[static_cast<std::size_t>(index)].get();
  if (RefuseHeld(*channel, nullptr, QStringLiteral("Удаление канала"))) return false;
  // Nothing may point at the channel or its meters once they are gone; the selection below sets
  // them anew.
  if (CurrentChannel == channel) CurrentChannel = nullptr;
  if (ChannelOfMeter(CurrentMeter) == channel) CurrentMeter = nullptr;
  for (const auto& meter : channel->Meters) TellMeterDestroying(meter.get());
  TChannelTreeNode* node = channel->Node;
  {
    std::lock_guard<TCriticalSection> hold(*ChannelLock);
    Channels.erase(Channels.begin() + index);
  }
  if (node != nullptr) TreeView->Delete(node);
  CurrentChannel = Channels.empty() ? nullptr : Channels.front().get();
  if (TChannelTreeNode* root = FirstRoot()) TreeView->Select(root);
  return true;
}

bool TAllChannelsZovSc::DeleteCurrentChannel() { return DeleteChannel(GetCurrentChannelIndex()); }

int TAllChannelsZovSc::GetMeterCount() const {
  int meters = 0;
  for (const auto& channel : Channels) meters += channel->GetMeterCount();
  return meters;
}

int TAllChannelsZovSc::GetCurrentChannelIndex() const {
  auto it = std::find_if(Channels.begin(), Channels.end(),
                         [this](const auto& channel) { return channel.get() == CurrentChannel; });
  return it == Channels.end() ? 0 : static_cast<int>(it - Channels.begin());
}

TDrvZOVSC* TAllChannelsZovSc::GetCurrentDriver() const {
  return CurrentChannel == nullptr ? nullptr : &CurrentChannel->Driver;
}

TChannelTreeNode* TAllChannelsZovSc::FindNodeByData(const void* data) const {
  return TreeView == nullptr ? nullptr : TreeView->FindByData(data);
}

void TAllChannelsZovSc::SelectNodeByData(const void* data) {
  if (TChannelTreeNode* node = FindNodeByData(data)) TreeView->Select(node);
}

std::vector<TChannelZovSc*> TAllChannelsZovSc::ChannelSnapshot() const {
  std::vector<TChannelZovSc*> channels;
  channels.reserve(Channels.size());
  for (const auto& channel : Channels) channels.push_back(channel.get());
  return channels;
}

bool TAllChannelsZovSc::IsListed(const TChannelZovSc* channel) const {
  return channel != nullptr && std::any_of(Channels.begin(), Channels.end(),
                                           [channel](const auto& listed) { return listed.get() == channel; });
}

TChannelZovSc* TAllChannelsZovSc::ChannelOf(const TDrvZOVSC* driver) const {
  for (const auto& channel : Channels) {
    if (&channel->Driver == driver) return channel.get();
  }
  return nullptr;
}

TChannelZovSc* TAllChannelsZovSc::ChannelOfMeter(const TSchZovSc* meter) const {
  if (meter == nullptr) return nullptr;
  for (const auto& channel : Channels) {
    for (const auto& m : channel->Meters) {
      if (m.get() == meter) return channel.get();
    }
  }
  return nullptr;
}

TChannelTreeNode* TAllChannelsZovSc::FirstRoot() const {
  return TreeView == nullptr ? nullptr : TreeView->FirstChild(nullptr);
}

void TAllChannelsZovSc::SetChannelIcon(const TChannelZovSc& channel) {
  if (TreeView == nullptr || channel.Node == nullptr) return;
  TreeView->SetImage(channel.Node, channel.Driver.IsActive() ? OpenChannelImage : ClosedChannelImage);
}

void TAllChannelsZovSc::ChannelNotified(TChannelZovSc& channel) {
  SetChannelIcon(channel);
  if (OnChannelNotify) OnChannelNotify(channel);
}

int TAllChannelsZovSc::AddMeterDestroyingListener(std::function<void(const TSchZovSc*)> listener) {
  return DestroyingListeners.Add(std::move(listener));
}

void TAllChannelsZovSc::RemoveMeterDestroyingListener(int id) { DestroyingListeners.Remove(id); }

void TAllChannelsZovSc::TellMeterDestroying(const TSchZovSc* meter) const {
  if (OnMeterDestroying) OnMeterDestroying(meter);
  DestroyingListeners.Tell(meter);
}

int TAllChannelsZovSc::AddNodeChangedListener(std::function<void(const void*)> listener) {
  return NodeChangedListeners.Add(std::move(listener));
}

void TAllChannelsZovSc::RemoveNodeChangedListener(int id) { NodeChangedListeners.Remove(id); }

void TAllChannelsZovSc::NodeChanged(const TChannelZovSc& channel) {
  if (TreeView != nullptr && channel.Node != nullptr)
    TreeView->SetText(channel.Node, ChannelText(channel.Driver.GetComPort()));
  NodeChangedListeners.Tell(&channel);
}

TAllChannelsZovSc::TShownFace TAllChannelsZovSc::FaceOfCurrent() const {
  TShownFace face;
  if (CurrentChannel != nullptr) {
    face.Channel = CurrentChannel;
    face.Port = CurrentChannel->Driver.GetComPort();
    face.Kind = CurrentChannel->Driver.GetChannelType();
  }
  if (CurrentMeter != nullptr) {
    face.Meter = CurrentMeter;
    face.Address = CurrentMeter->Address;
    face.PointName = CurrentMeter->PointName;
    face.Identity = CurrentMeter->DevInfo.Bytes();
  }
  return face;
}

void TAllChannelsZovSc::TellFaceChanges(const TShownFace& before) {
  const TShownFace now = FaceOfCurrent();
  // Another selection meanwhile has drawn everything anew already.
  if (now.Channel != nullptr && now.Channel == before.Channel &&
      (now.Port != before.Port || now.Kind != before.Kind))
    NodeChanged(*CurrentChannel);
  if (now.Meter != nullptr && now.Meter == before.Meter &&
      (now.Address != before.Address || now.PointName != before.PointName || now.Identity != before.Identity))
    NodeChanged(*CurrentMeter);
}

int TAllChannelsZovSc::HoldForBenchRun(const std::vector<const TSchZovSc*>& meters) {
  std::vector<const TChannelZovSc*> channels;
  for (const TSchZovSc* meter : meters)
    if (const TChannelZovSc* channel = ChannelOfMeter(meter)) channels.push_back(channel);
  return Holds.Take(TRunHolds::TKind::BenchRun, std::move(channels), meters);
}

int TAllChannelsZovSc::HoldForGroupRun(const std::vector<const TChannelZovSc*>& channels) {
  return Holds.Take(TRunHolds::TKind::GroupRun, channels, {});
}

void TAllChannelsZovSc::ReleaseRun(int id) {
  Holds.Release(id);
}

bool TAllChannelsZovSc::RefuseHeld(const TChannelZovSc& channel, const TSchZovSc* meter,
                                   const QString& caption) const {
  const TSchZovSc* held = nullptr;
  if (meter != nullptr) {
    if (HeldByBenchRun(meter)) held = meter;
  } else {
    for (const auto& each : channel.Meters)
      if (HeldByBenchRun(each.get())) {
        held = each.get();
        break;
      }
  }
  if (held != nullptr) {
    Prompt().Warn(caption,
                  QStringLiteral("Счетчик ") + QString::number(held->Address) + QStringLiteral(" (") +
                      ChannelText(channel.Driver.GetComPort()) +
                      QStringLiteral(") занят работой с поверочной установкой. Дождитесь ее окончания!"));
    return true;
  }
  return RefuseBusy(channel, caption);
}

TSchZovSc* TAllChannelsZovSc::JobMeter(TSchZovSc* meter) const {
  if (meter == nullptr) return nullptr;
  return Holds.Refuses(meter->Driver != nullptr ? ChannelOf(meter->Driver) : nullptr, meter) ? nullptr
                                                                                             : meter;
}

bool TAllChannelsZovSc::RefuseBusy(const TChannelZovSc& channel, const QString& caption) const {
  if (!channel.Driver.IsBusy()) return false;
  Prompt().Warn(caption, ChannelText(channel.Driver.GetComPort()) +
                             QStringLiteral(" занят обменом. Дождитесь окончания обмена!"));
  return true;
}
