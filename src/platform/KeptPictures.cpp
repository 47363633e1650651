#include "platform/KeptPictures.h"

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
