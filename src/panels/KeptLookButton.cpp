#include "panels/KeptLookButton.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TKeptLookButton::TKeptLookButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool TKeptLookButton::Resting() const {
  // The states a push button draws otherwise than at rest.
  return FilledPlainly(*this) && styleSheet().isEmpty() && !underMouse() && !isDown() && !hasFocus() &&
         !isChecked() && !isDefault() && !autoDefault() && !isFlat() && menu() == nullptr;
}

TKeptLookButton::TLook TKeptLookButton::CurrentLook() const {
  return {TWidgetLook::Of(*this), text(), icon().cacheKey(), iconSize()};
}

void TKeptLookButton::DrawResting(QPainter& painter) const {
  QStyleOptionButton option;
  initStyleOption(&option);
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void TKeptLookButton::paintEvent(QPaintEvent* event) {
  if (!Resting()) return QPushButton::paintEvent(event);
  PaintFromPicture(*this, pictures_, CurrentLook(), [this](QPainter& painter) { DrawResting(painter); });
}
