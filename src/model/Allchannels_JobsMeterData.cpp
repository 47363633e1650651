// The one-shot job of the reports: everything selected, read in one session.

#include "model/Allchannels.h"
#include "model/Allchannels_JobRun.h"
#include "model/CaptionTables.h"

using one_shot::TJobRun;

bool TAllChannelsZovSc::ReadMeterDataOnce(TSchZovSc* meter, std::uint32_t energyMask,
                                          std::span<const std::uint8_t> journalMask,
                                          const TMeterDataChoice& choice, TDateTime start, TDateTime end) {
  if (JobMeter(meter) == nullptr) return false;
  TJobRun run(*this, *meter, MeterDataRunMaximum(energyMask, journalMask, choice));
  QString message;
  if (!run.OpenSession(message)) return false;
  TStepReporter steps = StepReporter();
  if (!meter->ReadSelectedData(static_cast<int>(energyMask), journalMask, choice.ThresholdsAndDisplay,
                               choice.InstantValues, choice.TariffSchedule, choice.CommercialProfile,
                               choice.TechnicalAndLossProfiles, start, end, message, &steps))
    return run.FailRead(message, EnergyRequestText);
  return run.CloseSession(message);
}
