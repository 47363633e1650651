// Routing on the GPRS server channel: a request goes only where a meter has answered for its
// address; a secret one never reaches a connection that has not; otherwise the plain rule
// (all connections for a non-zero address, the newest for address 0) stands.
#include <gtest/gtest.h>

#include <vector>

#include "driver/GprsRouter.h"

namespace gprsroutertest {

namespace {

using TKind = TGprsRoute::TKind;
using TIds = std::vector<TGprsConnectionId>;

// One event of a connection's life.
struct TEvent {
  enum { Connect, Disconnect, Answer, ClearAll } what;
  TGprsConnectionId id = 0;
  std::uint8_t address = 0;
};
TEvent Connect(TGprsConnectionId id) {
  return {TEvent::Connect, id, 0};
}
TEvent Drop(TGprsConnectionId id) {
  return {TEvent::Disconnect, id, 0};
}
TEvent Answer(TGprsConnectionId id, std::uint8_t address) {
  return {TEvent::Answer, id, address};
}
TEvent ClearAll() {
  return {TEvent::ClearAll, 0, 0};
}

void Apply(TGprsRouter& router, const std::vector<TEvent>& events) {
  for (const TEvent& e : events) {
    switch (e.what) {
      case TEvent::Connect:
        router.Connected(e.id, QStringLiteral("10.0.0.%1").arg(e.id),
                         static_cast<std::uint16_t>(40000 + e.id));
        break;
      case TEvent::Disconnect:
        router.Disconnected(e.id);
        break;
      case TEvent::Answer:
        router.Answered(e.id, e.address);
        break;
      case TEvent::ClearAll:
        router.Clear();
        break;
    }
  }
}

TEST(GprsRouter, Targets) {
  enum TAsk { Classic, AllFlag, NotAllFlag };
  const struct {
    const char* name;
    std::vector<TEvent> events;
    std::uint8_t address;
    bool secret;
    TAsk ask;
    TKind kind;
    TIds ids;
  } cases[] = {
      // clang-format off
      {"nobody connected", {}, 5, false, Classic, TKind::NoConnection, {}},
      {"nobody connected, secret", {}, 5, true, Classic, TKind::NoConnection, {}},
      {"all gone after clear", {Connect(1), Answer(1, 5), ClearAll()}, 5, false, Classic, TKind::NoConnection, {}},
      {"non-zero address to every connection", {Connect(1), Connect(2)}, 5, false, Classic, TKind::Send, {1, 2}},
      {"address 0 to the newest", {Connect(1), Connect(2)}, 0, false, Classic, TKind::Send, {2}},
      {"newest is the last accepted still there", {Connect(1), Connect(2), Connect(3), Drop(3)}, 0, false, Classic,
       TKind::Send, {2}},
      {"a reconnect becomes the newest", {Connect(1), Connect(2), Drop(1), Connect(1)}, 0, false, Classic,
       TKind::Send, {1}},
      {"known address only to its connection", {Connect(1), Connect(2), Answer(1, 5)}, 5, false, Classic,
       TKind::Send, {1}},
      {"known for address 0 overrides the newest", {Connect(1), Connect(2), Answer(1, 0)}, 0, false, Classic,
       TKind::Send, {1}},
      {"two connections known for one address", {Connect(1), Connect(2), Connect(3), Answer(3, 5), Answer(1, 5)},
       5, true, Classic, TKind::Send, {1, 3}},
      {"knowledge of another address does not count", {Connect(1), Connect(2), Answer(1, 6)}, 5, false, Classic,
       TKind::Send, {1, 2}},
      {"secret to a known address goes there alone", {Connect(1), Connect(2), Answer(2, 5)}, 5, true, Classic,
       TKind::Send, {2}},
      {"secret to an unknown address is probed first", {Connect(1), Connect(2)}, 5, true, Classic, TKind::Probe,
       {1, 2}},
      {"secret to address 0 is probed too", {Connect(1), Connect(2)}, 0, true, Classic, TKind::Probe, {1, 2}},
      {"knowledge leaves with the connection", {Connect(1), Connect(2), Answer(1, 5), Drop(1)}, 5, true, Classic,
       TKind::Probe, {2}},
      {"a reused id starts unknown", {Connect(1), Answer(1, 5), Drop(1), Connect(1)}, 5, true, Classic,
       TKind::Probe, {1}},
      {"an id connected twice starts unknown", {Connect(1), Answer(1, 5), Connect(1)}, 5, true, Classic,
       TKind::Probe, {1}},
      {"answer of an unknown id is ignored", {Connect(1), Answer(7, 5)}, 5, true, Classic, TKind::Probe, {1}},
      // The newcomer may be the known meter back on a new connection while its old one stands silent.
      {"a new connection makes the known one unknown", {Connect(1), Answer(1, 5), Connect(2)}, 5, false, Classic,
       TKind::Send, {1, 2}},
      {"a new connection makes a secret request probe again", {Connect(1), Answer(1, 5), Connect(2)}, 5, true,
       Classic, TKind::Probe, {1, 2}},
      {"known again once it answers after the newcomer", {Connect(1), Answer(1, 5), Connect(2), Answer(2, 5)}, 5,
       true, Classic, TKind::Send, {2}},
      {"packet sent to all at address 0", {Connect(1), Connect(2)}, 0, false, AllFlag, TKind::Send, {1, 2}},
      {"packet not sent to all at address 5", {Connect(1), Connect(2)}, 5, false, NotAllFlag, TKind::Send, {2}},
      {"packet to a known address", {Connect(1), Connect(2), Answer(1, 5)}, 5, false, AllFlag, TKind::Send, {1}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGprsRouter router;
    Apply(router, c.events);
    const TGprsRoute route = c.ask == Classic ? router.Targets(c.address, c.secret)
                                              : router.Targets(c.address, c.secret, c.ask == AllFlag);
    EXPECT_EQ(route.kind, c.kind);
    EXPECT_EQ(route.connections, c.ids);
  }
}

// The driver runs the probe plan, reports who answered, then asks again.
TEST(GprsRouter, AfterProbe) {
  const struct {
    const char* name;
    std::vector<TEvent> duringProbe;
    TKind kind;
    TIds ids;
  } cases[] = {
      {"one answers", {Answer(2, 5)}, TKind::Send, {2}},
      {"both answer", {Answer(1, 5), Answer(2, 5)}, TKind::Send, {1, 2}},
      {"none answers", {}, TKind::NoTarget, {}},
      {"an answer for another address", {Answer(1, 6)}, TKind::NoTarget, {}},
      {"the one that answered dropped", {Answer(2, 5), Drop(2)}, TKind::NoTarget, {}},
      {"everybody left", {Drop(1), Drop(2)}, TKind::NoConnection, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGprsRouter router;
    Apply(router, {Connect(1), Connect(2)});
    ASSERT_EQ(router.Targets(5, true).kind, TKind::Probe);
    Apply(router, c.duringProbe);
    const TGprsRoute route = router.TargetsAfterProbe(5);
    EXPECT_EQ(route.kind, c.kind);
    EXPECT_EQ(route.connections, c.ids);
  }
}

TEST(GprsRouter, ConnectAndDisconnectTexts) {
  TGprsRouter router;
  EXPECT_EQ(router.Connected(1, "192.168.1.20", 50312),
            QStringLiteral("Подключился счетчик. Адрес : 192.168.1.20 Порт : 50312"));
  router.Connected(2, "10.1.2.3", 1025);
  EXPECT_EQ(router.Count(), 2);
  // The peer is named as it connected: the socket may have forgotten it by the time it is gone.
  EXPECT_EQ(router.Disconnected(1), QStringLiteral("Отключился счетчик. Адрес : 192.168.1.20 Порт : 50312"));
  EXPECT_EQ(router.Disconnected(1), QString());  // a second report changes nothing
  EXPECT_EQ(router.Connections(), TIds{2});
  EXPECT_TRUE(router.IsConnected(2));
  EXPECT_FALSE(router.IsConnected(1));
}

TEST(GprsRouter, Bookkeeping) {
  TGprsRouter router;
  EXPECT_EQ(router.Newest(), -1);
  Apply(router, {Connect(4), Connect(9), Answer(4, 5), Answer(4, 6)});
  EXPECT_EQ(router.Newest(), 9);
  EXPECT_TRUE(router.IsKnownFor(4, 5));
  EXPECT_TRUE(router.IsKnownFor(4, 6));
  EXPECT_FALSE(router.IsKnownFor(9, 5));
  EXPECT_FALSE(router.IsKnownFor(3, 5));
  Apply(router, {Drop(9)});
  EXPECT_EQ(router.Newest(), 4);
}

}  // namespace

}  // namespace gprsroutertest
