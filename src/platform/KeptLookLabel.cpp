#include "platform/KeptLookLabel.h"

#include <QFrame>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

TKeptLookLabel::TKeptLookLabel(QWidget* parent) : QLabel(parent) {}

bool TKeptLookLabel::Plain() const {
  // What a label draws besides one line of plain text: a frame, a picture, a selection, a buddy's
  // mnemonic.
  return FilledPlainly(*this) && textFormat() == Qt::PlainText && !wordWrap() && buddy() == nullptr &&
         movie() == nullptr && pixmap().isNull() && picture().isNull() &&
         (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) == 0 &&
         frameShape() == QFrame::NoFrame && frameWidth() == 0 && margin() == 0 && indent() <= 0;
}

void TKeptLookLabel::DrawText(QPainter& painter) const {
  // As a label draws a plain text: in its contents, aligned for the text's own direction.
  const QString shown = text();
  const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  const int flags = static_cast<int>(QStyle::visualAlignment(direction, alignment())) |
                    (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
  QStyleOption option;
  option.initFrom(this);
  style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), shown,
                        foregroundRole());
}

void TKeptLookLabel::paintEvent(QPaintEvent* event) {
  if (!Plain()) return QLabel::paintEvent(event);
  const TLook look{TWidgetLook::Of(*this), text(), contentsRect(), alignment()};
  PaintFromPicture(*this, pictures_, look, [this](QPainter& painter) { DrawText(painter); });
}
