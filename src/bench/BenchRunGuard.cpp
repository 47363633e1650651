#include "bench/BenchRunGuard.h"

#include <exception>
#include <utility>

#include "bench/Omikron.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"

TBenchRunGuard::TBenchRunGuard(TCntTestNSetupForm& form, TCUManage& bench, TOmikron* testSet)
    : form_(form), channels_(form.GetChannels()), bench_(bench), testSet_(testSet), controlsOff_(form) {
  form_.BenchRun = this;
  for (void* meter : bench_.BoundMeters) meters_.push_back(static_cast<const TSchZovSc*>(meter));
  if (channels_ != nullptr) {
    hold_ = channels_->HoldForBenchRun(meters_);
    // The deletions are refused while the run holds its meters; a meter freed any other way is
    // gone from the run's list rather than read after it was freed.
    destroyingListener_ = channels_->AddMeterDestroyingListener([this](const TSchZovSc* gone) {
      for (void*& meter : bench_.BoundMeters)
        if (meter == gone) meter = nullptr;
    });
  }
}

TBenchRunGuard::~TBenchRunGuard() {
  EndTestSetUse();
  if (channels_ != nullptr) {
    channels_->RemoveMeterDestroyingListener(destroyingListener_);
    channels_->ReleaseRun(hold_);
  }
  if (form_.BenchRun == this) form_.BenchRun = nullptr;
}

void TBenchRunGuard::EndTestSetUse() noexcept {
  if (testSet_ == nullptr) return;
  TOmikron* testSet = std::exchange(testSet_, nullptr);
  // `tell`: the fault is also told after the run.
  const auto logFault = [this](const QString& step, const std::exception_ptr& fault, bool tell) {
    QString text = QStringLiteral("неизвестная ошибка");
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    try {
      form_.LogError(step + text, false);
      if (tell) form_.TellAfterRun(step + text);
    } catch (...) {
      // The log itself failed: the test set is still to be let go.
    }
  };
  try {
    form_.ErrorPanelOmikron->hide();
    // Whatever way the run ended, the outputs go off before the test set is let go; outputs that
    // may still be on are told as a refusal is.
    form_.SwitchOmicronOutputsOff();
  } catch (...) {
    logFault(QStringLiteral("Ошибка при выключении выходов установки: "), std::current_exception(), true);
  }
  try {
    testSet->Release();
  } catch (...) {
    logFault(QStringLiteral("Ошибка при освобождении установки: "), std::current_exception(), false);
  }
}
