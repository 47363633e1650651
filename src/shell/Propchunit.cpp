#include "shell/Propchunit.h"

#include "shell/NotBuiltYet.h"

TPropChForm* PropChForm = nullptr;

TPropChForm::TPropChForm(QWidget* parent) : QWidget(parent) {
  InstallNotBuiltText(this, QStringLiteral("PropChForm"), QStringLiteral("Свойства канала"));
}
