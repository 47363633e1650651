#pragma once
// The modal dialog "Выбор праздничного дня": a calendar of the year current at program start, set to
// that day when the dialog is made and keeping the user's last choice from one showing to the next.

#include <QDialog>

#include "platform/Clock.h"  // TDateTime

class QCalendarWidget;
class QPushButton;

class TAddDayForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAddDayForm(QWidget* parent = nullptr);

  QCalendarWidget* MonthCalendar1;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  /// The chosen day.
  TDateTime Date() const;
};

extern TAddDayForm* AddDayForm;
