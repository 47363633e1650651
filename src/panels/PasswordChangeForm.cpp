#include "panels/PasswordChangeForm.h"

#include "shell/NotBuiltYet.h"

TPasswordsChangeForm* PasswordsChangeForm = nullptr;

TPasswordsChangeForm::TPasswordsChangeForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("PasswordsChangeForm"),
                      QStringLiteral("Изменение пароля доступа"));
}
