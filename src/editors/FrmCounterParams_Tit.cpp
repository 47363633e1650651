// The configuration editor: telemetry (read, fill, write). The five averaged quantities each have
// one cloned sub-category of 18 rows; row k stands for one field of the quantity's 40-byte record.

#include <cfloat>
#include <cmath>

#include "driver/Drvzovsc.h"
#include "driver/TitRecords.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"

namespace {

// Rows of a quantity's sub-category, in grid order.
enum TTitRow : int {
  rSense,
  rTimeAverage,
  rNominal,
  rValidHigh,
  rValidLow,
  rDeviationOn,
  rDeviation,
  rHysteresis,
  rIntervalOn,
  rInterval,
  rUpperLimitOn,
  rUpperLimit,
  rUpperNormalOn,
  rUpperNormal,
  rLowerNormalOn,
  rLowerNormal,
  rLowerLimitOn,
  rLowerLimit
};

// Flag bits of the record and the check-box row of each.
struct TTitFlag {
  int Bit;
  int Row;
};
constexpr TTitFlag TitFlags[] = {{0, rIntervalOn},    {1, rUpperLimitOn}, {2, rUpperNormalOn},
                                 {3, rLowerNormalOn}, {4, rLowerLimitOn}, {5, rDeviationOn}};
constexpr std::uint16_t LongAveraging = 1u << 6;

// The float fields of the record and their rows.
struct TTitFloat {
  float TTitParameters::*Field;
  int Row;
};
constexpr TTitFloat TitFloats[] = {
    {&TTitParameters::SenseThreshold, rSense},          {&TTitParameters::NominalValue, rNominal},
    {&TTitParameters::ValidHeightThreshold, rValidHigh}, {&TTitParameters::ValidLowThreshold, rValidLow},
    {&TTitParameters::UpperLimitValue, rUpperLimit},     {&TTitParameters::UpperNormalValue, rUpperNormal},
    {&TTitParameters::LowerNormalValue, rLowerNormal},   {&TTitParameters::LowerLimitValue, rLowerLimit},
};

/// The seconds of an interval entry; an entry that is no number counts as 1.
int IntervalSeconds(const QString& text) {
  bool number = false;
  const int seconds = text.toInt(&number);
  return number ? seconds : 1;
}

/// The averaging time the record shows, in seconds: long averaging in whole seconds, short in 0.2 s.
double AverageSeconds(const TTitParameters& r) {
  return (r.AlgorithmMask & LongAveraging) != 0 ? double(r.TimeAverageLong) : r.TimeAverage * 0.2;
}

/// The algorithm bits that have a row, the averaging mode included; the others the write keeps.
constexpr std::uint16_t ShownAlgorithmBits = 0x7F;

}  // namespace

bool TFrmParams::ReadTitStep(TCfgRun&) {
  if (FMeter->HasModificationT == 0) return true;
  // Its own session, progress end and messages. Its end ends the read's run as well and gives the
  // progress window back to the main window: the rest of the read takes its run up again on this
  // form, with Cancel for its waits and this form brought to the front at its end.
  if (!FChannels->ReadTitParametersOnce()) return false;
  BeginReadProgress();
  return true;
}

void TFrmParams::FillTitRows() {
  const auto& records = FMeter->TitParameters;
  for (std::size_t j = 0; j < records.size() && j < 5; ++j) {
    const TTitParameters& r = records[j];
    const auto row = [&](int k) { return TCfgRow{Model->TitRow(static_cast<int>(j), k), cfgMeter}; };
    for (const TTitFloat& f : TitFloats) SetRowValue(row(f.Row), static_cast<double>(r.*f.Field));
    for (const TTitFlag& f : TitFlags) SetRowValue(row(f.Row), (r.AlgorithmMask >> f.Bit & 1) != 0);
    SetRowValue(row(rDeviation), int(r.RelativeDeviation));
    SetRowValue(row(rTimeAverage), AverageSeconds(r));
    SetRowValue(row(rHysteresis), r.HysteresisNominalValue * 0.1);
    int interval = -1;
    for (std::size_t i = 0; i < IntervalChoices.size(); ++i)
      if (IntervalSeconds(IntervalChoices[i]) == r.EventTimeInterval) {
        interval = static_cast<int>(i);
        break;
      }
    // A period without an item shows as its number: the first item would be written instead.
    if (interval >= 0)
      SetRowValue(row(rInterval), interval);
    else
      Model->SetValue(row(rInterval), QString::number(r.EventTimeInterval));
  }
}

