// The configuration editor: the frame of the read and the write, the category tables and group
// loading. A category plugs in by filling its entries of the three tables below; a category
// without a block leaves its meter rows empty and is named in one warning before a write.

#include "editors/FrmCounterParams_Exchange.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeView>
#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "platform/ApplicationTitle.h"
#include "platform/CheckComboBox.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"
#include "shell/TreeViewMain.h"

namespace {

// Top categories by their place in the filter.
enum TTop : int {
  tMain,
  tThresholds,
  tTsTu,
  tComm,
  tRetrans,
  tPke,
  tTit,
  tIndicator,
  tTime,
  tLoss,
  tInitiative
};

using TMeterFlag = std::uint8_t TSchZovSc::*;

/// One read of the read phase: it runs when any of its categories is shown.
struct TReadStep {
  std::initializer_list<int> Tops;
  bool (TFrmParams::*Run)(TCfgRun&);
};

/// One category of the fill, in the fill's order: marked by its flag, filled when applicable and shown.
struct TFillStep {
  int Top;
  TMeterFlag Flag;  ///< nullptr: the category carries no mark
  void (TFrmParams::*Fill)();
};

/// One block of the write, in the write's order.
struct TWriteBlock {
  int Top;
  const char* GateRow;  ///< the profile row whose visibility gates the block (a top or a sub-category)
  TMeterFlag Flag;
  bool (TFrmParams::*Write)(TCfgRun&);
};

const TReadStep ReadSteps[] = {
    {{tMain, tComm, tTsTu}, &TFrmParams::ReadParametersStep},
    {{tThresholds}, &TFrmParams::ReadThresholdsStep},
    {{tComm}, &TFrmParams::ReadGsmStep},
    {{tComm}, &TFrmParams::ReadInterfacesStep},
    {{tComm}, &TFrmParams::ReadIecStep},
    {{tRetrans}, &TFrmParams::ReadRelayStep},
    {{tPke}, &TFrmParams::ReadPkeStep},
    {{tTit}, &TFrmParams::ReadTitStep},
    {{tIndicator}, &TFrmParams::ReadDisplayStep},
    {{tTime}, &TFrmParams::ReadTimeStep},
    {{tLoss}, &TFrmParams::ReadLossStep},
    {{tInitiative}, &TFrmParams::ReadInitiativeStep},
};

const TFillStep FillSteps[] = {
    {tMain, nullptr, &TFrmParams::FillMainRows},
    {tTsTu, &TSchZovSc::HasTsTu, &TFrmParams::FillTsTuRows},
    {tComm, nullptr, &TFrmParams::FillSerialRows},
    {tComm, nullptr, &TFrmParams::FillGsmRows},
    {tComm, nullptr, &TFrmParams::FillInterfaceRows},
    {tRetrans, &TSchZovSc::HasRs485NotFamily0, &TFrmParams::FillRelayRows},
    {tThresholds, &TSchZovSc::HasThresholds, &TFrmParams::FillThresholdRows},
    {tComm, nullptr, &TFrmParams::FillIecRows},
    {tTit, &TSchZovSc::HasModificationT, &TFrmParams::FillTitRows},
    {tPke, &TSchZovSc::HasModificationQ, &TFrmParams::FillPkeRows},
    {tIndicator, &TSchZovSc::HasDisplay, &TFrmParams::FillDisplayRows},
    {tTime, &TSchZovSc::HasTime, &TFrmParams::FillTimeRows},
    {tLoss, &TSchZovSc::HasLoss, &TFrmParams::FillLossRows},
    {tInitiative, &TSchZovSc::HasJournalInitiative, &TFrmParams::FillInitiativeRows},
};

const TWriteBlock WriteTable[] = {
    {tMain, "vgcMain_Cfg", nullptr, &TFrmParams::WriteMainBlock},
    {tThresholds, "vgcThresholds_Cfg", &TSchZovSc::HasThresholds, &TFrmParams::WriteThresholdsBlock},
    {tTsTu, "vgcTS_TU_Cfg", &TSchZovSc::HasTsTu, &TFrmParams::WriteTsTuBlock},
    {tComm, "vgcCommunications_Cfg", nullptr, &TFrmParams::WriteSerialBlock},
    {tComm, "vgcGSM_Cfg", nullptr, &TFrmParams::WriteGsmBlock},
    {tComm, "vgcEthernet_Cfg", &TSchZovSc::HasEthernet, &TFrmParams::WriteEthernetBlock},
    {tComm, "vgcZigBee_Cfg", &TSchZovSc::HasZigBee, &TFrmParams::WriteZigBeeBlock},
    {tComm, "vgcChanalPLC_Cfg", &TSchZovSc::HasPlc, &TFrmParams::WritePlcBlock},
    {tComm, "vgcIEC101_Cfg", nullptr, &TFrmParams::WriteIecBlock},
    {tRetrans, "vgcRetransmission_Cfg", nullptr, &TFrmParams::WriteRelayBlock},
    {tPke, "vgcPKE_Cfg", nullptr, &TFrmParams::WritePkeBlock},
    {tTit, "vgcTITConfig_Cfg", nullptr, &TFrmParams::WriteTitBlock},
    {tIndicator, "vgcIndicator_Cfg", &TSchZovSc::HasDisplay, &TFrmParams::WriteDisplayBlock},
    {tTime, "vgcTime_Cfg", &TSchZovSc::HasTime, &TFrmParams::WriteTimeBlock},
    {tLoss, "vgcUchetPoter_Cfg", &TSchZovSc::HasLoss, &TFrmParams::WriteLossBlock},
    {tInitiative, "vgcTransferInitiative_Cfg", &TSchZovSc::HasJournalInitiative,
     &TFrmParams::WriteInitiativeBlock},
};

/// Fires the meter read when the write leaves, whichever way it leaves.
class TPrevReturnExecutor {
 public:
  explicit TPrevReturnExecutor(std::function<void()> action) : Action(std::move(action)) {}
  ~TPrevReturnExecutor() {
    try {
      Action();
    } catch (...) {
      // The write's own outcome is what the caller sees; the re-read reported its failure itself.
    }
  }
  TPrevReturnExecutor(const TPrevReturnExecutor&) = delete;
  TPrevReturnExecutor& operator=(const TPrevReturnExecutor&) = delete;

