#pragma once
// The modal dialog "Изменение уровня доступа": the user picks the access level and types the
// password with which sessions with a meter are opened. The dialog keeps nothing of its own: the
// channel list's access-level change prepares its list, shows it and reads the choice after OK.
// The password lives only in the edit, which is emptied at every showing; it is never logged.

#include <QDialog>
#include <QString>

#include "model/AccessLevelDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TUsersChangeForm : public QDialog, public TAccessLevelDialog {
 public:
  /// The longest password a meter accepts.
  static constexpr int MaxPasswordLength = 8;
  /// Topic of the program's help file for this dialog.
  static constexpr int HelpContext = 2003;

  explicit TUsersChangeForm(QWidget* parent = nullptr);

  QLabel* Label19;
  /// Item index = access level 0, 1, 2; the caller may delete item 2 and preset the selection.
  QComboBox* UserLevelComboBox;
  QLabel* Label1;
  /// At most 8 characters, each shown as "*".
  QLineEdit* PassEdit;
  QPushButton* L1ChangeBitBtn;
  QPushButton* CancelBitBtn;

  /// Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
  /// After OK: the chosen level (the selected item's index, -1 with none selected).
  int SelectedAccessLevel() const;
  /// After OK: the typed password, 0 to 8 characters.
  QString EnteredPassword() const;

  // What the channel list drives when it changes a meter's access level.
  int LevelItemCount() const override;
  void DeleteLevelItem(int index) override;
  int LevelItemIndex() const override { return SelectedAccessLevel(); }
  void SetLevelItemIndex(int index) override;
  QString PasswordText() const override { return EnteredPassword(); }
  bool ShowLevelDialog() override { return ShowModal(); }

  /// At every showing: the password is emptied, the list keeps its items and selection.
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
};

/// The access-level dialog, created at start-up and alive until exit.
extern TUsersChangeForm* UsersChangeForm;
