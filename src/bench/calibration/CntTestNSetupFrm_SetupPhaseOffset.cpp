// The phase calibration step: the phase registers are zeroed and saved, then every meter is measured
// per phase at power factor 1 and at 0.5 inductive, and the change between the two becomes the
// phase register. Q48 and Q64/Q92 take the bench's error reading of each meter's pulse output; Q56
// takes the meter's own energy count against the bench's power.
#include <array>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupPhaseOffset.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

using namespace calibration;

namespace {

const QString PowerFactorFailure = QStringLiteral("Не удалось установить коэффициент!");
const QString PhasesFailure = QStringLiteral("Ошибка при установке фаз!");
const QString FactorLine =
    QStringLiteral("Перевод установки в режим измерения погрешности, время измерения - 10 с, коэффициент мощности ");

// The bench's error measurement waits this long for each reading.
constexpr int ErrorReadMs = 60000;
constexpr int BenchKeyMinus = TCUState::KeyMinus;
constexpr std::uint8_t AllPhases = 0x3F;

/// Three voltages and the current of one phase.

/// The pulse output follows the measured phase alone (Q48).
constexpr std::array<std::uint32_t, 3> PhaseCompMode{0x04, 0x0C, 0x1C};

/// Per meter and phase.
using TTable = std::array<std::array<double, 3>, 3>;
using TCounts = std::array<std::array<std::int32_t, 3>, 3>;

class TPhaseOffsetRun {
 public:
  explicit TPhaseOffsetRun(TCntTestNSetupForm& form) : cal_(form) {}

  TCalibration& Cal() { return cal_; }
  TCUState& Bench() { return *cal_.Bench(); }
  const TDevInfo& Info() { return cal_.Meter(0)->DevInfo; }
  unsigned Count() const { return cal_.MeterCount(); }
  TSchZovSc& Meter(unsigned j) { return *cal_.Meter(j); }

  /// The session of a set-up loop; Q64/Q92 log its failure in black without sound.
  bool Session(TSchZovSc& meter, bool quietFailure) {
    if (!quietFailure) return cal_.OpenSession(meter);
    QString message;
    if (meter.OpenSession(message, true) == 0) return true;
    cal_.Log(TCntTestNSetupForm::SessionOpenFailure);
    return false;
  }

  /// The phase registers zeroed and saved in every meter.
  bool ZeroingPass(bool quietSessionFailure) {
    for (unsigned j = 0; j < Count(); ++j) {
      TSchZovSc& meter = Meter(j);
      TCalibration::MarkStarted(meter, StepPhaseOffset);
      cal_.LogMeter(meter);
      if (!Session(meter, quietSessionFailure)) return false;
      for (int p = 0; p < 3; ++p) {
        const TWrite zero{.Code = APHCAL + p,
                          .Value = 0,
                          .Line = QStringLiteral("Регистр ") + TCntTestNSetupForm::PhaseLetter(p) +
                                  QStringLiteral("PHCAL : 0"),
                          .LineAfter = true,
                          .Failure = QStringLiteral("Ошибка при записи регистров! "),
                          .WithDriverText = true,
                          .Record = false};
        if (!cal_.Write(meter, zero)) return false;
      }
      if (!cal_.Save(meter)) return false;
    }
    return true;
  }

  /// The point's line, voltage and current at 100 %.
  bool SetPoint(const QString& line, double volts, double amperes) {
    cal_.Log(line);
    return cal_.SetVoltage(volts, 100, QStringLiteral("Не удалось установить напряжение!")) &&
           cal_.SetCurrent(amperes, 100, QStringLiteral("Не удалось установить ток!"));
  }

  /// The factor's line, then the factor with its load kind and the 10 s measuring time.
  bool SetFactor(double factor, int loadKind, const QString& factorText) {
    cal_.Log(FactorLine + factorText);
    QString error;
    if (Bench().SetPowerFactor(loadKind, 1, factor, false, error)) return true;
    cal_.Fail(PowerFactorFailure);
    return false;
  }

