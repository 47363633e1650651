#pragma once
// A numeric entry box standing in for the spin editors of the forms: a line edit with a range and a
// number of decimals, no spin buttons. A key that cannot lead to a number is refused with a beep.
// The text is what the forms' logic reads and converts itself, so text set from code is shown as
// given; only the user's own entry is brought into range and to the decimals when it is finished.
// Qt reports a finished entry at the first focus-out after any text change, also one from code with
// nothing typed: such a visit of the box leaves its text alone.

#include <QLineEdit>
#include <functional>
#include <optional>

class TFloatSpinEdit : public QLineEdit {
 public:
  /// A box for minimum..maximum with at most `decimals` decimals (0: whole numbers).
  TFloatSpinEdit(double minimum, double maximum, int decimals, QWidget* parent = nullptr);

  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  int Decimals() const { return decimals_; }
  /// A form that fits the box to a model moves its bounds; the text is left as it is.
  void SetRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  /// Runs with the user's text when an entry is finished, before the range is applied to it.
  std::function<void(const QString&)> OnValidate;
  /// True when the text could still become a number: sign, digits, one "." or ",", an exponent.
  static bool IsNumberPrefix(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// The user finished an entry: a number outside the range is set to its bound, and a number is
  /// shown with at most the box's decimals. Any other text stays for the form's logic to refuse.
  void EntryFinished();

  /// The text as the user last edited it; an entry is the user's while the box still shows it.
  std::optional<QString> typed_;
  double minimum_;
  double maximum_;
  int decimals_;
};
