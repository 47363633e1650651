#pragma once
// The dialog in which the operator confirms or corrects the three phase values of a voltage or a
// current during calibration and verification: it shows the measured values and the set value,
// takes the true phase values (or one value for a single-phase signal) and checks them on OK.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCorrectUIForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int HelpContext = 3001;

  explicit TCorrectUIForm(QWidget* parent = nullptr);

  /// Shows the values (A, B, C) and the set value modally; after OK the accepted values replace
  /// the caller's three, after Cancel they stay as they were.
  void Prepare(bool voltage, double* values, double setValue);

  /// Refuses to close with OK while a phase text is not a number.
  void done(int result) override;

  QLabel* Label1;
  QLabel* ParamTxtLabel;
  QLabel* ValLabel;
  QLabel* Label7;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLineEdit* FAEdit;
  QLineEdit* FBEdit;
  QLineEdit* FCEdit;
  QCheckBox* OneFazeCheckBox;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 private:
  void OneFazeCheckBoxClick();
  /// Reads the phase texts into the phase values; false (after the warning) on the first bad one.
  bool ReadPhaseValues();

  double phaseValues_[3] = {0, 0, 0};
};

extern TCorrectUIForm* CorrectUIForm;
