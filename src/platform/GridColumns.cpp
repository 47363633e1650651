#include "platform/GridColumns.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/CaptionHeader.h"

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

namespace {

/// What one column needs: its cells on one line, its head on one line, and its head on two.
struct TColumnNeed {
  int cells = 0;
  int headOneLine = 0;
  int headTwoLines = 0;
  int Least() const { return qMax(cells, headTwoLines); }
  int OneLine() const { return qMax(cells, headOneLine); }
};

/// The widest cell text of the column, as the delegate draws it, with the grid line.
int CellsNeed(const QTableView& grid, int column) {
  QStyleOptionViewItem option;
  option.initFrom(&grid);
  const int gridLine = grid.showGrid() ? 1 : 0;
  const QAbstractItemModel* model = grid.model();
  int needed = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, column);
    if (index.data(Qt::DisplayRole).toString().isEmpty()) continue;
    needed = qMax(needed, grid.itemDelegateForIndex(index)->sizeHint(option, index).width() + gridLine);
  }
  return needed;
}

/// The least section width that shows the head's text in `lines` lines of at most that width, the
/// style's label margins included: one line is the text's width, two are split at the space that
/// makes the longer half shortest.
int HeadNeed(const QHeaderView& header, int logical, int lines) {
  const QString text = header.model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
  const QFontMetrics metrics(header.font());
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.text = text;
  option.rect = QRect(0, 0, 1000, header.height());
  const int margins = 1000 - header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header).width();
  int textWidth = metrics.horizontalAdvance(text);
  if (lines == 2)
    for (qsizetype space = text.indexOf(QLatin1Char(' ')); space >= 0;
         space = text.indexOf(QLatin1Char(' '), space + 1))
      textWidth = qMin(textWidth, qMax(metrics.horizontalAdvance(text.left(space)),
                                       metrics.horizontalAdvance(text.mid(space + 1))));
  return textWidth + margins;
}

/// The height of a head of two lines.
int TwoLineHeadHeight(const QHeaderView& header) {
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.text = QStringLiteral("Ag\nAg");
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).height();
}

const QLatin1String FollowerName("ColumnWidthFollower");

/// Refits the columns whenever the grid's viewport changes its width.
class TWidthFollower final : public QObject {
 public:
  explicit TWidthFollower(QTableView* grid) : QObject(grid), grid_(grid) {
    setObjectName(FollowerName);
    grid->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->size().width() !=
                                               static_cast<QResizeEvent*>(event)->oldSize().width())
      ShareColumnsToWidth(grid_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableView* grid_;
};

}  // namespace

void ShareColumnsToWidth(QTableView* grid) {
  if (grid->findChild<QObject*>(FollowerName, Qt::FindDirectChildrenOnly) == nullptr) {
    // A column the user drags narrower than its head marks the head's cut instead of hiding it.
    MarkCutCaptions(grid);
    new TWidthFollower(grid);
  }
  QHeaderView* header = grid->horizontalHeader();
  const QAbstractItemModel* model = grid->model();
  // Heads wrap where they must; elided they would be cut instead.
  header->setTextElideMode(Qt::ElideNone);
  header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
  std::vector<int> shown;
  std::vector<TColumnNeed> needs;
  for (int column = 0; column < model->columnCount(); ++column) {
    if (grid->isColumnHidden(column)) continue;
    shown.push_back(column);
    TColumnNeed need;
    need.cells = CellsNeed(*grid, column);
    if (!header->isHidden()) {
      need.headOneLine = HeadNeed(*header, column, 1);
      need.headTwoLines = HeadNeed(*header, column, 2);
    }
    needs.push_back(need);
  }
  const int room = grid->viewport()->width();
  std::vector<int> widths;
  int total = 0;
  for (const TColumnNeed& need : needs) {
    widths.push_back(need.Least());
    total += need.Least();
  }
  // The room beyond the least goes first to the columns that need the least of it to show their
  // head on one line, so that as few heads wrap as can be; what is left then is shared evenly.
  std::vector<std::size_t> order(needs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&needs](std::size_t a, std::size_t b) {
    return needs[a].OneLine() - needs[a].Least() < needs[b].OneLine() - needs[b].Least();
  });
  for (const std::size_t k : order) {
    const int more = qMin(qMax(room - total, 0), needs[k].OneLine() - widths[k]);
    widths[k] += more;
    total += more;
  }
  if (!widths.empty() && room > total) {
    const int each = (room - total) / static_cast<int>(widths.size());
    int rest = (room - total) % static_cast<int>(widths.size());
    for (int& width : widths) width += each + (rest-- > 0 ? 1 : 0);
  }
  bool wrapped = false;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    grid->setColumnWidth(shown[k], widths[k]);
    wrapped = wrapped || widths[k] < needs[k].headOneLine;
  }
  header->setMinimumHeight(wrapped ? TwoLineHeadHeight(*header) : 0);
}
