#pragma once
// What the channel list needs of the access-level dialog: a list of levels whose item index is
// the level, a password field and a modal showing. The panels implement it with their dialog; the
// list never sees a widget. The password is read once after OK and never kept by the list beyond
// the meter object it is meant for.

#include <QString>

class TAccessLevelDialog {
 public:
  virtual ~TAccessLevelDialog() = default;

  virtual int LevelItemCount() const = 0;
  /// Removes the item at `index` for the rest of the run.
  virtual void DeleteLevelItem(int index) = 0;
  virtual int LevelItemIndex() const = 0;
  virtual void SetLevelItemIndex(int index) = 0;
  virtual QString PasswordText() const = 0;
  /// True when the user closed the dialog with OK.
  virtual bool ShowLevelDialog() = 0;
};
