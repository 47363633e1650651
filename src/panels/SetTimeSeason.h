#pragma once
// What the two time parameters dialogs share: the summer-time group with its check box and its
// enabling rule, the check made when the user presses OK, and the conversions between the
// program's date-times and the date and time fields.

#include <QDateTime>
#include <QString>

#include "platform/DateTime.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;
class QWidget;

/// A date-time as the fields hold it (held in UTC, so no local daylight gap can move a transition
/// instant such as 02:00 on the last Sunday of March).
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

/// A date field that holds a full instant (the date shown, the time of day kept) and a
/// time-of-day field beside it.
QDateTimeEdit* NewDateField(QWidget* parent, const char* name);
QTimeEdit* NewTimeField(QWidget* parent, const char* name);
/// The date field := the instant, the time field := its time of day.
void SetDateAndTime(QDateTimeEdit& date, QTimeEdit& time, TDateTime instant);
/// The date field := its date joined with the time field's time of day.
void JoinDateAndTime(QDateTimeEdit& date, const QTimeEdit& time);
/// Selects the item, or nothing when the index has no item.
void SetListIndex(QComboBox& list, int index);
/// "SetDatePicker": the date field of the instant to set, over the years the meter's clock holds.
QDateTimeEdit* NewSetDateField(QWidget* parent);
/// "TZComboBox": the zone list, the first zone selected.
QComboBox* NewZoneList(QWidget* parent);

class TSeasonGroup {
 public:
  /// Adds "Автоматический переход на летнее время и обратно" and the group it enables to `column`.
  void Build(QWidget* parent, QVBoxLayout& column);

  /// The opener's preset: switching, both transitions and their type code.
  void Preset(bool enabled, TDateTime spring, TDateTime autumn, int type);
  /// The group and each of its fields are enabled exactly when switching is ticked.
  void UpdateControls();
  /// Both transitions joined with their times of day.
  void JoinPairs();
  /// With switching ticked and a transition other than the one computed for the current year, the
  /// user is asked whether to go on (the autumn one quoted when both differ); false: stay open.
  bool ConfirmTransitions(QWidget* parent) const;

  QCheckBox* EnabledSezonCheckBox = nullptr;
  QGroupBox* gbSeasonChange = nullptr;
  QDateTimeEdit *DownDatePicker = nullptr, *UpDatePicker = nullptr;
  QTimeEdit *DownTimePicker = nullptr, *UpTimePicker = nullptr;
  QComboBox* TypeDateSezonComboBox = nullptr;
  QSpinBox* DSTDeviation = nullptr;
};

/// The close check of both dialogs after OK: joins the three date and time pairs, asks about
/// transitions other than the computed ones, then refuses a zone without a selection (when `zone`
/// is given) and a transition type without one (switching ticked). True: the dialog may close.
bool TimeDialogCloseQuery(TSeasonGroup& season, QDateTimeEdit& setDate, const QTimeEdit& setTime,
                          const QComboBox* zone, QWidget* parent);
