#include "panels/TableTarifUnit.h"

#include "shell/NotBuiltYet.h"

TTableTarifForm* TableTarifForm = nullptr;

TTableTarifForm::TTableTarifForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("TableTarifForm"), QStringLiteral("Тарифное расписание"));
}
