// The integer entry box: a number past the range is typed whole and ends at the range's end.

#include "platform/IntSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "platform/FloatSpinEdit.h"

namespace {

/// A sign the range allows, then digits.
bool IsWholeNumber(const QString& text, bool negativeAllowed) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  return whole.match(text).hasMatch() && (negativeAllowed || !text.startsWith(QLatin1Char('-')));
}

}  // namespace

TIntSpinBox::TIntSpinBox(QWidget* parent) : QSpinBox(parent) {}

QString TIntSpinBox::Number(const QString& input) const {
  QString text = input;
  if (!prefix().isEmpty() && text.startsWith(prefix())) text.remove(0, prefix().size());
  if (!suffix().isEmpty() && text.endsWith(suffix())) text.chop(suffix().size());
  text.remove(locale().groupSeparator());
  return text.trimmed();
}

QValidator::State TIntSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  if (state != QValidator::Invalid) return state;
  // Qt refuses a number past the range outright; it is an entry not finished yet.
  return IsWholeNumber(Number(input), minimum() < 0) ? QValidator::Intermediate : state;
}

void TIntSpinBox::fixup(QString& input) const {
  const QString number = Number(input);
  if (!IsWholeNumber(number, minimum() < 0)) {
    QSpinBox::fixup(input);
    return;
  }
  bool ok = false;
  const long long value = number.toLongLong(&ok);
  // More digits than any integer holds: past the end its sign points to.
  const long long bounded =
      ok ? std::clamp<long long>(value, minimum(), maximum()) : number.startsWith(QLatin1Char('-')) ? minimum() : maximum();
  input = prefix() + textFromValue(static_cast<int>(bounded)) + suffix();
}

void TIntSpinBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const QString before = lineEdit()->text();
  const QString selected = lineEdit()->selectedText();
  QSpinBox::keyPressEvent(event);
  // A key taken changes the text, or replaces the selection with the same text and ends it.
  if (printable && lineEdit()->text() == before && (selected.isEmpty() || lineEdit()->hasSelectedText())) Beep();
}
