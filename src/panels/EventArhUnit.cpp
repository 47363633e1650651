#include "panels/EventArhUnit.h"

#include "shell/NotBuiltYet.h"

TEventArhForm* EventArhForm = nullptr;

TEventArhForm::TEventArhForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("EventArhForm"), QStringLiteral("Журналы событий"));
}
