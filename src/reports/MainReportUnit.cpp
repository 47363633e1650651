#include "reports/MainReportUnit.h"

#include "shell/NotBuiltYet.h"

TMainReportForm* MainReportForm = nullptr;

TMainReportForm::TMainReportForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("MainReportForm"),
                      QStringLiteral("Выбор параметров запроса к счетчику"));
}
