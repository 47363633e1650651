#include "panels/Analiz.h"

#include "shell/NotBuiltYet.h"

TFormAnaliz* FormAnaliz = nullptr;

TFormAnaliz::TFormAnaliz(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("FormAnaliz"), QStringLiteral("Модуль Анализ"));
}
