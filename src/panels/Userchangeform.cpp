#include "panels/Userchangeform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "platform/HandlerGuard.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/OkCancelDialog.h"

TUsersChangeForm* UsersChangeForm = nullptr;

namespace {

// Levels 0..2: consumer, administrator, system level. The higher rows of the table are levels no
// session of this program opens.
constexpr int DialogLevelCount = 3;

}  // namespace

TUsersChangeForm::TUsersChangeForm(QWidget* parent)
    : QDialog(parent),
      Label19(new QLabel(QStringLiteral("Уровень доступа:"), this)),
      UserLevelComboBox(new QComboBox(this)),
      Label1(new QLabel(QStringLiteral("Введите пароль:"), this)),
      PassEdit(new QLineEdit(this)),
      L1ChangeBitBtn(new QPushButton(QStringLiteral("Изменить"), this)),
      CancelBitBtn(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("UsersChangeForm"));
  setWindowTitle(QStringLiteral("Изменение уровня доступа"));
  setProperty("HelpContext", HelpContext);

  Label19->setObjectName(QStringLiteral("Label19"));
  UserLevelComboBox->setObjectName(QStringLiteral("UserLevelComboBox"));
  Label1->setObjectName(QStringLiteral("Label1"));
  PassEdit->setObjectName(QStringLiteral("PassEdit"));
  L1ChangeBitBtn->setObjectName(QStringLiteral("L1ChangeBitBtn"));
  CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));

  for (int level = 0; level < DialogLevelCount; ++level) UserLevelComboBox->addItem(AccessLevelNames[level]);
  UserLevelComboBox->setCurrentIndex(0);

  PassEdit->setMaxLength(MaxPasswordLength);
  PassEdit->setEchoMode(QLineEdit::Password);
  // The mask character is the style's choice unless set; the dialog shows "*".
  PassEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  Label19->setBuddy(UserLevelComboBox);
  Label1->setBuddy(PassEdit);

  auto* fields = new QFormLayout;
  fields->addRow(Label19, UserLevelComboBox);
  fields->addRow(Label1, PassEdit);
  LayOutOkCancelDialog(this, {fields}, L1ChangeBitBtn, CancelBitBtn);
}

bool TUsersChangeForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

int TUsersChangeForm::SelectedAccessLevel() const {
  return UserLevelComboBox->currentIndex();
}

QString TUsersChangeForm::EnteredPassword() const {
  return PassEdit->text();
}

int TUsersChangeForm::LevelItemCount() const { return UserLevelComboBox->count(); }

void TUsersChangeForm::DeleteLevelItem(int index) { UserLevelComboBox->removeItem(index); }

void TUsersChangeForm::SetLevelItemIndex(int index) { UserLevelComboBox->setCurrentIndex(index); }

void TUsersChangeForm::FormShow() {
  PassEdit->clear();
  PassEdit->setFocus();
}

void TUsersChangeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show (the window manager restoring the window) is no new showing.
  if (event->spontaneous()) return;
  auto handler = [this] { FormShow(); };
  RunGuarded(handler);
}