bool TFrmParams::WriteTitBlock(TCfgRun& run) {
  BlockProgress(run, QStringLiteral("Настройка ТИТ"), QStringLiteral("Настройка ТИТ..."), 2);
  const auto& stored = FMeter->TitParameters;
  std::vector<TTitParameters> records;
  bool differ = false;
  for (std::size_t j = 0; j < stored.size() && j < 5; ++j) {
    const auto row = [&](int k) { return TCfgRow{Model->TitRow(static_cast<int>(j), k), cfgProfile}; };
    // What no row shows (the algorithm's other bits, the averaging byte of the other mode) goes
    // back as this meter holds it.
    TTitParameters r = stored[j];
    r.AlgorithmMask = static_cast<std::uint16_t>(r.AlgorithmMask & ~ShownAlgorithmBits);
    for (const TTitFlag& f : TitFlags)
      if (GetRowValue(row(f.Row)).toBool()) r.AlgorithmMask |= static_cast<std::uint16_t>(1u << f.Bit);
    for (const TTitFloat& f : TitFloats) {
      if (!CheckFits(row(f.Row), -FLT_MAX, FLT_MAX)) return false;
      r.*f.Field = static_cast<float>(GetRowValue(row(f.Row)).toDouble());
    }
    if (!CheckFits(row(rTimeAverage), -FLT_MAX, FLT_MAX)) return false;
    const double shown = GetRowValue(row(rTimeAverage)).toDouble();
    if (std::abs(shown - AverageSeconds(stored[j])) < 1e-6) {
      // The time this meter holds, in its own mode and whatever its range: 2.2 s of short averaging
      // or 1 s of long one lie outside the ranges the mode is chosen by, and would come back in the
      // other mode.
      r.AlgorithmMask |= stored[j].AlgorithmMask & LongAveraging;
    } else {
      // The meter averages over 0.2 to 200 s, the row's limits. Typing brings a time to them; one
      // that came past them otherwise (a profile file) is refused, never sent as another time.
      const TCfgPair& limits = Model->Pair(row(rTimeAverage).Pair);
      if (!CheckFits(row(rTimeAverage), limits.Min, limits.Max)) return false;
      const auto seconds = static_cast<float>(shown);
      if (seconds > 2.0f) {
        r.AlgorithmMask |= LongAveraging;
        r.TimeAverageLong = static_cast<std::uint8_t>(seconds);
      }
      // Units of 0.2 s, truncated after a small lift: the single nearest to 1.4 s lies below it
      // and would else become 6 units, which the meter then shows as 1.2 s.
      r.TimeAverage = static_cast<std::uint8_t>(static_cast<unsigned>(seconds * 5.0 + 1e-6) & 0xFF);
    }
    if (!CheckFits(row(rDeviation), 0, 255) || !CheckFits(row(rHysteresis), 0, 25.5)) return false;
    r.RelativeDeviation = static_cast<std::uint8_t>(GetRowValue(row(rDeviation)).toInt());
    r.HysteresisNominalValue =
        static_cast<std::uint8_t>(std::lround(GetRowValue(row(rHysteresis)).toDouble() * 10));
    // A text that is no number of seconds is refused: no interval is made up for it.
    const QString intervalText = Model->Value(row(rInterval)).toString();
    bool number = false;
    const int interval = intervalText.toInt(&number);
    if (!number || interval < 0 || interval > 0xFFFF) {
      ValidationStop(QStringLiteral("Недопустимое значение: ") + Model->Pair(row(rInterval).Pair).Caption[cfgProfile] +
                     QStringLiteral(" \"") + intervalText + QLatin1Char('"'));
      return false;
    }
    r.EventTimeInterval = static_cast<std::uint16_t>(interval);
    differ = differ || r.Encode() != stored[j].Encode();
    records.push_back(r);
  }
  return SendStep(run, differ, QStringLiteral("Конфигурация ТИТ"), [&] {
    return FMeter->Driver->WriteTitParameters(run.Target, records, FMeter->TitWord1, FMeter->TitConnectionScheme,
                                              run.Error);
  });
}
