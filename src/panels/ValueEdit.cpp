#include "panels/ValueEdit.h"

#include <QApplication>
#include <QBrush>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <algorithm>
#include <cmath>

namespace {

/// The line edit keeps this much room between its text room and its text's line, left and right.
constexpr int LineMargin = 2;

/// The text as the line edit lays it out: characters without a glyph of their own become spaces.
QString DisplayedText(QString text) {
  for (QChar& c : text) {
    const char16_t code = c.unicode();
    if ((code < 0x20 && code != 0x09) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter)
      c = QChar(0x20);
  }
  return text;
}

}  // namespace

std::unique_ptr<QTextLayout> OneLineLayout(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                                           QTextOption::Flags flags) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option = layout->textOption();
  option.setTextDirection(direction);
  option.setFlags(flags);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  layout->createLine();
  layout->endLayout();
  return layout;
}

TValueEdit::TValueEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void TValueEdit::Forget() {
  lines_.Clear();
  pictures_.Clear();
  roomSize_ = QSize();
}

void TValueEdit::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
      Forget();
      break;
    default:
      break;
  }
  QLineEdit::changeEvent(event);
}

QRect TValueEdit::Room() {
  if (roomSize_ != size() || roomFramed_ != hasFrame()) {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    room_ = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    roomSize_ = size();
    roomFramed_ = hasFrame();
  }
  return room_;
}

const TValueEdit::TLine& TValueEdit::LineOf(const QString& text) {
  return lines_.Get([&text](const TLine& line) { return line.text == text; },
                    [&] {
                      TLine line;
                      line.text = text;
                      line.layout = OneLineLayout(DisplayedText(text), font(), layoutDirection(),
                                                  QTextOption::IncludeTrailingSpaces);
                      const QTextLine laid = line.layout->lineAt(0);
                      line.ascent = static_cast<int>(std::lround(laid.ascent()));
                      line.width = static_cast<int>(std::lround(laid.naturalTextWidth())) + 1;
                      const QFontMetrics metrics = fontMetrics();
                      line.height = std::max(metrics.boundingRect(text).height(), metrics.height());
                      return line;
                    });
}

bool TValueEdit::DrawnPlainly(const TLine& line, const QRect& room) const {
  return line.width <= room.width() - 2 * LineMargin && !mayBeScrolled_;
}

void TValueEdit::paintEvent(QPaintEvent* event) {
  // The states a line edit draws with more than its panel and its text: a frame, a cursor, a
  // selection, a placeholder, margins or side icons, another alignment or direction, a style sheet.
  const bool plainState = !hasFrame() && isReadOnly() && !hasFocus() && !hasSelectedText() &&
                          echoMode() == QLineEdit::Normal && inputMask().isEmpty() && placeholderText().isEmpty() &&
                          alignment() == (Qt::AlignLeft | Qt::AlignVCenter) &&
                          layoutDirection() == Qt::LeftToRight && textMargins().isNull() && actions().isEmpty() &&
                          styleSheet().isEmpty() && qApp->styleSheet().isEmpty();
  if (plainState) {
    const QRect room = Room();
    const TLine& line = LineOf(text());
    if (DrawnPlainly(line, room)) {
      const QPalette& palette = this->palette();
      const QBrush& base = palette.brush(QPalette::Base);
      QPainter painter(this);
      if (base.style() != Qt::SolidPattern || !base.isOpaque()) {
        DrawLine(painter, line, room);
        return;
      }
      const TLook look{line.text, size(), devicePixelRatioF(), base.color().rgba(),
                       palette.color(QPalette::Text).rgba()};
      const QImage& picture = pictures_.Get(look, look.size, look.ratio, QImage::Format_RGB32, [&](QImage& image) {
        QPainter onPicture(&image);
        DrawLine(onPicture, line, room);
      });
      painter.drawImage(QPoint(0, 0), picture);
      return;
    }
  }
  QLineEdit::paintEvent(event);
  // The line edit scrolled its text where it could not show it whole; counted with a pixel to
  // spare, as the measure here may round otherwise than the line edit's own.
  const QRect room = Room();
  mayBeScrolled_ = fontMetrics().horizontalAdvance(DisplayedText(text())) + 2 >= room.width() - 2 * LineMargin;
}

void TValueEdit::DrawLine(QPainter& painter, const TLine& line, const QRect& room) const {
  const QPalette& palette = this->palette();
  painter.fillRect(rect(), palette.brush(QPalette::Base));
  painter.setClipRect(room);
  // Centred as the line edit centres its line, drawn from the same top left.
  const int top = room.y() + (room.height() - line.height + 1) / 2;
  const QPoint topLeft(room.x() + LineMargin, top - (line.ascent - fontMetrics().ascent()));
  painter.setPen(palette.color(QPalette::Text));
  line.layout->draw(&painter, topLeft, QList<QTextLayout::FormatRange>(), room);
}
