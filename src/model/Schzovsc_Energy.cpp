// Energy reads of the meter object: the period registers, the loss-energy registers and the stored
// month and day records.

#include <algorithm>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Energy_Shared.h"
#include "model/StepReporter.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"

using energy_read::Grow;
using energy_read::NoDataText;
using energy_read::Say;
using energy_read::Step;
using energy_read::UnsupportedText;

namespace {

using energy_read::FamilyQ92;

constexpr int MaskBits = 16;
constexpr int FirstMonthPeriod = 13;
constexpr int RecordsPerRequest = 10;

/// Requests that read `count` records, ten per request.
int BlockCount(int count) {
  return count / RecordsPerRequest + (count % RecordsPerRequest > 0 ? 1 : 0);
}

bool Selects(int mask, int tariff) {
  return ((static_cast<unsigned>(mask) >> tariff) & 1u) != 0;
}

TIntervalData MissingRecord() {
  return TIntervalData(nullptr);
}

void StoreQuad(TIntervalData& record, const TEnergyQuad& quad) {
  record.APlus = quad.APlus();
  record.AMinus = quad.AMinus();
  record.RPlus = quad.RPlus();
  record.RMinus = quad.RMinus();
}

/// A family-7 meter with a load profile keeps neither the year periods nor January to April.
bool KeepsNoSuchPeriod(int period, bool q92WithProfile) {
  if (!q92WithProfile) return false;
  if (period < FirstMonthPeriod) return period >= 1 && period <= 4;
  return (period - FirstMonthPeriod) / 2 + 1 <= 4;
}

}  // namespace

bool TSchZovSc::EnergyParametersFirst(QString& error, TStepReporter* steps) {
  return ReadParametersFirst(error, steps);
}

bool TSchZovSc::ReadEnergies(int tariffMask, QString& error, TStepReporter* steps) {
  return ReadEnergyPeriods(false, tariffMask, error, steps);
}

bool TSchZovSc::ReadLossEnergies(int tariffMask, QString& error, TStepReporter* steps) {
  return ReadEnergyPeriods(true, tariffMask, error, steps);
}

bool TSchZovSc::ReadEnergyPeriods(bool loss, int tariffMask, QString& error, TStepReporter* steps) {
  if (!EnergyParametersFirst(error, steps)) return false;
  const bool q92 = !loss && DevInfo.GetFamily() == FamilyQ92;
  const bool q92WithProfile = q92 && DevInfo.HasLoadProfile();
  for (int t = 0; t < MaskBits; ++t) {
    if (!Selects(tariffMask, t) || t >= TariffCount) continue;
    const auto tariff = static_cast<std::uint8_t>(t);
    std::array<TIntervalData, EnergyPeriodCount> records;
    for (int p = 0; p < EnergyPeriodCount; ++p) {
      TIntervalData& record = records[static_cast<std::size_t>(p)];
      record = MissingRecord();
      const bool monthPeriod = p >= FirstMonthPeriod;
      if (q92 && !q92WithProfile && !Driver->IsCommandSupported(2, 6, monthPeriod ? t : p)) continue;
      Say(steps, QStringLiteral("Запрос энергии : ") + EnergyPeriodCaption(p));
      const auto month = static_cast<std::uint8_t>((p - FirstMonthPeriod) / 2 + 1);
      const auto startFlag = static_cast<std::uint8_t>((p - FirstMonthPeriod) % 2);
      TEnergyQuad quad;
      int result = 6;
      if (!KeepsNoSuchPeriod(p, q92WithProfile)) {
        if (!monthPeriod)
          result = loss ? Driver->ReadIntervalLossEnergy(Address, p, tariff, error, quad)
                        : Driver->ReadIntervalEnergy(Address, p, tariff, error, quad);
        else
          result = loss ? Driver->ReadMonthLossEnergy(Address, month, tariff, startFlag, error, quad)
                        : Driver->ReadMonthEnergy(Address, month, tariff, startFlag, error, quad);
      }
      Step(steps);
      if (result == 0) {
        StoreQuad(record, quad);
      } else if (result != 6) {
        if (loss && (result == 1 || result == 9)) error = UnsupportedText();
        return false;
      }
    }
    TDateTime& readTime = (loss ? LossEnergyReadTime : EnergyReadTime)[tariff];
    readTime = Now();
    (loss ? LossEnergy : Energy)[tariff] = records;
  }
  return true;
}

