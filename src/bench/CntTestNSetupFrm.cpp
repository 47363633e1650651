#include "bench/CntTestNSetupFrm.h"

#include "shell/NotBuiltYet.h"

TCntTestNSetupForm* CntTestNSetupForm = nullptr;

TCntTestNSetupForm::TCntTestNSetupForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("CntTestNSetupForm"),
                      QStringLiteral("Настройка и поверка счетчиков"));
}
