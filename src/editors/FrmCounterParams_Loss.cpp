// The configuration editor: loss accounting (read, fill, write). Only meters whose firmware major
// version is above 2 keep the loss profile.

#include <bit>
#include <cfloat>

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"

namespace {

/// The three threshold groups: meter row of the upper and of the lower value, their decimals.
struct TLossGroup {
  const char* Upper;
  const char* Lower;
  int Decimals;
};
const TLossGroup LossGroups[] = {
    {"FZnachPorogToka", "FZnachPorogTokaNig", 2},
    {"FZnachPorogNapr", "FZnachPorogNaprNig", 2},
    {"FZnachPorogNaprKoefPoter", "FZnachPorogKoefPoterNig", 5},
};

bool KeepsLossProfile(const TSchZovSc& m) {
  return m.HasLoss != 0 && m.FirmwareMajor > 2;
}

}  // namespace

bool TFrmParams::ReadLossStep(TCfgRun& run) {
  SetRowPairApplicable(QStringLiteral("vgcUchetPoter_Cfg"), FMeter->HasLoss != 0);
  if (!KeepsLossProfile(*FMeter)) return true;
  if (!CheckExchangeResult(run, FMeter->OpenSession(run.Error, true), false, {})) return false;
  // The fill reads the loss parameters again; this read only proves that the meter answers.
  double interval = 0;
  return CheckExchangeResult(run, FMeter->Driver->ReadLossProfileInterval(FMeter->Address, run.Error, interval),
                             true, {});
}

void TFrmParams::FillLossRows() {
  if (!KeepsLossProfile(*FMeter)) return;
  if (!FReadAll && !Model->Pair(Row(QStringLiteral("vgcPorogiPoterTok_Cfg")).Pair).Visible) return;
  // Reports its own failure; the rows then show the values of the previous read.
  FChannels->ReadLossParametersOnce();
  const TSchZovSc& m = *FMeter;
  const auto minutes = static_cast<int>(m.LossProfileInterval);
  Model->SetValue(Row(QStringLiteral("FInterInergrProfPoter")), QString::number(minutes != 0 ? minutes : 5));
  SetRowValue(QStringLiteral("FUchKoefPoterNessim"), m.HasLossProfileInterval == 1);
  for (std::size_t g = 0; g < std::size(LossGroups); ++g) {
    const TLossGroup& group = LossGroups[g];
    SetRowValue(CfgRowName(group.Upper, false),
                QString::number(m.LossThresholds[g].RangeEnd, 'f', group.Decimals));
    SetRowValue(CfgRowName(group.Lower, false),
                QString::number(m.LossThresholds[g].RangeBegin, 'f', group.Decimals));
  }
}

bool TFrmParams::WriteLossBlock(TCfgRun& run) {
  if (!KeepsLossProfile(*FMeter)) return true;
  BlockProgress(run, QStringLiteral("Параметры профиля потерь"),
                           QStringLiteral("Установка параметров потерь..."), 1);
  const auto single = [this](const char* row, bool profile) {
    return static_cast<float>(GetRowValue(CfgRowName(row, profile)).toDouble());
  };
  bool thresholdsDiffer = false;
  for (const TLossGroup& group : LossGroups)
    for (const char* row : {group.Upper, group.Lower})
      thresholdsDiffer = thresholdsDiffer || single(row, true) != single(row, false);
  if (thresholdsDiffer)
    for (const TLossGroup& group : LossGroups)
      for (const char* row : {group.Upper, group.Lower})
        if (!CheckFits(Row(CfgRowName(row, true)), -FLT_MAX, FLT_MAX)) return false;
  // The interval is one of the list's minutes; a text that names none is refused.
  const TCfgRow intervalRow = Row(QStringLiteral("FInterInergrProfPoter_Cfg"));
  const int intervalItems = static_cast<int>(Model->Pair(intervalRow.Pair).Items.size());
  const int interval = Model->Value(intervalRow).toString().toInt();
  const bool writeInterval =
      interval != Model->Value(Row(QStringLiteral("FInterInergrProfPoter"))).toString().toInt();
  if (writeInterval && !CheckFits(intervalRow, 0, intervalItems - 1)) return false;

  TDrvZOVSC& driver = *FMeter->Driver;
  if (thresholdsDiffer) {
    for (std::size_t g = 0; g < std::size(LossGroups); ++g) {
      const TLossGroup& group = LossGroups[g];
      const auto upper = std::bit_cast<std::uint32_t>(single(group.Upper, true));
      const auto lower = std::bit_cast<std::uint32_t>(single(group.Lower, true));
      if (!SendStep(run, true, QStringLiteral("Установка порогов..."), [&] {
            return driver.WriteLossProfileThresholds(run.Target, run.Error, static_cast<int>(g) + 1, upper, lower);
          }))
        return false;
    }
  }
  return SendStep(run, writeInterval, QStringLiteral("Интервал интегрирования профиля потерь"), [&] {
    return driver.WriteLossProfileSetting(run.Target, run.Error, static_cast<std::uint8_t>(interval));
  });
}