 private:
  std::function<void()> Action;
};

}  // namespace

bool TFrmParams::RunShowsTop(int top) const {
  return FReadAll || Model->Pair(Model->TopCategories()[static_cast<std::size_t>(top)]).Visible;
}

bool TFrmParams::CheckExchangeResult(TCfgRun& run, int code, bool report, const QString& caption) {
  if (code == 0) {
    run.Error.clear();
    return true;
  }
  if (FChannels != nullptr) FChannels->EndProgress();
  // A cancelled exchange is reported as any other failure: the user learns where the run stopped.
  if (report)
    Prompt().Warn(caption.isEmpty() ? ApplicationTitle() : caption,
                  QStringLiteral("Неудачная попытка чтения/записи: \n\t") + run.Error +
                      QStringLiteral("\nОперация прервана!"),
                  this);
  if (code == 2 && FChannels != nullptr) FChannels->ChangeAccessLevel();
  return false;
}

bool TFrmParams::CheckObjectResult(TCfgRun& run, bool ok, bool report) {
  if (ok) {
    run.Error.clear();
    return true;
  }
  if (FChannels != nullptr) FChannels->EndProgress();
  if (report) Prompt().Warn(QStringLiteral("Обмен данными"), run.Error, this);
  return false;
}

void TFrmParams::ValidationStop(const QString& text, const QString& title) {
  if (FChannels != nullptr) FChannels->EndProgress();
  Prompt().Warn(title, text, this);
}

bool TFrmParams::CheckFits(TCfgRow row, double min, double max) {
  const TCfgPair& pair = Model->Pair(row.Pair);
  bool fits = false;
  if (pair.Kind == TCfgKind::List) {
    const int index = GetRowValue(row).toInt();
    fits = index >= 0 && index >= min && index <= max;
  } else {
    bool number = false;
    const double value = Model->Value(row).toDouble(&number);
    fits = number && std::isfinite(value) && value >= min && value <= max;
  }
  if (!fits) ValidationStop(QStringLiteral("Недопустимое значение: ") + pair.Caption[cfgProfile]);
  return fits;
}

std::optional<int> TFrmParams::ListCode(TCfgRow row, int max, std::initializer_list<int> itemCodes) {
  const TCfgPair& pair = Model->Pair(row.Pair);
  const QString text = Model->Value(row).toString();
  const int item = GetRowValue(row).toInt();
  bool number = false;
  int code = item;
  if (item >= 0 && static_cast<std::size_t>(item) < itemCodes.size())
    code = itemCodes.begin()[item];
  else if (item < 0)
    code = text.toInt(&number);
  if ((item >= 0 || number) && code >= 0 && code <= max) return code;
  ValidationStop(QStringLiteral("Недопустимое значение: ") + pair.Caption[cfgProfile] + QStringLiteral(" \"") + text +
                 QStringLiteral("\" (нужен пункт списка или код от 0 до ") + QString::number(max) +
                 QLatin1Char(')'));
  return std::nullopt;
}

