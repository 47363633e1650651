#include "shell/AddSchUnit.h"

#include "shell/NotBuiltYet.h"

TAddSchForm* AddSchForm = nullptr;

TAddSchForm::TAddSchForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("AddSchForm"), QStringLiteral("Поиск и добавление счетчика"));
}
