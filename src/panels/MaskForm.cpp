#include "panels/MaskForm.h"

#include "shell/NotBuiltYet.h"

TMaskFrm* MaskFrm = nullptr;

TMaskFrm::TMaskFrm(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("MaskFrm"), QStringLiteral("Форма ввода маски"));
}
