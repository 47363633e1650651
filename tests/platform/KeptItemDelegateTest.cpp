// A tree drawn through the delegate that keeps its items' pictures looks, at every step, exactly as
// the same tree drawn through the standard delegate; the style draws an item only when its look is
// new.

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <functional>

#include "platform/KeptItemDelegate.h"
#include "support/CountingStyle.h"

namespace keptitemdelegatetest {

namespace {

QIcon Square(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

/// Set up as the main window's tree: one column, no header, a glyph and a text per row.
void LikeTheTree(QTreeWidget& tree, QStyle& style) {
  tree.setStyle(&style);
  tree.setColumnCount(1);
  tree.setHeaderHidden(true);
  tree.setIconSize(QSize(16, 16));
  tree.setFixedSize(220, 110);
  auto* channel = new QTreeWidgetItem(QStringList{QStringLiteral("Канал 1 (COM2)")});
  channel->setIcon(0, Square(Qt::darkGreen));
  tree.addTopLevelItem(channel);
  for (const QString& text : {QStringLiteral("Счетчик 1"), QStringLiteral("Счетчик 23"), QStringLiteral("Счетчик 4")}) {
    auto* meter = new QTreeWidgetItem(channel, QStringList{text});
    meter->setIcon(0, Square(Qt::darkRed));
  }
  tree.expandAll();
}

class KeptItemDelegate : public testing::Test {
 protected:
  KeptItemDelegate() {
    own_.setItemDelegate(new TKeptItemDelegate(&own_));
    LikeTheTree(own_, style_);
    LikeTheTree(plain_, style_);
  }
  ~KeptItemDelegate() override {
    // The style goes after the trees that use it.
    own_.setStyle(nullptr);
    plain_.setStyle(nullptr);
  }

  /// Both trees put in `state`; returns how many items the style drew for the own tree's image.
  int DrawnAlike(const std::function<void(QTreeWidget&)>& state) {
    return zovtest::DrawnAlike(style_, own_, plain_, QStyle::CE_ItemViewItem, state);
  }

  zovtest::TCountingStyle style_;
  QTreeWidget own_;
  QTreeWidget plain_;
};

/// Selects the meter at `row` of the channel.
std::function<void(QTreeWidget&)> Select(int row) {
  return [row](QTreeWidget& tree) { tree.setCurrentItem(tree.topLevelItem(0)->child(row)); };
}

TEST_F(KeptItemDelegate, DrawsWhatTheStandardDelegateDrawsAndEachNewLookOnce) {
  const auto same = [](QTreeWidget&) {};
  const auto text = [](const QString& shown) {
    return [shown](QTreeWidget& tree) { tree.topLevelItem(0)->child(1)->setText(0, shown); };
  };
  const auto icon = [](QTreeWidget& tree) { tree.topLevelItem(0)->child(1)->setIcon(0, Square(Qt::blue)); };
  const auto enabled = [](bool on) { return [on](QTreeWidget& tree) { tree.setEnabled(on); }; };
  const auto colours = [](QTreeWidget& tree) {
    QPalette palette = tree.palette();
    palette.setColor(QPalette::Highlight, QColor(30, 120, 60));
    palette.setColor(QPalette::Base, QColor(250, 245, 230));
    tree.setPalette(palette);
  };
  // The viewport's own colour lies under the items; the items' colours stay the view's.
  const auto viewportColour = [](QTreeWidget& tree) {
    QPalette palette = tree.viewport()->palette();
    palette.setColor(tree.viewport()->backgroundRole(), QColor(225, 235, 250));
    tree.viewport()->setPalette(palette);
  };
  const auto bigger = [](QTreeWidget& tree) {
    QFont font = tree.font();
    font.setPointSize(font.pointSize() + 3);
    tree.setFont(font);
  };
  const auto alternating = [](bool on) { return [on](QTreeWidget& tree) { tree.setAlternatingRowColors(on); }; };
  const auto narrow = [](QTreeWidget& tree) { tree.setFixedWidth(90); };
  struct TStep {
    const char* name;
    std::function<void(QTreeWidget&)> state;
    int drawn;  ///< Items the style draws for the own tree.
  };
  // The delegate keeps eight pictures, the oldest giving way: the steps that find their looks kept
  // come before the tree has shown more looks than that.
  const TStep steps[] = {
      {"first drawing", same, 4},
      {"drawn again", same, 0},
      {"a meter selected", Select(0), 1},
      {"another selected", Select(2), 1},
      {"the first again", Select(0), 0},
      {"a new text", text(QStringLiteral("Счетчик 230")), 1},
      {"the old text back", text(QStringLiteral("Счетчик 23")), 0},
      {"a new icon", icon, 1},
      {"other colours", colours, 4},
      {"another colour under the items", viewportColour, 4},
      {"a bigger font", bigger, 4},
      {"alternating rows, drawn as the standard delegate draws", alternating(true), 4},
      {"plain rows again", alternating(false), 0},
      {"texts cut short", narrow, 4},
      {"disabled", enabled(false), 4},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(DrawnAlike(step.state), step.drawn);
  }
}

}  // namespace

}  // namespace keptitemdelegatetest
