// One run of a parameter read: its failure rule, its label and bar, and the steps that the full
// and the reduced read both send.

#include "model/Schzovsc_Params_Run.h"

#include <iterator>

#include "driver/Drvzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"  // OperationCancelledText
#include "protocol/MeterFrame.h"

namespace params_read {
namespace {

const QString ProductionDateErrorText = QStringLiteral("Ошибка запроса даты выпуска счетчика!");
const QString ProductionDateErrorCaption = QStringLiteral("Предупреждение!");
const QString PreviousLevelErrorText =
    QStringLiteral("Поле \"Уровень доступа пользователя при предыдущем подключении\" - некорректно");

// Levels 0..2 are the meter's users; 255 is what a meter without a previous connection gives.
constexpr std::uint8_t HighestUserLevel = 2;
constexpr std::uint8_t NoPreviousLevel = 255;
// A previous-connection time above this was delivered (0 = none).
constexpr TDateTime DeliveredTimeFloor = 0.1;

/// A feature keyword of the identity and the flag it sets; plain substring tests, so "RS485" is
/// also found in "2*RS485".
struct TFeatureFlag {
  const char* word;
  TSchZovSc::TFlagMember flag;
};
constexpr TFeatureFlag FeatureFlags[] = {
    {"CAN", &TSchZovSc::HasCan},           {"2*RS485", &TSchZovSc::HasTwoRs485},
    {"RS485", &TSchZovSc::HasRs485},       {"GSM", &TSchZovSc::HasGsm},
    {"ETHERNET", &TSchZovSc::HasEthernet}, {"ZIGBEE", &TSchZovSc::HasZigBee},
    {"PLC", &TSchZovSc::HasPlc},           {"LOSS", &TSchZovSc::HasLoss},
    {"POROGS", &TSchZovSc::HasThresholds}, {"TSTU", &TSchZovSc::HasTsTu},
    {"INDI", &TSchZovSc::HasDisplay},      {"TIME", &TSchZovSc::HasTime},
    {"RELAY", &TSchZovSc::HasRelay},
};

constexpr TProbeFlag ProbeFlags[] = {
    {params_probe::JournalInitiative, &TSchZovSc::HasJournalInitiative},
    {params_probe::TsModule, &TSchZovSc::HasModbusTs},
    {params_probe::TuModule, &TSchZovSc::HasModbusTu},
    {params_probe::GsmInitiative, &TSchZovSc::HasGsmInitiative},
    {params_probe::EthernetInitiative, &TSchZovSc::HasEthernetInitiative},
    {params_probe::DisplayWithRatios, &TSchZovSc::HasDisplayWithRatios},
};

bool TwoDigits(const QString& text, qsizetype at, int& value) {
  if (text.size() < at + 2 || !text[at].isDigit() || !text[at + 1].isDigit()) return false;
  value = text[at].digitValue() * 10 + text[at + 1].digitValue();
  return true;
}

}  // namespace

void SetIdentityFlags(TSchZovSc& meter) {
  const QString features = meter.DevInfo.GetFeatureList();
  for (const TFeatureFlag& feature : FeatureFlags)
    meter.*feature.flag = features.contains(QLatin1String(feature.word)) ? 1 : 0;
  const int family = meter.DevInfo.GetFamily();
  meter.HasRs485NotFamily0 = meter.HasRs485 != 0 && family != 0 && family != 7 ? 1 : 0;
  meter.HasModificationQ = meter.DevInfo.HasModificationQ() ? 1 : 0;
  meter.HasModificationT = meter.DevInfo.HasModificationT() ? 1 : 0;
}

std::span<const TProbeFlag> CapabilityProbes() {
  return ProbeFlags;
}

bool ProductionDateFromFactoryNumber(const QString& number, int yearLimit, TDateTime& date,
                                     std::uint8_t& yearOnly, std::int32_t& year) {
  // Factory numbers of these years carry a week number instead of a month.
  constexpr int FirstWeekYear = 18;
  constexpr int DaysPerWeek = 7;
  date = EncodeDate(2000, 1, 1);
  int yy = 0;
  if (!TwoDigits(number, 6, yy)) return false;
  if (yy >= yearLimit) {
    yearOnly = 1;
    year = 2000 + yy;
    return true;
  }
  int n = 0;
  if (!TwoDigits(number, 8, n)) return false;
  TDateTime formed = 0;
  if (yy >= FirstWeekYear) {
    formed = EncodeDate(2000 + yy, 1, 1) + DaysPerWeek * n;
  } else if (!TryEncodeDate(2000 + yy, n, 1, formed)) {
    return false;
  }
  date = formed;
  yearOnly = 0;
  return true;
}

TParamsRun::TParamsRun(TSchZovSc& meter, QString& error, TStepReporter* steps, TReadKind kind)
    : meter_(meter), drv_(*meter.Driver), error_(error), steps_(steps), kind_(kind) {}

void TParamsRun::Caption(const QString& text) {
  meter_steps::Say(steps_, text);
}

void TParamsRun::Advance(int n) {
  meter_steps::Step(steps_, n);
}

void TParamsRun::GrowMaximum(int n) {
  if (steps_ != nullptr) steps_->GrowMaximum(n);
}

bool TParamsRun::Check(int result, const QString& boxCaption) {
  if (result == drv_result::Ok) return true;
  if (!IsFull()) return false;
  Prompt().Warn(boxCaption, error_);
  errorFlag_ = true;
  return !TSchZovSc::IsFatalReadResult(result, error_);
}

bool TParamsRun::CheckUncoded(const QString& boxCaption) {
  if (!IsFull()) return false;
  Prompt().Warn(boxCaption, error_);
  errorFlag_ = true;
  return !TSchZovSc::IsFatalReadResult(drv_result::Ok, error_);
}

bool TParamsRun::IgnoreUnlessCancelled(int result, const QString& text) {
  if (result != drv_result::Cancelled && !TSchZovSc::IsFatalReadResult(drv_result::Ok, text)) return true;
  error_ = text;
  return false;
}

bool TParamsRun::Stop(const QString& text) {
  error_ = text;
  return false;
}

bool TParamsRun::ReadIdentity() {
  return Ask(QStringLiteral("Запрос заводского номера счетчика"),
             [&] { return drv_.ReadDeviceInfo(meter_.Address, error_, meter_.DevInfo); });
}

bool TParamsRun::ReadAddress() {
  return Ask(QStringLiteral("Запрос адреса счетчика"),
             [&] { return drv_.ReadMeterAddress(meter_.Address, error_, values_.address); });
}

bool TParamsRun::ReadVersion() {
  return Ask(QStringLiteral("Запрос версии ПО счетчика"),
             [&] { return drv_.ReadSoftwareVersion(meter_.Address, error_, values_.major, values_.minor); });
}

bool TParamsRun::ReadRatios() {
  return Ask(QStringLiteral("Запрос коэффициентов трансформации и информации о типе счетчика"),
             [&] { return meter_.Identify(error_, false, true, true); });
}

bool TParamsRun::ReadPointName() {
  return Ask(QStringLiteral("Запрос наименования точки учета"),
             [&] { return drv_.ReadMeteringPointName(meter_.Address, error_, values_.pointName); });
}

bool TParamsRun::ReadCommercialInterval() {
  return Ask(QStringLiteral("Запрос интервала суммирования коммерческих срезов"), [&] {
    return drv_.ReadSliceAveragingInterval(meter_.Address, 0, error_, values_.commercialInterval);
  });
}

bool TParamsRun::ReadTechnicalInterval(bool run) {
  values_.technicalInterval = 0;
  if (!run) return true;
  return Ask(QStringLiteral("Запрос интервала суммирования технических срезов"), [&] {
    return drv_.ReadSliceAveragingInterval(meter_.Address, 1, error_, values_.technicalInterval);
  });
}

bool TParamsRun::ReadSessionTimeout() {
  if (Family() != 7) return true;
  return Ask(QStringLiteral("Запрос значения интервала закрытия сеанса связи"),
             [&] { return drv_.ReadSessionTimeout(meter_.Address, error_, meter_.SessionTimeout); });
}

bool TParamsRun::ReadPreviousAccess() {
  if (!Ask(QStringLiteral("Запрос типа пользователя последнего подключения"),
           [&] { return drv_.ReadPreviousAccessLevel(meter_.Address, error_, values_.lastAccessLevel); }))
    return false;

  const QString timeCaption = QStringLiteral("Запрос времени и даты последнего подключения");
  Caption(timeCaption);
  const int result = drv_.ReadPreviousConnectionTime(meter_.Address, error_, values_.lastAccessTime);
  Advance();
  if (result != drv_result::Ok) {
    values_.lastAccessTime = 0;
    // A meter that was never connected before gives no valid date: nothing wrong with that.
    if (result != drv_result::BadDateTime && !Check(result, timeCaption)) return false;
  }

  // A level the meter cannot have had means the answers do not belong to this meter.
  const std::uint8_t level = values_.lastAccessLevel;
  if (values_.lastAccessTime > DeliveredTimeFloor && level > HighestUserLevel && level != NoPreviousLevel)
    return Stop(PreviousLevelErrorText);
  return true;
}

bool TParamsRun::ReadRunTime() {
  if (Family() == 7) return true;
  return Ask(QStringLiteral("Запрос времени работы от сброса"),
             [&] { return drv_.ReadRunTimeSinceReset(meter_.Address, error_, values_.runTime); });
}

bool TParamsRun::ReadProductionDate() {
  const QString caption = QStringLiteral("Запрос даты выпуска");
  Caption(caption);
  if (Family() != 7) {
    if (!Check(drv_.ReadReleaseDate(meter_.Address, error_, values_.productionDate), caption)) return false;
  } else if (!ProductionDateFromFactoryNumber(meter_.DevInfo.GetFactoryNumber(), meter_.ProductionYearLimit,
                                              values_.productionDate, meter_.ProductionYearOnly,
                                              meter_.ProductionYear) &&
             IsFull()) {
    Prompt().Warn(ProductionDateErrorCaption, ProductionDateErrorText);
  }
  Advance();
  return true;
}

bool TParamsRun::ReadVerificationMode() {
  Caption(QStringLiteral("Запрос режима работы счетчика"));
  std::uint8_t mode = 0;
  if (!IsFull()) return meter_.ReadVerificationMode(error_, false, mode);
  QString text;
  if (meter_.ReadVerificationMode(text, false, mode)) return true;
  if (!IgnoreUnlessCancelled(drv_result::Failure, text)) return false;
  Advance();
  return true;
}

bool TParamsRun::SetCapabilityFlags() {
  SetIdentityFlags(meter_);
  // A cancelled probe would otherwise pass for a missing function and the read would go on.
  for (const TProbeFlag& p : ProbeFlags) {
    const int result = p.probe(meter_);
    meter_.*p.flag = result == drv_result::Ok ? 1 : 0;
    if (result == drv_result::Cancelled) return Stop(OperationCancelledText);
  }
  return true;
}

void TParamsRun::TakeIntervalsInForce() {
  meter_.NewCommercialSliceInterval = values_.commercialInterval;
  meter_.NewTechnicalSliceInterval = values_.technicalInterval;
}

bool TParamsRun::ReadGroupAddress() {
  const int family = Family();
  if (family != 2 && family != 7) return true;
  std::uint8_t address = 0;
  if (!Check(drv_.ReadGroupAddress(meter_.Address, error_, address),
             QStringLiteral("Запрос группового адреса для q-64")))
    return false;
  meter_.GroupAddress.Value = address;
  meter_.GroupAddress.ReadTime = Clock().Now();
  return true;
}

bool TParamsRun::ReadConnectionScheme(bool run) {
  if (!run) return true;
  // Meters without a connection scheme answer 1; that is no failure.
  constexpr int NotKnownResult = 1;
  meter_.ConnectionScheme = 0;
  std::uint32_t scheme = 0;
  const int result = drv_.ReadConnectionScheme(meter_.Address, error_, scheme);
  if (result == drv_result::Ok) {
    meter_.ConnectionScheme = static_cast<std::uint16_t>(scheme);
    meter_.ConnectionSchemeReadTime = Clock().Now();
    return true;
  }
  return result == NotKnownResult || Check(result, QStringLiteral("Запрос типа схемы"));
}

bool TParamsRun::ReadChecksum(bool run) {
  if (!run) return true;
  Caption(QStringLiteral("Запрос контрольной суммы ПО счетчика (MD5)"));
  QString text;
  const int result = drv_.ReadMd5Checksum(meter_.Address, text, values_.md5);
  if (result != drv_result::Ok) {
    values_.md5.clear();
    if (!IgnoreUnlessCancelled(result, text)) return false;
  }
  Advance();
  return true;
}

void TParamsRun::StoreValues() {
  meter_.FirmwareMajor = values_.major;
  meter_.FirmwareMinor = values_.minor;
  meter_.PointName = values_.pointName;
  meter_.CommercialSliceInterval = values_.commercialInterval;
  meter_.TechnicalSliceInterval = values_.technicalInterval;
  meter_.LastAccessLevel = values_.lastAccessLevel;
  meter_.LastAccessTime = values_.lastAccessTime;
  meter_.RunTimeSinceReset = values_.runTime;
  meter_.ProductionDate = values_.productionDate;
  meter_.TsState = values_.tsState;
  meter_.EnergyLimit = values_.energyLimit;
  meter_.MaxPowerThreshold = values_.maxPowerThreshold;
  meter_.TsDebounce = values_.debounce;
  meter_.MeterAddressRead = values_.address;
  meter_.FirmwareMd5 = values_.md5;
  meter_.LossProfileInterval = values_.lossInterval;
  meter_.HasLossProfileInterval = values_.lossInterval > 0.0 ? 1 : 0;
  meter_.LossSliceCount = values_.lossCount;
}

}  // namespace params_read
