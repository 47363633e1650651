// The whole program, offscreen: a modem channel in a call, closed by the program's idle poll after
// 1 s, and two RS485 channels after it. While the poll hangs the call up, the user selects the third
// channel, presses Ctrl+Shift+Del and answers "Да": the channel goes, the poll ends its walk over the
// channels that are left, the modem channel is closed and every channel's icon shows its own state.

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidgetItem>
#include <memory>
#include <optional>

#include "EmulatorProgramKit.h"
#include "comm/Comdriver.h"
#include "shell/SettingsFileKit.h"
#include "support/DuringWait.h"
#include "support/ModemEmulator.h"
#include "support/PtyPair.h"
#include "support/WindowInput.h"

namespace modemhangupendtoendtest {

namespace {

constexpr int ComModem = 60, ComB = 61, ComC = 62;

class ModemHangUpEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MapPorts({{ComModem, QString::fromStdString(modem_.Path())},
                                      {ComB, lineB_.SlavePath()},
                                      {ComC, lineC_.SlavePath()}}));
    settingstest::WriteBytes(
        TSettingsFile::DefaultPath(),
        settingstest::Cp1251(
            {"[ComPortMap]", QStringLiteral("COM%1=%2").arg(ComModem).arg(modem_.Path().c_str()),
             QStringLiteral("COM%1=%2").arg(ComB).arg(lineB_.SlavePath()),
             QStringLiteral("COM%1=%2").arg(ComC).arg(lineC_.SlavePath()), "[MainPar]",
             QStringLiteral("0ChComPort=%1").arg(ComModem), "0ChType=6", "0ChPhoneNumber=1234",
             "0ChModemCmdCount=1", "0ChModemCmd0=ATZ", "0ChTaModemConnect=5000", "0TimeOutCh=1",
             QStringLiteral("1ChComPort=%1").arg(ComB), "1ChType=0",
             QStringLiteral("2ChComPort=%1").arg(ComC), "2ChType=0"}));
  }

  static QTreeWidgetItem* ChannelNode(TMainForm& form, int com) {
    QTreeWidgetItem* root = form.TreeViewMain->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0) == QStringLiteral("Канал %1").arg(com)) return root->child(i);
    return nullptr;
  }

  zovemu::TModemEmulator modem_;
  zovtest::TPtyPair lineB_, lineC_;
};

TEST_F(ModemHangUpEndToEnd, AChannelDeletedWhileThePollHangsUpLeavesTheWalkWhole) {
  ASSERT_EQ(
      RunAndClose([&](TMainForm& form) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EQ(form.ChannelList.GetChannelCount(), 3);
        TChannelZovSc* modemChannel = form.ChannelList.Channels.front().get();
        form.TreeViewMain->SelectItem(ChannelNode(form, ComModem));
        zovtest::KeyThroughWindow(form, Qt::Key_F5);
        ASSERT_TRUE(modemChannel->Driver.IsActive());

        bool deleted = false;
        auto fired = std::make_shared<bool>(false);
        modemChannel->Driver.ComDriver().OnLineControl = [&, fired](TModemOutput line, bool on) {
          if (line != TModemOutput::Dtr || on || *fired) return;
          *fired = true;
          zovtest::DuringWait([&] {
            form.TreeViewMain->SelectItem(ChannelNode(form, ComC));
            zovtest::Prompts().QueueAnswer(TPromptAnswer::Yes);
            zovtest::KeyThroughWindow(form, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
            deleted = ChannelNode(form, ComC) == nullptr;
          });
        };
        // A hang check only: the poll comes once the call has been idle for its second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return deleted && !modemChannel->Driver.IsActive(); }, 30000));
        modemChannel->Driver.ComDriver().OnLineControl = nullptr;
        QCoreApplication::processEvents();

        EXPECT_TRUE(deleted);
        ASSERT_EQ(form.ChannelList.GetChannelCount(), 2);
        EXPECT_EQ(form.ChannelList.Channels.front().get(), modemChannel);
        EXPECT_FALSE(modemChannel->Driver.IsActive());
        for (const int com : {ComModem, ComB}) {
          QTreeWidgetItem* node = ChannelNode(form, com);
          ASSERT_NE(node, nullptr) << com;
          const auto* channel = static_cast<const TChannelZovSc*>(TTreeViewMain::ItemData(node));
          EXPECT_EQ(TTreeViewMain::Image(node), channel->Driver.IsActive()
                                                    ? TAllChannelsZovSc::OpenChannelImage
                                                    : TAllChannelsZovSc::ClosedChannelImage)
              << com;
        }
        form.ChannelList.CloseAllChannels();
      }),
      0);
}

}  // namespace

}  // namespace modemhangupendtoendtest
