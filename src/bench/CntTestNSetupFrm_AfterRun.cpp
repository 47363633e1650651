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
  MetersLeftInVerification.clear();
}

void TCntTestNSetupForm::ShowAfterRunBox() {
  RunFrameHeld = false;
  MetersLeftInVerification.clear();
  const QStringList texts = std::exchange(AfterRunTexts, QStringList());
  if (!texts.isEmpty()) Prompt().Warn(WarningCaption, texts.join(QStringLiteral("\n\n")), this);
}

// A meter left counting pulses for the bench is the run's leftover that matters most after it, and
// its red line scrolls away under the protocol's lines: the box names it. A run tries the way back
// more than once (the clock test, the closing phase, the test set's own end), so the box names each
// meter once, and not at all when a later try brought it back.
void TCntTestNSetupForm::TellMeterLeftInVerification(const TSchZovSc* meter, const QString& text) {
  if (!RunFrameHeld) return;
  for (const auto& left : MetersLeftInVerification)
    if (left.first == meter) return;
  MetersLeftInVerification.emplace_back(meter, text);
  TellAfterRun(text);
}

void TCntTestNSetupForm::TellMeterBackInTelemetry(const TSchZovSc* meter) {
  for (auto left = MetersLeftInVerification.begin(); left != MetersLeftInVerification.end(); ++left) {
    if (left->first != meter) continue;
    AfterRunTexts.removeOne(left->second);
    MetersLeftInVerification.erase(left);
    return;
  }
}
