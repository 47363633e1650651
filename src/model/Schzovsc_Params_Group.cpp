// The reduced parameter read of the group operation that queries many meters: the steps the
// panels need, no boxes, and the first failure ends the read with the driver's text.

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Params_Run.h"
#include "platform/Clock.h"
#include "protocol/MeterFrame.h"

using params_read::TParamsRun;

namespace {

using params_read::ChecksumMajor;
using params_read::VerificationDateMinor;

/// The verification date, families 0 to 2 where the meter has it; its failure ends the read.
bool ReadVerificationDateForGroup(TParamsRun& run) {
  const int family = run.Family();
  if (family == 7 || ((family == 0 || family == 1) && run.Values().minor < VerificationDateMinor))
    return true;
  TSchZovSc& meter = run.Meter();
  run.Caption(QStringLiteral("Запрос даты поверки счетчика"));
  meter.VerificationDate = 0;
  TDateTime date = 0;
  if (run.Drv().ReadVerificationDate(meter.Address, run.Error(), date) != drv_result::Ok) return false;
  meter.VerificationDate = date;
  return true;
}

}  // namespace

bool TSchZovSc::ReadParametersForGroup(QString& error, TStepReporter* steps) {
  if (ChannelMissing(error)) return false;
  TParamsRun run(*this, error, steps, params_read::TReadKind::Group);
  if (!run.ReadIdentity() || !run.ReadAddress() || !run.ReadVersion() || !run.ReadRatios() ||
      !run.ReadPointName() || !run.ReadCommercialInterval() ||
      !run.ReadTechnicalInterval(run.Family() != 7) || !run.ReadSessionTimeout() ||
      !run.ReadPreviousAccess() || !run.ReadRunTime() || !run.ReadProductionDate() ||
      !run.ReadVerificationMode() || !run.SetCapabilityFlags())
    return false;
  run.TakeIntervalsInForce();
  if (!ReadVerificationDateForGroup(run) || !run.ReadGroupAddress()) return false;
  const bool notFamily7 = run.Family() != 7;
  if (!run.ReadConnectionScheme(notFamily7)) return false;
  if (notFamily7) TuDescriptorInfo = -1;
  if (!run.ReadChecksum(run.Family() == 2 && run.Values().major >= ChecksumMajor)) return false;
  // The telesignal and limit settings are not asked here: they are stored as zeros.
  run.StoreValues();
  if (!run.ReadChannelSettings()) return false;
  ParamsReadTime = Clock().Now();
  return true;
}
