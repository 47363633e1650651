// The integer rule: a number past the range stands while typed and ends at the range's end.

#include "platform/IntValidator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "platform/Sound.h"

namespace {

/// A sign the range allows, then digits.
bool IsWholeNumber(const QString& text, int minimum) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  return whole.match(text).hasMatch() && (minimum < 0 || !text.startsWith(QLatin1Char('-')));
}

}  // namespace

TIntValidator::TIntValidator(int minimum, int maximum, QObject* parent) : QIntValidator(minimum, maximum, parent) {}

QValidator::State TIntValidator::PastRangeStands(State state, const QString& number, int minimum) {
  if (state != Invalid) return state;
  return IsWholeNumber(number.trimmed(), minimum) ? Intermediate : state;
}

std::optional<int> TIntValidator::Bounded(const QString& number, int minimum, int maximum) {
  const QString text = number.trimmed();
  if (!IsWholeNumber(text, minimum)) return std::nullopt;
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  // More digits than any integer holds: past the end its sign points to.
  if (!ok) return text.startsWith(QLatin1Char('-')) ? minimum : maximum;
  return static_cast<int>(std::clamp<long long>(value, minimum, maximum));
}

QValidator::State TIntValidator::validate(QString& input, int& pos) const {
  return PastRangeStands(QIntValidator::validate(input, pos), input, bottom());
}

void TIntValidator::fixup(QString& input) const {
  if (const std::optional<int> bounded = Bounded(input, bottom(), top()))
    input = QString::number(*bounded);
  else
    QIntValidator::fixup(input);
}

void PressIntKey(const QLineEdit& line, const QKeyEvent& event, const std::function<void()>& press) {
  const QString typed = event.text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const QString before = line.text();
  const QString selected = line.selectedText();
  press();
  // A key taken changes the text, or replaces the selection with the same text and ends it.
  if (printable && line.text() == before && (selected.isEmpty() || line.hasSelectedText())) Beep();
}
