#pragma once
// The modal dialog "Изменение пароля доступа": the level whose password changes, the administrator's
// password and the new one typed twice. The opener fills the level list before every showing and
// reads the fields after OK. The passwords live only in the three masked edits, which are emptied
// at every showing; nothing here logs or keeps them.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TPasswordsChangeForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int MaxPasswordLength = 8;
  static constexpr int HelpContext = 3900;

  explicit TPasswordsChangeForm(QWidget* parent = nullptr);

  QLabel* Label1;
  /// Item index = the access level whose password changes.
  QComboBox* UserLevelComboBox;
  QLabel *Label2, *Label3, *Label4;
  QLineEdit* L1OldPassEdit;
  QLineEdit* L1NewPassEdit;
  QLineEdit* L1ReEnterNewPassEdit;
  QPushButton* L1ChangeBitBtn;
  QPushButton* CancelBitBtn;

  /// Shows the dialog modally; true when it closed with OK (and so passed its close check).
  bool ShowModal();
  /// Empties the three password fields; the level list stays as the opener filled it.
  void FormShow();
  /// The check on OK: both passwords typed and the repetition identical; a refusal says why and keeps
  /// the dialog open with the fields as typed. Any other result closes without a check.
  bool FormCloseQuery(int result);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TPasswordsChangeForm* PasswordsChangeForm;
