// The energy offset step: the active-power offsets of the three phases from two bench points per
// phase, the reactive-power offsets zeroed. Family 2 meters accumulate with their own divider and
// have a variant of their own; family 1 meters need no offset; every other family, family 7 too,
// takes the first series' variant.
#include "bench/calibration/CntTestNSetupFrm_SetupNullPoint.h"

#include <array>
#include <functional>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_BlackLineSteps.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

using namespace calibration;

// ---- Arithmetic ---------------------------------------------------------------------------------

namespace nullpoint {

double CountQ48(std::int32_t e1, std::int32_t e2, double p1, double p2) {
  constexpr long double OneSixtieth = 1.0L / 60.0L;
  const long double numerator = static_cast<double>(e2) * p1 * OneSixtieth - static_cast<double>(e1) * p2;
  return static_cast<double>(CheckedDivide(numerator, static_cast<long double>(p2 - p1)));
}

double CountQ64(std::int32_t e1, std::int32_t e2, double p1, double p2) {
  constexpr int n = LowCurrentCycles / NominalCycles;
  return CheckedDivide(static_cast<double>(e2) * p1 - static_cast<double>(e1) * p2 * n, p2 - p1);
}

std::int32_t OffsetQ48(std::int32_t e1, std::int32_t e2, double p1, double p2) {
  return RoundToInt32(CountQ48(e1, e2, p1, p2) * ScaleQ48);
}

std::int32_t OffsetQ64(std::int32_t e1, std::int32_t e2, double p1, double p2, std::int32_t wdiv) {
  const double x = CountQ64(e1, e2, p1, p2);
  return RoundToInt32(x * ScaleQ64 * wdiv * static_cast<double>(300.0f) / LowCurrentCycles);
}

}  // namespace nullpoint

// ---- The step ------------------------------------------------------------------------------------

namespace {

/// The computation mode of each phase's accumulation (first series).
constexpr std::array<std::uint32_t, 3> CompModes{0x04, 0x0C, 0x1C};

using TPerMeter = std::array<std::array<std::int32_t, 3>, BenchMeterCount>;

/// What both variants share: the meters, the black-line helpers and the per-phase readings.
struct TNullPointRun {
  explicit TNullPointRun(TCntTestNSetupForm& form) : cal(form), steps(cal) {}

  TCalibration cal;
  TBlackLineSteps steps;
  std::array<double, 3> p1{}, p2{};
  TPerMeter e1{}, e2{}, offsets{};

  unsigned Count() const { return cal.MeterCount(); }
  TSchZovSc& Meter(unsigned i) const { return *cal.Meter(i); }
  static QString Letter(int k) { return TCntTestNSetupForm::PhaseLetter(k); }
  void Log(const QString& text) { steps.Log(text); }

  /// Each meter's active and reactive offsets become 0, saved when asked.
  bool ZeroOffsets(bool save) {
    for (unsigned i = 0; i < Count(); ++i) {
      TSchZovSc& meter = Meter(i);
      if (!steps.Visit(meter, StepNullPoint, true)) return false;
      for (int k = 0; k < 3; ++k) {
        if (!steps.Write(meter, AWATTOS + k, 0, WriteFailureText + QLatin1Char(' '), true)) return false;
        Log(QStringLiteral("Регистр ") + Letter(k) + QStringLiteral("WATTOS : 0"));
        if (!steps.Write(meter, AVAROS + k, 0, WriteFailureText + QLatin1Char(' '), true)) return false;
        Log(QStringLiteral("Регистр ") + Letter(k) + QStringLiteral("VAROS : 0"));
      }
      if (save && !steps.Save(meter)) return false;
    }
    return true;
  }

  /// Each meter's energy of phase k into `energy`.
  bool ReadEnergies(int k, TPerMeter& energy, bool mark) {
    for (unsigned i = 0; i < Count(); ++i) {
      TSchZovSc& meter = Meter(i);
      if (!steps.Visit(meter, StepNullPoint, mark)) return false;
      if (!ReadEnergy(meter, k, energy[i][static_cast<std::size_t>(k)])) return false;
    }
    return true;
  }
  bool ReadEnergy(TSchZovSc& meter, int k, std::int32_t& energy) {
    Log(QStringLiteral("Чтение со счетчика xWATTHR"));
    if (!steps.Read(meter, AWATTHR + k, energy, QStringLiteral("Ошибка при чтении регистров WATTHR!"), false))
      return false;
    Log(QStringLiteral("Регистр ") + Letter(k) + QStringLiteral("WATTHR : ") + QString::number(energy));
    return true;
  }

