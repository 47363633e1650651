// The decimal spin box: a number past the range is typed whole and ends at the range's end.

#include "platform/DoubleSpinBox.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

TDoubleSpinBox::TDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
  // An item view commits its editor's value without the key that ends the entry: with the value
  // read only from the finished text, the commit takes the number brought to the range.
  setKeyboardTracking(false);
}

std::optional<double> TDoubleSpinBox::Number(const QString& input) const {
  QString text = input;
  if (!prefix().isEmpty() && text.startsWith(prefix())) text.remove(0, prefix().size());
  if (!suffix().isEmpty() && text.endsWith(suffix())) text.chop(suffix().size());
  text = text.trimmed();
  if (text.isEmpty() || (minimum() >= 0 && text.startsWith(locale().negativeSign()))) return std::nullopt;
  const int point = int(text.indexOf(locale().decimalPoint()));
  if (point >= 0 && text.size() - point - 1 > decimals()) return std::nullopt;
  bool ok = false;
  const double value = locale().toDouble(text, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QValidator::State TDoubleSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QDoubleSpinBox::validate(input, pos);
  if (state != QValidator::Invalid) return state;
  return Number(input) ? QValidator::Intermediate : state;
}

void TDoubleSpinBox::fixup(QString& input) const {
  if (const std::optional<double> number = Number(input))
    input = prefix() + textFromValue(std::clamp(*number, minimum(), maximum())) + suffix();
  else
    QDoubleSpinBox::fixup(input);
}
