// A GPRS channel in the channel list. Its meter can leave while the channel listens on: the
// channel is then not active, yet "Закрыть все каналы" must still release the port, or the meter
// connects again into a channel the user closed.

#include "AllchannelsKit.h"
#include "support/LoopbackPeer.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/PumpUntil.h"

namespace modeltest {
namespace allchannelsgprstest {

namespace {

constexpr std::uint8_t GprsMeter = 5;
constexpr int GprsCom = 81;

TEST_F(TChannelListTest, ClosingAllReleasesAGprsChannelWhoseMeterLeft) {
  const std::uint16_t port = zovtest::LoopbackFreePort();
  zovemu::TMeterEmulator emu;
  emu.AddMeter(GprsMeter);
  zovemu::TEmuGprsPeer meter(emu, "127.0.0.1", port);
  TChProp p = Props(GprsCom, TDrvZOVSC::GprsChannel);
  p.IpPort = port;
  p.GprsCallByPhone = false;
  p.MeterConnectTimeout = static_cast<int>(zovtest::Patience.count());
  TChannelZovSc* const channel = list_.AddChannel(p);
  ASSERT_NE(channel, nullptr);
  meter.Connect();
  ASSERT_TRUE(list_.OpenCurrentChannel());
  EXPECT_EQ(tree_.Image(channel->Node), TAllChannelsZovSc::OpenChannelImage);

  meter.Drop();
  ASSERT_TRUE(zovtest::PumpUntil([channel] { return channel->Driver.ConnectedMeters() == 0; }));
  EXPECT_FALSE(channel->Driver.IsActive());
  list_.CloseAllChannels();
  EXPECT_TRUE(zovtest::LoopbackRefused(port));
  EXPECT_FALSE(channel->Driver.HoldsAnything());
  EXPECT_EQ(tree_.Image(channel->Node), TAllChannelsZovSc::ClosedChannelImage);
  EXPECT_EQ(TakeWarning(), QString());
}

}  // namespace

}  // namespace allchannelsgprstest
}  // namespace modeltest
