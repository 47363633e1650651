#pragma once
// The meter password change dialog. Not built yet: it shows its caption and says so. Shown modally, it is
// closed with Cancel.

#include <QDialog>

class TPasswordsChangeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPasswordsChangeForm(QWidget* parent = nullptr);
};

extern TPasswordsChangeForm* PasswordsChangeForm;
