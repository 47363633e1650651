// A click from one read meter to another of the same family, in the program's main window at the
// 1024 by 768 a fresh settings file gives, where the properties panel scrolls: no control of the
// panel moves and neither of its scroll bars is drawn again; the field whose value changed is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItem>
#include <map>

#include "app/ProgramStart.h"
#include "model/Allchannels.h"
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

namespace meterclickrepainttest {

namespace {

constexpr int LineCom = 73;

/// Counts the paint events of the widgets it watches.
class TPaintCounter final : public QObject {
 public:
  void Watch(QWidget* widget) {
    widget->installEventFilter(this);
    counts_[widget] = 0;
  }
  int Of(QWidget* widget) const { return counts_.at(widget); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++counts_[static_cast<QWidget*>(watched)];
    return false;
  }

 private:
  std::map<QWidget*, int> counts_;
};

/// Where every control of the panel stands, by name.
std::map<QString, QRect> Places(QWidget& panel) {
  std::map<QString, QRect> places;
  for (QWidget* control : panel.findChildren<QWidget*>())
    if (!control->objectName().isEmpty() && control->isVisible())
      places[control->objectName()] = QRect(control->mapTo(&panel, QPoint(0, 0)), control->size());
  return places;
}

/// The user reads both meters, then clicks from the first to the second while the panel's scroll
/// bars and its address field are watched.
void ClickFromMeterToMeter(TMainForm& main) {
  main.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
  TChProp properties;
  properties.ComPort = LineCom;
  properties.RetryCount = 1;
  properties.AnswerTimeout = 60000;
  main.ChannelList.AddChannel(properties);
  main.ChannelList.AddMeter(1);
  main.ChannelList.AddMeter(2);
  TTreeViewMain& tree = *main.TreeViewMain;
  tree.expandAll();
  QTreeWidgetItem* channels = tree.topLevelItem(0);
  QTreeWidgetItem* channel = channels->child(channels->childCount() - 1);
  ASSERT_EQ(channel->text(0), QStringLiteral("Канал %1").arg(LineCom));
  const auto click = [&tree](QTreeWidgetItem* node) {
    tree.scrollToItem(node);
    QApplication::processEvents();
    zovtest::ClickThroughWindow(*tree.viewport(), Qt::LeftButton, tree.visualItemRect(node).center());
    QApplication::processEvents();
  };
  TPropSchForm& panel = *PropSchForm;
  // Both meters read, as the user reads them.
  for (int meter = 0; meter < 2; ++meter) {
    click(channel->child(meter));
    zovtest::ClickThroughWindow(*panel.QPropSchButton);
    QApplication::processEvents();
  }
  ASSERT_NE(main.ChannelList.CurrentMeter, nullptr);
  for (const auto& meter : main.ChannelList.CurrentChannel->Meters) ASSERT_NE(meter->ParamsReadTime, 0);
  click(channel->child(0));
  QScrollBar* bars[] = {panel.ScrollArea()->horizontalScrollBar(), panel.ScrollArea()->verticalScrollBar()};
  ASSERT_TRUE(bars[0]->isVisible() || bars[1]->isVisible()) << "the panel should scroll at this size";
  const std::map<QString, QRect> before = Places(panel);
  TPaintCounter paints;
  for (QScrollBar* bar : bars) paints.Watch(bar);
  paints.Watch(panel.AdrSchLabel);

  click(channel->child(1));
  EXPECT_EQ(panel.AdrSchLabel->text(), QStringLiteral("2"));
  EXPECT_GE(paints.Of(panel.AdrSchLabel), 1) << "the changed address is drawn";
  EXPECT_EQ(paints.Of(bars[0]), 0) << "the horizontal scroll bar is drawn again";
  EXPECT_EQ(paints.Of(bars[1]), 0) << "the vertical scroll bar is drawn again";
  EXPECT_EQ(Places(panel), before);
}

TEST(MeterClick, AMeterToMeterClickMovesNothingAndRepaintsNoScrollBar) {
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  ClearComPortOverrides();
  zovemu::TMeterEmulator emu;
  zovemu::TEmuPtyLine line(emu);
  for (const std::uint8_t address : {1, 2}) {
    emu.AddMeter(address);
    emu.UpdateMeter(address,
                    [](zovemu::TEmuMeterState& s) { s.setup.params[2] = zovemu::EmuFamilyIdentity(2); });
  }
  TStartHooks hooks;
  hooks.RunLoop = [&line](TMainForm& main) {
    // After the start read the settings file's port map.
    SetComPortDevicePath(LineCom, QString::fromStdString(line.SlavePath()));
    ClickFromMeterToMeter(main);
    main.close();
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  EXPECT_THAT(zovtest::Prompts().Records(), testing::IsEmpty());
}

}  // namespace

}  // namespace meterclickrepainttest
