#include "panels/KeptLookButton.h"

#include <QApplication>
#include <QBrush>
#include <QIcon>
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
  TLook look;
  look.size = size();
  look.ratio = devicePixelRatioF();
  look.text = text();
  look.icon = icon().cacheKey();
  look.iconSize = iconSize();
  look.font = font();
  look.palette = palette().cacheKey();
  look.style = style();
  look.enabled = isEnabled();
  look.active = isActiveWindow();
  look.direction = layoutDirection();
  return look;
}

void TKeptLookButton::DrawResting(QImage& image) const {
  // As the window draws a push button: its background filled, then the style's push button, with a
  // painter set up from the button as a painter on a widget is.
  image.fill(palette().color(backgroundRole()));
  QPainter painter(&image);
  painter.setLayoutDirection(layoutDirection());
  painter.setPen(palette().color(foregroundRole()));
  painter.setBackground(palette().brush(backgroundRole()));
  painter.setFont(QFont(font(), this));
  QStyleOptionButton option;
  initStyleOption(&option);
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void TKeptLookButton::paintEvent(QPaintEvent* event) {
  if (!Resting()) return QPushButton::paintEvent(event);
  const TLook look = CurrentLook();
  const TPicture& kept = pictures_.Get([&look](const TPicture& picture) { return picture.look == look; },
                                       [&] {
                                         TPicture picture{look, QImage(look.size * look.ratio,
                                                                       QImage::Format_ARGB32_Premultiplied)};
                                         picture.image.setDevicePixelRatio(look.ratio);
                                         DrawResting(picture.image);
                                         return picture;
                                       });
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), kept.image);
}
