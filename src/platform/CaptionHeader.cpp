#include "platform/CaptionHeader.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <utility>
#include <vector>

namespace {

QString Caption(const QHeaderView& header, int logical) {
  const QAbstractItemModel* model = header.model();
  return model == nullptr ? QString() : model->headerData(logical, header.orientation(), Qt::DisplayRole).toString();
}

/// The room the style gives the section's label.
QRect LabelRoom(const QHeaderView& header, int logical, const QString& text) {
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.text = text;
  option.textAlignment = header.defaultAlignment();
  option.orientation = header.orientation();
  option.rect = header.orientation() == Qt::Horizontal ? QRect(0, 0, header.sectionSize(logical), header.height())
                                                        : QRect(0, 0, header.width(), header.sectionSize(logical));
  return header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
}

}  // namespace

bool CaptionShownWhole(const QHeaderView& header, int logical) {
  const QString text = Caption(header, logical);
  if (text.isEmpty()) return true;
  const QRect room = LabelRoom(header, logical, text);
  const QFontMetrics metrics(header.font());
  if ((header.defaultAlignment() & Qt::TextWordWrap) == 0) return metrics.horizontalAdvance(text) <= room.width();
  const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 16), Qt::TextWordWrap, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}

TCaptionHeader::TCaptionHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

QString TCaptionHeader::ShownCaption(int logical) const {
  const QString text = Caption(*this, logical);
  if (CaptionShownWhole(*this, logical)) return text;
  return QFontMetrics(font()).elidedText(text, Qt::ElideRight, LabelRoom(*this, logical, text).width());
}

void TCaptionHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const {
  QHeaderView::initStyleOptionForIndex(option, logical);
  if (CaptionShownWhole(*this, logical)) return;
  // The start stands in sight, as a cut value field shows it.
  option->text = ShownCaption(logical);
  option->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

bool TCaptionHeader::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int logical = logicalIndexAt(help->pos());
    if (logical >= 0 && model()->headerData(logical, orientation(), Qt::ToolTipRole).isNull() &&
        !CaptionShownWhole(*this, logical)) {
      QToolTip::showText(help->globalPos(), Caption(*this, logical), viewport());
      return true;
    }
  }
  return QHeaderView::viewportEvent(event);
}

void MarkCutCaptions(QTableView* grid) {
  QHeaderView* old = grid->horizontalHeader();
  if (qobject_cast<TCaptionHeader*>(old) != nullptr) return;
  auto* header = new TCaptionHeader(Qt::Horizontal, grid);
  header->setObjectName(old->objectName());
  header->setSectionsMovable(old->sectionsMovable());
  header->setSectionsClickable(old->sectionsClickable());
  header->setHighlightSections(old->highlightSections());
  header->setStretchLastSection(old->stretchLastSection());
  header->setCascadingSectionResizes(old->cascadingSectionResizes());
  header->setMinimumSectionSize(old->minimumSectionSize());
  header->setDefaultSectionSize(old->defaultSectionSize());
  header->setDefaultAlignment(old->defaultAlignment());
  header->setTextElideMode(old->textElideMode());
  header->setMinimumHeight(old->minimumHeight());
  header->setSortIndicatorShown(old->isSortIndicatorShown());
  std::vector<std::pair<QHeaderView::ResizeMode, int>> sections;
  for (int logical = 0; logical < old->count(); ++logical)
    sections.emplace_back(old->sectionResizeMode(logical), old->sectionSize(logical));
  const bool hidden = old->isHidden();
  const QPointer<QHeaderView> left(old);
  grid->setHorizontalHeader(header);
  if (left != nullptr) left->deleteLater();
  for (int logical = 0; logical < header->count() && logical < static_cast<int>(sections.size()); ++logical) {
    header->setSectionResizeMode(logical, sections[std::size_t(logical)].first);
    header->resizeSection(logical, sections[std::size_t(logical)].second);
  }
  header->setHidden(hidden);
}
