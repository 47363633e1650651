// Storing profile records, the averaging intervals the read by time needs, and the combined read
// of selected data.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Energy_Shared.h"
#include "platform/Prompt.h"

namespace {

using energy_read::FamilyQ92;
using energy_read::LossKind;

constexpr double OneMs = 1.0 / 86400000.0;

bool SameTime(TDateTime a, TDateTime b) {
  return std::fabs(a - b) < OneMs;
}

}  // namespace

void TSchZovSc::AddProfileRecord(std::vector<TPowerData>& list, TPowerData& record, int kind, bool append) {
  const std::uint32_t minutes = kind == LossKind ? 60 : record.IntervalMinutes;
  if (minutes == 0) return;
  // The energy of the period: the count converted as it is, whatever the period's length.
  for (int k = 0; k < 4; ++k) record.Energies[k] = PulsesToValue(record.Counts[k], false);
  if (append) {
    list.push_back(record);
    return;
  }
  for (TPowerData& element : list)
    if (SameTime(element.Time, record.Time) && element.SummerTime == record.SummerTime) {
      element = record;
      return;
    }
  const auto before = std::find_if(list.begin(), list.end(), [&](const TPowerData& element) {
    return kind == LossKind ? element.SliceIndex > record.SliceIndex : element.Time > record.Time - OneMs;
  });
  list.insert(before, record);
}

void TSchZovSc::ReadIntegrationIntervals(QString& error) {
  std::uint16_t value = 0;
  if (Driver->ReadSliceAveragingInterval(Address, 0, error, value) != 0) {
    Prompt().Warn(QStringLiteral("Обмен данных"),
                  QStringLiteral("Не удалось запросить интервал интегрирования сом.: ") + error);
    return;
  }
  CommercialSliceInterval = value;
  if (DevInfo.GetFamily() != FamilyQ92) {
    if (Driver->ReadSliceAveragingInterval(Address, 1, error, value) != 0) {
      Prompt().Warn(QStringLiteral("Обмен данных"),
                    QStringLiteral("Не удалось запросить интервал интегрирования тех.: ") + error);
      return;
    }
    TechnicalSliceInterval = value;
  }
  // Meters without a loss profile refuse this one; that is no failure of the caller's, so its text
  // stays out of the caller's error text.
  QString lossText;
  double interval = 0;
  if (Driver->ReadLossProfileInterval(Address, lossText, interval) == 0)
    Driver->LossProfile.Interval = static_cast<std::int32_t>(interval);
}

bool TSchZovSc::ReadSelectedData(int energyMask, std::span<const std::uint8_t> journalMask,
                                 bool withThresholdsAndDisplay, bool withInstantValues,
                                 bool withTariffSchedule, bool withCommercialProfile,
                                 bool withTechnicalAndLossProfiles, TDateTime start, TDateTime end,
                                 QString& error, TStepReporter* steps) {
  try {
    if (!ReadParameters(error, steps)) return false;
    if (!ReadTimeSettings(error, steps)) return false;
    if (withThresholdsAndDisplay && (!ReadThresholds(error, steps) || !ReadDisplaySettings(error, steps)))
      return false;
    if (withInstantValues && !ReadInstantValues(error, steps)) return false;
    if (energyMask != 0 && !ReadEnergies(energyMask, error, steps)) return false;
    if (!ReadJournals(journalMask, error, steps)) return false;
    if (DevInfo.GetFamily() == FamilyQ92) return true;
    if (withCommercialProfile && !ReadProfile(0, start, end, error, steps)) return false;
    if (withTechnicalAndLossProfiles &&
        (!ReadProfile(1, start, end, error, steps) || !ReadProfile(LossKind, start, end, error, steps)))
      return false;
    if (withTariffSchedule && !ReadTariffSchedule(error, steps)) return false;
    return true;
  } catch (const std::runtime_error& failure) {
    error = QString::fromUtf8(failure.what());
    return false;
  }
}
