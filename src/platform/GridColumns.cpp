#include "platform/GridColumns.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

void GrowColumnsToFit(QTableView* grid) {
  QStyleOptionViewItem option;
  option.initFrom(grid);
  // The grid line takes a pixel of each cell.
  const int gridLine = grid->showGrid() ? 1 : 0;
  const QHeaderView* header = grid->horizontalHeader();
  const QAbstractItemModel* model = grid->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    int needed = header->isHidden() ? 0 : header->sectionSizeHint(column);
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, column);
      if (index.data(Qt::DisplayRole).toString().isEmpty()) continue;
      const QSize hint = grid->itemDelegateForIndex(index)->sizeHint(option, index);
      needed = qMax(needed, hint.width() + gridLine);
    }
    if (grid->columnWidth(column) < needed) grid->setColumnWidth(column, needed);
  }
}
