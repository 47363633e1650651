#include "panels/PasswordChangeForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "driver/DriverCatalogueTexts.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/OkCancelDialog.h"

TPasswordsChangeForm* PasswordsChangeForm = nullptr;

namespace {

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  edit->setMaxLength(TPasswordsChangeForm::MaxPasswordLength);
  return edit;
}

}  // namespace

TPasswordsChangeForm::TPasswordsChangeForm(QWidget* parent)
    : QDialog(parent),
      Label1(NamedLabel(QStringLiteral("Уровень доступа :"), "Label1", this)),
      UserLevelComboBox(new QComboBox(this)),
      Label2(NamedLabel(QStringLiteral("Введите пароль администратора"), "Label2", this)),
      Label3(NamedLabel(QStringLiteral("Введите новый пароль"), "Label3", this)),
      Label4(NamedLabel(QStringLiteral("Повторите новый пароль"), "Label4", this)),
      L1OldPassEdit(PasswordEdit(this, "L1OldPassEdit")),
      L1NewPassEdit(PasswordEdit(this, "L1NewPassEdit")),
      L1ReEnterNewPassEdit(PasswordEdit(this, "L1ReEnterNewPassEdit")),
      L1ChangeBitBtn(new QPushButton(QStringLiteral("Изменить"), this)),
      CancelBitBtn(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("PasswordsChangeForm"));
  setWindowTitle(QStringLiteral("Изменение пароля доступа"));
  setProperty("HelpContext", HelpContext);
  UserLevelComboBox->setObjectName(QStringLiteral("UserLevelComboBox"));
  L1ChangeBitBtn->setObjectName(QStringLiteral("L1ChangeBitBtn"));
  CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
  for (int level = 0; level < 3; ++level) UserLevelComboBox->addItem(AccessLevelNames[level]);
  UserLevelComboBox->setCurrentIndex(0);

  auto* fields = new QFormLayout;
  fields->addRow(Label1, UserLevelComboBox);
  fields->addRow(Label2, L1OldPassEdit);
  fields->addRow(Label3, L1NewPassEdit);
  fields->addRow(Label4, L1ReEnterNewPassEdit);
  LayOutOkCancelDialog(this, {fields}, L1ChangeBitBtn, CancelBitBtn);
}

bool TPasswordsChangeForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

void TPasswordsChangeForm::FormShow() {
  L1OldPassEdit->clear();
  L1NewPassEdit->clear();
  L1ReEnterNewPassEdit->clear();
  L1OldPassEdit->setFocus();
}

bool TPasswordsChangeForm::FormCloseQuery(int result) {
  if (result != QDialog::Accepted) return true;
  const QString& caption = WarningCaption;
  if (L1NewPassEdit->text().isEmpty() || L1OldPassEdit->text().isEmpty()) {
    Prompt().Warn(caption, QStringLiteral("Поле пароля не заполнено!"), this);
    return false;
  }
  if (L1ReEnterNewPassEdit->text() != L1NewPassEdit->text()) {
    Prompt().Warn(caption, QStringLiteral("Повторный ввод пароля не идентичен первому!"), this);
    return false;
  }
  return true;
}

void TPasswordsChangeForm::done(int result) {
  if (FormCloseQuery(result)) QDialog::done(result);
}

void TPasswordsChangeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  auto handler = [this] { FormShow(); };
  RunGuarded(handler);
}
