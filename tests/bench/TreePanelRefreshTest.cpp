// The whole program, offscreen, started on a settings file with two channels and their meters. The
// user clicks one node, then another of the same kind: the panel that stays shown must show the
// second object, and what the user changes on it must reach the second object only — in the
// drivers and in the settings file written at close. The same after "Добавить канал" with a
// channel node selected, and for the meter panel's access level.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidgetItem>
#include <string>

#include "ShownProgram.h"
#include "model/Allchannels.h"
#include "panels/PropSchUnit.h"
#include "platform/ComPortMap.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/MainWForm.h"
#include "shell/Propchunit.h"
#include "shell/SettingsKit.h"
#include "shell/TreeViewMain.h"
#include "support/FormControl.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WindowInput.h"

namespace treepanelrefreshtest {

namespace {

using benchtest::RunShownAndClose;
using settingstest::IconvLines;
using settingstest::SectionLines;
using zovtest::Child;

/// The tree's look of a meter the user clicked before.
constexpr int ClickedMeterImage = 9;

class TreePanelRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    ClearComPortOverrides();
    settingstest::WriteBytes(TSettingsFile::DefaultPath(),
                             settingstest::Cp1251({"[MainPar]", "0ChComPort=11", "0ChTimeout=1111", "0SchAdr0=3",
                                                   "1ChComPort=22", "1ChTimeout=2222", "1SchAdr0=5"}));
  }
  void TearDown() override {
    EXPECT_EQ(modals_.Pending(), 0u);
    zovtest::Prompts().CheckAllUsed();
  }

  /// The node reached from the channel root by the texts of its path.
  static QTreeWidgetItem* Node(TMainForm& form, std::initializer_list<const char*> path) {
    QTreeWidgetItem* at = form.TreeViewMain->topLevelItem(0);
    for (const char* text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < at->childCount() && next == nullptr; ++i)
        if (at->child(i)->text(0) == QString::fromUtf8(text)) next = at->child(i);
      EXPECT_NE(next, nullptr) << text;
      if (next == nullptr) return at;
      at = next;
    }
    return at;
  }
  /// Clicks the node as the user does.
  static void Click(TMainForm& form, QTreeWidgetItem* node) {
    form.TreeViewMain->scrollToItem(node);
    const QRect row = form.TreeViewMain->visualItemRect(node);
    ASSERT_FALSE(row.isEmpty());
    zovtest::ClickThroughWindow(*form.TreeViewMain->viewport(), Qt::LeftButton, row.center());
    ASSERT_EQ(form.TreeViewMain->currentItem(), node);
  }
  static TDrvZOVSC& DriverOf(TMainForm& form, int com) {
    for (const auto& channel : form.ChannelList.Channels)
      if (channel->Driver.GetComPort() == com) return channel->Driver;
    ADD_FAILURE() << "no channel " << com;
    return form.ChannelList.Channels.front()->Driver;
  }
  /// What the channel panel shows: "COM / answer time-out".
  static std::string ChannelPanelText() {
    return (zovtest::Control<QLineEdit>(*PropChForm, "Label1Val")->text() + QStringLiteral(" / ") +
            QString::number(zovtest::Control<QSpinBox>(*PropChForm, "TaAnswCSpinEdit")->value()))
        .toStdString();
  }
  /// One click on the answer time-out's up arrow.
  static void StepTimeoutUp() { zovtest::Control<QSpinBox>(*PropChForm, "TaAnswCSpinEdit")->stepUp(); }

  zovtest::TFreshHome home_;
  zovtest::TModalHand modals_;
};

TEST_F(TreePanelRefresh, TheChannelPanelFollowsTheClickedChannelAndWritesIntoIt) {
  ASSERT_EQ(RunShownAndClose([&](TMainForm& form) {
              Click(form, Node(form, {"Канал 11"}));
              EXPECT_EQ(ChannelPanelText(), "11 / 1111");
              Click(form, Node(form, {"Канал 22"}));
              EXPECT_EQ(form.StatusPanel0->text(), "Активный канал 22");
              EXPECT_EQ(ChannelPanelText(), "22 / 2222");
              StepTimeoutUp();
              EXPECT_EQ(DriverOf(form, 22).Timeout, 2322);
              EXPECT_EQ(DriverOf(form, 11).Timeout, 1111);

              // Back to the first one: its own values, and a change goes to it.
              Click(form, Node(form, {"Канал 11"}));
              EXPECT_EQ(ChannelPanelText(), "11 / 1111");
              StepTimeoutUp();
              EXPECT_EQ(DriverOf(form, 11).Timeout, 1211);
              EXPECT_EQ(DriverOf(form, 22).Timeout, 2322);
            }),
            0);
  const QStringList main = SectionLines(IconvLines(TSettingsFile::DefaultPath()), "MainPar");
  EXPECT_TRUE(main.contains("0ChTimeout=1211"));
  EXPECT_TRUE(main.contains("1ChTimeout=2322"));
}

