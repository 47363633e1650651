#include "shell/SupportFrm.h"

#include "shell/NotBuiltYet.h"

TSupportForm* SupportForm = nullptr;

TSupportForm::TSupportForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("SupportForm"),
                      QStringLiteral("Службы сервисной поддержки продуктов"));
}
