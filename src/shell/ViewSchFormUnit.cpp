#include "shell/ViewSchFormUnit.h"

#include "shell/NotBuiltYet.h"

TViewSchForm* ViewSchForm = nullptr;

TViewSchForm::TViewSchForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("ViewSchForm"),
                      QStringLiteral("Выбор размера блока для передачи"));
}
