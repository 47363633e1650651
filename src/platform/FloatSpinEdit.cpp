// The numeric entry box: key filtering, range and decimals at the end of an entry.

#include "platform/FloatSpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <algorithm>

#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Sound.h"

TFloatSpinEdit::TFloatSpinEdit(double minimum, double maximum, int decimals, QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum), decimals_(decimals) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) { typed_ = typed; });
  connect(this, &QLineEdit::editingFinished, this, &TFloatSpinEdit::EntryFinished);
}

bool TFloatSpinEdit::IsNumberPrefix(const QString& text) {
  static const QRegularExpression prefix(QStringLiteral("^[+-]?[0-9]*([.,][0-9]*)?([eE][+-]?[0-9]*)?$"));
  return prefix.match(text).hasMatch();
}

void TFloatSpinEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable) {
    // The text as it would be after the key: the selection (or nothing) replaced by the key's text.
    QString after = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    after.replace(start, length, typed);
    if (!IsNumberPrefix(after)) {
      Beep();
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TFloatSpinEdit::EntryFinished() {
  // Text set from code since the user's last edit is the form's, not an entry.
  const bool entry = typed_ && *typed_ == text();
  typed_.reset();
  if (!entry) return;
  if (OnValidate) OnValidate(text());
  double value = 0;
  if (!TryStrToFloatAnySeparator(text(), &value)) return;
  const double bounded = std::clamp(value, minimum_, maximum_);
  const QString pattern =
      decimals_ > 0 ? QStringLiteral("0.") + QString(decimals_, QLatin1Char('#')) : QStringLiteral("0");
  const QString shown = FormatFloat(pattern, bounded);
  if (shown != text()) setText(shown);
}
