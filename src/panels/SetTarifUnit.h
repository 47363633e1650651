#pragma once
// The modal dialog "Установка тарифа": one tariff number and the span of the day in which it applies.
// On OK the dialog refuses an empty span and rounds the ends to whole half-hours (the start down, the
// end up), asking before each rounding; the accepted span is left in BegTime and EndTime. It knows
// nothing of months or holidays: its caller names the day in MonLabel.
//
// Created once at start-up and kept for the run, so the pickers and the tariff keep their last values.

#include <QDialog>

#include "platform/Clock.h"  // TDateTime

class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class TSetTarifForm : public QDialog {
  Q_OBJECT

 public:
  /// Topic of the program's help file for this dialog.
  static constexpr int HelpContext = 2006;

  explicit TSetTarifForm(QWidget* parent = nullptr);

  QLabel* MonLabel;
  QLabel* Label2;
  /// Tariff number 1..8.
  QSpinBox* TarifCSpinEdit;
  QLabel* Label5;
  QLabel* Label1;
  QTimeEdit* BegTimePicker;
  QLabel* Label3;
  QTimeEdit* EndTimePicker;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// After OK: the start of the span, a time of day in [0, 1).
  TDateTime BegTime = 0;
  /// After OK: the end of the span, in (0, 1]; 1.0 is 24:00.
  TDateTime EndTime = 0;

  /// Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  /// The check on closing with `result`: false keeps the dialog open.
  bool FormCloseQuery(int result);

  void done(int result) override;
};

/// The tariff interval dialog, created at start-up and alive until exit.
extern TSetTarifForm* SetTarifForm;
