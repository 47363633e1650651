#pragma once
// The time parameters dialog of the meter time panel: a change of the meter clock (set, shift
// forward by hours, or correct by seconds), summer-time switching with its transitions, and the
// meter's zone. It never talks to the meter: the panel presets it, shows it modally and, after OK,
// writes what the fields hold.

#include "panels/SetTimeSeason.h"
#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

class TSetTimeForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TSetTimeForm(QWidget* parent = nullptr);

  /// Today's date and time in the set fields, no clock mode and no zone change, then the rules.
  void FormShow(QObject* sender) override;
  /// The changed handler of the check boxes and the three modes.
  void SetTimeCheckBox1Click();
  /// The enabling rules.
  void UpdateControls();

  QCheckBox* TimeChange;
  QGroupBox* gbTimeChange;
  QRadioButton *SetTimeCheckBox, *ShiftHourOfTime, *CorrTimeCheckBox;
  QDateTimeEdit* SetDatePicker;
  QTimeEdit* SetTimePicker;
  QSpinBox *ShiftHourValue, *CorrTimeCSpinEdit;
  TSeasonGroup Season;
  QCheckBox* EnabledTZCheckBox;
  QComboBox* TZComboBox;
  QPushButton *OkButton, *CancelButton;

 protected:
  /// The OK check (FormCloseQuery).
  bool ModalCloseQuery() override;
};

extern TSetTimeForm* SetTimeForm;