  /// The low-current readings of phase k, each followed by its offset.
  bool ReadAndCompute(int k, bool mark, const std::function<std::int32_t(unsigned, std::int32_t, std::int32_t)>& offset) {
    const auto phase = static_cast<std::size_t>(k);
    for (unsigned i = 0; i < Count(); ++i) {
      TSchZovSc& meter = Meter(i);
      if (!steps.Visit(meter, StepNullPoint, mark)) return false;
      if (!ReadEnergy(meter, k, e2[i][phase])) return false;
      Log(QStringLiteral("Расчет xWATTOS"));
      if (!steps.Guarded([&] { offsets[i][phase] = offset(i, e1[i][phase], e2[i][phase]); })) return false;
      Log(QStringLiteral("Регистр ") + Letter(k) + QStringLiteral("WATTOS : ") + QString::number(offsets[i][phase]));
    }
    return true;
  }

  /// The final pass: the closing accumulation mode, the offsets, the save.
  bool WriteOffsets(std::uint32_t finalMode) {
    for (unsigned i = 0; i < Count(); ++i) {
      TSchZovSc& meter = Meter(i);
      if (!steps.Visit(meter, StepNullPoint, true)) return false;
      Log(QStringLiteral("Запись в счетчик LCYCMODE = 0x") + Hex2(finalMode));
      if (!steps.Write(meter, LCYCMODE, finalMode, WriteFailureText, false)) return false;
      Log(QStringLiteral("Запись разультатов расчетов в счетчик :"));
      for (int k = 0; k < 3; ++k) {
        const auto value = static_cast<std::uint32_t>(offsets[i][static_cast<std::size_t>(k)]);
        if (!steps.WriteRecorded(meter, AWATTOS + k, value, WriteFailureText)) return false;
      }
      if (!steps.Save(meter)) return false;
      TCalibration::MarkDone(meter, StepNullPoint);
    }
    Log(QStringLiteral("Настройка завершена "));
    return true;
  }

  double NominalVoltage() const { return Meter(0).DevInfo.GetNominalVoltage(); }
  double NominalCurrent() const { return Meter(0).DevInfo.GetNominalCurrent(); }
};

std::vector<ADERegVal> MeasuringMode(std::uint32_t lcycmode) {
  return {ADERegVal(LINCYC, nullpoint::NominalCycles), ADERegVal(LCYCMODE, lcycmode)};
}

}  // namespace

bool TCntTestNSetupForm::SetupNullPoint() {
  // Unlike the other steps, family 7 shares the first series' offset arithmetic (WDIV 1).
  switch (TCalibration(*this).Family()) {
    case 1:
      return SetupNullPointQ56();
    case 2:
      return SetupNullPointQ64();
    default:
      return SetupNullPointQ48();
  }
}

bool TCntTestNSetupForm::SetupNullPointQ56() {
  TCalibration(*this).Log(NotNeededText(1));
  return true;
}

