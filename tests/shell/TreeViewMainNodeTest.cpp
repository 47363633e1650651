// The tree's nodes keep their object and images outside Qt's per-role store: every role must read
// as it was written, through the tree's calls and through the item's own, and every change must
// reach the view so that the row is drawn anew.

#include <QSignalSpy>
#include <functional>

#include <gtest/gtest.h>

#include "shell/TreeViewMain.h"

namespace shelltest {
namespace treeviewmainnodetest {

namespace {

QImage Drawn(const QVariant& icon, QIcon::Mode mode) {
  return icon.value<QIcon>().pixmap(16, 16, mode).toImage();
}

class TTreeNodeRoles : public ::testing::Test {
 protected:
  TTreeViewMain tree_;
  int object_ = 0;
  QTreeWidgetItem* root_ = TTreeViewMain::Item(tree_.AddChild(nullptr, QStringLiteral("Каналы"), 0, nullptr));
  QTreeWidgetItem* node_ =
      TTreeViewMain::Item(tree_.AddChild(TTreeViewMain::Node(root_), QStringLiteral("Счетчик 5"), 25, &object_));
};

TEST_F(TTreeNodeRoles, EveryRoleReadsAsWritten) {
  EXPECT_EQ(node_->text(0), QStringLiteral("Счетчик 5"));
  EXPECT_EQ(TTreeViewMain::ItemData(node_), &object_);
  EXPECT_EQ(TTreeViewMain::ItemData(root_), nullptr);
  EXPECT_EQ(TTreeViewMain::Image(node_), 25);
  EXPECT_EQ(TTreeViewMain::SelectedImage(node_), 25);
  EXPECT_EQ(Drawn(node_->data(0, Qt::DecorationRole), QIcon::Normal),
            Drawn(TTreeViewMain::ImageIcon(25, 25), QIcon::Normal));

  // Written through the item's own calls, as a plain item takes them.
  int other = 0;
  node_->setData(0, TTreeViewMain::DataRole, QVariant::fromValue(reinterpret_cast<quintptr>(&other)));
  node_->setData(0, TTreeViewMain::ImageRole, 9);
  node_->setData(0, Qt::ToolTipRole, QStringLiteral("подсказка"));
  EXPECT_EQ(TTreeViewMain::ItemData(node_), &other);
  EXPECT_EQ(TTreeViewMain::Image(node_), 9);
  EXPECT_EQ(TTreeViewMain::SelectedImage(node_), 25);
  EXPECT_EQ(node_->data(0, Qt::ToolTipRole).toString(), QStringLiteral("подсказка"));
  EXPECT_EQ(Drawn(node_->icon(0), QIcon::Normal), Drawn(TTreeViewMain::ImageIcon(9, 9), QIcon::Normal));
  EXPECT_EQ(Drawn(node_->icon(0), QIcon::Selected), Drawn(TTreeViewMain::ImageIcon(25, 25), QIcon::Normal));
}

TEST_F(TTreeNodeRoles, EveryChangeReachesTheView) {
  QSignalSpy changed(tree_.model(), &QAbstractItemModel::dataChanged);
  const QModelIndex row = tree_.indexFromItem(node_);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"SetImage", [&] { tree_.SetImage(TTreeViewMain::Node(node_), 14); }},
      {"SetItemImage", [&] { tree_.SetItemImage(node_, 9); }},
      {"SetItemImages", [&] { tree_.SetItemImages(node_, 25, 9); }},
      {"selected image role", [&] { node_->setData(0, TTreeViewMain::SelectedImageRole, 25); }},
      {"SetText", [&] { tree_.SetText(TTreeViewMain::Node(node_), QStringLiteral("Счетчик 6")); }},
  };
  for (const Case& c : cases) {
    changed.clear();
    c.change();
    ASSERT_EQ(changed.size(), 1) << c.name;
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), row) << c.name;
  }
  EXPECT_EQ(TTreeViewMain::Image(node_), 25);
  EXPECT_EQ(TTreeViewMain::SelectedImage(node_), 25);
  EXPECT_EQ(node_->text(0), QStringLiteral("Счетчик 6"));
}

}  // namespace

}  // namespace treeviewmainnodetest
}  // namespace shelltest
