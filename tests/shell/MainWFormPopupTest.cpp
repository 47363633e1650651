// The tree's popup menus: which menu each level pops up, by the right button and by the menu key,
// and the open/close caption read from the channel's real state.

#include <QAction>

#include "MainWFormLineKit.h"

namespace shelltest {
namespace mainwformpopuptest {

namespace {

struct TPopupCase {
  const char* name;
  std::vector<const char*> path;
  const char* menu;  // nullptr: no menu
};

std::vector<TPopupCase> PopupCases() {
  const char* ch = "Каналы связи";
  return {
      {"ChannelRoot", {ch}, "popMenuChannels"},
      {"Channel", {ch, "Канал 1"}, "popMenuChannel"},
      {"Meter", {ch, "Канал 1", "Счетчик 1"}, "popMenuCounter"},
      {"Page", {ch, "Канал 1", "Счетчик 1", "Энергия"}, nullptr},
      {"BenchRoot", {"Настройка и поверка"}, nullptr},
  };
}

class TPopups : public TMainFormTest {
 protected:
  void SetUp() override {
    Start();
    Tree()->expandAll();
  }
  QTreeWidgetItem* At(const std::vector<const char*>& path) {
    QTreeWidgetItem* at = nullptr;
    for (const char* text : path) {
      const int count = at == nullptr ? Tree()->topLevelItemCount() : at->childCount();
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < count && next == nullptr; ++i) {
        QTreeWidgetItem* child = at == nullptr ? Tree()->topLevelItem(i) : at->child(i);
        if (child->text(0) == QString::fromUtf8(text)) next = child;
      }
      at = next;
    }
    return at;
  }
  QString ShownMenu() {
    QMenu* menu = OpenMenu();
    const QString name = menu != nullptr ? menu->objectName() : QString();
    CloseMenus();
    return name;
  }
};

TEST_F(TPopups, RightButtonSelectsTheNodeAndPopsUpTheMenuOfItsLevel) {
  for (const TPopupCase& c : PopupCases()) {
    SCOPED_TRACE(c.name);
    QTreeWidgetItem* node = At(c.path);
    ASSERT_NE(node, nullptr);
    // Start from another node so that the right click has to select.
    Click(At({"Настройка и поверка"}));
    Tree()->scrollToItem(node);
    QTest::mousePress(Tree()->viewport(), Qt::RightButton, {}, Tree()->visualItemRect(node).center());
    EXPECT_EQ(ShownMenu(), QString::fromLatin1(c.menu));
    QTest::mouseRelease(Tree()->viewport(), Qt::RightButton, {}, Tree()->visualItemRect(node).center());
    // The channel root hands its selection on to the first channel.
    EXPECT_EQ(Tree()->currentItem(),
              c.path.size() == 1 && c.menu != nullptr ? At({"Каналы связи", "Канал 1"}) : node);
  }
}

TEST_F(TPopups, MenuKeyPopsUpTheSelectedNodesMenuUnderItsRow) {
  for (const TPopupCase& c : PopupCases()) {
    if (c.path.size() == 1 && c.menu != nullptr) continue;  // the channel root never stays selected
    SCOPED_TRACE(c.name);
    QTreeWidgetItem* node = At(c.path);
    Click(node);
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_Menu);
    QMenu* menu = OpenMenu();
    EXPECT_EQ(menu != nullptr ? menu->objectName() : QString(), QString::fromLatin1(c.menu));
    if (menu != nullptr) {
      const QRect row = Tree()->visualItemRect(node);
      EXPECT_EQ(menu->pos(),
                Tree()->viewport()->mapToGlobal(QPoint(Tree()->viewport()->width() / 2, row.bottom())));
    }
    CloseMenus();
  }
}

TEST_F(TPopups, NothingPopsUpWithoutASelectedNodeOrOnEmptySpace) {
  Tree()->ClearSelectionQuietly();
  Tree()->setFocus();
  QTest::keyClick(Tree(), Qt::Key_Menu);
  EXPECT_EQ(OpenMenu(), nullptr);
  Click(At({"Каналы связи", "Канал 1"}));
  const QPoint below(5, Tree()->viewport()->height() - 3);
  ASSERT_EQ(Tree()->itemAt(below), nullptr);
  QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, below);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 1"));
}

TEST_F(TPopups, MeterMenuHoldsTheFirmwareSubmenuHiddenAndTheRootMenuItsDefault) {
  EXPECT_FALSE(form_->mnCounterProg->menuAction()->isVisible());
  EXPECT_EQ(form_->popMenuChannels->defaultAction(), form_->Action(QStringLiteral("actAddChannel")));
  EXPECT_EQ(form_->popMenuChannel->defaultAction(), form_->Action(QStringLiteral("actOpenChannel")));
  QStringList items;
  for (QAction* action : form_->popMenuChannel->actions())
    items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  EXPECT_EQ(items.join(QLatin1Char(' ')),
            QStringLiteral("actOpenChannel - actAddCounter actFindCounter - actDelCounters actDelChannel - "
                           "actPropChannel"));
}

class TLinePopups : public TMainFormLineTest {};

TEST_F(TLinePopups, ChannelMenuCaptionFollowsTheChannelsState) {
  Start();
  TChannelZovSc* channel = AddLineChannel();
  ASSERT_NE(channel, nullptr);
  QTreeWidgetItem* node = TTreeViewMain::Item(channel->Node);
  auto caption = [&] {
    Tree()->scrollToItem(node);
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, Tree()->visualItemRect(node).center());
    EXPECT_EQ(OpenMenu(), form_->popMenuChannel);
    const QString text = form_->Action(QStringLiteral("actOpenChannel"))->text();
    CloseMenus();
    return text;
  };
  EXPECT_EQ(caption(), QStringLiteral("Открыть канал"));
  ASSERT_TRUE(List().SetCurrentChannelOpen(true));
  EXPECT_EQ(TTreeViewMain::Image(node), 3);
  EXPECT_EQ(caption(), QStringLiteral("Закрыть канал"));
  ASSERT_TRUE(List().SetCurrentChannelOpen(false));
  EXPECT_EQ(caption(), QStringLiteral("Открыть канал"));
}

}  // namespace

}  // namespace mainwformpopuptest
}  // namespace shelltest
