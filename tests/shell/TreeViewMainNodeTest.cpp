// The tree's nodes keep their text, object and images outside Qt's per-role store: every role must read
// as it was written, through the tree's calls and through the item's own, and every change must
// reach the view so that the row is drawn anew. Nodes added while the tree holds its inserts reach
// the view together, and the tree answers meanwhile as if they were there.

#include <QSignalSpy>
#include <functional>
#include <span>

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
  EXPECT_EQ(node_->data(0, Qt::EditRole).toString(), QStringLiteral("Счетчик 5"));
  EXPECT_EQ(tree_.model()->data(tree_.indexFromItem(node_)).toString(), QStringLiteral("Счетчик 5"));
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
      {"item text", [&] { node_->setText(0, QStringLiteral("Счетчик 7")); }},
      {"edit role", [&] { node_->setData(0, Qt::EditRole, QStringLiteral("Счетчик 8")); }},
  };
  for (const Case& c : cases) {
    changed.clear();
    c.change();
    ASSERT_EQ(changed.size(), 1) << c.name;
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), row) << c.name;
  }
  EXPECT_EQ(TTreeViewMain::Image(node_), 25);
  EXPECT_EQ(TTreeViewMain::SelectedImage(node_), 25);
  EXPECT_EQ(node_->text(0), QStringLiteral("Счетчик 8"));
  EXPECT_EQ(tree_.model()->data(row).toString(), QStringLiteral("Счетчик 8"));
  // The same text again is no change, as for a plain item.
  changed.clear();
  node_->setText(0, QStringLiteral("Счетчик 8"));
  EXPECT_TRUE(changed.isEmpty());
}

// One line per node in pre-order: depth, caption, images, object, and the rows the view's model
// gives it and its parent index, so that a node the view was never told of shows.
QStringList Described(const TTreeViewMain& tree) {
  QStringList lines;
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    const QAbstractItemModel* model = tree.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
      const QModelIndex at = model->index(row, 0, parent);
      QTreeWidgetItem* item = tree.itemFromIndex(at);
      lines << QStringLiteral("%1 %2 %3/%4 %5 rows=%6 parent-ok=%7")
                   .arg(depth)
                   .arg(item->text(0))
                   .arg(TTreeViewMain::Image(item))
                   .arg(TTreeViewMain::SelectedImage(item))
                   .arg(reinterpret_cast<quintptr>(TTreeViewMain::ItemData(item)))
                   .arg(model->rowCount(at))
                   .arg(model->parent(at) == parent ? 1 : 0);
      walk(at, depth + 1);
    }
  };
  walk(QModelIndex(), 0);
  return lines;
}

// A node added with its leaves in one step must be the very subtree that adding them one by one
// gives, under a root and as a root, and the leaves must stay live rows of the view.
TEST(TTreeNodeWithLeaves, MatchesAddingOneByOne) {
  int object = 0;
  const TChannelTreeLeaf leaves[] = {{QStringLiteral("Текущие данные"), 13},
                                     {QStringLiteral("Энергия"), 14},
                                     {QStringLiteral("Данные ТИТ"), 19}};
  struct Case {
    const char* name;
    bool underRoot;
    std::span<const TChannelTreeLeaf> leaves;
  };
  const Case cases[] = {
      {"under a root", true, leaves},
      {"as a root", false, leaves},
      {"no leaves", true, {}},
  };
  for (const Case& c : cases) {
    TTreeViewMain oneByOne;
    TTreeViewMain atOnce;
    TChannelTreeNode* oneParent = nullptr;
    TChannelTreeNode* atOnceParent = nullptr;
    if (c.underRoot) {
      oneParent = oneByOne.AddChild(nullptr, QStringLiteral("Каналы"), 0, nullptr);
      atOnceParent = atOnce.AddChild(nullptr, QStringLiteral("Каналы"), 0, nullptr);
    }
    // A sibling before it, so that the subtree must land after it.
    oneByOne.AddChild(oneParent, QStringLiteral("Счетчик 1"), 25, nullptr);
    atOnce.AddChild(atOnceParent, QStringLiteral("Счетчик 1"), 25, nullptr);

    TChannelTreeNode* meter = oneByOne.AddChild(oneParent, QStringLiteral("Счетчик 5"), 25, &object);
    for (const TChannelTreeLeaf& leaf : c.leaves) oneByOne.AddChild(meter, leaf.text, leaf.image, nullptr);
    TChannelTreeNode* added =
        atOnce.AddChildWithLeaves(atOnceParent, QStringLiteral("Счетчик 5"), 25, &object, c.leaves);

    EXPECT_EQ(Described(atOnce), Described(oneByOne)) << c.name;
    EXPECT_EQ(atOnce.FindByData(&object), added) << c.name;

    // A leaf is a live row: a change reaches the view at its index, and selecting it works.
    QTreeWidgetItem* lastLeaf = TTreeViewMain::Item(added)->child(TTreeViewMain::Item(added)->childCount() - 1);
    if (lastLeaf == nullptr) continue;
    QSignalSpy changed(atOnce.model(), &QAbstractItemModel::dataChanged);
    atOnce.SetImage(TTreeViewMain::Node(lastLeaf), 9);
    ASSERT_EQ(changed.size(), 1) << c.name;
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), atOnce.indexFromItem(lastLeaf)) << c.name;
    atOnce.Select(TTreeViewMain::Node(lastLeaf));
    EXPECT_EQ(atOnce.currentItem(), lastLeaf) << c.name;
  }
}

