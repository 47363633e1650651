// Closing a modem channel in a call hangs the call up for a second or more with events running, as
// the user's clicks then reach the window. A channel deleted or added meanwhile neither breaks the
// walk that closes it (the idle poll, "Закрыть все каналы") nor turns another channel's icon, and a
// click that selects another channel while the modem channel's new properties are applied leaves
// that other channel as it was.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllchannelsKit.h"
#include "comm/Comdriver.h"
#include "support/AnswerHangCheck.h"
#include "support/DuringWait.h"
#include "support/ModemEmulator.h"
#include "support/PtyPair.h"

namespace modeltest {
namespace allchannelshangup {

namespace {

using zovtest::DuringWait;

constexpr int ComA = 81, ComModem = 82, ComB = 83, ComC = 84;
constexpr int AddedCom = 85;

/// Channels A (RS485), M (a modem in a call, idle time-out 1 s), B and C (RS485), each open on a
/// line of its own; the test's clock lets the modem's idle time pass at once.
class HangUp : public TChannelListTest {
 protected:
  HangUp() : TChannelListTest(true) {}

  /// The four channels, open, the modem's in a call.
  void MakeChannels() {
    const std::initializer_list<std::pair<int, zovtest::TPtyPair*>> lines = {
        {ComA, &lineA_}, {ComB, &lineB_}, {ComC, &lineC_}};
    for (const auto& [com, line] : lines) SetComPortDevicePath(com, line->SlavePath());
    SetComPortDevicePath(ComModem, QString::fromStdString(modem_.Path()));
    a_ = list_.AddChannel(Props(ComA));
    TChProp m = Props(ComModem, TDrvZOVSC::ModemChannel);
    m.PhoneNumber = QStringLiteral("1234");
    m.ModemCommands = {QStringLiteral("ATZ")};
    m.ModemConnectTimeout = zovtest::AnswerHangCheckMs;  // the modem always connects
    m.IdleTimeout = 1;
    modem_channel_ = list_.AddChannel(m);
    b_ = list_.AddChannel(Props(ComB));
    c_ = list_.AddChannel(Props(ComC));
    ASSERT_EQ(list_.GetChannelCount(), 4);
    for (TChannelZovSc* channel : {a_, modem_channel_, b_, c_})
      ASSERT_TRUE(list_.OpenChannel(&channel->Driver));
    ASSERT_EQ(modem_.State(), zovemu::EModemState::Online);
  }
  void TearDown() override {
    list_.CloseAllChannels();
    TChannelListTest::TearDown();
  }

  /// `act` runs once the modem channel's hang-up has begun, inside its wait.
  void InTheHangUp(std::function<void()> act) {
    auto fired = std::make_shared<bool>(false);
    modem_channel_->Driver.ComDriver().OnLineControl = [fired, act = std::move(act)](TModemOutput line,
                                                                                     bool on) {
      if (line != TModemOutput::Dtr || on || *fired) return;
      *fired = true;
      DuringWait(act);
    };
  }
  /// The modem channel is idle past its time-out.
  void LetIdleTimePass() { fake_->Advance(2000); }

  /// Every channel of the list shows its own state in the tree.
  void ExpectIconsMatch() {
    for (const auto& channel : list_.Channels) {
      const int icon = channel->Driver.IsActive() ? TAllChannelsZovSc::OpenChannelImage
                                                  : TAllChannelsZovSc::ClosedChannelImage;
      EXPECT_EQ(tree_.Image(channel->Node), icon) << "channel " << channel->Driver.GetComPort();
    }
  }

