// The fits of a grid's columns that measure only when what they are computed from changed: after
// each step of one table, for the share to the grid's width and for the growing to the texts, the
// grid's columns are what the fit made now gives, and the cells were measured exactly where a text,
// head, font, hidden column, column width or the grid's width changed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "platform/ColumnFitKeeper.h"
#include "platform/GridColumns.h"

namespace columnfitkeepertest {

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

/// A fit made only where something changed, beside the fit it stands for.
struct TFit {
  const char* name;
  void (*whereChanged)(QTableView*);
  void (*plain)(QTableView*);
};

class ColumnFitKeeper : public testing::TestWithParam<TFit> {};

TEST_P(ColumnFitKeeper, MeasuresOnlyWhatCouldChangeTheColumnsAndKeepsWhatTheFitGives) {
  const TFit& fit = GetParam();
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
      {"first fit", [](QTableWidget&) {}, true},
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
      {"a column dragged narrower", [](QTableWidget& g) { g.setColumnWidth(1, 10); }, true},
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
    fit.whereChanged(&grid);
    EXPECT_EQ(delegate->measured > 0, step.measures);
    const std::vector<int> kept = Widths(grid);
    fit.plain(&grid);
    EXPECT_EQ(Widths(grid), kept) << "the columns are not what the fit gives now";
  }
}

INSTANTIATE_TEST_SUITE_P(Fits, ColumnFitKeeper,
                         testing::Values(TFit{"Share", &ShareColumnsToWidthWhereChanged, &ShareColumnsToWidth},
                                         TFit{"Grow", &GrowColumnsToFitWhereChanged, &GrowColumnsToFit}),
                         [](const testing::TestParamInfo<TFit>& info) { return info.param.name; });

}  // namespace

}  // namespace columnfitkeepertest
