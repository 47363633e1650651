// A click from a page of one meter to the same page of another, for every page a meter's node has
// in the tree and every tab of that page, between meters of one family and of families 2, 0 and
// 7: no widget of the page whose look stays is drawn again. A widget's look is what the page shows
// in the part of the widget in sight, taken from the whole page drawn before and after the click.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TreeClickKit.h"
#include "model/Allchannels.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/PaintCounter.h"
#include "support/WindowInput.h"

namespace pageclickrepainttest {

namespace {

/// Meters read from the emulator: two of family 2, one of family 0, one of family 7.
constexpr std::pair<std::uint8_t, int> Meters[] = {{1, 2}, {2, 2}, {3, 0}, {4, 7}};

/// A click from the page of one meter (by its place in `Meters`) to the same page of another.
struct TMeterPair {
  const char* name;
  int from, to;
};
constexpr TMeterPair Pairs[] = {
    {"same family", 0, 1}, {"family 2 to 0", 1, 2}, {"family 0 to 2", 2, 0},
    {"family 2 to 7", 0, 3}, {"family 7 to 2", 3, 1},
};

/// The panel the main window shows beside its tree.
QWidget* ShownPanel(TMainForm& main) {
  for (const QPointer<QWidget>& panel : main.FrameTable)
    if (panel != nullptr && panel->isVisible()) return panel;
  return nullptr;
}

/// The part of the widget in sight, in the page's coordinates; empty where none is.
QRect SeenPart(const QWidget& widget, const QWidget& page) {
  if (!widget.isVisible()) return {};
  const QRect seen = widget.visibleRegion().boundingRect();
  return seen.translated(widget.mapTo(&page, QPoint(0, 0))).intersected(page.rect());
}

/// A tab of the page: its tab widget and index; none (null) for a page without tabs.
struct TTab {
  QTabWidget* tabs = nullptr;
  int index = -1;
};

std::vector<TTab> TabsOf(QWidget& page) {
  std::vector<TTab> all;
  for (QTabWidget* tabs : page.findChildren<QTabWidget*>())
    for (int index = 0; index < tabs->count(); ++index) all.push_back({tabs, index});
  if (all.empty()) all.push_back({});
  return all;
}

/// Chooses the tab by clicking it through the window; false where the meter's page does not show it.
bool ChooseTab(const TTab& tab) {
  if (tab.tabs == nullptr) return true;
  if (!tab.tabs->isVisible() || !tab.tabs->isTabVisible(tab.index)) return false;
  if (tab.tabs->currentIndex() != tab.index) {
    zovtest::SettleLayouts();
    QTabBar& bar = *tab.tabs->tabBar();
    zovtest::ClickThroughWindow(bar, Qt::LeftButton, bar.tabRect(tab.index).center());
    QApplication::processEvents();
  }
  return tab.tabs->currentIndex() == tab.index;
}

/// Which tabs of each tab widget of the page are shown.
std::map<QTabWidget*, std::vector<bool>> ShownTabs(QWidget& page) {
  std::map<QTabWidget*, std::vector<bool>> shown;
  for (QTabWidget* tabs : page.findChildren<QTabWidget*>())
    for (int index = 0; index < tabs->count(); ++index) shown[tabs].push_back(tabs->isTabVisible(index));
  return shown;
}

/// Lets everything the last click or tab change brought be handled and drawn, also what its
/// handling posted in turn.
void Settle() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

/// Clicks from `from` to `to` (the same page of two meters) and checks that every widget of the
/// page whose part in sight looks the same after the click was not drawn.
void ExpectOnlyChangedWidgetsDrawn(TMainForm& main, QTreeWidgetItem* to) {
  QWidget* page = ShownPanel(main);
  ASSERT_NE(page, nullptr);
  Settle();
  const QImage before = page->grab().toImage();
  std::map<QWidget*, QRect> seen;
  zovtest::TPaintCounter paints;
  QList<QWidget*> watched = page->findChildren<QWidget*>();
  watched.push_back(page);
  for (QWidget* widget : watched) {
    const QRect part = SeenPart(*widget, *page);
    if (part.isEmpty()) continue;
    seen[widget] = part;
    paints.Watch(widget);
  }
  const std::map<QTabWidget*, std::vector<bool>> tabsBefore = ShownTabs(*page);
  zovtest::ClickNode(*main.TreeViewMain, to);
  Settle();
  // A tab widget whose tabs come or go is laid out and drawn whole by the toolkit.
  const std::map<QTabWidget*, std::vector<bool>> tabsAfter = ShownTabs(*page);
  for (const auto& [tabs, shown] : tabsBefore)
    if (tabsAfter.at(tabs) != shown)
      for (QWidget* inside : tabs->findChildren<QWidget*>()) seen.erase(inside);
  ASSERT_EQ(ShownPanel(main), page) << "the same page should stay shown";
  std::map<QWidget*, int> drawn;
  for (const auto& [widget, part] : seen) drawn[widget] = paints.Of(widget);
  const QImage after = page->grab().toImage();
  std::vector<std::string> drawnAlike;
  for (const auto& [widget, part] : seen)
    if (drawn[widget] > 0 && SeenPart(*widget, *page) == part && before.copy(part) == after.copy(part))
      drawnAlike.push_back(std::string(widget->metaObject()->className()) + " \"" +
                           widget->objectName().toStdString() + "\" in \"" +
                           widget->parentWidget()->objectName().toStdString() + "\"");
  EXPECT_THAT(drawnAlike, testing::IsEmpty()) << "drawn again though they look the same";
}

void ClickSamePages(TMainForm& main) {
  QTreeWidgetItem* channel = nullptr;
  ASSERT_NO_FATAL_FAILURE(zovtest::AddAndReadMeters(main, {1, 2, 3, 4}, channel));
  for (int meter = 0; meter < 4; ++meter)
    ASSERT_EQ(main.ChannelList.CurrentChannel->Meters[static_cast<std::size_t>(meter)]->DevInfo.GetFamily(),
              Meters[meter].second);
  TTreeViewMain& tree = *main.TreeViewMain;
  const int pages = channel->child(0)->childCount();
  ASSERT_EQ(pages, 8) << "the pages a meter's node has";
  for (int kind = 0; kind < pages; ++kind) {
    const auto pageOf = [channel, kind](int meter) { return channel->child(meter)->child(kind); };
    zovtest::ClickNode(tree, pageOf(0));
    QWidget* page = ShownPanel(main);
    ASSERT_NE(page, nullptr) << pageOf(0)->text(0).toStdString();
    for (const TTab& tab : TabsOf(*page)) {
      for (const TMeterPair& pair : Pairs) {
        SCOPED_TRACE(pageOf(0)->text(0).toStdString() + ", tab " +
                     (tab.tabs != nullptr ? tab.tabs->tabText(tab.index).toStdString() : std::string("-")) +
                     ", " + pair.name);
        zovtest::ClickNode(tree, pageOf(pair.from));
        // The first click after a tab's takes the focus from the page.
        if (!ChooseTab(tab)) continue;
        ExpectOnlyChangedWidgetsDrawn(main, pageOf(pair.to));
      }
    }
  }
}

TEST(PageClick, APageToTheSamePageOfAnotherMeterDrawsOnlyWhatChanged) {
  zovtest::RunWithEmulatedMeters(Meters, ClickSamePages);
}

}  // namespace

}  // namespace pageclickrepainttest