// A channel and its meters added while the tree holds its inserts, as the settings read adds them.
struct TReadTree {
  /// The channels' and meters' objects, shared by the trees compared.
  static inline int objects[4] = {};
  TTreeViewMain tree;
  TChannelTreeNode* root = tree.AddChild(nullptr, QStringLiteral("Каналы"), 0, nullptr);
  TChannelTreeNode* channels[2] = {};
  TChannelTreeNode* meters[2] = {};

  explicit TReadTree(bool held) {
    TTreeViewMain::Item(root)->setExpanded(true);
    // An older channel already on the screen, so that the held ones must come after it.
    tree.AddChild(root, QStringLiteral("COM9"), 1, nullptr);
    const TChannelTreeLeaf pages[] = {{QStringLiteral("Текущие данные"), 13}, {QStringLiteral("Энергия"), 14}};
    if (held) tree.HoldInserts();
    for (int c = 0; c < 2; ++c) {
      channels[c] = tree.AddChild(root, QStringLiteral("COM%1").arg(c + 1), 1, &objects[2 * c]);
      meters[c] = tree.AddChildWithLeaves(channels[c], QStringLiteral("Счетчик %1").arg(c + 5), 25,
                                          &objects[2 * c + 1], pages);
    }
  }
  QString Text(TChannelTreeNode* node) const { return node != nullptr ? TTreeViewMain::Item(node)->text(0) : "-"; }
};

// Nodes added under a node on the screen while inserts are held reach the view in one insert when
// the hold ends. Meanwhile every question about what lies under a node, and every change of the
// tree's shape or selection, first shows them, so the tree answers exactly as without the hold.
TEST(TTreeInsertHold, AnswersAsWithoutItAndShowsTheNodesInOneInsert) {
  struct TCase {
    const char* name;
    /// Asks or changes something of the tree while its inserts are held; returns what it answered.
    std::function<QString(TReadTree&)> step;
    /// Whether the step needs the held nodes in the view before the hold ends.
    bool shows;
  };
  const TCase cases[] = {
      {"nothing asked", [](TReadTree&) { return QString(); }, false},
      {"the first root", [](TReadTree& t) { return t.Text(t.tree.FirstChild(nullptr)); }, false},
      {"the first channel", [](TReadTree& t) { return t.Text(t.tree.FirstChild(t.root)); }, true},
      {"the channel after the first",
       [](TReadTree& t) { return t.Text(t.tree.NextSibling(t.tree.FirstChild(t.root))); }, true},
      {"the channel after a held one", [](TReadTree& t) { return t.Text(t.tree.NextSibling(t.channels[0])); },
       true},
      {"a meter's first page", [](TReadTree& t) { return t.Text(t.tree.FirstChild(t.meters[1])); }, true},
      {"a meter found by its object", [](TReadTree& t) { return t.Text(t.tree.FindByData(&t.objects[3])); }, true},
      {"a held meter selected",
       [](TReadTree& t) {
         t.tree.Select(t.meters[1]);
         return t.Text(TTreeViewMain::Node(t.tree.currentItem()));
       },
       true},
      {"a held channel deleted",
       [](TReadTree& t) {
         t.tree.Delete(t.channels[0]);
         return t.Text(t.tree.NextSibling(t.tree.FirstChild(t.root)));
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TReadTree plain(false);
    TReadTree held(true);
    QSignalSpy inserts(held.tree.model(), &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(c.step(held), c.step(plain));
    if (c.shows) {
      EXPECT_EQ(Described(held.tree), Described(plain.tree));
    } else {
      EXPECT_EQ(inserts.size(), 0);
      EXPECT_EQ(held.tree.model()->rowCount(held.tree.indexFromItem(TTreeViewMain::Item(held.root))), 1);
    }
    held.tree.ReleaseInserts();
    EXPECT_EQ(Described(held.tree), Described(plain.tree));
    // Both channels with their meters and pages, in one insert under the root.
    EXPECT_EQ(inserts.size(), 1);
  }
}

// Holds nest: the nodes show when the outer hold ends, not the inner.
TEST(TTreeInsertHold, NestedHoldsShowAtTheOuterEnd) {
  TReadTree held(true);
  held.tree.HoldInserts();
  held.tree.ReleaseInserts();
  EXPECT_EQ(held.tree.model()->rowCount(held.tree.indexFromItem(TTreeViewMain::Item(held.root))), 1);
  held.tree.ReleaseInserts();
  TReadTree plain(false);
  EXPECT_EQ(Described(held.tree), Described(plain.tree));
}

}  // namespace

}  // namespace treeviewmainnodetest
}  // namespace shelltest
