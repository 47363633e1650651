#include "panels/KeptLookButton.h"

#include <QApplication>
#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionButton>

TKeptLookButton::TKeptLookButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool TKeptLookButton::Resting() const {
  // The states a push button draws otherwise than at rest, and a style sheet, whose rules may
  // depend on anything.
  const QBrush background = palette().brush(backgroundRole());
  return autoFillBackground() && background.style() == Qt::SolidPattern && background.isOpaque() &&
         !underMouse() && !isDown() && !hasFocus() && !isChecked() && !isDefault() && !autoDefault() &&
         !isFlat() && menu() == nullptr && !testAttribute(Qt::WA_StyleSheet) && styleSheet().isEmpty() &&
         qApp->styleSheet().isEmpty();
}

TKeptLookButton::TLook TKeptLookButton::CurrentLook() const {
  return {TWidgetLook::Of(*this), text(), icon().cacheKey(), iconSize()};
}

void TKeptLookButton::DrawResting(QImage& image) const {
  // As the window draws a push button: its background filled, then the style's push button.
  image.fill(palette().color(backgroundRole()));
  QPainter painter(&image);
  SetUpAsOn(painter, *this);
  QStyleOptionButton option;
  initStyleOption(&option);
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void TKeptLookButton::paintEvent(QPaintEvent* event) {
  if (!Resting()) return QPushButton::paintEvent(event);
  const TLook look = CurrentLook();
  const QImage& picture =
      pictures_.Get(look, look.widget.size, look.widget.ratio, QImage::Format_ARGB32_Premultiplied,
                    [this](QImage& image) { DrawResting(image); });
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture);
}
