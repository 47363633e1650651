#include "panels/ServiceUnit.h"

#include "shell/NotBuiltYet.h"

TServiceForm* ServiceForm = nullptr;

TServiceForm::TServiceForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("ServiceForm"), QStringLiteral("Сервисные функции"));
}
