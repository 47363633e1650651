// A channel whose line goes by itself (a TCP peer that leaves, a modem whose carrier drops) shows
// closed in the tree at once, the panel's listener hears of it, and opening it again reconnects.

#include <QString>
#include <functional>
#include <memory>

#include "AllchannelsKit.h"
#include "support/AnswerHangCheck.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModemEmulator.h"
#include "support/PumpUntil.h"

namespace modeltest {
namespace allchannelsnotifytest {

namespace {

using zovtest::PumpUntil;

constexpr std::uint8_t Meter = 1;
constexpr int Com = 73;

/// A peer behind a channel of the list: what the channel's record needs, how the peer's line goes
/// away, and whether the channel reached it anew after that.
class TPeer {
 public:
  virtual ~TPeer() = default;
  virtual void Prepare(TChProp& properties) = 0;
  virtual void GoAway() = 0;
  virtual bool ReachedAgain() const = 0;
};

class TTcpPeer final : public TPeer {
 public:
  TTcpPeer() : listener_(emu_) { emu_.AddMeter(Meter); }
  void Prepare(TChProp& p) override {
    p.ChannelType = TDrvZOVSC::EthernetChannel;
    p.IpAddress = QStringLiteral("127.0.0.1");
    p.IpPort = listener_.Port();
  }
  void GoAway() override {
    listener_.WaitConnections(1, zovtest::Patience);
    listener_.DropAll();
    listener_.WaitConnections(0, zovtest::Patience);
  }
  bool ReachedAgain() const override { return listener_.WaitConnections(1, zovtest::Patience); }

 private:
  zovemu::TMeterEmulator emu_;
  zovemu::TEmuTcpListener listener_;
};

class TModemPeer final : public TPeer {
 public:
  TModemPeer() : modem_(&emu_) { emu_.AddMeter(Meter); }
  void Prepare(TChProp& p) override {
    SetComPortDevicePath(Com, QString::fromStdString(modem_.Path()));
    p.ChannelType = TDrvZOVSC::ModemChannel;
    p.PhoneNumber = QStringLiteral("1234");
    p.ModemCommands = {QStringLiteral("ATZ")};
    p.ModemConnectTimeout = zovtest::AnswerHangCheckMs;  // the modem always connects
  }
  void GoAway() override { modem_.DropCarrier(); }
  bool ReachedAgain() const override { return modem_.CallCount() == 2; }

 private:
  zovemu::TMeterEmulator emu_;
  zovemu::TModemEmulator modem_;
};

struct TPeerCase {
  const char* name;
  std::function<std::unique_ptr<TPeer>()> make;
};

void PrintTo(const TPeerCase& c, std::ostream* out) { *out << c.name; }

class PeerGone : public TChannelListTest, public ::testing::WithParamInterface<TPeerCase> {};

TEST_P(PeerGone, IconShowsClosedAndTheNextOpeningReconnects) {
  const std::unique_ptr<TPeer> peer = GetParam().make();
  TChProp p = Props(Com);
  p.AnswerTimeout = zovtest::AnswerHangCheckMs;
  p.RetryCount = 1;
  peer->Prepare(p);
  TChannelZovSc* channel = list_.AddChannel(p);
  ASSERT_NE(channel, nullptr);
  std::vector<TChannelZovSc*> heard;
  list_.OnChannelNotify = [&](TChannelZovSc& notifying) { heard.push_back(&notifying); };
  ASSERT_TRUE(list_.OpenCurrentChannel());
  ASSERT_EQ(tree_.Image(channel->Node), TAllChannelsZovSc::OpenChannelImage);
  heard.clear();

  peer->GoAway();

  EXPECT_TRUE(PumpUntil([&] { return tree_.Image(channel->Node) == TAllChannelsZovSc::ClosedChannelImage; }));
  EXPECT_FALSE(channel->Driver.IsActive());
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), channel);

  ASSERT_TRUE(list_.OpenCurrentChannel());
  EXPECT_EQ(tree_.Image(channel->Node), TAllChannelsZovSc::OpenChannelImage);
  EXPECT_TRUE(peer->ReachedAgain());
  list_.CloseAllChannels();  // while the peer is still there to hear the hang-up
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerGone,
    ::testing::Values(TPeerCase{"TcpPeerCloses", [] { return std::unique_ptr<TPeer>(new TTcpPeer); }},
                      TPeerCase{"ModemCarrierDrops", [] { return std::unique_ptr<TPeer>(new TModemPeer); }}),
    [](const ::testing::TestParamInfo<TPeerCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace allchannelsnotifytest
}  // namespace modeltest
