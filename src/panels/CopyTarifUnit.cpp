#include "panels/CopyTarifUnit.h"

#include "shell/NotBuiltYet.h"

TCopyTarifForm* CopyTarifForm = nullptr;

TCopyTarifForm::TCopyTarifForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("CopyTarifForm"),
                      QStringLiteral("Копирование тарифного расписания"));
}
