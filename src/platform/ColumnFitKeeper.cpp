#include "platform/ColumnFitKeeper.h"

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

const QLatin1String KeeperName("ColumnFitKeeper");

/// Everything the share of a grid's columns is computed from.
struct TShareInputs {
  int viewportWidth = -1;
  QFont gridFont, headFont;
  const QStyle* style = nullptr;
  bool headHidden = false;
  std::vector<bool> hiddenColumns;
  std::vector<int> widths;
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
    inputs.widths.push_back(grid.columnWidth(column));
    inputs.heads.push_back(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  inputs.cells.reserve(static_cast<std::size_t>(inputs.rows) * static_cast<std::size_t>(columns));
  for (int row = 0; row < inputs.rows; ++row)
    for (int column = 0; column < columns; ++column)
      inputs.cells.push_back(model->index(row, column).data(Qt::DisplayRole).toString());
  return inputs;
}

/// What the grid showed when its columns were last fitted, kept with the grid.
class TFitKeeper final : public QObject {
 public:
  explicit TFitKeeper(QTableView* grid) : QObject(grid) { setObjectName(KeeperName); }
  TShareInputs last;
  void (*fit)(QTableView*) = nullptr;
};

void FitWhereChanged(QTableView* grid, void (*fit)(QTableView*)) {
  // Only this unit names a child so, and only with a keeper.
  auto* keeper = static_cast<TFitKeeper*>(grid->findChild<QObject*>(KeeperName, Qt::FindDirectChildrenOnly));
  if (keeper != nullptr && keeper->fit == fit && keeper->last == InputsOf(*grid)) return;
  fit(grid);
  if (keeper == nullptr) keeper = new TFitKeeper(grid);
  keeper->fit = fit;
  // The fit changes the widths and may change the viewport (a head of two lines is taller): keep
  // what it left.
  keeper->last = InputsOf(*grid);
}

}  // namespace

void ShareColumnsToWidthWhereChanged(QTableView* grid) {
  FitWhereChanged(grid, &ShareColumnsToWidth);
}

void GrowColumnsToFitWhereChanged(QTableView* grid) {
  FitWhereChanged(grid, &GrowColumnsToFit);
}
