#include "support/TextFit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <climits>

#include "platform/PageControl.h"

namespace zovtest {

namespace {

/// The widget as a failure names it: its parent's name, then its own (or its class).
QString NameOf(const QWidget& widget) {
  const auto own = [](const QObject& o) {
    return o.objectName().isEmpty() ? QString::fromLatin1(o.metaObject()->className()) : o.objectName();
  };
  const QWidget* parent = widget.parentWidget();
  return parent == nullptr ? own(widget) : own(*parent) + QLatin1Char('/') + own(widget);
}

QString SizeText(QSize size) {
  return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

/// What the text takes at the font: one line per line break, or, wrapping, the lines at the room's
/// width (a word longer than the room still sticks out of it).
QSize Needed(const QFontMetrics& metrics, const QString& text, int roomWidth, bool wrap, int flags = 0) {
  if (!wrap) return metrics.size(flags, text);
  return metrics.boundingRect(QRect(0, 0, qMax(1, roomWidth), 1 << 16), flags | Qt::TextWordWrap, text).size();
}

/// Appends a line when the text does not fit its room; a wrapping text says its one-line width too.
void Check(QStringList& cut, const QString& who, const QString& text, QSize needed, QSize room, int oneLine = -1) {
  if (needed.width() <= room.width() && needed.height() <= room.height()) return;
  const QString line = oneLine < 0 ? QString() : QStringLiteral(" (%1 px on one line)").arg(oneLine);
  cut << QStringLiteral("%1: \"%2\" needs %3 px%4, has %5 px").arg(who, text, SizeText(needed), line, SizeText(room));
}

/// Checks the text at the font in the room, wrapped at the room's width or on its lines.
void CheckText(QStringList& cut, const QString& who, const QString& text, const QFontMetrics& metrics, QSize room,
               bool wrap, int flags = 0) {
  Check(cut, who, text, Needed(metrics, text, room.width(), wrap, flags), room,
        wrap ? metrics.size(flags, text).width() : -1);
}

void CheckLabel(const QLabel& label, QStringList& cut) {
  QString text = label.text();
  if (text.isEmpty()) return;
  if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
    QTextDocument document;
    document.setHtml(text);
    text = document.toPlainText();
  }
  const QFontMetrics metrics(label.font());
  const int margin = label.margin();
  QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
  // A negative indent means half an "x" inside a frame, as the label draws it.
  int indent = label.indent();
  if (indent < 0) indent = label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  if (!(label.alignment() & Qt::AlignHCenter)) room.setWidth(room.width() - indent);
  CheckText(cut, NameOf(label), text, metrics, room.size(), label.wordWrap());
}

/// A line edit draws its text in the style's contents rectangle less its text margins and two
/// pixels a side; a longer text is scrolled, its start or end out of sight.
void CheckLineEdit(const QLineEdit& edit, QStringList& cut) {
  const QString text = edit.displayText();
  if (text.isEmpty()) return;
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.contentsRect();
  option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (edit.isReadOnly()) option.state |= QStyle::State_ReadOnly;
  constexpr int HorizontalMargin = 2;
  const QMargins margins = edit.textMargins();
  QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  room.adjust(margins.left() + HorizontalMargin, margins.top(), -margins.right() - HorizontalMargin, -margins.bottom());
  const QFontMetrics metrics(edit.font());
  Check(cut, NameOf(edit), text, QSize(metrics.horizontalAdvance(text), metrics.height()), room.size());
}

/// The room a push button, check box or radio button draws its text in, by the style's own rectangle.
QRect ButtonRoom(const QAbstractButton& button, QStyleOptionButton& option) {
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  QStyle* style = button.style();
  if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    if (!option.icon.isNull()) room.setWidth(room.width() - option.iconSize.width() - 4);
    if (push->menu() != nullptr)
      room.setWidth(room.width() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button));
    return room;
  }
  const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
  return style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option,
                               &button);
}

