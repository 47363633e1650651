#include "panels/PropSchUnit.h"

#include "shell/NotBuiltYet.h"

TPropSchForm* PropSchForm = nullptr;

TPropSchForm::TPropSchForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("PropSchForm"), QStringLiteral("Параметры счетчика"));
}
