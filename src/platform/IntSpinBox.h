#pragma once
// The integer entry box of every form. Qt's own spin box refuses a key that takes the number past
// the range, so "2000" typed into 0..1440 arrives as 200 and nobody sees why. Here such a number is
// taken while it is typed and brought to the range's end when the entry is finished, so the box
// shows what goes to the meter, as the decimal boxes do; a key that cannot lead to a number is
// refused with a beep. The rule itself is TIntValidator's (platform/IntValidator.h), which the
// whole-number entry lines share.

#include <QSpinBox>

class TIntSpinBox : public QSpinBox {
 public:
  explicit TIntSpinBox(QWidget* parent = nullptr);

  QValidator::State validate(QString& input, int& pos) const override;
  /// A whole number past the range becomes the range's end; anything else as Qt's box leaves it.
  void fixup(QString& input) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// The digits of `input` without the prefix, suffix and group separators.
  QString Number(const QString& input) const;
};
