#pragma once
// The value behind a spin box, list or line edit that a form fills from a meter. A meter may hold a
// value the control cannot show (outside its range, between its items, no item at all, more digits
// than the edit shows): the control shows what it can, and the write takes the meter's own value until
// the user changes the control, so a write with nothing changed leaves the meter as it was. Meanwhile
// the control's tooltip names the meter's value. The ranges and the digits shown stay limits of what
// the user may type, never of what the meter may hold.

#include <QString>
#include <optional>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class TKeptValue {
 public:
  /// Shows `shown` (the meter's value in the control's unit, clamped to the range if it must) and
  /// keeps `stored` (the meter's value in the record's unit).
  static void Fill(QSpinBox& spin, long long stored, double shown);
  /// The same for a spin box of fractions, whose unit is the record's.
  static void Fill(QDoubleSpinBox& spin, double stored);
  /// Selects `index` (outside the list: no item) and keeps `stored`. `unshown` names the meter's
  /// value in the list's unit when the item selected is not that value; empty when it is.
  static void Fill(QComboBox& list, long long stored, int index, const QString& unshown = {});
  /// Shows `shown` and keeps `stored` (the record's value: a count, or the bits of a float) until the
  /// user edits the text, even back to what it showed. `unshown` names the meter's value when `shown`
  /// is not exactly it (digits cut by the display); empty when it is.
  static void Fill(QLineEdit& edit, long long stored, const QString& shown, const QString& unshown = {});
  /// A float of the meter shown as `shown` (the digits the edit shows): its bits go back until the
  /// user edits the text, and the tooltip names it when `shown` does not read back as it.
  static void FillFloat(QLineEdit& edit, float value, const QString& shown);
  /// Ticks the box as `checked` and keeps `stored` (the byte or bits behind the tick) until the user
  /// clicks it, even back to the tick it showed.
  static void Fill(QAbstractButton& check, long long stored, bool checked);
  /// The control no longer holds the meter's value: a button set it for the user (even to the value
  /// shown), or a fill showed defaults of a meter never read. The control's value from now on.
  static void Release(QWidget& control);
  /// Whether the write still takes the meter's own value.
  static bool Kept(const QWidget& control);
  /// What the write sends: the meter's own value while kept, else `fromControl`.
  static long long Written(const QWidget& control, long long fromControl);
  /// The meter's float while the edit still holds it.
  static std::optional<float> KeptFloat(const QLineEdit& edit);
  /// The tooltip line that names the meter's value.
  static QString TipLine(const QString& value);
};
