#include "panels/AuotMenuUnit.h"

#include "shell/NotBuiltYet.h"

TAuotMenuForm* AuotMenuForm = nullptr;

TAuotMenuForm::TAuotMenuForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("AuotMenuForm"),
                      QStringLiteral("Настройка параметров индикатора"));
}
