#include "panels/PowerUnit.h"

#include "shell/NotBuiltYet.h"

TPowerForm* PowerForm = nullptr;

TPowerForm::TPowerForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("PowerForm"), QStringLiteral("Массив срезов мощности"));
}
