#include "platform/KeptLookLabel.h"

#include <QApplication>
#include <QBrush>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPicture>
#include <QPixmap>
#include <QPoint>
#include <QStyle>
#include <QStyleOption>

TKeptLookLabel::TKeptLookLabel(QWidget* parent) : QLabel(parent) {}

bool TKeptLookLabel::Plain() const {
  // What a label draws besides one line of plain text: a frame, a picture, a selection, a buddy's
  // mnemonic; and a style sheet, whose rules may depend on anything.
  const QBrush background = palette().brush(backgroundRole());
  return autoFillBackground() && background.style() == Qt::SolidPattern && background.isOpaque() &&
         textFormat() == Qt::PlainText && !wordWrap() && buddy() == nullptr && movie() == nullptr &&
         pixmap().isNull() && picture().isNull() &&
         (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) == 0 &&
         frameShape() == QFrame::NoFrame && frameWidth() == 0 && margin() == 0 && indent() <= 0 &&
         !testAttribute(Qt::WA_StyleSheet) && qApp->styleSheet().isEmpty();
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
  const QImage& picture = pictures_.Get(look, look.widget.size, look.widget.ratio,
                                        QImage::Format_ARGB32_Premultiplied, [this](QImage& image) {
                                          // As the window draws the label: its background filled, then its
                                          // text.
                                          image.fill(palette().color(backgroundRole()));
                                          QPainter painter(&image);
                                          SetUpAsOn(painter, *this);
                                          DrawText(painter);
                                        });
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture);
}