  bool SetMeterConstant() {
    QString error;
    if (Bench().SetMeterConstant(10, error, Info().GetPulseConstant() * 0.001)) return true;
    cal_.Fail(QStringLiteral("Не удалось установить постоянную счетчика!"));
    return false;
  }

  /// Q48, Q56: from power factor 1 to 0.5 inductive on all phases.
  bool SwitchToHalfFactor() {
    cal_.Log(FactorLine + QStringLiteral("0.5"));
    QString error;
    if (!Bench().SendKey(BenchKeyMinus, error)) {
      cal_.Fail(QStringLiteral("Ошибка при переходе в режим!"));
      return false;
    }
    if (!cal_.SetPhases(AllPhases, PhasesFailure)) return false;
    if (Bench().SetPowerFactor(0, 1, 0.5, false, error)) return true;
    cal_.Fail(PowerFactorFailure);
    return false;
  }

  /// Q48: per phase, each meter's pulse output switched to it and its error read.
  bool ErrorPassQ48(TTable& errors) {
    for (int p = 0; p < 3; ++p) {
      if (!SwitchErrorPhase(p)) return false;
      for (unsigned j = 0; j < Count(); ++j) {
        TSchZovSc& meter = Meter(j);
        cal_.LogMeter(meter);
        if (!cal_.OpenSession(meter)) return false;
        const QString hex = QStringLiteral("%1").arg(PhaseCompMode[p], 2, 16, QLatin1Char('0')).toUpper();
        if (!cal_.Write(meter, {.Code = COMPMODE,
                                .Value = PhaseCompMode[p],
                                .Line = QStringLiteral("Запись в счетчик COMPMODE=0x") + hex,
                                .Failure = WriteFailureText,
                                .Record = false}))
          return false;
        if (!ReadError(meter, p, errors[j][p])) {
          cal_.Fail(QStringLiteral("Ошибка при чтении погрешности с установки!"));
          return false;
        }
      }
    }
    return true;
  }

  /// Q64, Q92: per phase, each meter's error read without a session.
  bool ErrorPassQ64Q92(TTable& errors) {
    for (int p = 0; p < 3; ++p) {
      if (!SwitchErrorPhase(p)) return false;
      for (unsigned j = 0; j < Count(); ++j) {
        TSchZovSc& meter = Meter(j);
        TCalibration::MarkStarted(meter, StepPhaseOffset);
        cal_.LogMeter(meter);
        const QString place = QString::number(j) + QStringLiteral(" - ") + QString::number(p);
        if (!ReadError(meter, p, errors[j][p])) {
          cal_.Fail(place);
          cal_.Fail(QStringLiteral("Ошибка при чтении погрешности с установки!"));
          return false;
        }
        cal_.Log(place);
      }
    }
    return true;
  }

  /// Q56: per phase, the bench's power and every meter's active count.
  bool EnergyPass(std::array<double, 3>& powers, TCounts& counts) {
    for (int p = 0; p < 3; ++p) {
      const QString letter = TCntTestNSetupForm::PhaseLetter(p);
      cal_.Log(QStringLiteral("переход в режим измерения мощности по фазе ") + letter);
      if (!cal_.SetPhases(PhaseCurrentMask(p), PhasesFailure)) return false;
      // The bench shows the power of the phase switched before until its next reading.
      if (p > 0) Bench().MarkPowerScreen();
      cal_.Log(QStringLiteral("Чтение с установки значение мощности по фазе ") + letter);
      if (!Bench().ReadPower(powers[p])) {
        cal_.Fail(QStringLiteral("Ошибка при чтении мощности с установки!"));
        return false;
      }
      cal_.Log(QStringLiteral("Значение мощности: ") + FloatToStr(powers[p]));
      for (unsigned j = 0; j < Count(); ++j) {
        TSchZovSc& meter = Meter(j);
        TCalibration::MarkStarted(meter, StepPhaseOffset);
        cal_.LogMeter(meter);
        if (!cal_.OpenSession(meter)) return false;
        cal_.Log(QStringLiteral("Чтение со счетчика xWATTHR"));
        QString error;
        std::uint32_t raw = 0;
        const int result = meter.ChannelMissing(error)
                               ? TSchZovSc::NoChannelResult
                               : meter.Driver->ReadAdeRegister(meter.Address, AWATTHR + p, error, raw);
        if (result != 0) {
          cal_.Fail(QStringLiteral("Ошибка при чтении регистров WATTHR!"));
          return false;
        }
        counts[j][p] = static_cast<std::int32_t>(raw);
        cal_.Log(QStringLiteral("Регистр ") + letter + QStringLiteral("WATTHR : ") + QString::number(counts[j][p]));
      }
    }
    return true;
  }

