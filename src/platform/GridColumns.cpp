#include "platform/GridColumns.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableWidget>

void GrowColumnsToFit(QTableWidget* grid) {
  QStyleOptionViewItem option;
  option.initFrom(grid);
  // The grid line takes a pixel of each cell.
  const int gridLine = grid->showGrid() ? 1 : 0;
  const QHeaderView* header = grid->horizontalHeader();
  for (int column = 0; column < grid->columnCount(); ++column) {
    int needed = header->isHidden() ? 0 : header->sectionSizeHint(column);
    for (int row = 0; row < grid->rowCount(); ++row) {
      const QTableWidgetItem* item = grid->item(row, column);
      if (item == nullptr || item->text().isEmpty()) continue;
      const QSize hint = grid->itemDelegate()->sizeHint(option, grid->model()->index(row, column));
      needed = qMax(needed, hint.width() + gridLine);
    }
    if (grid->columnWidth(column) < needed) grid->setColumnWidth(column, needed);
  }
}
