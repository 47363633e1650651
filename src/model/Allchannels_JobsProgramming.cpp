// The one-shot job of the meter programming protocol: one request per row of the protocol, each
// stored as it succeeds, then the tariff schedule.

#include <functional>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "model/Allchannels.h"
#include "model/Allchannels_JobRun.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc_Params_Run.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"

using one_shot::TJobRun;

namespace {

/// The meter's answer code for a fault of its clock chip.
constexpr int ClockFaultCode = 4;

/// One row of the protocol. `run` sends the row's request (or sends nothing where the family has no
/// such value), stores what came and returns the result code.
struct TProtocolStep {
  QString text;
  int position;
  std::function<int(QString&)> run;
  QString prefix;
  QString caption;
  /// A failure that does not stop the job (the user's cancel still does).
  bool failureIgnored = false;
};

/// A clock-chip fault answers the request without a value: the job goes on, the value stays.
int ToleratingClockFault(int result, QString& message) {
  if (result != ClockFaultCode) return result;
  message = SelfDiagnosticsTexts[1];
  return 0;
}

/// The production date a family-7 meter carries in its factory number; an unreadable number gives
/// 2000-01-01 and a box, and the job goes on.
void TakeProductionDateFromNumber(TSchZovSc& meter) {
  if (!params_read::ProductionDateFromFactoryNumber(meter.DevInfo.GetFactoryNumber(),
                                                    meter.ProductionYearLimit, meter.ProductionDate,
                                                    meter.ProductionYearOnly, meter.ProductionYear))
    Prompt().Warn(WarningCaption, QStringLiteral("Ошибка запроса даты выпуска счетчика!"));
}

std::vector<TProtocolStep> ProgrammingSteps(TSchZovSc& meter) {
  // The rows outlive this function: they capture the meter, the driver and the address, never a local.
  TDrvZOVSC* const drv = meter.Driver;
  const std::uint8_t a = meter.Address;
  const auto family7 = [&meter] { return meter.DevInfo.GetFamily() == 7; };
  return {
      {QStringLiteral("Запрос серийного номера"), 1,
       [&meter](QString& m) { return meter.Identify(m, false, true, true); },
       QStringLiteral("Не удалось запросить серийный номер: "), ExchangeCaption},
      {QStringLiteral("Запрос версии ПО"), 2,
       [&meter](QString& m) { return one_shot::ReadSoftwareVersion(meter, m); },
       one_shot::ExchangeFailedPrefix, ExchangeCaption},
      {QStringLiteral("Запрос даты выпуска"), 3,
       [=, &meter](QString& m) {
         if (family7()) {
           TakeProductionDateFromNumber(meter);
           return 0;
         }
         TDateTime date = 0;
         const int result = drv->ReadReleaseDate(a, m, date);
         if (result == 0) meter.ProductionDate = date;
         return result;
       },
       QStringLiteral("Не удалось запросить дату выпуска : "), ExchangeCaptionShort},
      {QStringLiteral("Запрос даты поверки"), 4,
       [=, &meter](QString& m) {
         TDateTime date = 0;
         const int result = family7() ? 0 : drv->ReadVerificationDate(a, m, date);
         meter.VerificationDate = result == 0 ? date : 0;
         return result;
       },
       QStringLiteral("Не удалось запросить дату поверки : "), ExchangeCaptionShort, true},
      {QStringLiteral("Запрос наименования точки учета"), 5,
       [=, &meter](QString& m) { return drv->ReadMeteringPointName(a, m, meter.PointName); },
       QStringLiteral("Не удалось запросить наименование точки учета: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос интервала интегрирования сом."), 6,
       [=, &meter](QString& m) {
         std::uint16_t minutes = 0;
         const int result = drv->ReadSliceAveragingInterval(a, 0, m, minutes);
         if (result == 0) meter.CommercialSliceInterval = minutes;
         return result;
       },
       QStringLiteral("Не удалось запросить интервал интегрирования сом.: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос интервала интегрирования тех."), 7,
       [=, &meter](QString& m) {
         if (family7()) return 0;
         std::uint16_t minutes = 0;
         const int result = drv->ReadSliceAveragingInterval(a, 1, m, minutes);
         if (result == 0) meter.TechnicalSliceInterval = minutes;
         return result;
       },
       QStringLiteral("Не удалось запросить интервал интегрирования тех.: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос режима работы"), 8,
       [=, &meter](QString& m) {
         std::int32_t mode = 0;
         const int result = drv->ReadPulseOutputMode(a, m, mode);
         if (result == 0) meter.VerificationMode = mode & 1;
         return result;
       },
       QStringLiteral("Не удалось запросить режим работы : "), ExchangeCaption},
      {QStringLiteral("Запрос периода индикации"), 9,
       [=, &meter](QString& m) {
         return family7() ? 0 : drv->ReadAutoScrollPeriod(a, m, meter.DisplayScrollPeriod);
       },
       QStringLiteral("Не удалось запросить период индикации : "), ExchangeCaption},
      {QStringLiteral("Запрос перехода зима/лето"), 10,
       [=, &meter](QString& m) {
         std::uint8_t flag = 0;
         const int result = drv->ReadSeasonSwitchFlag(a, m, flag);
         if (result == 0) meter.SeasonSwitchEnabled = flag != 0 ? 1 : 0;
         return ToleratingClockFault(result, m);
       },
       QStringLiteral("Не удалось запросить переход: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос врем. зоны"), 11,
       [=, &meter](QString& m) {
         std::int16_t minutes = 0;
         const int result = drv->ReadTimeZone(a, m, minutes);
         if (result == 0) meter.TimeZone = minutes;
         return ToleratingClockFault(result, m);
       },
       QStringLiteral("Не удалось запросить врем. зону: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос сезона"), 12,
       [=, &meter](QString& m) {
         std::uint8_t summer = 0;
         const int result = drv->ReadCurrentTimeType(a, m, summer);
         if (result == 0) meter.SummerTimeNow = summer != 0 ? 1 : 0;
         return result;
       },
       QStringLiteral("Не удалось запросить сезон: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос времени от последнего сброса"), 13,
       [=, &meter](QString& m) {
         return family7() ? 0 : drv->ReadRunTimeSinceReset(a, m, meter.RunTimeSinceReset);
       },
       QStringLiteral("Не удалось запросить время от последнего сброса: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос даты последненго сеанса"), 14,
       [=, &meter](QString& m) {
         TDateTime time = 0;
         const int result = drv->ReadPreviousConnectionTime(a, m, time);
         if (result == 0) meter.LastAccessTime = time;
         return result;
       },
       QStringLiteral("Не удалось запросить дату последнего сеанса: "), ExchangeCaptionShort},
      {QStringLiteral("Запрос энергии по тарифу 1"), 15,
       [=, &meter](QString& m) {
         TEnergyQuad energy;
         const int result = drv->ReadIntervalEnergy(a, 0, 0, m, energy);
         if (result == 0) one_shot::StoreEnergy(meter.Energy[0][0], energy);
         return result;
       },
       QStringLiteral("Не удалось запросить энергию : "), ExchangeCaption},
  };
}

}  // namespace

bool TAllChannelsZovSc::ReadProgrammingProtocolDataOnce(QString& message) {
  TSchZovSc* const job = JobMeter(CurrentMeter);
  if (job == nullptr) return false;
  TSchZovSc& meter = *job;
  TJobRun run(*this, meter, 128);
  if (!run.OpenSession(message)) return false;

  for (const TProtocolStep& step : ProgrammingSteps(meter)) {
    SetProgress(step.text, step.position);
    const int result = step.run(message);
    if (result == 0) continue;
    if (step.failureIgnored && !one_shot::IsCancel(result, message)) continue;
    return run.Fail(step.prefix, message, step.caption);
  }
  if (meter.DevInfo.GetFamily() != 7) {
    TStepReporter steps = StepReporter();
    if (!meter.ReadTariffSchedule(message, &steps)) return run.FailRead(message, EnergyRequestText);
  }
  return run.CloseSession(message);
}
