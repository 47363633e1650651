#include "groupops/GrupOper.h"

#include "shell/NotBuiltYet.h"

TFrmGrupOper* FrmGrupOper = nullptr;

TFrmGrupOper::TFrmGrupOper(QWidget* parent) : QWidget(parent) {
  InstallNotBuiltText(this, QStringLiteral("FrmGrupOper"), QStringLiteral("Групповые операции"));
}
