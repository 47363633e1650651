#include "panels/TITFormUnit.h"

#include "shell/NotBuiltYet.h"

TTITForm* TITForm = nullptr;

TTITForm::TTITForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("TITForm"), QStringLiteral("Данные ТИТ"));
}
