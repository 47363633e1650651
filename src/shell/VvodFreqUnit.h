#pragma once
// The value dialog "Ввод значения" of the test bench: the user types one decimal number (a clock
// frequency, the room temperature, a measured frequency) with "." or "," as the decimal mark. The
// caller sets the prompt and a proposed value, shows the dialog and, after OK, reads FreqVal,
// which the dialog has already parsed: a text that is no number keeps the dialog open with a
// warning. Created once at start-up; nothing is reset between showings.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TVvodFreqForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVvodFreqForm(QWidget* parent = nullptr);

  /// The prompt, bold and centred; the caller replaces it before each showing.
  QLabel* LabelOutText;
  /// The number as typed.
  QLineEdit* FreqValEdit;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// The number read from FreqValEdit at the last close with OK; kept by any other close.
  double FreqVal = 0;

  /// Whether the dialog may close with the result: any result but OK closes at once; OK closes
  /// only when FreqValEdit holds a number, which goes to FreqVal; otherwise a warning says so.
  bool FormCloseQuery(int result);

  /// Closes only when FormCloseQuery allows it.
  void done(int result) override;
};

/// The value dialog, created at start-up and alive until exit.
extern TVvodFreqForm* VvodFreqForm;
