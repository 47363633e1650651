// One-shot jobs of the SMS list, the telemetry parameters and the loss-profile parameters.

#include <array>

#include "driver/Drvzovsc.h"
#include "driver/TitRecords.h"
#include "model/Allchannels.h"
#include "model/Allchannels_JobRun.h"

using one_shot::TJobRun;

namespace {

/// The meter asks for a breath between the SMS block and the session's end.
constexpr int SmsPauseMs = 100;
constexpr int ThresholdGroups = 3;

const QString LossReadFailedPrefix = QStringLiteral("Не удалось запросить параметры Потерь : ");

}  // namespace

bool TAllChannelsZovSc::ReadSmsConfigOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  if (!OpenCurrentChannel()) return false;
  TJobRun run(*this, meter, 10);
  QString message;
  if (!run.OpenSession(message)) return false;
  SetProgress(QStringLiteral("Чтение конфигурации SMS"), 9);
  const QString prefix = QStringLiteral("Не удалось запросить конфигурацию SMS : ");
  if (meter.ReadSmsConfig(message) != 0) return run.Fail(prefix, message);
  if (!run.Pause(SmsPauseMs, message)) return run.Fail(prefix, message);
  return run.CloseSession(message);
}

bool TAllChannelsZovSc::WriteSmsConfigOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr || job->SmsConfig.empty()) return false;
  TSchZovSc& meter = *job;
  if (!OpenCurrentChannel()) return false;
  TJobRun run(*this, meter, 10);
  QString message;
  if (!run.OpenSession(message)) return false;
  SetProgress(QStringLiteral("Запись конфигурации SMS"), 9);
  const QString prefix = QStringLiteral("Не удалось записать конфигурацию SMS : ");
  if (meter.WriteSmsConfig(message) != 0) return run.Fail(prefix, message);
  if (!run.Pause(SmsPauseMs, message)) return run.Fail(prefix, message);
  return run.CloseSession(message);
}

bool TAllChannelsZovSc::ReadTitParametersOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 2);
  QString message;
  if (!run.OpenSession(message)) return false;
  StepProgress(QStringLiteral("Запрос параметров ТИТ"));
  std::vector<TTitParameters> records;
  std::uint16_t word1 = 0;
  std::uint16_t scheme = 0;
  if (run.Drv().ReadTitParameters(meter.Address, message, records, word1, scheme) != 0)
    return run.Fail(QStringLiteral("Не удалось запросить параметры ТИТ : "), message);
  if (!run.CloseSession(message)) return false;
  meter.TitParameters = std::move(records);
  meter.TitWord1 = word1;
  meter.TitConnectionScheme = scheme;
  return true;
}

bool TAllChannelsZovSc::WriteTitParametersOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 2);
  StepProgress(QStringLiteral("Запись параметров ТИТ"));
  QString message;
  if (!run.OpenSession(message)) return false;
  if (run.Drv().WriteTitParameters(meter.Address, meter.TitParameters, meter.TitWord1,
                                   meter.TitConnectionScheme, message) != 0)
    return run.Fail(QStringLiteral("Не удалось записать параметры ТИТ : "), message);
  return run.CloseSession(message);
}

bool TAllChannelsZovSc::ReadLossParametersOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 2);
  QString message;
  if (!run.OpenSession(message)) return false;
  StepProgress(QStringLiteral("Запрос параметров Потерь"));
  TDrvZOVSC& drv = run.Drv();
  const std::uint8_t address = meter.Address;

  // Every read is sent even after one has failed; the box names the first failure that counts. The
  // user's cancel is the exception: it ends the job at once, whichever read it hit.
  QString failure;
  bool failed = false;
  const auto counted = [&](int result) {
    if (result != 0 && !failed) {
      failed = true;
      failure = message;
    }
    return result;
  };
  const auto cancelled = [&](int result) { return one_shot::IsCancel(result, message); };

  double interval = 0;
  if (cancelled(counted(drv.ReadLossProfileInterval(address, message, interval))))
    return run.Fail(LossReadFailedPrefix, message);
  std::uint32_t lastIndex = 0;  // part of the exchange the meter expects; the index itself is not kept
  if (cancelled(drv.ReadLossSliceLastIndex(address, message, lastIndex)))
    return run.Fail(LossReadFailedPrefix, message);
  std::uint32_t count = 0;
  if (cancelled(counted(drv.ReadLossSliceCount(address, message, count))))
    return run.Fail(LossReadFailedPrefix, message);
  if (cancelled(counted(drv.ReadLossProfileState(address, message))))
    return run.Fail(LossReadFailedPrefix, message);

  // A group the meter did not give keeps what the object holds.
  std::array<TLossThresholdRange, ThresholdGroups> thresholds = meter.LossThresholds;
  for (int group = 1; group <= ThresholdGroups; ++group) {
    double first = 0;
    double second = 0;
    const int result = drv.ReadLossProfileThresholds(address, message, first, second, group);
    if (cancelled(result)) return run.Fail(LossReadFailedPrefix, message);
    if (result == 0) thresholds[std::size_t(group - 1)] = {first, second};
  }
  if (failed) return run.Fail(LossReadFailedPrefix, failure);

  if (!run.CloseSession(message)) return false;
  meter.LossProfileInterval = interval;
  meter.HasLossProfileInterval = interval > 0 ? 1 : 0;
  meter.LossThresholds = thresholds;
  meter.LossSliceCount = count;
  return true;
}

bool TAllChannelsZovSc::WriteLossParametersOnce(const std::array<TLossThresholdWrite, 3>& records) {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 2);
  StepProgress(QStringLiteral("Запись параметров Потерь"));
  QString message;
  if (!run.OpenSession(message)) return false;
  for (const TLossThresholdWrite& record : records) {
    if (run.Drv().WriteLossProfileThresholds(meter.Address, message, record.Group, record.First,
                                             record.Second) != 0)
      return run.Fail(QStringLiteral("Не удалось записать параметры потерь : "), message);
  }
  return run.CloseSession(message);
}
