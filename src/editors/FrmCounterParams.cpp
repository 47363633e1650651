#include "editors/FrmCounterParams.h"

#include "shell/NotBuiltYet.h"

TFrmParams* FrmParams = nullptr;

TFrmParams::TFrmParams(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("FrmParams"), QStringLiteral("Параметры счетчика"));
}
