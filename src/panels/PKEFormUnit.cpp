#include "panels/PKEFormUnit.h"

#include "shell/NotBuiltYet.h"

TPKEForm* PKEForm = nullptr;

TPKEForm::TPKEForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("PKEForm"), QStringLiteral("Данные ПКЭ"));
}
