#include "reports/PrepVklFormUnit.h"

#include "shell/NotBuiltYet.h"

TPrepVklForm* PrepVklForm = nullptr;

TPrepVklForm::TPrepVklForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("PrepVklForm"), QStringLiteral("Параметры поверки узла учета"));
}
