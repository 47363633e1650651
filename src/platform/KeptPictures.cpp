#include "platform/KeptPictures.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QWidget>

void SetUpAsOn(QPainter& painter, const QWidget& widget) {
  painter.setLayoutDirection(widget.layoutDirection());
  painter.setPen(widget.palette().color(widget.foregroundRole()));
  painter.setBackground(widget.palette().brush(widget.backgroundRole()));
  painter.setFont(QFont(widget.font(), &widget));
}

TWidgetLook TWidgetLook::Of(const QWidget& widget) {
  return {widget.size(),  widget.devicePixelRatioF(), widget.font(),           widget.palette().cacheKey(),
          widget.style(), widget.isEnabled(),         widget.isActiveWindow(), widget.layoutDirection()};
}

bool FilledPlainly(const QWidget& widget) {
  const QBrush background = widget.palette().brush(widget.backgroundRole());
  return widget.autoFillBackground() && background.style() == Qt::SolidPattern && background.isOpaque() &&
         !widget.testAttribute(Qt::WA_StyleSheet) && qApp->styleSheet().isEmpty();
}
