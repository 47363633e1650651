#include "panels/SchTimeFormUnit.h"

#include "shell/NotBuiltYet.h"

TSchTimeForm* SchTimeForm = nullptr;

TSchTimeForm::TSchTimeForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("SchTimeForm"), QStringLiteral("Время"));
}
