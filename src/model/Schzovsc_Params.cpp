// The full parameter read of the meter object: the steps in their order and the ones only this
// read sends (device test version, losses, telesignal and limit settings, time settings and
// pending intervals, verification date, telecontrol descriptors).

#include <string>

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Params_Run.h"
#include "model/Schzovsc_Steps.h"
#include "platform/Clock.h"
#include "protocol/MeterFrame.h"

using params_read::TParamsRun;

namespace {

const QString ReadFailedText = QStringLiteral("Возникла ошибка при считывании параметров.");

// Family-0 software from which a feature is there: the single debounce register, the time
// settings with the pending intervals.
constexpr std::uint8_t DebounceMinor = 4;
constexpr std::uint8_t TimeSettingsMinor = 13;
using params_read::ChecksumMajor;
using params_read::VerificationDateMinor;
// Steps of the time settings and the pending intervals beyond the bar's first estimate: the time
// settings read steps once per request, seven of them, so a bar grown by less would stand at its
// end while the read goes on.
constexpr int PendingIntervalSteps = 2;
constexpr int TimeSettingsSteps = 7;
// The answer of a meter that has no TS state to give.
constexpr int NoDataResult = drv_result::NoData;

/// Family 2: the device test software version; the read does not depend on it.
bool ReadDeviceTestVersion(TParamsRun& run) {
  TSchZovSc& meter = run.Meter();
  run.Caption(QStringLiteral("Запрос кода изготовления"));
  std::uint16_t word = 0;
  std::string text;
  const int result = run.Drv().ReadDeviceTestVersion(meter.Address, word, text);
  if (result == drv_result::Ok) {
    meter.DeviceTestVersion.first = static_cast<std::uint8_t>(word & 0xFF);
    meter.DeviceTestVersion.second = static_cast<std::uint8_t>(word >> 8);
  } else if (!run.IgnoreUnlessCancelled(result, QString::fromStdString(text))) {
    return false;
  }
  run.Advance();
  return true;
}

/// Family 2: the loss-profile interval and slice count; a meter without them is no failure.
bool ReadLossSettings(TParamsRun& run) {
  TSchZovSc& meter = run.Meter();
  params_read::TWorkingValues& values = run.Values();
  run.Caption(QStringLiteral("Запрос потерь счетчика"));
  QString text;
  const int interval = run.Drv().ReadLossProfileInterval(meter.Address, text, values.lossInterval);
  if (interval != drv_result::Ok) {
    values.lossInterval = 0;
    if (!run.IgnoreUnlessCancelled(interval, text)) return false;
  }
  const int count = run.Drv().ReadLossSliceCount(meter.Address, text, values.lossCount);
  meter.LossUnsupported = count != drv_result::Ok ? 1 : 0;
  if (count != drv_result::Ok) {
    values.lossCount = 0;
    if (!run.IgnoreUnlessCancelled(count, text)) return false;
  }
  run.Advance();
  return true;
}

/// Not family 7: TS state, energy limit, power threshold, TS debounce.
bool ReadTelesignalAndLimits(TParamsRun& run) {
  TSchZovSc& meter = run.Meter();
  TDrvZOVSC& drv = run.Drv();
  params_read::TWorkingValues& values = run.Values();
  QString& error = run.Error();

  const QString stateCaption = QStringLiteral("Запрос состояния ТС");
  run.Caption(stateCaption);
  values.tsState = 0;
  const int state = drv.ReadTsState(meter.Address, error, values.tsState);
  run.Advance();
  if (state != drv_result::Ok && state != NoDataResult && !run.Check(state, stateCaption)) return false;

  if (!run.Ask(QStringLiteral("Запрос лимита потребления энергии"),
               [&] { return drv.ReadEnergyConsumptionLimit(meter.Address, error, values.energyLimit); }))
    return false;

  if (!run.Ask(QStringLiteral("Запрос порога отключения по мощности"),
               [&] { return drv.ReadMaxPowerThreshold(meter.Address, error, values.maxPowerThreshold); }))
    return false;

  const QString debounceCaption = QStringLiteral("Запрос величины дребезга ТС");
  run.Caption(debounceCaption);
  int result = drv_result::Ok;
  if (meter.DevInfo.GetTsInputCount() >= 2) {
    int count = 0;
    result = drv.ReadTsDebounceRegisterEx(meter.Address, error, values.debounce.data(),
                                          static_cast<int>(values.debounce.size()), count);
  } else if (run.Family() != 0 || values.minor >= DebounceMinor) {
    result = drv.ReadTsDebounceRegister(meter.Address, error, values.debounce[0]);
  }
  if (!run.Check(result, debounceCaption)) return false;
  run.Advance();
  return true;
}

/// The time settings when the meter's clock was never read, then the pending intervals.
bool ReadTimeSettingsAndPendingIntervals(TParamsRun& run) {
  TSchZovSc& meter = run.Meter();
  QString& error = run.Error();
  run.GrowMaximum(PendingIntervalSteps);
  if (meter.ClockDifferenceTime == 0) {
    run.GrowMaximum(TimeSettingsSteps);
    if (!meter.ReadTimeSettings(error, run.Steps()) &&
        !run.CheckUncoded(QStringLiteral("Запрос текущего времени счетчика")))
      return false;
  }
  std::uint16_t pending[2] = {0, 0};
  const QString captions[2] = {
      QStringLiteral("Запрос устанавливаемого интервала суммирования коммерческих срезов"),
      QStringLiteral("Запрос устанавливаемого интервала суммирования технических срезов")};
  for (int kind = 0; kind < 2; ++kind) {
    if (!run.Ask(captions[kind], [&] {
          return run.Drv().ReadNewSliceAveragingInterval(meter.Address, kind, error, pending[kind]);
        }))
      return false;
  }
  meter.NewCommercialSliceInterval = pending[0];
  meter.NewTechnicalSliceInterval = pending[1];
  return true;
}

/// The verification date; a meter that gives none gets the smallest date.
bool ReadVerificationDate(TParamsRun& run) {
  TSchZovSc& meter = run.Meter();
  run.Caption(QStringLiteral("Запрос даты поверки счетчика"));
  meter.VerificationDate = 0;
  QString text;
  TDateTime date = 0;
  const int result = run.Drv().ReadVerificationDate(meter.Address, text, date);
  if (result == drv_result::Ok) {
    meter.VerificationDate = date;
    return true;
  }
  meter.VerificationDate = params_read::SmallestDate;
  return run.IgnoreUnlessCancelled(result, text);
}

/// The telecontrol descriptors and the contacts-operation flag (-1 when not read).
bool ReadTelecontrol(TParamsRun& run) {
  TSchZovSc& meter = run.Meter();
  QString& error = run.Error();
  meter.TuDescriptorInfo = -1;
  if (run.Family() == 7 || meter.DevInfo.GetTuOutputCount() < 2) return true;
  std::vector<TDescriptorTU1> type1;
  std::vector<TDescriptorTU2> type2;
  const int descriptors = run.Drv().ReadTuDescriptors(meter.Address, error, type1, type2);
  meter.TuDescriptors1 = std::move(type1);
  meter.TuDescriptors2 = std::move(type2);
  if (!run.Check(descriptors, QStringLiteral("Запрос описателей ТУ"))) return false;
  std::int32_t flag = -1;
  if (!run.Check(run.Drv().ReadContactsFlag(meter.Address, error, flag),
                 QStringLiteral("Запрос признака работы контактов")))
    return false;
  meter.TuDescriptorInfo = flag;
  return true;
}

}  // namespace

