#pragma once
// Which connections of the GPRS/CSD server channel get a request. Meters connect to our server
// port from addresses we do not control, so a request must not reach a peer merely because it
// connected: each connection learns the request addresses it has answered, and later requests for
// such an address go to the connections known for it only, until a new connection comes. A request carrying secret bytes
// (passwords, keys) never goes to a connection not known for its address: the connections are
// first asked a harmless question (the previous access level, 7/1/1 with data byte 1) and only the
// ones that answer for the address become known. Other requests follow the channel's plain rule
// while no connection is known: to every connection when sent to all (a non-zero meter address),
// else to the newest one, the last accepted that is still connected.
//
// Pure bookkeeping without sockets: the driver reports connects, disconnects and answers, asks
// for targets, and writes the log texts made here.

#include <QString>
#include <cstdint>
#include <set>
#include <vector>

/// A connection of the server socket, as the driver numbers them (any value unique while connected).
using TGprsConnectionId = std::int64_t;

/// What to do with one request.
struct TGprsRoute {
  enum class TKind {
    Send,          // send to `connections`
    Probe,         // ask the probe question on each of `connections` first, then TargetsAfterProbe
    NoConnection,  // no meter is connected: nothing can be sent
    NoTarget,      // a secret request and no connection answers for its address: result 14
  };
  TKind kind = TKind::NoConnection;
  std::vector<TGprsConnectionId> connections;
};

/// The harmless probe question: the previous access level (command 3, class 7, object 1,
/// operation 1, one data byte 1). Reading it needs no session and changes nothing in the meter.
namespace gprs_probe {
constexpr std::uint8_t Command = 3;
constexpr std::uint8_t Class = 7;
constexpr std::uint8_t Object = 1;
constexpr std::uint8_t Operation = 1;
constexpr std::uint8_t Data = 1;
}  // namespace gprs_probe

class TGprsRouter {
 public:
  /// A meter connected (accepted just now; it becomes the newest). Returns the log text naming
  /// the peer's address and port. An id already known is replaced as a new connection. Every
  /// connection becomes unknown for every address: the newcomer may serve any of them (a meter
  /// that reconnected while its old connection still stands).
  QString Connected(TGprsConnectionId id, const QString& peerAddress, std::uint16_t peerPort);
  /// A connection ended; returns the log text naming the peer as it connected, empty for an
  /// unknown id (nothing is changed then).
  QString Disconnected(TGprsConnectionId id);
  /// Every connection is gone (the server was closed).
  void Clear();

  /// Connection `id` answered a request to meter address `address` (an answer that passed the
  /// frame checks). Unknown ids are ignored.
  void Answered(TGprsConnectionId id, std::uint8_t address);

  /// The targets of a request to `address`. sendToAll is the channel's plain rule for a request
  /// while no connection is known for the address (a classic frame: address != 0; a zov_c packet:
  /// the caller's flag). A secret request with no known connection gets a Probe plan listing
  /// every connection.
  TGprsRoute Targets(std::uint8_t address, bool hasSecret, bool sendToAll) const;
  /// Targets with the classic frame's rule: sent to all when the address is not 0.
  TGprsRoute Targets(std::uint8_t address, bool hasSecret) const {
    return Targets(address, hasSecret, address != 0);
  }
  /// After a probe plan: the connections now known for the address (Send), or NoTarget, or
  /// NoConnection when every connection went away meanwhile.
  TGprsRoute TargetsAfterProbe(std::uint8_t address) const;

  /// Connections in the order they were accepted (the last is the newest).
  std::vector<TGprsConnectionId> Connections() const;
  /// The newest connection, or -1 when none.
  TGprsConnectionId Newest() const;
  bool IsConnected(TGprsConnectionId id) const;
  /// True when connection `id` has answered a request to `address`.
  bool IsKnownFor(TGprsConnectionId id, std::uint8_t address) const;
  int Count() const { return static_cast<int>(connections_.size()); }

  /// The log texts, also usable without the bookkeeping.
  static QString ConnectText(const QString& peerAddress, std::uint16_t peerPort);
  static QString DisconnectText(const QString& peerAddress, std::uint16_t peerPort);

 private:
  struct TConnection {
    TGprsConnectionId id;
    QString peerAddress;
    std::uint16_t peerPort;
    std::set<std::uint8_t> answered;
  };

  const TConnection* Find(TGprsConnectionId id) const;
  std::vector<TGprsConnectionId> KnownFor(std::uint8_t address) const;

  std::vector<TConnection> connections_;  // in accept order
};