std::optional<int> TFrmParams::HeldListValue(TCfgRow row, int max, int meterValue) {
  if (RowHeld(row)) return meterValue;
  return ListCode(row, max);
}

std::optional<int> TFrmParams::HeldNumberValue(TCfgRow row, int max, int meterValue, int unit) {
  if (RowHeld(row)) return meterValue;
  if (!CheckFits(row, 0, max)) return std::nullopt;
  return GetRowValue(row).toInt() * unit;
}

void TFrmParams::BlockProgress(const TCfgRun& run, const QString& caption, const QString& text, int steps) {
  if (!run.Rehearsal) FChannels->BeginProgress(caption, text, steps);
}

bool TFrmParams::SendStep(TCfgRun& run, bool wanted, const QString& caption,
                          const std::function<int()>& request) {
  // A rehearsal runs a block's checks to its end and sends nothing.
  if (!wanted || run.Rehearsal) return true;
  FChannels->StepProgress(caption);
  return CheckExchangeResult(run, request(), true, caption);
}

void TFrmParams::actReadConfigFromCounterExecute(QObject* sender) {
  ReadConfigFromMeter(sender, false);
}
void TFrmParams::actWriteConfigToCounterExecute(QObject* sender) {
  WriteConfigToMeter(sender, false);
}
void TFrmParams::actLoadAllCfginSchExecute(QObject* sender) {
  GruppSelectCfg(sender);
}

bool TFrmParams::ReadConfigFromMeter(QObject* sender, bool sessionOpen) {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  ShowOnlyDiff->setChecked(false);
  actShowOnlyDiffExecute(sender);
  for (int i = 0; i < FilterParams->ItemCount() && i < static_cast<int>(FFilterStates.size()); ++i)
    FFilterStates[static_cast<std::size_t>(i)] = FilterParams->Checked(i);
  if (FReadAll) ResetFilter();
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
  TCfgRun run;
  run.Sender = sender;
  run.SessionOpen = sessionOpen;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!sessionOpen && !FChannels->OpenChannel(FMeter->Driver)) return false;
  BeginReadProgress();
  if (!sessionOpen && !CheckExchangeResult(run, FMeter->OpenSession(run.Error, true), false, {}))
    return false;
  for (const TReadStep& step : ReadSteps) {
    bool shown = false;
    for (int top : step.Tops) shown = shown || RunShowsTop(top);
    if (shown && !(this->*step.Run)(run)) return false;
  }
  if (!CheckExchangeResult(run, FMeter->CloseSession(run.Error, true), true, {})) return false;
  FChannels->EndProgress();
  FillCategoriesFromMeter(sender);
  FReadAll = false;
  SyncDependentRows();
  TimeReadConfigFromCounter->setText(DateTimeToStr(Clock().Now()));
  SetActionStates(TActionEvent::MeterRead);
  if (MainWindow != nullptr && isVisible()) MainWindow->setEnabled(false);
  return true;
}

void TFrmParams::FillCategoriesFromMeter(QObject* sender) {
  // The read's end gave the progress window back to the main window. A category that reads the
  // meter again (the loss parameters) runs its own progress run: it belongs to the editor too, so
  // that its end brings the editor, not the main window behind it, to the front.
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  for (const TFillStep& step : FillSteps) {
    const int top = Model->TopCategories()[static_cast<std::size_t>(step.Top)];
    bool applicable = true;
    if (step.Flag != nullptr) {
      applicable = (*FMeter).*step.Flag != 0;
      SetRowPairApplicable(TCfgRow{top, cfgProfile}, applicable);
    }
    if (step.Fill != nullptr && applicable && (FReadAll || Model->Pair(top).Visible)) (this->*step.Fill)();
  }
  FilterParamsPropertiesEditValueChanged(sender);
}