void CheckButton(const QAbstractButton& button, QStringList& cut) {
  if (button.text().isEmpty()) return;
  if (qobject_cast<const QPushButton*>(&button) == nullptr && qobject_cast<const QCheckBox*>(&button) == nullptr &&
      qobject_cast<const QRadioButton*>(&button) == nullptr)
    return;
  QStyleOptionButton option;
  const QRect room = ButtonRoom(button, option);
  const QFontMetrics metrics(button.font());
  CheckText(cut, NameOf(button), button.text(), metrics, room.size(), false, Qt::TextShowMnemonic);
}

void CheckHeaderSection(const QHeaderView& header, int logical, QStringList& cut) {
  const QAbstractItemModel* model = header.model();
  if (model == nullptr || header.isSectionHidden(logical)) return;
  const QString text = model->headerData(logical, header.orientation(), Qt::DisplayRole).toString();
  if (text.isEmpty()) return;
  const QFontMetrics metrics(header.font());
  const bool wrap = (header.defaultAlignment() & Qt::TextWordWrap) != 0;
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.text = text;
  option.textAlignment = header.defaultAlignment();
  option.orientation = header.orientation();
  option.rect = header.orientation() == Qt::Horizontal ? QRect(0, 0, header.sectionSize(logical), header.height())
                                                        : QRect(0, 0, header.width(), header.sectionSize(logical));
  const QRect room = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
  CheckText(cut, QStringLiteral("%1 section %2").arg(NameOf(header)).arg(logical), text, metrics, room.size(), wrap,
            Qt::TextShowMnemonic);
}

void CheckHeader(const QHeaderView& header, QStringList& cut) {
  for (int logical = 0; logical < header.count(); ++logical) CheckHeaderSection(header, logical, cut);
}

bool Wraps(const QAbstractItemView& view) {
  if (const auto* table = qobject_cast<const QTableView*>(&view)) return table->wordWrap();
  if (const auto* tree = qobject_cast<const QTreeView*>(&view)) return tree->wordWrap();
  if (const auto* list = qobject_cast<const QListView*>(&view)) return list->wordWrap();
  return false;
}

/// The cells under `parent` (all rows, and the rows of expanded tree branches), as the view lays
/// them out: its cell rectangle, less the item text margins, a check box and an icon.
void CheckCells(const QAbstractItemView& view, const QModelIndex& parent, QStringList& cut) {
  const QAbstractItemModel* model = view.model();
  const auto* tree = qobject_cast<const QTreeView*>(&view);
  const auto* table = qobject_cast<const QTableView*>(&view);
  QStyle* style = view.style();
  const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const bool wrap = Wraps(view);
  for (int row = 0; row < model->rowCount(parent); ++row) {
    if ((table != nullptr && table->isRowHidden(row)) || (tree != nullptr && tree->isRowHidden(row, parent))) continue;
    for (int column = 0; column < model->columnCount(parent); ++column) {
      if ((table != nullptr && table->isColumnHidden(column)) || (tree != nullptr && tree->isColumnHidden(column)))
        continue;
      const QModelIndex index = model->index(row, column, parent);
      const QString text = index.data(Qt::DisplayRole).toString();
      const QRect rect = view.visualRect(index);
      if (text.isEmpty() || rect.isEmpty()) continue;
      int width = rect.width() - 2 * textMargin;
      if (index.data(Qt::CheckStateRole).isValid())
        width -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) + 2 * textMargin;
      if (!index.data(Qt::DecorationRole).isNull()) width -= view.iconSize().width() + 2 * textMargin;
      const QVariant font = index.data(Qt::FontRole);
      const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
      CheckText(cut, QStringLiteral("%1 cell %2,%3").arg(NameOf(view)).arg(row).arg(column), text, metrics,
                QSize(width, rect.height()), wrap);
    }
    const QModelIndex first = model->index(row, 0, parent);
    if (tree != nullptr && model->hasChildren(first) && tree->isExpanded(first)) CheckCells(view, first, cut);
  }
}

/// The scroll area whose viewport the widget is, if it is one.
const QAbstractScrollArea* ViewportOf(const QWidget& widget) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
  return area != nullptr && area->viewport() == &widget ? area : nullptr;
}

