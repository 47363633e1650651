// The integer entry box: a number past the range is typed whole and ends at the range's end.

#include "platform/IntSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

#include "platform/IntValidator.h"

TIntSpinBox::TIntSpinBox(QWidget* parent) : QSpinBox(parent) {}

QString TIntSpinBox::Number(const QString& input) const {
  QString text = input;
  if (!prefix().isEmpty() && text.startsWith(prefix())) text.remove(0, prefix().size());
  if (!suffix().isEmpty() && text.endsWith(suffix())) text.chop(suffix().size());
  text.remove(locale().groupSeparator());
  return text.trimmed();
}

QValidator::State TIntSpinBox::validate(QString& input, int& pos) const {
  return TIntValidator::PastRangeStands(QSpinBox::validate(input, pos), Number(input), minimum());
}

void TIntSpinBox::fixup(QString& input) const {
  if (const std::optional<int> bounded = TIntValidator::Bounded(Number(input), minimum(), maximum()))
    input = prefix() + textFromValue(*bounded) + suffix();
  else
    QSpinBox::fixup(input);
}

void TIntSpinBox::keyPressEvent(QKeyEvent* event) {
  PressIntKey(*lineEdit(), *event, [this, event] { QSpinBox::keyPressEvent(event); });
}
