#include "platform/PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

/// The tabs, laid out row by row at the width the control has: a row takes tabs in order while
/// they fit, and with more than one row each row is stretched to the full width, as a multi-line
/// page control draws them.
class TPageControl::TTabRows final : public QWidget {
 public:
  explicit TTabRows(TPageControl& control) : QWidget(&control), control_(control) {
    setObjectName(QStringLiteral("TabRows"));
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  /// The tab's size with its caption whole, by the style's own measure.
  QSize TabSize(int index) const {
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = control_.tabs_[static_cast<std::size_t>(index)].text;
    const QFontMetrics metrics = fontMetrics();
    const int space = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QSize contents(metrics.size(Qt::TextShowMnemonic, option.text).width() + space,
                         metrics.height() + vspace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
  }

  /// The shown tabs split into rows in order, each row taking tabs while they fit in `limit`.
  std::vector<std::vector<int>> Rows(const std::vector<QSize>& sizes, int limit) const {
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
      if (!control_.tabs_[static_cast<std::size_t>(i)].visible) continue;
      const int tab = sizes[static_cast<std::size_t>(i)].width();
      if (!rows.back().empty() && used + tab > limit) {
        rows.emplace_back();
        used = 0;
      }
      rows.back().push_back(i);
      used += tab;
    }
    return rows;
  }

  /// The rectangles of the shown tabs at `width`, indexed like the tabs (empty for hidden ones).
  /// Rows take about equal shares of the tabs, and with more than one row each is stretched to the
  /// full width, as a multi-line page control draws them.
  std::vector<QRect> Layout(int width) const {
    std::vector<QSize> sizes;
    int height = 0;
    int total = 0;
    for (int i = 0; i < static_cast<int>(control_.tabs_.size()); ++i) {
      sizes.push_back(TabSize(i));
      if (!control_.tabs_[static_cast<std::size_t>(i)].visible) continue;
      height = std::max(height, sizes.back().height());
      total += sizes.back().width();
    }
    std::vector<std::vector<int>> rows = Rows(sizes, width);
    // The narrowest limit that still needs no more rows balances them.
    const int count = static_cast<int>(rows.size());
    for (int limit = total / count; count > 1 && limit < width; limit += 4) {
      std::vector<std::vector<int>> balanced = Rows(sizes, limit);
      if (static_cast<int>(balanced.size()) > count) continue;
      rows = std::move(balanced);
      break;
    }
    std::vector<QRect> rects(sizes.size());
    const bool justify = rows.size() > 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      int natural = 0;
      for (const int i : rows[r]) natural += sizes[static_cast<std::size_t>(i)].width();
      const int extra = justify ? std::max(width - natural, 0) : 0;
      const int n = static_cast<int>(rows[r].size());
      int x = 0;
      for (int k = 0; k < n; ++k) {
        const int i = rows[r][static_cast<std::size_t>(k)];
        // The extra width is shared so that the row ends exactly at the control's edge.
        const int share = extra * (k + 1) / n - extra * k / n;
        rects[static_cast<std::size_t>(i)] = QRect(
            x, static_cast<int>(r) * height, sizes[static_cast<std::size_t>(i)].width() + share, height);
        x += rects[static_cast<std::size_t>(i)].width();
      }
    }
    return rects;
  }

  int Rows(int width) const {
    int rows = 0;
    for (const QRect& rect : Layout(width))
      if (!rect.isEmpty()) rows = std::max(rows, rect.bottom() / std::max(rect.height(), 1) + 1);
    return rows;
  }

  int TabHeight() const {
    int height = 0;
    for (int i = 0; i < static_cast<int>(control_.tabs_.size()); ++i)
      height = std::max(height, TabSize(i).height());
    return height;
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return std::max(Rows(width), 1) * TabHeight(); }
  QSize sizeHint() const override {
    int width = 0;
    for (int i = 0; i < static_cast<int>(control_.tabs_.size()); ++i)
      if (control_.tabs_[static_cast<std::size_t>(i)].visible) width += TabSize(i).width();
    return {width, TabHeight()};
  }
  QSize minimumSizeHint() const override {
    int width = 0;
    for (int i = 0; i < static_cast<int>(control_.tabs_.size()); ++i)
      if (control_.tabs_[static_cast<std::size_t>(i)].visible) width = std::max(width, TabSize(i).width());
    return {width, heightForWidth(this->width())};
  }

  /// The shown tab under `at`, or -1.
  int TabAt(QPoint at) const {
    const std::vector<QRect> rects = Layout(width());
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
      if (rects[static_cast<std::size_t>(i)].contains(at)) return i;
    return -1;
  }

