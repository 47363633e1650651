// The bench made ready for a verification run (on line, activated, the OMICRON test set feeding
// the meters, reset, nominal voltage and current) and the reset sequence the run uses between
// tests and at its end, which retries once with a full reset and never stops the run.
#include <exception>

#include "bench/BenchDevices.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"

namespace {
constexpr int PauseAfterFailedResetsMs = 10000;
}

void TCntTestNSetupForm::ResetBenchWithRetry(TFirstReset first) {
  TCUManage* bench = ActiveBench();
  if (bench == nullptr) return;
  const bool reset = first == TFirstReset::Soft ? bench->SoftReset(RunErrorText) : bench->Reset(RunErrorText);
  if (reset) return;
  RunStep(QStringLiteral("Повторный сброс установки..."));
  if (bench->Reset(RunErrorText)) return;
  LogError(QStringLiteral("Не удалось сбросить установку!\n") + RunErrorText, true);
  AddLog(QStringLiteral("Делаем паузу 10 сек..."), false, clWindowText);
  bench->Delay(PauseAfterFailedResetsMs);
}

namespace verification {

bool PrepareBench(TCntTestNSetupForm& form, TAllChannelsZovSc& channels) {
  TCUManage* bench = form.ActiveBench();
  if (bench == nullptr) return false;
  const QString activationFailure = QStringLiteral("Ошибка активации поверочной установки\n");
  QString& error = form.RunErrorText;

  bench->Prepare(error);  // a bench that is not ready shows it at its activation
  form.RunStep(QStringLiteral("Aктивация поверочной установки..."));  // the first letter is Latin
  if (!bench->Activate(error)) {
    form.RunStop(activationFailure + error);
    return false;
  }

  if (form.RunOmicron) {
    // 100 V and 1 A at 50 Hz on the three phases, then 10 s with the test set's status watched.
    try {
      for (const QString& line : {QStringLiteral("set(100, 1, 0, 3)"), QStringLiteral("sleep(10000) ")}) {
        if (form.VerificationCalls.ExecuteScriptLine(line) == -5) {
          channels.EndProgress();
          return false;
        }
      }
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      form.RunStop(activationFailure + error);
      return false;
    }
    channels.SetProgress(form.ProgressText, 0);
  }

  form.RunStep(QStringLiteral("Сброс установки..."));
  if (!bench->SoftReset(error)) {
    form.RunStop(QStringLiteral("Не удалось сбросить установку!\n") + error);
    return false;
  }
  form.RunStep(QStringLiteral("Установка напряжения и тока..."));
  if (!form.SetNominalOnAllPhases(false)) {
    form.RunStop(QStringLiteral("Не удалось установить напряжение для счетчиков без резервного питания!"));
    return false;
  }
  return true;
}

}  // namespace verification
