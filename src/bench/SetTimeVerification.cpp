#include "bench/SetTimeVerification.h"

#include "shell/NotBuiltYet.h"

TSetTimeVerificationForm* SetTimeVerificationForm = nullptr;

TSetTimeVerificationForm::TSetTimeVerificationForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("SetTimeVerificationForm"), QStringLiteral("Работа со временем"));
}
