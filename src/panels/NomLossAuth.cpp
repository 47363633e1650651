#include "panels/NomLossAuth.h"

#include "shell/NotBuiltYet.h"

TFNomLossAuto* FNomLossAuto = nullptr;

TFNomLossAuto::TFNomLossAuto(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("FNomLossAuto"),
                      QStringLiteral("Расчет номинальных потерь мощности:"));
}