/// A control whose rectangle leaves its parent's is cut by it, and one that leaves the viewport of
/// the scroll area it sits in is out of sight until the user scrolls. Rows and cell widgets of a
/// list or grid are not: a list scrolls by its nature.
void CheckInsideParents(const QWidget& widget, const QWidget& window, QStringList& cut) {
  QRect rect(QPoint(0, 0), widget.size());
  const QWidget* at = &widget;
  while (at != &window && at->parentWidget() != nullptr) {
    const QWidget* parent = at->parentWidget();
    rect.translate(at->pos());
    const QAbstractScrollArea* area = ViewportOf(*parent);
    if (qobject_cast<const QAbstractItemView*>(area) != nullptr) return;
    if (!parent->rect().contains(rect)) {
      cut << QStringLiteral("%1: %2 %3 (%4,%5 %6 in %7)")
                 .arg(NameOf(widget),
                      area != nullptr ? QStringLiteral("out of sight in") : QStringLiteral("sticks out of"),
                      area != nullptr ? NameOf(*area) : NameOf(*parent))
                 .arg(rect.x())
                 .arg(rect.y())
                 .arg(SizeText(rect.size()), SizeText(parent->size()));
      return;
    }
    at = parent;
  }
}

/// A form's scroll area that shows a scroll bar holds more than its window shows. The range tells
/// it as soon as the contents are laid out; the bar itself appears a little later.
void CheckScrollBars(const QScrollArea& area, QStringList& cut) {
  for (const QScrollBar* bar : {area.horizontalScrollBar(), area.verticalScrollBar()}) {
    const Qt::ScrollBarPolicy policy = bar->orientation() == Qt::Horizontal ? area.horizontalScrollBarPolicy()
                                                                            : area.verticalScrollBarPolicy();
    if (bar->isVisible() || (policy != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum()))
      cut << QStringLiteral("%1: shows a %2 scroll bar (%3 in %4)")
                 .arg(NameOf(area),
                      bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal")
                                                           : QStringLiteral("vertical"),
                      SizeText(area.widget() != nullptr ? area.widget()->size() : QSize()),
                      SizeText(area.viewport()->size()));
  }
}

/// A column of a grid or list whose head reaches past the view's viewport needs a scroll to be
/// read; rows below the bottom do not count.
void CheckColumnsInView(const QHeaderView& header, QStringList& cut) {
  const auto* view = qobject_cast<const QAbstractItemView*>(header.parentWidget());
  if (view == nullptr || header.orientation() != Qt::Horizontal || header.model() == nullptr) return;
  const int room = view->viewport()->width();
  for (int logical = 0; logical < header.count(); ++logical) {
    if (header.isSectionHidden(logical)) continue;
    const int end = header.sectionPosition(logical) + header.sectionSize(logical);
    if (end > room)
      cut << QStringLiteral("%1 section %2: reaches %3 px, the view shows %4 px")
                 .arg(NameOf(header))
                 .arg(logical)
                 .arg(end)
                 .arg(room);
  }
}

/// Each shown tab of a tab row: its caption whole in the room the style draws it in, and the tab
/// inside its row (a tab scrolled past the end of a one-line bar is out of sight).
template <class TTabs>
void CheckTabs(const QWidget& row, const TTabs& tabs, QStringList& cut) {
  const QFontMetrics metrics(row.font());
  for (int index = 0; index < tabs.count(); ++index) {
    if (!tabs.isTabVisible(index)) continue;
    const QString who = QStringLiteral("%1 tab %2").arg(NameOf(row)).arg(index);
    QStyleOptionTab option;
    option.initFrom(&row);
    option.shape = QTabBar::RoundedNorth;
    option.text = tabs.tabText(index);
    option.rect = tabs.tabRect(index);
    const QRect room = row.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &row);
    CheckText(cut, who, option.text, metrics, room.size(), false, Qt::TextShowMnemonic);
    if (!row.rect().contains(option.rect))
      cut << QStringLiteral("%1: out of sight in %2").arg(who, NameOf(row));
  }
}

