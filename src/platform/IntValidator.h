#pragma once
// The integer rule of every entry that takes a whole number in a range. Qt's validator refuses a
// key that takes the number past the range, so "2000" typed where 0..1440 fits arrives as 200 and
// nobody sees why. Here such a number stands while it is typed and is brought to the range's end
// when the entry ends, so the entry shows what goes to the meter; a key that cannot lead to a
// number is still refused. Line edits take the validator itself; TIntSpinBox keeps the same rule
// through the helpers below.

#include <QIntValidator>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

class TIntValidator : public QIntValidator {
 public:
  TIntValidator(int minimum, int maximum, QObject* parent = nullptr);

  State validate(QString& input, int& pos) const override;
  /// A whole number past the range becomes the range's end; anything else as Qt's validator leaves it.
  void fixup(QString& input) const override;

  /// Qt's verdict `state` on an entry whose number is `number`, with the number past the range
  /// standing as an entry not finished yet.
  static State PastRangeStands(State state, const QString& number, int minimum);
  /// `number` brought to minimum..maximum; none when it is no whole number.
  static std::optional<int> Bounded(const QString& number, int minimum, int maximum);
};

/// Lets `press` take the key `event` into `line`, and beeps when a printable key left the text as it
/// was: the validator refused it, and the user hears why nothing appeared.
void PressIntKey(const QLineEdit& line, const QKeyEvent& event, const std::function<void()>& press);
