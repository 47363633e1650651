// A whole-number entry line under the integer rule.

#include "platform/IntLineEdit.h"

#include <QKeyEvent>

#include "platform/IntValidator.h"

TIntLineEdit::TIntLineEdit(int minimum, int maximum, QWidget* parent) : QLineEdit(parent) {
  setValidator(new TIntValidator(minimum, maximum, this));
}

QString TIntLineEdit::FinishedText() const {
  QString finished = text();
  if (!hasAcceptableInput()) validator()->fixup(finished);
  return finished.trimmed();
}

void TIntLineEdit::keyPressEvent(QKeyEvent* event) {
  PressIntKey(*this, *event, [this, event] { QLineEdit::keyPressEvent(event); });
}
