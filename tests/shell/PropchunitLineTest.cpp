// The channel properties panel on real lines: opening and closing a channel on a pseudo-terminal, and
// an Ethernet channel whose peer goes away.

#include <QPushButton>

#include "PropchunitKit.h"
#include "comm/Comdriver.h"
#include "comm/LogFile.h"
#include "platform/ComPortMap.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"

namespace propchunitlinetest {

namespace {

using propchtest::PumpUntil;
using propchtest::TPanelTest;

constexpr int LineCom = 71;
constexpr int NoDeviceCom = 72;  // mapped to a path where no device is

class TPropChLineTest : public TPanelTest {
 protected:
  TPropChLineTest() : line_(emu_) {
    emu_.AddMeter(1);
    SetComPortDevicePath(LineCom, QString::fromStdString(line_.SlavePath()));
    SetComPortDevicePath(NoDeviceCom, home_.Path() + QStringLiteral("/no-such-port"));
  }
  ~TPropChLineTest() override { list_.CloseAllChannels(); }

  struct TState {
    QString button;
    QString label;
    int image;
  };
  void ExpectState(const TState& wanted) {
    EXPECT_EQ(Text("Button2"), wanted.button);
    EXPECT_EQ(Text("Label4"), wanted.label);
    EXPECT_EQ(NodeImage(), wanted.image);
  }
  const TState Open{QStringLiteral("Закрыть канал"), QStringLiteral("Канал активен"), 3};
  const TState Closed{QStringLiteral("Открыть канал"), QStringLiteral("Канал не активен"), 2};

  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
};

TEST_F(TPropChLineTest, TheButtonOpensAndClosesThePortAndTheNodeImageFollows) {
  ASSERT_NE(AddChannel(LineCom), nullptr);
  panel_.show();
  ExpectState(Closed);
  Find<QPushButton>("Button2")->click();
  EXPECT_TRUE(Driver().IsActive());
  ExpectState(Open);
  // The refresh itself puts the node image right.
  tree_.SetImage(list_.CurrentChannel->Node, 0);
  panel_.RefreshChannelInfo();
  EXPECT_EQ(NodeImage(), 3);
  Find<QPushButton>("Button2")->click();
  EXPECT_FALSE(Driver().IsActive());
  ExpectState(Closed);
}

TEST_F(TPropChLineTest, TheNextRequestRunsWithWhatThePanelSetAndTheLogsSwitchAtOnce) {
  ASSERT_NE(AddChannel(LineCom), nullptr);
  panel_.show();
  Find<QPushButton>("Button2")->click();
  ASSERT_TRUE(Driver().IsActive());
  Spin("TaAnswCSpinEdit")->setValue(200);
  Spin("RepCountCSE")->setValue(2);
  QString message;
  QByteArray answer;
  const int silentAddress = 9;
  EXPECT_EQ(
      Driver().Transact(silentAddress, 3, 9, 2, 1, nullptr, 0, QStringLiteral("Запрос"), message, answer),
      14);
  EXPECT_EQ(emu_.RequestCount(), 2u);

  Find<QCheckBox>("DebugCheckBox")->click();
  EXPECT_TRUE(Driver().Log().Active());
  EXPECT_TRUE(Driver().ComDriver().Log().Active());
  Find<QCheckBox>("DebugCheckBox")->click();
  EXPECT_FALSE(Driver().Log().Active());
  EXPECT_FALSE(Driver().ComDriver().Log().Active());
}

TEST_F(TPropChLineTest, APortThatDoesNotOpenLeavesThePanelClosedAfterTheWarning) {
  ASSERT_NE(AddChannel(NoDeviceCom), nullptr);
  panel_.show();
  ExpectBox();
  Find<QPushButton>("Button2")->click();
  EXPECT_EQ(TakeWarning(), QStringLiteral("Изменение состояния канала связи|Не удалось открыть канал 72"));
  ExpectState(Closed);
}

// ---- Ethernet: the peer closes the connection. -----------------------------------------------------

class TPropChEthernetTest : public TPanelTest {
 protected:
  TPropChEthernetTest() : listener_(emu_) { emu_.AddMeter(1); }
  ~TPropChEthernetTest() override { list_.CloseAllChannels(); }

  /// An open Ethernet channel to the emulator, shown on the panel.
  void OpenShown() {
    TChProp p = Props(1, TDrvZOVSC::EthernetChannel);
    p.IpAddress = QStringLiteral("127.0.0.1");
    p.IpPort = listener_.Port();
    ASSERT_NE(list_.AddChannel(p), nullptr);
    panel_.show();
    Find<QPushButton>("Button2")->click();
    ASSERT_TRUE(Driver().IsActive());
    ASSERT_TRUE(listener_.WaitConnections(1, propchtest::Patience));
    ASSERT_EQ(Text("Label4"), QStringLiteral("Канал активен"));
  }

  zovemu::TMeterEmulator emu_;
  zovemu::TEmuTcpListener listener_;
};

TEST_F(TPropChEthernetTest, ThePeerClosingShowsTheChannelInactiveAtOnce) {
  OpenShown();
  listener_.DropAll();
  EXPECT_TRUE(PumpUntil([this] { return Text("Label4") == QStringLiteral("Канал не активен"); }));
  EXPECT_EQ(Text("Button2"), QStringLiteral("Открыть канал"));
  EXPECT_EQ(NodeImage(), 2);
}

TEST_F(TPropChEthernetTest, AHiddenPanelStillFollowsButAClosedOneNoLonger) {
  OpenShown();
  panel_.hide();
  listener_.DropAll();
  EXPECT_TRUE(PumpUntil([this] { return Text("Label4") == QStringLiteral("Канал не активен"); }));

  panel_.show();
  Find<QPushButton>("Button2")->click();
  ASSERT_TRUE(Driver().IsActive());
  ASSERT_TRUE(listener_.WaitConnections(1, propchtest::Patience));
  panel_.close();
  listener_.DropAll();
  EXPECT_TRUE(PumpUntil([this] { return !Driver().IsActive(); }));
  EXPECT_EQ(Text("Label4"), QStringLiteral("Канал активен"));
}

}  // namespace

}  // namespace propchunitlinetest
