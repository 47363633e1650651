#include "shell/BasalAboutFrm.h"

#include "shell/NotBuiltYet.h"

TBasalAboutForm* BasalAboutForm = nullptr;

TBasalAboutForm::TBasalAboutForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("BasalAboutForm"), QStringLiteral("О программе"));
}
