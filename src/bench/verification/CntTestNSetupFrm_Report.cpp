// One meter's report to the verification database, sent while the window keeps handling events.
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/VerificationDb.h"
#include "platform/ApplicationTitle.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"
#include "shell/OmicronReportSettings.h"

bool TCntTestNSetupForm::SendVerificationReport(TDataForSQL record) {
  const QString error = verificationdb::SendReportPumping(record, OmicronReportSettings(), Now());
  if (error.isEmpty()) return true;
  Prompt().Box({TPromptIcon::Error, TPromptButtons::Ok, ApplicationTitle(), verificationdb::ErrorBoxText(error),
                TPromptAnswer::Ok, this});
  return false;
}