bool TFrmParams::WriteConfigToMeter(QObject* sender, bool sessionOpen) {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  ShowOnlyDiff->setChecked(false);
  actShowOnlyDiffExecute(sender);
  TCfgRun run;
  run.Sender = sender;
  run.SessionOpen = sessionOpen;
  // What the user's filter shows is fixed now: marking a category applicable below may show it
  // again on the screen, but never adds it to the write.
  for (std::size_t j = 0; j < Model->TopCategories().size(); ++j)
    if (FilterShows(static_cast<int>(j)) && Model->Pair(Model->TopCategories()[j]).Mark != 2)
      run.FilterShown |= 1u << j;
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
  // A value that must be refused is refused before the meter is asked anything: a refusal never
  // leaves a meter half written, nor a group load one meter half loaded.
  if (!CheckBlocks(run)) return false;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!sessionOpen && !FChannels->OpenChannel(FMeter->Driver)) return false;
  BeginOwnProgress(true, QStringLiteral("Запись параметров"), QStringLiteral("Запись параметров в счетчик"),
                   static_cast<int>(Model->TopCategories().size()) + 1);
  if (!sessionOpen && !CheckExchangeResult(run, FMeter->OpenSession(run.Error, true), false, {}))
    return false;
  run.Target = FMeter->Address;
  TPrevReturnExecutor reread([this, sender] {
    if (actReadConfigFromCounter->isEnabled()) ReadConfigFromMeter(sender, false);
  });
  if (!WriteBlocks(run)) return false;
  if (!CheckExchangeResult(run, FMeter->CloseSession(run.Error, true), true, {})) return false;
  FChannels->EndProgress();
  TimeWriteConfigToCounter->setText(DateTimeToStr(Clock().Now()));
  return true;
}

bool TFrmParams::WriteBlockRuns(const TCfgRun& run, std::size_t index) {
  const TWriteBlock& block = WriteTable[index];
  const TCfgRow gate = Row(QString::fromLatin1(block.GateRow));
  const bool shown = run.Shows(block.Top) && Model->Pair(gate.Pair).Visible;
  bool applicable = true;
  if (block.Flag != nullptr) {
    applicable = (*FMeter).*block.Flag != 0;
    SetRowPairApplicable(gate, applicable);
  }
  return shown && applicable;
}

bool TFrmParams::CheckBlocks(const TCfgRun& run) {
  TCfgRun rehearsal = run;
  rehearsal.Rehearsal = true;
  // The rehearsal marks each block applicable or not as the write does, since a block's checks read
  // the marks of its rows; the rows then show the marks they showed, whatever its verdict.
  const auto marks = Model->Marks();
  const bool passed = WriteBlocks(rehearsal);
  Model->RestoreMarks(marks);
  return passed;
}

bool TFrmParams::WriteBlocks(TCfgRun& run) {
  for (std::size_t i = 0; i < std::size(WriteTable); ++i)
    if (WriteBlockRuns(run, i) && !(this->*WriteTable[i].Write)(run)) return false;
  return true;
}

void TFrmParams::GruppSelectCfg(QObject* sender) {
  if (FChannels == nullptr || !SelectedMeters) return;
  const auto channelOf = [this](const TSchZovSc* meter) -> TChannelZovSc* {
    for (const auto& c : FChannels->Channels)
      for (const auto& m : c->Meters)
        if (m.get() == meter) return c.get();
    return nullptr;
  };
  const std::vector<TSchZovSc*> meters = SelectedMeters();
  // The walk holds its meters' channels as a group operation does: a close of the main window
  // leaves it running with a notice instead of cancelling the meter under way.
  std::vector<const TChannelZovSc*> channels;
  for (const TSchZovSc* meter : meters)
    if (const TChannelZovSc* channel = channelOf(meter);
        channel != nullptr && std::find(channels.begin(), channels.end(), channel) == channels.end())
      channels.push_back(channel);
  const TAllChannelsZovSc::TGroupRunScope hold(*FChannels, channels);
  for (TSchZovSc* meter : meters) {
    // Looked up again at each meter: one deleted meanwhile is on no channel any more.
    TChannelZovSc* channel = channelOf(meter);
    if (channel == nullptr) continue;
    FMeter = meter;
    FChannels->CurrentMeter = meter;
    FChannels->CurrentChannel = channel;
    UpdateCaption();
    const bool read = ReadConfigFromMeter(sender, false);
    RestoreFilter();
    // A meter is written only after its own read: else the profile would be compared with the
    // previous meter's values.
    if (read) WriteConfigToMeter(sender, false);
  }
}

std::vector<TSchZovSc*> SelectedMetersOf(const TTreeViewMain& tree, const TAllChannelsZovSc& channels) {
  // One walk of the tree and one look-up per selected node: with ten thousand meters, a walk per
  // node or a scan of every meter per node would hold the window for minutes.
  std::unordered_set<const void*> known;
  for (const auto& channel : channels.Channels)
    for (const auto& meter : channel->Meters) known.insert(meter.get());
  std::vector<TSchZovSc*> meters;
  tree.FindInOrder([&](const QTreeWidgetItem* item) {
    if (item->isSelected()) {
      void* data = TTreeViewMain::ItemData(item);
      if (known.contains(data)) meters.push_back(static_cast<TSchZovSc*>(data));
    }
    return false;
  });
  return meters;
}
