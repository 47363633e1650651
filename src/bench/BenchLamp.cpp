#include "bench/BenchLamp.h"

#include <QPainter>

TBenchLamp::TBenchLamp(TShape shape, QColor color, QWidget* parent) : QWidget(parent), LampShape(shape), LampColor(color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TBenchLamp::SetColor(const QColor& color) {
  if (color == LampColor) return;
  LampColor = color;
  update();
}

QSize TBenchLamp::sizeHint() const {
  return LampShape == TShape::Round ? QSize(16, 16) : QSize(48, 8);
}

void TBenchLamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, LampShape == TShape::Round);
  painter.setPen(LampColor);
  painter.setBrush(LampColor);
  const QRect box = rect().adjusted(0, 0, -1, -1);
  if (LampShape == TShape::Round)
    painter.drawEllipse(box);
  else
    painter.drawRect(box);
}
