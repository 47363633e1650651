#include "bench/CorrectUIUnit.h"

#include "shell/NotBuiltYet.h"

TCorrectUIForm* CorrectUIForm = nullptr;

TCorrectUIForm::TCorrectUIForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("CorrectUIForm"), QStringLiteral("Ввод напряжения"));
}
