// The configuration editor: the indicator (read, fill, write). A family-7 meter has no display
// settings: nothing of the block is read or written there.

#include <limits>

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"

namespace {

/// Items 0..37 of the displayed-parameters list stand for bits 0..37 of the mask; bits 38 and 39
/// have no item and keep what the meter holds.
constexpr int DisplayedItems = 38;

bool MaskBit(const std::array<std::uint8_t, 5>& mask, int bit) {
  return (mask[static_cast<std::size_t>(bit / 8)] >> (bit % 8) & 1) != 0;
}

/// The energy display mask from its two parts; a part the meter does not know (negative) is 0.
int EnergyMask(std::int32_t modulus, std::int32_t view) {
  return (modulus >= 0 ? modulus : 0) + 2 * (view >= 0 ? view : 0);
}

}  // namespace

bool TFrmParams::ReadDisplayStep(TCfgRun& run) {
  if (FMeter->DevInfo.GetFamily() == 7) return true;
  if (!CheckExchangeResult(run, FMeter->OpenSession(run.Error, true), false, {})) return false;
  TStepReporter steps = FChannels->StepReporter();
  return CheckObjectResult(run, FMeter->ReadDisplaySettings(run.Error, &steps), true);
}

void TFrmParams::FillDisplayRows() {
  const TSchZovSc& m = *FMeter;
  SetRowValue(QStringLiteral("FBackliteTime_Indicator"), static_cast<int>(m.BacklightTime));
  SetRowValue(QStringLiteral("FViewEnergy_Indicator"), static_cast<int>(m.EnergyModulusMode));
  SetRowValue(QStringLiteral("FViewEnergyBySumm_Indicator"), m.EnergyModulusFlag > 0);
  SetRowValue(QStringLiteral("FTimeoutScrollingMode_Indicator"), static_cast<qlonglong>(m.DisplayReturnTime));
  SetRowValue(QStringLiteral("FPeriodViewParams_Indicator"), static_cast<int>(m.DisplayScrollPeriod));
  const TCfgRow items = Row(QStringLiteral("FViewedParams_Indicator"));
  for (int i = 0; i < DisplayedItems && i < GetCheckItemCount(items); ++i)
    SetCheckItem(items, i, MaskBit(m.DisplayMask, i));
}

bool TFrmParams::WriteDisplayBlock(TCfgRun& run) {
  BlockProgress(run, QStringLiteral("Настройка Индикатора"), QStringLiteral("Настройка Индикатора..."), 5);
  const TSchZovSc& m = *FMeter;
  if (m.DevInfo.GetFamily() == 7) return true;
  const auto profile = [this](const char* name) {
    return GetRowValue(QString::fromLatin1(name) + QStringLiteral("_Cfg"));
  };
  const auto meter = [this](const char* name) { return GetRowValue(QString::fromLatin1(name)); };
  const auto row = [this](const char* name) { return Row(QString::fromLatin1(name) + QStringLiteral("_Cfg")); };
  constexpr double Longword = std::numeric_limits<std::uint32_t>::max();

  // Every difference is decided and checked before the first write.
  const bool writeBacklight = profile("FBackliteTime_Indicator").toLongLong() !=
                              meter("FBackliteTime_Indicator").toLongLong();
  // The meter keeps the backlight time in one byte.
  if (writeBacklight && !CheckFits(row("FBackliteTime_Indicator"), 0, 255)) return false;
  const bool modulusKnown = m.EnergyModulusFlag >= 0;
  const bool viewKnown = m.EnergyModulusMode >= 0;
  if (viewKnown && !CheckFits(row("FViewEnergy_Indicator"), 0, 7)) return false;
  const int energyMask = EnergyMask(modulusKnown ? int(profile("FViewEnergyBySumm_Indicator").toBool()) : -1,
                                    viewKnown ? profile("FViewEnergy_Indicator").toInt() : -1);
  const bool writeEnergy = energyMask != EnergyMask(m.EnergyModulusFlag, m.EnergyModulusMode);
  const bool writeReturn = profile("FTimeoutScrollingMode_Indicator").toLongLong() !=
                           meter("FTimeoutScrollingMode_Indicator").toLongLong();
  if (writeReturn && !CheckFits(row("FTimeoutScrollingMode_Indicator"), 0, Longword)) return false;
  const bool writePeriod =
      profile("FPeriodViewParams_Indicator").toLongLong() != meter("FPeriodViewParams_Indicator").toLongLong();
  if (writePeriod && !CheckFits(row("FPeriodViewParams_Indicator"), 0, 255)) return false;
  std::array<std::uint8_t, 5> mask = m.DisplayMask;
  const TCfgRow items = row("FViewedParams_Indicator");
  for (int i = 0; i < DisplayedItems && i < GetCheckItemCount(items); ++i) {
    auto& byte = mask[static_cast<std::size_t>(i / 8)];
    const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
    byte = static_cast<std::uint8_t>(GetCheckItem(items, i) ? byte | bit : byte & ~bit);
  }
  const bool writeMask = mask != m.DisplayMask;

  TDrvZOVSC& driver = *FMeter->Driver;
  return SendStep(run, writeBacklight, QStringLiteral("Время действия подстветки"),
                  [&] {
                    return driver.WriteBacklightTime(
                        run.Target, static_cast<std::uint32_t>(profile("FBackliteTime_Indicator").toLongLong()),
                        run.Error);
                  }) &&
         SendStep(run, writeEnergy, QStringLiteral("Отображение энергии по тарифам"),
                  [&] {
                    return driver.WriteEnergyModulusDisplayMask(run.Target, static_cast<std::uint8_t>(energyMask),
                                                                run.Error);
                  }) &&
         SendStep(run, writeReturn, QStringLiteral("Время возврата в режим листания"),
                  [&] {
                    return driver.WriteAutoScrollReturnTime(
                        run.Target,
                        static_cast<std::uint32_t>(profile("FTimeoutScrollingMode_Indicator").toLongLong()),
                        run.Error);
                  }) &&
         SendStep(run, writePeriod, QStringLiteral("Период отображения параметров"),
                  [&] {
                    return driver.WriteAutoScrollPeriod(
                        run.Target, static_cast<std::uint8_t>(profile("FPeriodViewParams_Indicator").toInt()),
                        run.Error);
                  }) &&
         SendStep(run, writeMask, QStringLiteral("Отображаемые параметры"),
                  [&] { return driver.WriteDisplayedParamsMask(run.Target, mask, run.Error); });
}
