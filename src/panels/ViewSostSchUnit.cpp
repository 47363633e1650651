#include "panels/ViewSostSchUnit.h"

#include "shell/NotBuiltYet.h"

TViewSostSchForm* ViewSostSchForm = nullptr;

TViewSostSchForm::TViewSostSchForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("ViewSostSchForm"), QStringLiteral("Состояние счетчика"));
}