  /// Per meter: the three values computed, written, recorded and saved. `value(j, p)` computes one;
  /// `workingMode` (Q56) ends the line-cycle measuring mode before the save.
  template <class Value>
  bool WritePass(Value&& value, bool workingMode) {
    cal_.Log(QStringLiteral("Расчет значения фазового сдвига..."));
    for (unsigned j = 0; j < Count(); ++j) {
      TSchZovSc& meter = Meter(j);
      TCalibration::MarkStarted(meter, StepPhaseOffset);
      cal_.LogMeter(meter);
      if (!cal_.OpenSession(meter)) return false;
      std::array<std::int32_t, 3> values{};
      if (!cal_.Guarded([&] {
            for (int p = 0; p < 3; ++p) values[p] = value(j, p);
          }))
        return false;
      cal_.Log(QStringLiteral("Запись коэффициентов xPHCAL в счетчик"));
      for (int p = 0; p < 3; ++p) {
        if (!cal_.Write(meter, {.Code = APHCAL + p,
                                .Value = static_cast<std::uint32_t>(values[p]),
                                .Line = QStringLiteral("Запись регистра ") + TCntTestNSetupForm::PhaseLetter(p) +
                                        QStringLiteral("PHCAL : ") + QString::number(values[p]),
                                .Failure = QStringLiteral("Ошибка при записи коэффициентов в счетчик!"),
                                .Record = true}))
          return false;
      }
      if (workingMode && !cal_.Write(meter, {.Code = LCYCMODE,
                                             .Value = 120,
                                             .Line = QStringLiteral("Запись в счетчик LCYCMODE = 120"),
                                             .Failure = WriteFailureText,
                                             .Record = false}))
        return false;
      if (!cal_.Save(meter)) return false;
      TCalibration::MarkDone(meter, StepPhaseOffset);
    }
    cal_.Log(QStringLiteral("Настройка завершена "));
    return true;
  }

 private:
  bool SwitchErrorPhase(int p) {
    cal_.Log(QStringLiteral("переход в режим измерения погрешности по фазе ") + TCntTestNSetupForm::PhaseLetter(p));
    return cal_.SetPhases(PhaseCurrentMask(p), PhasesFailure);
  }

  /// The bench's error of the meter's place; for phases B and C the bench is re-armed first, so
  /// that the reading is one taken after the phase changed.
  bool ReadError(TSchZovSc& meter, int p, double& error) {
    if (p > 0) Bench().MarkTimeScreen();
    cal_.Log(QStringLiteral("Чтение с установки значение погрешности по фазе ") + TCntTestNSetupForm::PhaseLetter(p));
    if (!Bench().ReadMeterError(&meter, error, ErrorReadMs)) return false;
    cal_.Log(QStringLiteral("Значение погрешности: ") + FloatToStr(error));
    return true;
  }

  TCalibration cal_;
};

}  // namespace

bool TCntTestNSetupForm::SetupPhaseOffset() {
  TCalibration cal(*this);
  // A fourth meter has no place on the bench and no row in the step's tables.
  if (!cal.CheckBoundMeters()) return false;
  switch (cal.Variant()) {
    case TCalibrationVariant::Q56:
      return SetupPhaseOffsetQ56();
    case TCalibrationVariant::Q64Q92:
      return SetupPhaseOffsetQ64Q92();
    case TCalibrationVariant::Q48:
      break;
  }
  return SetupPhaseOffsetQ48();
}

