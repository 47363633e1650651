#include "panels/SetTarifUnit.h"

#include "shell/NotBuiltYet.h"

TSetTarifForm* SetTarifForm = nullptr;

TSetTarifForm::TSetTarifForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("SetTarifForm"), QStringLiteral("Установка тарифа"));
}
