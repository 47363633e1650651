#include "panels/MMCInitUnit.h"

#include "shell/NotBuiltYet.h"

TMMCInitForm* MMCInitForm = nullptr;

TMMCInitForm::TMMCInitForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("MMCInitForm"), QStringLiteral("Инициализация карты MMC"));
}