bool TSchZovSc::ReadParameters(QString& error, TStepReporter* steps) {
  if (ChannelMissing(error)) return false;
  TParamsRun run(*this, error, steps, params_read::TReadKind::Full);
  if (!run.ReadIdentity() || !run.ReadAddress() || !run.ReadVersion()) return false;
  if (run.Family() == 2 && (!ReadDeviceTestVersion(run) || !ReadLossSettings(run))) return false;
  if (!run.ReadRatios() || !run.ReadPointName() || !run.ReadCommercialInterval()) return false;
  if (!run.ReadTechnicalInterval(run.Family() != 7 || DevInfo.HasLoadProfile())) return false;
  if (!run.ReadSessionTimeout() || !run.ReadPreviousAccess() || !run.ReadRunTime() ||
      !run.ReadProductionDate())
    return false;
  if (run.Family() != 7 && !ReadTelesignalAndLimits(run)) return false;
  if (!run.ReadVerificationMode() || !run.SetCapabilityFlags()) return false;
  run.TakeIntervalsInForce();

  const std::uint8_t minor = run.Values().minor;
  const std::uint8_t major = run.Values().major;
  int family = run.Family();
  if (family != 7 && (family != 0 || minor >= TimeSettingsMinor) && !ReadTimeSettingsAndPendingIntervals(run))
    return false;
  family = run.Family();
  if (((family != 0 && family != 1) || minor >= VerificationDateMinor) && !ReadVerificationDate(run))
    return false;
  if (!run.ReadGroupAddress() || !run.ReadConnectionScheme(true) || !ReadTelecontrol(run)) return false;
  family = run.Family();
  if (!run.ReadChecksum(family == 7 || (family == 2 && major >= ChecksumMajor))) return false;
  run.StoreValues();
  if (!run.ReadChannelSettings()) return false;

  ParamsReadTime = Clock().Now();
  SetParameterReadError(run.ErrorFlag());
  if (run.ErrorFlag()) error = ReadFailedText;
  return !run.ErrorFlag();
}

bool TSchZovSc::ReadParametersFirst(QString& error, TStepReporter* steps) {
  // What the full read adds to the bar.
  constexpr int FullReadSteps = 19;
  if (ParamsReadTime != 0) return true;
  meter_steps::Grow(steps, FullReadSteps);
  return ReadParameters(error, steps);
}
