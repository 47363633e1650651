#include "panels/TrapEventUnit.h"

#include "shell/NotBuiltYet.h"

TTrapEventForm* TrapEventForm = nullptr;

TTrapEventForm::TTrapEventForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("TrapEventForm"), QStringLiteral("Журнал ловушек"));
}
