#include "shell/AddressLessQuery.h"

#include <QString>
#include <cstdint>
#include <vector>

#include "model/Allchannels.h"
#include "model/ChannelTree.h"
#include "platform/Prompt.h"
#include "shell/SettingsValues.h"

namespace {

/// What the vehicle had before the query cleared it, put back when the read does not succeed.
class TVehicleKeep {
 public:
  explicit TVehicleKeep(TSchZovSc& vehicle) : vehicle_(vehicle) { kept_.CopyStateFrom(vehicle); }

  /// The vehicle as it was: its addresses and every value read before the query.
  void PutBack() { vehicle_.CopyStateFrom(kept_); }

 private:
  TSchZovSc& vehicle_;
  TSchZovSc kept_;
};

/// Frees every meter object of the channel that has `address`, the vehicle excepted: while the
/// vehicle itself is at address 0, a meter reporting 0 would otherwise find the vehicle.
void DeleteOthersAt(TAllChannelsZovSc& channels, TChannelZovSc& channel, const TSchZovSc& vehicle,
                    std::uint8_t address) {
  for (;;) {
    TSchZovSc* other = nullptr;
    for (const auto& meter : channel.Meters)
      if (meter.get() != &vehicle && meter->Address == address) other = meter.get();
    // A refused deletion (the channel busy) must not loop.
    if (other == nullptr || !channels.DeleteMeter(&channel, other)) return;
  }
}

/// The question after a good read, then the meter's Excel report in a folder the user chooses,
/// opened when the dialog says so; the energies just read are reported as they are. A failure of
/// the report reaches the caller's error display.
void OfferExcelReport(TSchZovSc& meter, TReportQuerySettings& dialog) {
  const QString caption = QStringLiteral("Формирование отчета");
  if (Prompt().AskOkCancel(caption, QStringLiteral("Сформировать отчет в Excel файл?")) != TPromptAnswer::Ok)
    return;
  meter.WriteExcelReport(QString(), dialog.RememberedChoices().runExcel, false, false);
}

}  // namespace

TReportQueryRead ReportQueryReadOf(TReportQuerySettings& dialog) {
  const TReportQueryChoices remembered = dialog.RememberedChoices();
  TReportQueryRead choice;
  choice.tariffMask = dialog.TariffMaskBits();
  choice.journalMask = dialog.JournalMaskBits();
  choice.parts.ThresholdsAndDisplay = remembered.Tune;
  choice.parts.InstantValues = remembered.TekData;
  choice.parts.TariffSchedule = remembered.QTarif;
  choice.parts.CommercialProfile = remembered.QPowerComm;
  choice.parts.TechnicalAndLossProfiles = remembered.QPowerTech;
  choice.start = dialog.ProfileStart();
  choice.end = dialog.ProfileEnd();
  return choice;
}

TAddressLessOutcome RunAddressLessQuery(TAllChannelsZovSc* list, TReportQuerySettings* dialog) {
  TChannelZovSc* channel = list != nullptr ? list->CurrentChannel : nullptr;
  if (channel == nullptr) {
    Prompt().Warn(QString(), QStringLiteral("Нет активного канала!"));
    return TAddressLessOutcome::NotRun;
  }
  TAllChannelsZovSc& channels = *list;
  if (dialog == nullptr || !dialog->ExecuteQuery()) return TAddressLessOutcome::NotRun;
  const TReportQueryRead choice = ReportQueryReadOf(*dialog);
  if (!channels.OpenCurrentChannel()) return TAddressLessOutcome::NotRun;

  TSchZovSc* vehicle = channel->Meters.empty() ? channels.AddMeter(1) : channel->Meters.front().get();
  if (vehicle == nullptr) return TAddressLessOutcome::NotRun;

  // Every request of the read goes to address 0, and nothing of the meter the object stood for
  // may mix with what the meter on the line answers.
  TVehicleKeep kept(*vehicle);
  vehicle->ResetReadData();
  vehicle->Address = 0;
  if (!channels.ReadMeterDataOnce(vehicle, choice.tariffMask, choice.journalMask, choice.parts, choice.start,
                                  choice.end)) {
    kept.PutBack();
    // What the read's end showed of the stand-in at address 0 follows the meter it is again.
    channels.NodeChanged(*vehicle);
    return TAddressLessOutcome::ReadFailed;
  }

  const std::uint8_t reported = vehicle->MeterAddressRead;
  DeleteOthersAt(channels, *channel, *vehicle, reported);
  // The vehicle takes the reported address even when it has no node: left at 0, every later
  // request would go to whichever meter answers address 0.
  vehicle->Address = reported;
  if (channels.FindNodeByData(vehicle) == nullptr) return TAddressLessOutcome::Read;
  channels.NodeChanged(*vehicle);
  channels.SelectNodeByData(channels.CurrentChannel);
  channels.SelectMeterNode(vehicle);

  OfferExcelReport(*vehicle, *dialog);
  return TAddressLessOutcome::Read;
}
