// The configuration editor: power quality (read, fill, write): the nominal voltage, the averaging
// intervals and the frequency and voltage threshold groups.

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"

namespace {

/// The rows of a threshold group in the record's order: lower normal, upper normal, lower limit,
/// upper limit.
const char* const FreqRows[] = {"FLowerNormalValue_PKE_Freq", "FUpperNormalValue_PKE_Freq",
                                "FLowerLimitlValue_PKE_Freq", "FUpperLimitValue_PKE_Freq"};
const char* const VoltageRows[] = {"FLowerNormalValue_PKE_U", "FUpperNormalValue_PKE_U",
                                   "FLowerLimitlValue_PKE_U", "FUpperLimitValue_PKE_U"};

}  // namespace

bool TFrmParams::ReadPkeStep(TCfgRun& run) {
  if (FMeter->HasModificationQ == 0) return true;
  if (!CheckExchangeResult(run, FMeter->OpenSession(run.Error, true), false, {})) return false;
  TStepReporter steps = FChannels->StepReporter();
  return CheckObjectResult(run, FMeter->ReadPkeSettings(run.Error, &steps), true);
}

void TFrmParams::FillPkeRows() {
  const TSchZovSc& m = *FMeter;
  SetRowValue(QStringLiteral("FNominalU_PKE"), m.PkeNominalVoltage);
  SetRowValue(QStringLiteral("FAveragingIntervalFreq_PKE"), static_cast<qlonglong>(m.PkeAveragingF));
  SetRowValue(QStringLiteral("FAveragingIntervalU_PKE"), static_cast<qlonglong>(m.PkeAveragingU));
  for (int i = 0; i < 4; ++i) {
    SetRowValue(CfgRowName(FreqRows[i], false), static_cast<double>(m.PkeFrequencyThresholds[i]));
    SetRowValue(CfgRowName(VoltageRows[i], false), static_cast<double>(m.PkeVoltageThresholds[i]));
  }
}

bool TFrmParams::WritePkeBlock(TCfgRun& run) {
  BlockProgress(run, QStringLiteral("Настройка ПКЭ"), QStringLiteral("Настройка ПКЭ..."), 3);
  const TSchZovSc& m = *FMeter;
  const auto value = [this](const QString& name) { return GetRowValue(name).toDouble(); };

  // Built and checked before the first write.
  const QString nominalRow = QStringLiteral("FNominalU_PKE");
  const bool writeNominal =
      std::fabs(static_cast<float>(value(nominalRow + QStringLiteral("_Cfg"))) - static_cast<float>(value(nominalRow))) >
      5e-6f;
  if (writeNominal && !CheckFits(Row(nominalRow + QStringLiteral("_Cfg")), -FLT_MAX, FLT_MAX)) return false;
  const QString freqRow = QStringLiteral("FAveragingIntervalFreq_PKE");
  const QString voltageRow = QStringLiteral("FAveragingIntervalU_PKE");
  const auto longword = [this](const QString& name) { return GetRowValue(name).toLongLong(); };
  const bool writeAveraging = longword(freqRow + QStringLiteral("_Cfg")) != longword(freqRow) ||
                              longword(voltageRow + QStringLiteral("_Cfg")) != longword(voltageRow);
  // Each interval travels in one byte.
  if (writeAveraging && (!CheckFits(Row(freqRow + QStringLiteral("_Cfg")), 0, 255) ||
                         !CheckFits(Row(voltageRow + QStringLiteral("_Cfg")), 0, 255)))
    return false;
  float freq[4] = {};
  float voltage[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!CheckFits(Row(CfgRowName(FreqRows[i], true)), -FLT_MAX, FLT_MAX) ||
        !CheckFits(Row(CfgRowName(VoltageRows[i], true)), -FLT_MAX, FLT_MAX))
      return false;
    freq[i] = static_cast<float>(value(CfgRowName(FreqRows[i], true)));
    voltage[i] = static_cast<float>(value(CfgRowName(VoltageRows[i], true)));
  }
  const bool writeFreq = std::memcmp(freq, m.PkeFrequencyThresholds, sizeof freq) != 0;
  const bool writeVoltage = std::memcmp(voltage, m.PkeVoltageThresholds, sizeof voltage) != 0;

  if (run.Rehearsal) return true;
  TDrvZOVSC& driver = *m.Driver;
  // The nominal voltage has no progress step of its own.
  if (writeNominal &&
      !CheckExchangeResult(run,
                           driver.WriteNominalVoltage(run.Target, run.Error,
                                                      static_cast<float>(value(nominalRow + QStringLiteral("_Cfg")))),
                           true, {}))
    return false;
  return SendStep(run, writeAveraging, QStringLiteral("Интервалы усреднения"),
                  [&] {
                    return driver.WritePkeAveragingTime(
                        run.Target, run.Error, static_cast<int>(longword(freqRow + QStringLiteral("_Cfg"))),
                        static_cast<int>(longword(voltageRow + QStringLiteral("_Cfg"))));
                  }) &&
         SendStep(run, writeFreq, QStringLiteral("Конфигурация групп порогов по частоте"),
                  [&] { return driver.WriteFrequencyThresholds(run.Target, run.Error, freq); }) &&
         SendStep(run, writeVoltage, QStringLiteral("Конфигурация групп порогов по напряжению"),
                  [&] { return driver.WriteVoltageThresholds(run.Target, run.Error, voltage); });
}
