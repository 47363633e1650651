// One-shot jobs of the commissioning and the tariff programming protocols.

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "model/Allchannels.h"
#include "model/Allchannels_JobRun.h"
#include "model/CaptionTables.h"

using one_shot::ExchangeFailedPrefix;
using one_shot::TJobRun;

bool TAllChannelsZovSc::ReadCommissioningDataOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 39);
  QString message;
  if (!run.OpenSession(message)) return false;

  // The meter-object reads keep their errors apart from the session's line.
  const QString readCaption = QStringLiteral("Запрос параметров счетчика");
  QString readError;
  TStepReporter steps = StepReporter();
  if (!meter.ReadParameters(readError, &steps)) return run.FailRead(readError, readCaption);
  if (!meter.ReadInstantValues(readError, &steps)) return run.FailRead(readError, readCaption);

  SetProgress(QStringLiteral("Запрос энергии по 1 тарифу "), 21);
  TEnergyQuad energy;
  if (run.Drv().ReadIntervalEnergy(meter.Address, 0, 0, message, energy) != 0)
    return run.Fail(ExchangeFailedPrefix, message);
  one_shot::StoreEnergy(meter.Energy[0][0], energy);
  return run.CloseSession(message);
}

bool TAllChannelsZovSc::ReadTariffProtocolDataOnce() {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 128);
  QString message;
  if (!run.OpenSession(message)) return false;

  SetProgress(QStringLiteral("Запрос серийного номера"), 1);
  if (meter.Identify(message, false, true, true) != 0)
    return run.Fail(QStringLiteral("Не удалось запросить серийный номер : "), message);

  SetProgress(QStringLiteral("Запрос версии ПО"), 3);
  if (one_shot::ReadSoftwareVersion(meter, message) != 0) return run.Fail(ExchangeFailedPrefix, message);

  const bool family7 = run.Family() == 7;
  if (!family7) {
    SetProgress(QStringLiteral("Запрос маски индикации"), 4);
    if (run.Drv().ReadDisplayedParamsMask(meter.Address, message, meter.DisplayMask) != 0)
      return run.Fail(ExchangeFailedPrefix, message);
  }
  SetProgress(QStringLiteral("Запрос длительности индикации"), 5);
  if (!family7 && run.Drv().ReadAutoScrollPeriod(meter.Address, message, meter.DisplayScrollPeriod) != 0)
    return run.Fail(ExchangeFailedPrefix, message);

  constexpr int PeriodSinceReset = 0;
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    TIntervalData& values = meter.Energy[std::size_t(t)][PeriodSinceReset];
    values.APlus = values.AMinus = values.RPlus = values.RMinus = TIntervalData::Missing;
    if (family7 && !run.Drv().IsCommandSupported(2, 6, PeriodSinceReset)) continue;
    SetProgress(QStringLiteral("Запрос энергии по тарифу "), t + 6);
    TEnergyQuad energy;
    if (run.Drv().ReadIntervalEnergy(meter.Address, PeriodSinceReset, std::uint8_t(t), message, energy) != 0)
      return run.Fail(ExchangeFailedPrefix, message);
    one_shot::StoreEnergy(values, energy);
  }

  if (!family7) {
    TStepReporter steps = StepReporter();
    if (!meter.ReadTariffSchedule(message, &steps)) return run.FailRead(message, EnergyRequestText);
  }
  return run.CloseSession(message);
}
