#include "panels/RezultNomLossAuth.h"

#include "shell/NotBuiltYet.h"

TFormDialogBoxYesNoDonotAsk* FormDialogBoxYesNoDonotAsk = nullptr;

TFormDialogBoxYesNoDonotAsk::TFormDialogBoxYesNoDonotAsk(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("FormDialogBoxYesNoDonotAsk"),
                      QStringLiteral("Результат расчета номинальных потерь мощности:"));
}