bool TCntTestNSetupForm::SetupNullPointQ48() {
  TNullPointRun run(*this);
  if (!run.cal.CheckBoundMeters()) return false;
  TBlackLineSteps& steps = run.steps;
  const double volts = run.NominalVoltage();
  const double amperes = run.NominalCurrent();
  const std::vector<ADERegVal> mode = MeasuringMode(0x3F);

  if (!run.ZeroOffsets(true)) return false;

  // The nominal point: each phase's power and each meter's count over 600 half cycles.
  if (!run.cal.ResetBench() || !AskBenchPowerMode(0)) return false;
  if (!steps.SetPoint(BenchPointLine(FloatToStr(amperes), volts), volts, 100, amperes, 100, true, mode)) return false;
  for (int k = 0; k < 3; ++k) {
    run.Log(QStringLiteral("Установка фазы ") + run.Letter(k));
    if (!steps.ReadPhasePower(k, run.p1[static_cast<std::size_t>(k)])) return false;
    for (unsigned i = 0; i < run.Count(); ++i) {
      TSchZovSc& meter = run.Meter(i);
      if (!steps.Visit(meter, StepNullPoint, true)) return false;
      run.Log(QStringLiteral("Запись в счетчик COMPMODE=0x") + Hex2(CompModes[static_cast<std::size_t>(k)]));
      if (!steps.Write(meter, COMPMODE, CompModes[static_cast<std::size_t>(k)], WriteFailureText, false)) return false;
      if (!steps.Save(meter)) return false;
    }
    if (!run.cal.Wait(2500)) return false;
    if (!run.ReadEnergies(k, run.e1, true)) return false;
  }

  // The low-current point: the same over 36000 half cycles; the power mode is already active.
  run.Log(BenchPointLine(QStringLiteral("0.4"), volts));
  if (!run.cal.ResetBench()) return false;
  if (!steps.SetPoint(QString(), volts, 100, 0.4, 10, true, mode)) return false;
  for (int k = 0; k < 3; ++k) {
    run.Log(QStringLiteral("переход в режим измерения мощности по фазе ") + run.Letter(k));
    if (!steps.ReadPhasePower(k, run.p2[static_cast<std::size_t>(k)])) return false;
    for (unsigned i = 0; i < run.Count(); ++i) {
      TSchZovSc& meter = run.Meter(i);
      if (!steps.Visit(meter, StepNullPoint, false)) return false;
      run.Log(QStringLiteral("Запись в счетчик LINCYC = 0x8CA0"));
      if (!steps.Write(meter, LINCYC, nullpoint::LowCurrentCycles, QStringLiteral("Ошибка при установке регистра ADE! "), true))
        return false;
      run.Log(QStringLiteral("Запись в счетчик COMPMODE=0x") + Hex2(CompModes[static_cast<std::size_t>(k)]));
      if (!steps.Write(meter, COMPMODE, CompModes[static_cast<std::size_t>(k)], WriteFailureText, false)) return false;
    }
    if (!run.cal.Wait(140000)) return false;
    const double p1 = run.p1[static_cast<std::size_t>(k)];
    const double p2 = run.p2[static_cast<std::size_t>(k)];
    if (!run.ReadAndCompute(k, true, [&](unsigned, std::int32_t e1, std::int32_t e2) {
          return nullpoint::OffsetQ48(e1, e2, p1, p2);
        }))
      return false;
  }
  return run.WriteOffsets(0x78);
}

bool TCntTestNSetupForm::SetupNullPointQ64() {
  TNullPointRun run(*this);
  if (!run.cal.CheckBoundMeters()) return false;
  TBlackLineSteps& steps = run.steps;
  const double volts = run.NominalVoltage();
  const double amperes = run.NominalCurrent();
  const std::vector<ADERegVal> mode = MeasuringMode(0xBF);

  // The nominal point is set before the offsets are zeroed, and the zeros are not saved.
  if (!run.cal.ResetBench() || !AskBenchPowerMode(0)) return false;
  if (!steps.SetPoint(BenchPointLine(FloatToStr(amperes), volts), volts, 100, amperes, 100, false, mode)) return false;
  if (!run.ZeroOffsets(false)) return false;
  run.Log(PowerModeLine());
  for (int k = 0; k < 3; ++k) {
    run.Log(QStringLiteral("Установка фазы ") + run.Letter(k));
    if (!steps.ReadPhasePower(k, run.p1[static_cast<std::size_t>(k)])) return false;
    if (!run.cal.Wait(2500)) return false;
    if (!run.ReadEnergies(k, run.e1, false)) return false;
  }

  if (!run.cal.ResetBench()) return false;
  if (!steps.SetPoint(BenchPointLine(QStringLiteral("0.01"), volts), volts, 100, 0.1, 10, true, mode)) return false;

  // Each meter's energy divider scales its offset.
  std::array<std::int32_t, BenchMeterCount> dividers{};
  for (unsigned i = 0; i < run.Count(); ++i) {
    TSchZovSc& meter = run.Meter(i);
    if (!steps.Visit(meter, StepNullPoint, true)) return false;
    run.Log(QStringLiteral("Чтение со счетчика xWDIV"));
    if (!steps.Read(meter, WDIV, dividers[i], QStringLiteral("Ошибка при чтении регистров WDIV!"), false)) return false;
    run.Log(QStringLiteral("Регистр WDIV : ") + QString::number(dividers[i]));
  }

  for (int k = 0; k < 3; ++k) {
    run.Log(QStringLiteral("Установка фазы ") + run.Letter(k));
    if (!steps.ReadPhasePower(k, run.p2[static_cast<std::size_t>(k)])) return false;
    if (!WriteAdeRegisters({ADERegVal(LINCYC, nullpoint::LowCurrentCycles)})) return false;
    if (!run.cal.Wait(140000)) return false;
    const double p1 = run.p1[static_cast<std::size_t>(k)];
    const double p2 = run.p2[static_cast<std::size_t>(k)];
    if (!run.ReadAndCompute(k, false, [&](unsigned i, std::int32_t e1, std::int32_t e2) {
          return nullpoint::OffsetQ64(e1, e2, p1, p2, dividers[i]);
        }))
      return false;
  }
  return run.WriteOffsets(0xF8);
}
