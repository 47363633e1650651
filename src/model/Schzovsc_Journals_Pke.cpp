// Power quality (PKE) of the meter object: the deviation journals, the daily archive, the current
// values and the settings. Each read stores its data only once all of it has come.

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "platform/Clock.h"

using meter_steps::Grow;
using meter_steps::Say;
using meter_steps::Step;

namespace {

/// Families 0 and 1 keep power-quality data from this minor version on.
constexpr std::uint32_t PkeMinor = 16;
/// The daily record number travels in one byte.
constexpr int DailyRecordLimit = 256;
constexpr int PkeValueCount = 10;

/// Answer codes of the daily-archive count: the meter has it, or does not know the request.
constexpr int DailyAllKnown = 0;
constexpr int DailyAllUnknown = 1;
/// Answer code of a request for data the meter does not have.
constexpr int NoData = 6;

QString DailyRecordCaption(int value, int index) {
  return QStringLiteral("Запрос записи суточного журнала [") +
         PkeShortNames[static_cast<std::size_t>(value - 1)] + QStringLiteral("] с индексом ") +
         QString::number(index);
}

}  // namespace

bool TSchZovSc::SupportsPke() const {
  const int family = DevInfo.GetFamily();
  if (family == 7) return false;
  // The version test looks at the minor number only, as the meters of these families were released.
  return !((family == 0 || family == 1) && FirmwareMinor < PkeMinor);
}

bool TSchZovSc::StartPkeRead(QString& error, TStepReporter* steps) {
  if (!ReadParametersFirst(error, steps)) return false;
  if (SupportsPke()) return true;
  error = QStringLiteral("Режим ПКЭ не поддерживается счетчиком!");
  return false;
}

bool TSchZovSc::ReadPkeJournals(std::uint32_t mask, QString& error, TStepReporter* steps) {
  if (!StartPkeRead(error, steps)) return false;
  for (int q = 0; q < PkeJournalCount; ++q) {
    if (((mask >> q) & 1) == 0) continue;
    const QString& name = PkeShortNames[static_cast<std::size_t>(q)];
    Say(steps, QStringLiteral("Запрос колличества записей : ") + name);
    std::uint32_t count = 0;
    if (Driver->ReadPkeJournalRecordCount(Address, q + 1, error, count) != 0) return false;
    Step(steps);
    if (count == 0) continue;
    Grow(steps, count);
    std::vector<TEventRecPKE> records;
    for (std::uint32_t i = 0; i < count; ++i) {
      Say(steps, QStringLiteral("Запрос записи журнала [") + name + QStringLiteral("] с индексом ") +
                     QString::number(i));
      TEventRecPKE record;
      // The driver refuses an index beyond its wire field before sending, which ends the loop.
      const int index = static_cast<int>(std::min<std::uint32_t>(i, INT_MAX));
      if (Driver->ReadPkeEventRecord(Address, q + 1, index, error, record) != 0) return false;
      Step(steps);
      records.push_back(record);
    }
    PkeJournals[static_cast<std::size_t>(q)] = std::move(records);
  }
  return true;
}

bool TSchZovSc::ReadPkeDailyArchives(QString& error, TStepReporter* steps) {
  if (!StartPkeRead(error, steps)) return false;
  std::uint32_t count = 0;
  const int result = Driver->ReadPkeDailyAllRecordCount(Address, error, count);
  std::vector<TArhDayRecPKE> days;
  if (result == DailyAllKnown) {
    Grow(steps, count);
    for (std::uint32_t k = 0; k < count; ++k) {
      Say(steps, QStringLiteral("Запрос записи суточного журнала всех ПКЭ с индексом ") + QString::number(k));
      TArhDayRecPKE day;
      const int index = static_cast<int>(std::min<std::uint32_t>(k, INT_MAX));
      if (Driver->ReadPkeDailyAllRecord(Address, index, error, day) != 0) return false;
      Step(steps);
      days.push_back(day);
    }
  } else if (result == DailyAllUnknown) {
    if (!ReadPkeDailyByValue(error, steps, days)) return false;
  } else {
    return false;
  }
  PkeDayArchive = std::move(days);
  return true;
}

bool TSchZovSc::ReadPkeDailyByValue(QString& error, TStepReporter* steps, std::vector<TArhDayRecPKE>& days) {
  // The list of days is found with value 1 until the meter has no more; the record number is one
  // byte, so a meter that always answers stops the list after the last number it can be asked.
  Grow(steps, DailyRecordLimit);
  for (int number = 0; number < DailyRecordLimit; ++number) {
    Say(steps, DailyRecordCaption(1, number));
    TArhDayRecPKE day;
    const int result = Driver->ReadPkeDailyRecord(Address, 1, number, error, day);
    Step(steps);
    if (result == NoData) break;
    if (result != 0) return false;
    days.push_back(day);
  }
  if (days.empty()) return true;
  if (steps) steps->GrowMaximum(-DailyRecordLimit);
  Grow(steps, std::int64_t{PkeValueCount} * static_cast<std::int64_t>(days.size()));
  for (std::size_t i = 0; i < days.size(); ++i)
    for (int value = 2; value <= PkeValueCount; ++value) {
      Say(steps, DailyRecordCaption(value, static_cast<int>(i)));
      if (Driver->ReadPkeDailyRecord(Address, value, static_cast<int>(i), error, days[i]) != 0) return false;
      Step(steps);
    }
  return true;
}

bool TSchZovSc::ReadPkeCurrentData(QString& error, TStepReporter* steps) {
  if (!StartPkeRead(error, steps)) return false;
  Say(steps, QStringLiteral("Запрос текущих данных ПКЭ"));
  float values[PkeValueCount] = {};
  if (Driver->ReadCurrentPkeData(Address, error, values) != 0) return false;
  Step(steps);
  std::copy(std::begin(values), std::end(values), std::begin(PkeCurrent));
  PkeCurrentReadTime = Clock().Now();
  return true;
}

bool TSchZovSc::ReadPkeSettings(QString& error, TStepReporter* steps) {
  if (!StartPkeRead(error, steps)) return false;
  float nominal = 0;
  int averagingF = 0;
  int averagingU = 0;
  float frequency[4] = {};
  float voltage[4] = {};
  Say(steps, QStringLiteral("Запрос номинального напряжения"));
  if (Driver->ReadNominalVoltage(Address, error, nominal) != 0) return false;
  Step(steps);
  Say(steps, QStringLiteral("Запрос времени усреднения"));
  if (Driver->ReadPkeAveragingTime(Address, error, averagingF, averagingU) != 0) return false;
  Step(steps);
  Say(steps, QStringLiteral("Запрос порогов по частоте"));
  if (Driver->ReadFrequencyThresholds(Address, error, frequency) != 0) return false;
  Step(steps);
  Say(steps, QStringLiteral("Запрос порогов по напряжению"));
  if (Driver->ReadVoltageThresholds(Address, error, voltage) != 0) return false;
  Step(steps);
  PkeNominalVoltage = nominal;
  PkeAveragingF = static_cast<std::uint32_t>(averagingF);
  PkeAveragingU = static_cast<std::uint32_t>(averagingU);
  std::copy(std::begin(frequency), std::end(frequency), std::begin(PkeFrequencyThresholds));
  std::copy(std::begin(voltage), std::end(voltage), std::begin(PkeVoltageThresholds));
  PkeSettingsReadTime = Clock().Now();
  return true;
}
