#include "driver/GprsRouter.h"

#include <algorithm>

QString TGprsRouter::ConnectText(const QString& peerAddress, std::uint16_t peerPort) {
  return QStringLiteral("Подключился счетчик. Адрес : ") + peerAddress + QStringLiteral(" Порт : ") +
         QString::number(peerPort);
}

QString TGprsRouter::DisconnectText(const QString& peerAddress, std::uint16_t peerPort) {
  return QStringLiteral("Отключился счетчик. Адрес : ") + peerAddress + QStringLiteral(" Порт : ") +
         QString::number(peerPort);
}

QString TGprsRouter::Connected(TGprsConnectionId id, const QString& peerAddress, std::uint16_t peerPort) {
  // A reused id is a new peer: what the old one answered must not carry over to it.
  std::erase_if(connections_, [id](const TConnection& c) { return c.id == id; });
  // The newcomer may be a meter coming back on a new connection while its old one still stands,
  // silent, until the socket errors out minutes later: requests must reach the newcomer too, so no
  // connection stays known for any address until it answers again.
  for (TConnection& c : connections_) c.answered.clear();
  connections_.push_back({id, peerAddress, peerPort, {}});
  return ConnectText(peerAddress, peerPort);
}

QString TGprsRouter::Disconnected(TGprsConnectionId id) {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [id](const TConnection& c) { return c.id == id; });
  if (it == connections_.end()) return {};
  const QString text = DisconnectText(it->peerAddress, it->peerPort);
  connections_.erase(it);
  return text;
}

void TGprsRouter::Clear() {
  connections_.clear();
}

void TGprsRouter::Answered(TGprsConnectionId id, std::uint8_t address) {
  for (TConnection& c : connections_)
    if (c.id == id) c.answered.insert(address);
}

const TGprsRouter::TConnection* TGprsRouter::Find(TGprsConnectionId id) const {
  for (const TConnection& c : connections_)
    if (c.id == id) return &c;
  return nullptr;
}

std::vector<TGprsConnectionId> TGprsRouter::KnownFor(std::uint8_t address) const {
  std::vector<TGprsConnectionId> known;
  for (const TConnection& c : connections_)
    if (c.answered.count(address) != 0) known.push_back(c.id);
  return known;
}

TGprsRoute TGprsRouter::Targets(std::uint8_t address, bool hasSecret, bool sendToAll) const {
  using TKind = TGprsRoute::TKind;
  if (connections_.empty()) return {TKind::NoConnection, {}};
  std::vector<TGprsConnectionId> known = KnownFor(address);
  if (!known.empty()) return {TKind::Send, std::move(known)};
  if (hasSecret) return {TKind::Probe, Connections()};
  if (sendToAll) return {TKind::Send, Connections()};
  return {TKind::Send, {Newest()}};
}

TGprsRoute TGprsRouter::TargetsAfterProbe(std::uint8_t address) const {
  using TKind = TGprsRoute::TKind;
  if (connections_.empty()) return {TKind::NoConnection, {}};
  std::vector<TGprsConnectionId> known = KnownFor(address);
  if (known.empty()) return {TKind::NoTarget, {}};
  return {TKind::Send, std::move(known)};
}

std::vector<TGprsConnectionId> TGprsRouter::Connections() const {
  std::vector<TGprsConnectionId> ids;
  ids.reserve(connections_.size());
  for (const TConnection& c : connections_) ids.push_back(c.id);
  return ids;
}

TGprsConnectionId TGprsRouter::Newest() const {
  return connections_.empty() ? -1 : connections_.back().id;
}

bool TGprsRouter::IsConnected(TGprsConnectionId id) const {
  return Find(id) != nullptr;
}

bool TGprsRouter::IsKnownFor(TGprsConnectionId id, std::uint8_t address) const {
  const TConnection* c = Find(id);
  return c != nullptr && c->answered.count(address) != 0;
}
