#include "editors/SetPrmUnit.h"

#include "shell/NotBuiltYet.h"

TSetPrmForm* SetPrmForm = nullptr;

TSetPrmForm::TSetPrmForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("SetPrmForm"),
                      QStringLiteral("Выбор параметров для записи в счетчик"));
}