  QRect Rect(int index) const { return Layout(width())[static_cast<std::size_t>(index)]; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QStylePainter painter(this);
    const std::vector<QRect> rects = Layout(width());
    const int current = control_.currentIndex();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
      const QRect& rect = rects[static_cast<std::size_t>(i)];
      if (rect.isEmpty()) continue;
      QStyleOptionTab option;
      option.initFrom(this);
      option.shape = QTabBar::RoundedNorth;
      option.rect = rect;
      option.text = control_.tabs_[static_cast<std::size_t>(i)].text;
      option.row = rect.top() / std::max(rect.height(), 1);
      const bool first = rect.left() == 0;
      const bool last = rect.right() >= width() - 1 || !NextInRow(rects, i);
      option.position = first && last ? QStyleOptionTab::OnlyOneTab
                        : first       ? QStyleOptionTab::Beginning
                        : last        ? QStyleOptionTab::End
                                      : QStyleOptionTab::Middle;
      option.state &= ~QStyle::State_HasFocus;
      if (i == current) {
        option.state |= QStyle::State_Selected;
        if (hasFocus()) option.state |= QStyle::State_HasFocus;
      }
      painter.drawControl(QStyle::CE_TabBarTab, option);
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int tab = TabAt(event->position().toPoint());
    if (tab >= 0) control_.setCurrentIndex(tab);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) return QWidget::keyPressEvent(event);
    const int next = control_.NextShown(control_.currentIndex(), step);
    if (next >= 0) control_.setCurrentIndex(next);
  }

  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The rows follow the width: the layout above learns the new height.
    updateGeometry();
  }

  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
  }

 private:
  /// Whether a shown tab follows `index` on the same row.
  static bool NextInRow(const std::vector<QRect>& rects, int index) {
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < rects.size(); ++i)
      if (!rects[i].isEmpty()) return rects[i].top() == rects[static_cast<std::size_t>(index)].top();
    return false;
  }

  TPageControl& control_;
};

TPageControl::TPageControl(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  rows_ = new TTabRows(*this);
  stack_ = new QStackedWidget(this);
  stack_->setObjectName(QStringLiteral("Pages"));
  stack_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  column->addWidget(rows_);
  column->addWidget(stack_, 1);
  connect(stack_, &QStackedWidget::currentChanged, this, [this](int index) {
    rows_->update();
    emit currentChanged(index);
  });
}

TPageControl::~TPageControl() = default;

int TPageControl::addTab(QWidget* page, const QString& caption) {
  tabs_.push_back({caption, true});
  const int index = stack_->addWidget(page);
  rows_->updateGeometry();
  rows_->update();
  return index;
}

int TPageControl::count() const {
  return static_cast<int>(tabs_.size());
}

int TPageControl::currentIndex() const {
  return stack_->currentIndex();
}

QWidget* TPageControl::currentWidget() const {
  return stack_->currentWidget();
}

QWidget* TPageControl::widget(int index) const {
  return stack_->widget(index);
}

int TPageControl::indexOf(const QWidget* page) const {
  return stack_->indexOf(page);
}

QString TPageControl::tabText(int index) const {
  return index >= 0 && index < count() ? tabs_[static_cast<std::size_t>(index)].text : QString();
}

bool TPageControl::isTabVisible(int index) const {
  return index >= 0 && index < count() && tabs_[static_cast<std::size_t>(index)].visible;
}

void TPageControl::setTabVisible(int index, bool visible) {
  if (index < 0 || index >= count() || tabs_[static_cast<std::size_t>(index)].visible == visible) return;
  tabs_[static_cast<std::size_t>(index)].visible = visible;
  if (!visible && index == currentIndex()) {
    int next = -1;
    for (int i = index + 1; i < count() && next < 0; ++i)
      if (isTabVisible(i)) next = i;
    for (int i = index - 1; i >= 0 && next < 0; --i)
      if (isTabVisible(i)) next = i;
    if (next >= 0) setCurrentIndex(next);
  }
  rows_->updateGeometry();
  rows_->update();
}

QRect TPageControl::tabRect(int index) const {
  if (!isTabVisible(index)) return {};
  return rows_->Rect(index).translated(rows_->pos());
}

int TPageControl::RowCount() const {
  return rows_->Rows(rows_->width());
}

void TPageControl::setCurrentIndex(int index) {
  if (index < 0 || index >= count()) return;
  stack_->setCurrentIndex(index);
}

void TPageControl::setCurrentWidget(QWidget* page) {
  setCurrentIndex(indexOf(page));
}

int TPageControl::NextShown(int index, int step) const {
  for (int k = 1; k <= count(); ++k) {
    const int i = ((index + step * k) % count() + count()) % count();
    if (isTabVisible(i)) return i;
  }
  return -1;
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab and Ctrl+Shift+Tab step through the shown tabs, as in a tab widget.
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  const int step = !control ? 0
                   : event->key() == Qt::Key_Backtab ||
                           (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))
                       ? -1
                   : event->key() == Qt::Key_Tab ? 1
                                                 : 0;
  if (step == 0) return QWidget::keyPressEvent(event);
  const int next = NextShown(currentIndex(), step);
  if (next >= 0) setCurrentIndex(next);
}
