#include "panels/SetTimeUnit.h"

#include "shell/NotBuiltYet.h"

TSetTimeForm* SetTimeForm = nullptr;

TSetTimeForm::TSetTimeForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("SetTimeForm"), QStringLiteral("Временные параметры"));
}
