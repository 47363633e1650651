#include "panels/EnergyUnit.h"

#include "shell/NotBuiltYet.h"

TEnergyForm* EnergyForm = nullptr;

TEnergyForm::TEnergyForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("EnergyForm"), QStringLiteral("Энергия"));
}
