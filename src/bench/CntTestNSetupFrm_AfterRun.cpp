// What a run tells the operator once it has ended. A box in the middle of a run would wait with the
// meters in verification mode and the test set's outputs on; so what the operator is only to know
// (the reason of a stop, outputs that did not go off, a log file that stopped taking lines) waits
// for the run's end and comes in one box, after the meters, the outputs and the log are done with.
#include <QStringList>
#include <utility>

#include "bench/CntTestNSetupFrm.h"
#include "driver/DriverCatalogueTexts.h"
#include "platform/Prompt.h"

void TCntTestNSetupForm::TellAfterRun(const QString& text) {
  if (RunFrameHeld) {
    AfterRunTexts << text;
    return;
  }
  Prompt().Warn(WarningCaption, text, this);
}

void TCntTestNSetupForm::HoldAfterRunBox() {
  RunFrameHeld = true;
  AfterRunTexts.clear();
}

void TCntTestNSetupForm::ShowAfterRunBox() {
  RunFrameHeld = false;
  const QStringList texts = std::exchange(AfterRunTexts, QStringList());
  if (!texts.isEmpty()) Prompt().Warn(WarningCaption, texts.join(QStringLiteral("\n\n")), this);
}
