#include "shell/AddSchByAdrUnit.h"

#include "shell/NotBuiltYet.h"

TAddSchByAdrForm* AddSchByAdrForm = nullptr;

TAddSchByAdrForm::TAddSchByAdrForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("AddSchByAdrForm"), QStringLiteral("Сетевой адрес счетчика"));
}
