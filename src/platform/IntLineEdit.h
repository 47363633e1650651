#pragma once
// A plain entry line for a whole number in a range (no spin buttons; an empty text is no number):
// it follows the integer rule of every entry box (platform/IntValidator.h), a number typed past the
// range ending at the range's end, a refused key heard.

#include <QLineEdit>

class TIntLineEdit : public QLineEdit {
 public:
  TIntLineEdit(int minimum, int maximum, QWidget* parent = nullptr);

  /// The text as the entry ends: a number past the range brought to the range's end.
  QString FinishedText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
