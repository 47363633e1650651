// The pulse outputs of the bound meters: verification mode for the tests that count the meters'
// pulses, telemetry mode after the run (also after a run that stopped or failed before its closing
// phase); and the verdict records the bench tests store.
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"

namespace {

QString ModeWord(bool verification) {
  return verification ? QStringLiteral("поверки") : QStringLiteral("телеметрии");
}

/// Test kinds that count no pulses of the meter: current error, voltage error, clock.
constexpr std::uint32_t KindsWithoutPulses = (1u << 8) | (1u << 9) | (1u << 14);

}  // namespace

bool TCntTestNSetupForm::SwitchBoundMeterMode(bool verification, unsigned index) {
  TAllChannelsZovSc* channels = GetChannels();
  TSchZovSc* meter = GetBoundMeter(index);
  if (channels == nullptr || meter == nullptr) return false;
  const QString address = QString::number(meter->Address);
  const QString port = QString::number(meter->Driver != nullptr ? meter->Driver->GetComPort() : 0);
  const QString crlf = QStringLiteral("\r\n");
  QString& error = RunErrorText;
  // Back to telemetry mode, a meter that stays in verification mode is named in the box after the run.
  const auto failed = [&](const QString& cause) {
    if (!verification)
      TellMeterLeftInVerification(meter, QStringLiteral("Счетчик ") + address + QStringLiteral(" на канале ") + port +
                                             QStringLiteral(" остался в режиме поверки: ") + cause.trimmed());
    return false;
  };
  if (meter->OpenSession(error, false) != 0) {
    const QString cause = error;
    error = QStringLiteral("Не удалось открыть сеанс со счетчиком ") + address + QStringLiteral(" : ") + crlf + error +
            crlf;
    return failed(QStringLiteral("не удалось открыть сеанс: ") + cause);
  }
  TStepReporter steps = channels->StepReporter();
  if (!meter->SetVerificationMode(error, false, verification ? 1 : 0, &steps)) {
    const QString cause = error;
    error = QStringLiteral("Счетчик ") + address + QStringLiteral(" на канале ") + port + QStringLiteral(". ") +
            QStringLiteral("Не удалось установить режим ") + ModeWord(verification) + QStringLiteral(" : ") + error;
    return failed(QStringLiteral("не удалось установить режим телеметрии: ") + cause);
  }
  if (!verification) TellMeterBackInTelemetry(meter);
  return true;
}

bool TCntTestNSetupForm::SetMetersVerificationMode(bool verification) {
  // A meter may be switched before another one fails: from the first attempt on, the run's end
  // has meters to take back.
  if (verification) MetersInVerificationMode = true;
  bool everyMeter = true;
  for (unsigned i = 0; GetBoundMeter(i) != nullptr; ++i) {
    if (SwitchBoundMeterMode(verification, i)) continue;
    LogError(RunErrorText, true);
    // Into verification mode the first failure stops the run, whose end takes back what was
    // switched. Back to telemetry mode a meter that does not answer (or whose exchange the operator
    // cancelled) must not leave the meters after it counting pulses for the bench: each is tried.
    if (verification) return false;
    everyMeter = false;
  }
  if (!everyMeter) return false;
  AddLog(QStringLiteral("На счетчиках установлен режим ") + ModeWord(verification), false, clWindowText);
  return true;
}

bool TCntTestNSetupForm::SetMeterVerificationMode(bool verification, unsigned index) {
  if (!SwitchBoundMeterMode(verification, index)) {
    if (GetBoundMeter(index) != nullptr) LogError(RunErrorText, true);
    return false;
  }
  // The last letter of "счетчикe" is a Latin e, as the operators know the line.
  AddLog(QStringLiteral("На счетчикe ") + QString::number(index) + QStringLiteral(" установлен режим ") +
             ModeWord(verification),
         false, clWindowText);
  return true;
}

bool TCntTestNSetupForm::EnterVerificationModeForTests() {
  if ((TestMask & ~KindsWithoutPulses) == 0) return true;
  return SetMetersVerificationMode(true);
}

bool TCntTestNSetupForm::ReturnMetersToTelemetryMode() {
  // The run has tried; a failure is the caller's red line, not another attempt at the run's end.
  MetersInVerificationMode = false;
  return SetMetersVerificationMode(false);
}

void TCntTestNSetupForm::ReturnMetersLeftInVerificationMode() {
  if (!MetersInVerificationMode) return;
  const QString step = QStringLiteral("Снятие режима поверки на счетчиках...");
  if (TAllChannelsZovSc* channels = GetChannels()) {
    // The stop ended the progress window: the operator sees this step, and may cancel it, in a new one.
    channels->BeginProgress(verification::RunCaption, step, RunOmicron ? 1 : RunProgressMaximum);
    channels->SetProgress(step, RunOmicron ? 0 : RunProgressPosition);
  }
  RunStep(step);
  if (!ReturnMetersToTelemetryMode())
    LogError(QStringLiteral("Не удалось cнять режим поверки на счетчиках!"), true);
  if (TAllChannelsZovSc* channels = GetChannels()) channels->EndProgress();
}

void TCntTestNSetupForm::StoreTestVerdict(TBenchResult& verdict, bool passed) {
  verdict.Data[0] = passed ? 1 : 0;
  verdict.Time = Clock().Now();
}
