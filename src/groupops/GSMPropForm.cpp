#include "groupops/GSMPropForm.h"

#include "shell/NotBuiltYet.h"

TGSMForm* GSMForm = nullptr;

TGSMForm::TGSMForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("GSMForm"),
                      QStringLiteral("Сервисные параметры GSM модема счетчика"));
}
