// The properties panel's access handlers: the password of a level in the meter, and the access
// level of the program's own sessions.

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "panels/PasswordChangeForm.h"
#include "panels/PropSchUnit.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"

void TPropSchForm::ChangePaswButtonClick() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter) || PasswordsChangeForm == nullptr) return;
  TPasswordsChangeForm& form = *PasswordsChangeForm;
  // Only the user's own level and the consumer's are offered; the system level never is.
  form.UserLevelComboBox->clear();
  form.UserLevelComboBox->addItem(AccessLevelNames[0]);
  if (meter->AccessLevel > 0) form.UserLevelComboBox->addItem(AccessLevelNames[1]);
  form.UserLevelComboBox->setCurrentIndex(0);
  if (!form.ShowModal()) return;
  const int level = form.UserLevelComboBox->currentIndex();
  const QString current = form.L1OldPassEdit->text();
  const QString fresh = form.L1NewPassEdit->text();
  // The passwords do not stay in the hidden dialog longer than this change needs them.
  form.FormShow();

  SetCommandsBusy(true);
  const auto idle = qScopeGuard([this] { SetCommandsBusy(false); });
  if (!OpenCommandSession(*channels, *meter)) return;
  TDrvZOVSC* driver = meter->Driver;
  QString message;
  if (driver->SetPassword(meter->Address, static_cast<std::uint8_t>(level), current, fresh, message) != 0) {
    Prompt().Warn(QStringLiteral("Смена пароля пользователя"), message, this);
    return;
  }
  // The program's own sessions open with the new password only when their own level changed.
  if (level == meter->AccessLevel) meter->Password = fresh;
  if (meter->CloseSession(message, true) != 0) channels->EndProgress();
}

void TPropSchForm::ChangeUserButtonClick() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return;
  channels->ChangeAccessLevel();
  ShowAccessLevel();
}