TEST_F(TreePanelRefresh, AChannelAddedWhileAChannelIsShownTakesOverThePanel) {
  int added = 0;
  ASSERT_EQ(RunShownAndClose([&](TMainForm& form) {
              // From a meter: the channel panel comes up afresh on channel 22.
              Click(form, Node(form, {"Канал 11", "Счетчик 3"}));
              Click(form, Node(form, {"Канал 22"}));
              ASSERT_EQ(ChannelPanelText(), "22 / 2222");
              modals_.Then([](QDialog& d) {
                Child<QSpinBox>(d, "ComPortNumSpinEdit")->setValue(33);
                auto* kinds = Child<QComboBox>(d, "TypeChComboBox");
                kinds->setCurrentIndex(0);
                emit kinds->activated(0);
                Child<QPushButton>(d, "ApplyBitBtn")->click();
              });
              form.Action(QStringLiteral("actAddChannel"))->trigger();
              ASSERT_EQ(form.TreeViewMain->currentItem()->text(0), QStringLiteral("Канал 33"));
              EXPECT_EQ(form.StatusPanel0->text(), "Активный канал 33");
              added = DriverOf(form, 33).Timeout;
              ASSERT_NE(added, 2222);
              EXPECT_EQ(ChannelPanelText(), "33 / " + std::to_string(added));
              StepTimeoutUp();
              EXPECT_EQ(DriverOf(form, 33).Timeout, added + 100);
              EXPECT_EQ(DriverOf(form, 22).Timeout, 2222);
            }),
            0);
  const QStringList main = SectionLines(IconvLines(TSettingsFile::DefaultPath()), "MainPar");
  EXPECT_TRUE(main.contains("1ChTimeout=2222"));
  EXPECT_TRUE(main.contains("2ChComPort=33"));
  EXPECT_TRUE(main.contains("2ChTimeout=" + QString::number(added + 100)));
}

// A meter the user clicked keeps a look of its own in the tree ("clicked before"); at start no meter
// has it, the one read last from the settings file neither.
TEST_F(TreePanelRefresh, OnlyAMeterTheUserClickedLooksClickedBefore) {
  ASSERT_EQ(RunShownAndClose([&](TMainForm& form) {
              QTreeWidgetItem* seller = Node(form, {"Канал 11", "Счетчик 3"});
              QTreeWidgetItem* consumer = Node(form, {"Канал 22", "Счетчик 5"});
              EXPECT_EQ(TTreeViewMain::Image(seller), TAllChannelsZovSc::MeterImage);
              EXPECT_EQ(TTreeViewMain::Image(consumer), TAllChannelsZovSc::MeterImage);
              Click(form, seller);
              Click(form, Node(form, {"Канал 22"}));
              EXPECT_EQ(TTreeViewMain::Image(seller), ClickedMeterImage);
              EXPECT_EQ(TTreeViewMain::Image(consumer), TAllChannelsZovSc::MeterImage);
            }),
            0);
}

TEST_F(TreePanelRefresh, TheMeterPanelShowsTheLevelOfTheClickedMeter) {
  ASSERT_EQ(RunShownAndClose([&](TMainForm& form) {
              QTreeWidgetItem* seller = Node(form, {"Канал 11", "Счетчик 3"});
              QTreeWidgetItem* consumer = Node(form, {"Канал 22", "Счетчик 5"});
              static_cast<TSchZovSc*>(TTreeViewMain::ItemData(seller))->AccessLevel = 1;
              static_cast<TSchZovSc*>(TTreeViewMain::ItemData(consumer))->AccessLevel = 0;
              auto* level = zovtest::Control<QLineEdit>(*PropSchForm, "UserLevelEdit");
              Click(form, seller);
              EXPECT_EQ(level->text().toStdString(), AccessLevelNames[1].toStdString());
              Click(form, consumer);
              EXPECT_EQ(form.StatusPanel1->text(), "Активный счетчик 5");
              EXPECT_EQ(level->text().toStdString(), AccessLevelNames[0].toStdString());
            }),
            0);
}

}  // namespace

}  // namespace treepanelrefreshtest
