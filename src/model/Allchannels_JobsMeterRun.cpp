// The length of the progress run of the reports' all-data read: what each part of the choice costs
// in steps.

#include <bit>

#include "model/Allchannels.h"

namespace {

/// Journals a report can ask for; bits beyond them are not journals.
constexpr int JournalBits = 50;

}  // namespace

int TAllChannelsZovSc::MeterDataRunMaximum(std::uint32_t energyMask,
                                           std::span<const std::uint8_t> journalMask,
                                           const TMeterDataChoice& choice) {
  int maximum = 25;
  if (choice.ThresholdsAndDisplay) maximum += 21;
  if (choice.InstantValues) maximum += 26;
  if (choice.TariffSchedule) maximum += 85;
  if (choice.CommercialProfile) maximum += 19;
  if (choice.TechnicalAndLossProfiles) maximum += 19;
  maximum += 38 * std::popcount(energyMask);
  for (int j = 0; j < JournalBits && std::size_t(j / 8) < journalMask.size(); ++j)
    if ((journalMask[std::size_t(j / 8)] >> (j % 8)) & 1) ++maximum;
  return maximum;
}
