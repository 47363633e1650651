#include "panels/TekDataUnit.h"

#include "shell/NotBuiltYet.h"

TTekDataForm* TekDataForm = nullptr;

TTekDataForm::TTekDataForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("TekDataForm"), QStringLiteral("Текущие данные"));
}
