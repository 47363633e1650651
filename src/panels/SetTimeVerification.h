#pragma once
// The bench's time dialog "Работа со временем": the twin of the time parameters dialog for
// preparing meters before verification. Whether to set the clock at all and to which instant, the
// summer-time group of its twin and the zone (always read). It has no Cancel: only the window's
// close box leaves without the check, and Esc does nothing.

#include "panels/SetTimeSeason.h"
#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QPushButton;
class QTimeEdit;

class TSetTimeVerificationForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TSetTimeVerificationForm(QWidget* parent = nullptr);

  /// Today's date and time in the set fields and the clock setting unticked, then the rules.
  void FormShow(QObject* sender) override;
  /// The changed handler of TimeChange and EnabledSezonCheckBox.
  void SetTimeCheckBox1Click();
  void UpdateControls();

  QCheckBox* TimeChange;
  QDateTimeEdit* SetDatePicker;
  QTimeEdit* SetTimePicker;
  TSeasonGroup Season;
  QComboBox* TZComboBox;
  QPushButton* OkButton;

 protected:
  /// The OK check (FormCloseQuery); the zone is always checked.
  bool ModalCloseQuery() override;
};

extern TSetTimeVerificationForm* SetTimeVerificationForm;