bool TCntTestNSetupForm::SetupPhaseOffsetQ48() {
  TPhaseOffsetRun run(*this);
  if (!run.Cal().CheckBoundMeters() || !run.ZeroingPass(false)) return false;
  if (!run.Cal().ResetBench() || !AskBenchPowerMode(0)) return false;
  const double volts = run.Info().GetNominalVoltage();
  const double amperes = run.Info().GetNominalCurrent();
  TTable at1{}, at05{};
  if (!run.SetPoint(BenchPointLine(FloatToStr(amperes), volts), volts, amperes) ||
      !run.SetFactor(1.0, 2, QStringLiteral("1")) || !run.SetMeterConstant() || !run.ErrorPassQ48(at1) ||
      !run.SwitchToHalfFactor() || !run.ErrorPassQ48(at05))
    return false;
  return run.WritePass(
      [&](unsigned j, int p) { return phaseoffset::ValueFromErrorChange(at1[j][p], at05[j][p]); }, false);
}

bool TCntTestNSetupForm::SetupPhaseOffsetQ56() {
  TPhaseOffsetRun run(*this);
  if (!run.Cal().CheckBoundMeters() || !run.ZeroingPass(false)) return false;
  if (!run.Cal().ResetBench() || !AskBenchPowerMode(0)) return false;
  std::array<double, 3> power1{}, power05{};
  TCounts count1{}, count05{};
  if (!run.SetPoint(QStringLiteral("ЦУ6804м - Установка тока 10A и напряжения 220В "), 220, 10) ||
      !run.SetFactor(1.0, 2, QStringLiteral("1")) || !run.Cal().Wait(2000) ||
      !WriteAdeRegisters({ADERegVal(LINCYC, 600), ADERegVal(LCYCMODE, 0x3F)}) || !run.EnergyPass(power1, count1) ||
      !run.SwitchToHalfFactor() || !run.EnergyPass(power05, count05))
    return false;
  return run.WritePass(
      [&](unsigned j, int p) {
        return phaseoffset::ValueFromEnergyRatio(count1[j][p], count05[j][p], power1[p], power05[p]);
      },
      true);
}

bool TCntTestNSetupForm::SetupPhaseOffsetQ64Q92() {
  TPhaseOffsetRun run(*this);
  calibration::TCalibration& cal = run.Cal();
  if (!cal.CheckBoundMeters()) return false;
  if (!cal.ResetBench()) {
    cal.Fail(QStringLiteral("Не удалось произвести сброс установки!"));
    return false;
  }
  if (!AskBenchPowerMode(0)) {
    cal.Fail(QStringLiteral("Не удалось установить активность установки!"));
    return false;
  }
  const double volts = run.Info().GetNominalVoltage();
  const double amperes = 5.0;
  const QString pointLine = BenchPointLine(FloatToStr(amperes), volts);
  if (!run.SetPoint(pointLine, volts, amperes) || !run.SetFactor(1.0, 2, QStringLiteral("1")) ||
      !run.SetMeterConstant())
    return false;
  for (unsigned j = 0; j < run.Count(); ++j) {
    TSchZovSc& meter = run.Meter(j);
    TCalibration::MarkStarted(meter, StepPhaseOffset);
    cal.LogMeter(meter);
    if (!run.Session(meter, true)) return false;
    if (!cal.Write(meter, {.Code = LCYCMODE,
                           .Value = 0xBF,
                           .Line = QStringLiteral("Запись в счетчик LCYCMODE = 0xBF"),
                           .Failure = WriteFailureText,
                           .Record = false})) {
      cal.Fail(QString::number(meter.Address));
      return false;
    }
  }
  TTable at1{}, at05{};
  if (!run.ZeroingPass(true) || !run.ErrorPassQ64Q92(at1)) return false;
  if (!cal.ResetBench()) {
    cal.Fail(QStringLiteral("Не удалось сбросить установку"));
    return false;
  }
  if (!run.SetPoint(pointLine, volts, amperes) || !run.SetFactor(0.5, 0, QStringLiteral("0.5")) ||
      !run.SetMeterConstant() || !run.ErrorPassQ64Q92(at05))
    return false;
  return run.WritePass(
      [&](unsigned j, int p) { return phaseoffset::ValueFromErrorChangeQ64Q92(at1[j][p], at05[j][p]); }, false);
}
