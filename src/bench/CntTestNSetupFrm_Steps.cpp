// The four single calibration steps that the service tab starts. The calibration itself is not in
// the program yet: each step says so in the log and reports failure.
#include "bench/CntTestNSetupFrm.h"

namespace {

bool NotBuiltStep(TCntTestNSetupForm& form, const QString& caption) {
  form.LogError(caption + QStringLiteral(": ещё не реализовано"), false);
  return false;
}

}  // namespace

bool TCntTestNSetupForm::SetupUI() { return NotBuiltStep(*this, QStringLiteral("Ток и напряжение")); }

bool TCntTestNSetupForm::SetupEnergy() { return NotBuiltStep(*this, QStringLiteral("Усиление энергии")); }

bool TCntTestNSetupForm::SetupPhaseOffset() { return NotBuiltStep(*this, QStringLiteral("Фазовый сдвиг")); }

bool TCntTestNSetupForm::SetupNullPoint() { return NotBuiltStep(*this, QStringLiteral("Нулевое смещение энергии")); }
