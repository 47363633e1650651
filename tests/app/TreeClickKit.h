#pragma once
// The user's path to meters shown in the program's main window: a channel on the emulator's line,
// meters added to it and read through the properties panel, and clicks on the tree's nodes through
// the window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>

#include "app/ProgramStart.h"
#include "model/ChProp.h"
#include "panels/PropSchUnit.h"
#include "platform/ComPortMap.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WindowInput.h"

namespace zovtest {

/// The COM port of the channel the meters are added to.
inline constexpr int TreeClickLineCom = 73;

/// The user clicks the tree's node.
inline void ClickNode(TTreeViewMain& tree, QTreeWidgetItem* node) {
  tree.scrollToItem(node);
  QApplication::processEvents();
  ClickThroughWindow(*tree.viewport(), Qt::LeftButton, tree.visualItemRect(node).center());
  QApplication::processEvents();
}

/// The main window shown with a channel on the emulator's line and the meters of `addresses` on it,
/// each read through the properties panel as the user reads it; `channel` is the channel's node.
inline void AddAndReadMeters(TMainForm& main, std::initializer_list<std::uint8_t> addresses,
                             QTreeWidgetItem*& channel) {
  main.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
  TChProp properties;
  properties.ComPort = TreeClickLineCom;
  properties.RetryCount = 1;
  properties.AnswerTimeout = 60000;
  main.ChannelList.AddChannel(properties);
  for (const std::uint8_t address : addresses) main.ChannelList.AddMeter(address);
  TTreeViewMain& tree = *main.TreeViewMain;
  tree.expandAll();
  QTreeWidgetItem* channels = tree.topLevelItem(0);
  channel = channels->child(channels->childCount() - 1);
  ASSERT_EQ(channel->text(0), QStringLiteral("Канал %1").arg(TreeClickLineCom));
  for (int meter = 0; meter < channel->childCount(); ++meter) {
    ClickNode(tree, channel->child(meter));
    ClickThroughWindow(*PropSchForm->QPropSchButton);
    QApplication::processEvents();
  }
}

/// Starts the program in a fresh home, with an emulator on the channel's line holding the meters
/// (address, family), runs `clicks` in its event loop and closes it; the program must have shown no
/// box.
inline void RunWithEmulatedMeters(std::span<const std::pair<std::uint8_t, int>> meters,
                                  const std::function<void(TMainForm&)>& clicks) {
  TFreshHome home;
  Prompts().Clear();
  ClearComPortOverrides();
  zovemu::TMeterEmulator emu;
  zovemu::TEmuPtyLine line(emu);
  for (const auto& [address, family] : meters) {
    emu.AddMeter(address);
    emu.UpdateMeter(address, [family = family](zovemu::TEmuMeterState& s) {
      s.setup.params[2] = zovemu::EmuFamilyIdentity(family);
    });
  }
  TStartHooks hooks;
  hooks.RunLoop = [&line, &clicks](TMainForm& main) {
    // After the start read the settings file's port map.
    SetComPortDevicePath(TreeClickLineCom, QString::fromStdString(line.SlavePath()));
    clicks(main);
    main.close();
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  EXPECT_THAT(Prompts().Records(), testing::IsEmpty());
}

}  // namespace zovtest