  zovtest::TPtyPair lineA_, lineB_, lineC_;
  zovemu::TModemEmulator modem_;
  TChannelZovSc* a_ = nullptr;
  TChannelZovSc* modem_channel_ = nullptr;
  TChannelZovSc* b_ = nullptr;
  TChannelZovSc* c_ = nullptr;
};

TEST_F(HangUp, ChannelsDeletedOrAddedInTheHangUpLeaveTheWalkWhole) {
  struct TChange {
    const char* name;
    std::function<void(TAllChannelsZovSc&)> act;
    std::vector<int> left;  // the channels' COM numbers afterwards, in order
  };
  const TChange changes[] = {
      {"delete the channel after the modem's",
       [](TAllChannelsZovSc& list) { EXPECT_TRUE(list.DeleteChannel(2)); },
       {ComA, ComModem, ComC}},
      {"delete the channel before the modem's",
       [](TAllChannelsZovSc& list) { EXPECT_TRUE(list.DeleteChannel(0)); },
       {ComModem, ComB, ComC}},
      {"add two channels",
       [](TAllChannelsZovSc& list) {
         EXPECT_NE(list.AddChannel(Props(AddedCom)), nullptr);
         EXPECT_NE(list.AddChannel(Props(AddedCom + 1)), nullptr);
       },
       {ComA, ComModem, ComB, ComC, AddedCom, AddedCom + 1}},
  };
  const struct {
    const char* name;
    std::function<void(TAllChannelsZovSc&)> walk;
    bool closesAll;
  } walks[] = {
      {"idle poll", [](TAllChannelsZovSc& list) { list.OnChannelPollTimer(list.PollJob); }, false},
      {"close all channels", [](TAllChannelsZovSc& list) { list.CloseAllChannels(); }, true},
  };
  for (const auto& walk : walks) {
    for (const TChange& change : changes) {
      SCOPED_TRACE(std::string(walk.name) + ": " + change.name);
      MakeChannels();
      if (HasFatalFailure()) return;
      bool acted = false;
      InTheHangUp([&] {
        change.act(list_);
        acted = true;
      });
      LetIdleTimePass();
      walk.walk(list_);
      EXPECT_TRUE(acted);
      std::vector<int> left;
      for (const auto& channel : list_.Channels) left.push_back(channel->Driver.GetComPort());
      EXPECT_EQ(left, change.left);
      EXPECT_FALSE(modem_channel_->Driver.IsActive());
      for (const auto& channel : list_.Channels) {
        const bool added = channel->Driver.GetComPort() >= AddedCom;
        EXPECT_EQ(channel->Driver.IsActive(), !walk.closesAll && !added && channel.get() != modem_channel_)
            << "channel " << channel->Driver.GetComPort();
      }
      ExpectIconsMatch();
      list_.CloseAllChannels();
      // The next row starts from the same four channels.
      list_.Channels.clear();
      while (TChannelTreeNode* node = tree_.FirstChild(channelsRoot_)) tree_.Delete(node);
      list_.CurrentChannel = nullptr;
      list_.CurrentMeter = nullptr;
    }
  }
}

// "Свойства канала" on the modem channel in a call, a new answer time-out, OK; the user then clicks
// channel B while the call is hung up. Only the modem channel takes the new properties, on its own
// port, and it dials again; B keeps its own.
TEST_F(HangUp, NewPropertiesGoToTheChannelEditedWhateverIsSelectedInItsHangUp) {
  ASSERT_NO_FATAL_FAILURE(MakeChannels());
  list_.SelectNodeByData(modem_channel_);
  ASSERT_EQ(list_.CurrentChannel, modem_channel_);
  TChProp edited;
  list_.GetCurrentChannelProperties(edited);
  edited.AnswerTimeout = 7000;
  TChProp before;
  list_.ReadChannelProperties(b_, before);
  ASSERT_NE(before.AnswerTimeout, 7000);
  bool selected = false;
  InTheHangUp([&] {
    tree_.Select(b_->Node);
    selected = list_.CurrentChannel == b_;
  });

  EXPECT_TRUE(list_.ChangeCurrentChannel(edited));

  EXPECT_TRUE(selected);
  TChProp modem;
  list_.ReadChannelProperties(modem_channel_, modem);
  EXPECT_EQ(modem.AnswerTimeout, 7000);
  EXPECT_EQ(modem.ComPort, ComModem);
  TChProp after;
  list_.ReadChannelProperties(b_, after);
  EXPECT_EQ(after.ComPort, ComB);
  EXPECT_EQ(after.AnswerTimeout, before.AnswerTimeout);
  EXPECT_EQ(after.ChannelType, TDrvZOVSC::Rs485Channel);
  EXPECT_EQ(tree_.Text(b_->Node), QStringLiteral("Канал %1").arg(ComB));
  EXPECT_TRUE(modem_channel_->Driver.IsActive());
  EXPECT_TRUE(b_->Driver.IsActive());
  EXPECT_EQ(modem_.CallCount(), 2);
  ExpectIconsMatch();
}

}  // namespace

}  // namespace allchannelshangup
}  // namespace modeltest
