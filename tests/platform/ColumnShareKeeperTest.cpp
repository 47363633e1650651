// The share of a grid's columns that measures only when what it is computed from changed: after
// each step of one table, the grid's columns are what a share made now gives, and the cells were
// measured exactly where a text, head, font, hidden column or width changed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "platform/ColumnShareKeeper.h"
#include "platform/GridColumns.h"

namespace columnsharekeepertest {

namespace {

/// Counts how often the grid's cells are measured.
class TCountingDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++measured;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable int measured = 0;
};

std::vector<int> Widths(const QTableWidget& grid) {
  std::vector<int> widths;
  for (int column = 0; column < grid.columnCount(); ++column) widths.push_back(grid.columnWidth(column));
  return widths;
}

void SetText(QTableWidget& grid, int row, int column, const QString& text) {
  if (grid.item(row, column) == nullptr) grid.setItem(row, column, new QTableWidgetItem);
  grid.item(row, column)->setText(text);
}

struct TStep {
  const char* name;
  std::function<void(QTableWidget&)> change;
  bool measures;
};

TEST(ColumnShareKeeper, MeasuresOnlyWhatCouldChangeTheColumnsAndKeepsWhatAShareGives) {
  QTableWidget grid(3, 3);
  grid.setHorizontalHeaderLabels({QStringLiteral("Период"), QStringLiteral("Активная прямая"),
                                  QStringLiteral("Реактивная обратная")});
  auto* delegate = new TCountingDelegate(&grid);
  grid.setItemDelegate(delegate);
  grid.resize(420, 200);
  grid.show();
  QApplication::processEvents();
  SetText(grid, 0, 0, QStringLiteral("Текущий период"));
  const TStep steps[] = {
      {"first share", [](QTableWidget&) {}, true},
      {"nothing changed", [](QTableWidget&) {}, false},
      {"the same text again", [](QTableWidget& g) { SetText(g, 0, 0, QStringLiteral("Текущий период")); }, false},
      {"a longer text", [](QTableWidget& g) { SetText(g, 1, 1, QStringLiteral("123456789.1234")); }, true},
      {"drawn again after it", [](QTableWidget&) {}, false},
      {"another head", [](QTableWidget& g) { g.horizontalHeaderItem(2)->setText(QStringLiteral("Сумма")); }, true},
      {"a bigger font",
       [](QTableWidget& g) {
         QFont font = g.font();
         font.setPointSize(font.pointSize() + 4);
         g.setFont(font);
       },
       true},
      {"a hidden column", [](QTableWidget& g) { g.setColumnHidden(1, true); }, true},
      {"the column shown again", [](QTableWidget& g) { g.setColumnHidden(1, false); }, true},
      {"an empty row more", [](QTableWidget& g) { g.setRowCount(4); }, true},
      {"a wider grid",
       [](QTableWidget& g) {
         g.resize(640, 200);
         QApplication::processEvents();
       },
       true},
      {"unchanged once more", [](QTableWidget&) {}, false},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(grid);
    delegate->measured = 0;
    ShareColumnsToWidthWhereChanged(&grid);
    EXPECT_EQ(delegate->measured > 0, step.measures);
    const std::vector<int> kept = Widths(grid);
    ShareColumnsToWidth(&grid);
    EXPECT_EQ(Widths(grid), kept) << "the columns are not what a share gives now";
  }
}

}  // namespace

}  // namespace columnsharekeepertest
