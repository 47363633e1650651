#include "panels/AddDayUnit.h"

#include "shell/NotBuiltYet.h"

TAddDayForm* AddDayForm = nullptr;

TAddDayForm::TAddDayForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("AddDayForm"), QStringLiteral("Выбор праздничного дня"));
}
