#include "panels/TUCmdParamUnit.h"

#include "shell/NotBuiltYet.h"

TTUCmdParamForm* TUCmdParamForm = nullptr;

TTUCmdParamForm::TTUCmdParamForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("TUCmdParamForm"),
                      QStringLiteral("Параметры команды телеуправления"));
}