/// Controls checked for lying inside their parents and the view they scroll in.
bool IsControl(const QWidget& widget) {
  return qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
         qobject_cast<const QComboBox*>(&widget) != nullptr ||
         qobject_cast<const QProgressBar*>(&widget) != nullptr ||
         (qobject_cast<const QAbstractItemView*>(&widget) != nullptr &&
          qobject_cast<const QHeaderView*>(&widget) == nullptr);
}

void CheckOverlaps(const QWidget& parent, QStringList& cut) {
  // A tab bar's scroll arrows share an edge by Qt's own design.
  if (qobject_cast<const QTabBar*>(&parent) != nullptr) return;
  QList<const QWidget*> shown;
  for (const QObject* child : parent.children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    // A dialog's size grip sits over its corner by Qt's own design.
    if (widget != nullptr && !widget->isWindow() && widget->isVisible() && !widget->geometry().isEmpty() &&
        qobject_cast<const QSizeGrip*>(widget) == nullptr)
      shown << widget;
  }
  for (qsizetype a = 0; a < shown.size(); ++a)
    for (qsizetype b = a + 1; b < shown.size(); ++b)
      if (shown[a]->geometry().intersects(shown[b]->geometry()))
        cut << QStringLiteral("%1 over %2").arg(NameOf(*shown[a]), NameOf(*shown[b]));
}

void CheckWidget(const QWidget& widget, const QWidget& window, QStringList& cut) {
  const int before = static_cast<int>(cut.size());
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) CheckLabel(*label, cut);
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) CheckButton(*button, cut);
  if (const auto* header = qobject_cast<const QHeaderView*>(&widget)) CheckHeader(*header, cut);
  // A line edit inside a spin box or combo box belongs to it: its value is not cut by the arrows.
  const auto* edit = qobject_cast<const QLineEdit*>(&widget);
  if (edit != nullptr && (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) != nullptr ||
                          qobject_cast<const QComboBox*>(edit->parentWidget()) != nullptr))
    edit = nullptr;
  if (edit != nullptr) CheckLineEdit(*edit, cut);
  const auto* view = qobject_cast<const QAbstractItemView*>(&widget);
  if (view != nullptr && qobject_cast<const QHeaderView*>(&widget) == nullptr && view->model() != nullptr)
    CheckCells(*view, view->rootIndex(), cut);
  const bool hasText = qobject_cast<const QLabel*>(&widget) != nullptr ||
                       qobject_cast<const QAbstractButton*>(&widget) != nullptr || edit != nullptr;
  if ((hasText || IsControl(widget)) && cut.size() == before) CheckInsideParents(widget, window, cut);
  if (const auto* header = qobject_cast<const QHeaderView*>(&widget)) CheckColumnsInView(*header, cut);
  if (const auto* area = qobject_cast<const QScrollArea*>(&widget)) CheckScrollBars(*area, cut);
  if (const auto* pages = qobject_cast<const TPageControl*>(&widget)) CheckTabs(*pages, *pages, cut);
  if (const auto* bar = qobject_cast<const QTabBar*>(&widget)) CheckTabs(*bar, *bar, cut);
  CheckOverlaps(widget, cut);
}

}  // namespace

std::vector<int> CutHeaderSections(const QHeaderView& header) {
  std::vector<int> sections;
  for (int logical = 0; logical < header.count(); ++logical) {
    QStringList cut;
    CheckHeaderSection(header, logical, cut);
    if (!cut.isEmpty()) sections.push_back(logical);
  }
  return sections;
}

std::vector<std::string> CutTexts(const QWidget& window) {
  QStringList cut;
  CheckWidget(window, window, cut);
  for (const QWidget* widget : window.findChildren<QWidget*>())
    if (widget->window() == window.window() && widget->isVisible()) CheckWidget(*widget, window, cut);
  std::vector<std::string> lines;
  for (const QString& line : cut) lines.push_back(line.toStdString());
  return lines;
}

}  // namespace zovtest