int TSchZovSc::ReadEnergyListBlocks(TEnergyList kind, int tariff, int count, std::vector<TIntervalData>& list,
                                    int* counter, QString& error, TStepReporter* steps) {
  const auto tariffByte = static_cast<std::uint8_t>(tariff);
  const int blocks = BlockCount(count);
  for (int j = 0; j < blocks; ++j) {
    const int first = RecordsPerRequest * j;
    const int last = std::min(first + RecordsPerRequest, count) - 1;
    if (counter != nullptr) Say(steps, energy_read::SliceCaption(*counter + 1));
    std::vector<TIntervalZOVSCDay> records;
    TIntervalZOVSCDay lastRecord;
    int result = 0;
    switch (kind) {
      case TEnergyList::Months:
        result = Driver->ReadEnergyByMonths(Address, first, last, tariffByte, error, records);
        break;
      case TEnergyList::Days:
        result = Driver->ReadEnergyByDays(Address, first, last, tariffByte, error, records, lastRecord);
        break;
      case TEnergyList::LossDays:
        result = Driver->ReadLossEnergyByDays(Address, first, last, tariffByte, error, records);
        break;
    }
    Step(steps);
    if (result == 6) {
      error = NoDataText();
      return result;
    }
    if (result == 1 || result == 9) error = UnsupportedText();
    if (result != 0) return result;
    for (const TIntervalZOVSCDay& record : records) {
      list.emplace_back(&record);
      if (counter != nullptr) ++*counter;
    }
  }
  return 0;
}

bool TSchZovSc::ReadEnergyLists(TEnergyList kind, int tariffMask, int count, QString& error,
                                TStepReporter* steps) {
  if (!EnergyParametersFirst(error, steps)) return false;
  if (steps != nullptr) {
    steps->GrowMaximum(count);
    steps->SetPosition(0);
  }
  for (int t = 0; t < MaskBits; ++t) {
    if (!Selects(tariffMask, t) || t >= TariffCount) continue;
    const auto index = static_cast<std::size_t>(t);
    Say(steps, kind == TEnergyList::Months ? QStringLiteral("Запрос энергии по мясяцам")
                                           : QStringLiteral("Запрос энергии по дням"));
    std::vector<TIntervalData>& list = kind == TEnergyList::Months ? MonthEnergy[index]
                                       : kind == TEnergyList::Days ? DayEnergy[index]
                                                                   : DayLossEnergy[index];
    list.clear();
    const int result = ReadEnergyListBlocks(kind, t, count, list, nullptr, error, steps);
    if (result == 6) return true;
    if (result != 0) return false;
  }
  return true;
}

bool TSchZovSc::ReadMonthEnergies(int tariffMask, std::uint8_t monthCount, QString& error,
                                  TStepReporter* steps) {
  return ReadEnergyLists(TEnergyList::Months, tariffMask, monthCount, error, steps);
}

bool TSchZovSc::ReadDayEnergyRecords(int tariffMask, bool loss, std::uint8_t dayCount, QString& error,
                                     TStepReporter* steps) {
  return ReadEnergyLists(loss ? TEnergyList::LossDays : TEnergyList::Days, tariffMask, dayCount, error,
                         steps);
}

bool TSchZovSc::ReadDayEnergies(int tariffMask, std::uint8_t dayCount, QString& error, TStepReporter* steps) {
  if (!EnergyParametersFirst(error, steps)) return false;
  int appended = 0;
  for (int t = 0; t < MaskBits; ++t) {
    if ((!Selects(tariffMask, t) && t != 8) || t >= TariffCount) continue;
    Say(steps, QStringLiteral("Запрос энергии по дням"));
    std::vector<TIntervalData>& list = DayEnergy[static_cast<std::size_t>(t)];
    list.clear();
    // The run began with one step: the bar grows by the blocks before they are asked, so that it
    // never stands at its end while requests remain.
    Grow(steps, BlockCount(dayCount));
    const int result = ReadEnergyListBlocks(TEnergyList::Days, t, dayCount, list, &appended, error, steps);
    if (result != 0 && result != 6) return false;
    // The meter stores 44 days; more come only from the load profile, which holds the sum of all
    // tariffs. Callers ask one tariff per call, so the first tariff read ends the call.
    if (appended < energy_read::StoredDayCount || dayCount <= energy_read::StoredDayCount) return true;
    if (t != 8) {
      error = NoDataText();
      return true;
    }
    return ContinueDaysFromProfile(dayCount, appended, error, steps);
  }
  return true;
}
