#include "platform/ColumnShareKeeper.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QHeaderView>
#include <QObject>
#include <QString>
#include <QStyle>
#include <QTableView>
#include <vector>

#include "platform/GridColumns.h"

namespace {

const QLatin1String KeeperName("ColumnShareKeeper");

/// Everything the share of a grid's columns is computed from.
struct TShareInputs {
  int viewportWidth = -1;
  QFont gridFont, headFont;
  const QStyle* style = nullptr;
  bool headHidden = false;
  std::vector<bool> hiddenColumns;
  std::vector<QString> heads;
  int rows = 0;
  std::vector<QString> cells;  // row by row

  bool operator==(const TShareInputs&) const = default;
};

TShareInputs InputsOf(const QTableView& grid) {
  TShareInputs inputs;
  const QHeaderView* header = grid.horizontalHeader();
  const QAbstractItemModel* model = grid.model();
  inputs.viewportWidth = grid.viewport()->width();
  inputs.gridFont = grid.font();
  inputs.headFont = header->font();
  inputs.style = grid.style();
  inputs.headHidden = header->isHidden();
  const int columns = model->columnCount();
  inputs.rows = model->rowCount();
  for (int column = 0; column < columns; ++column) {
    inputs.hiddenColumns.push_back(grid.isColumnHidden(column));
    inputs.heads.push_back(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  inputs.cells.reserve(static_cast<std::size_t>(inputs.rows) * static_cast<std::size_t>(columns));
  for (int row = 0; row < inputs.rows; ++row)
    for (int column = 0; column < columns; ++column)
      inputs.cells.push_back(model->index(row, column).data(Qt::DisplayRole).toString());
  return inputs;
}

/// What the grid showed at its last share, kept with the grid.
class TShareKeeper final : public QObject {
 public:
  explicit TShareKeeper(QTableView* grid) : QObject(grid) { setObjectName(KeeperName); }
  TShareInputs last;
};

}  // namespace

void ShareColumnsToWidthWhereChanged(QTableView* grid) {
  // Only this unit names a child so, and only with a keeper.
  auto* keeper = static_cast<TShareKeeper*>(grid->findChild<QObject*>(KeeperName, Qt::FindDirectChildrenOnly));
  if (keeper != nullptr && keeper->last == InputsOf(*grid)) return;
  ShareColumnsToWidth(grid);
  if (keeper == nullptr) keeper = new TShareKeeper(grid);
  // The share may itself change the viewport (a head of two lines is taller): keep what it left.
  keeper->last = InputsOf(*grid);
}
