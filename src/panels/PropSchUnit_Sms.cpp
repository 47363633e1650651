// The properties panel's "SMS уведомления": the notification editor, one per use.

#include <memory>

#include "panels/PropSchUnit.h"
#include "panels/SMSConfig.h"

void TPropSchForm::Btn_SMSConfigClick() {
  if (SMSConfigForm != nullptr) {
    SMSConfigForm->activateWindow();
    SMSConfigForm->setFocus();
    return;
  }
  std::unique_ptr<TSMSConfig_Form> form(new TSMSConfig_Form(this));
  SMSConfigForm = form.get();
  form->Init(GetChannels());
  form->exec();
}
