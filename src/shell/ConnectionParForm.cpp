#include "shell/ConnectionParForm.h"

#include "shell/NotBuiltYet.h"

TConnectionParameterForm* ConnectionParameterForm = nullptr;

TConnectionParameterForm::TConnectionParameterForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("ConnectionParameterForm"), QStringLiteral("Параметры канала "));
}
