#include "shell/VvodFreqUnit.h"

#include "shell/NotBuiltYet.h"

TVvodFreqForm* VvodFreqForm = nullptr;

TVvodFreqForm::TVvodFreqForm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("VvodFreqForm"), QStringLiteral("Ввод значения"));
}
