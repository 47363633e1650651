// The energy gain step: per phase the bench runs a known load and reports its power, and every
// bound meter's line-cycle energy count of that phase becomes its gain register, first for active
// and then for reactive energy. The series differ in where the gains are zeroed, how the
// measurement mode is set and which scale the bench's power takes.
#include <QtGlobal>
#include <array>
#include <utility>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupEnergy.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"

using namespace calibration;

namespace {

const QString WriteFailureWithText = QStringLiteral("Ошибка при записи регистров! ");

/// What differs between the active and the reactive stage.
struct TEnergyStage {
  int powerMode;         // for AskBenchPowerMode
  QString modeLine;      // the power-measuring line before the power factor
  int energyCode;        // phase A's energy count register
  QString energyName;    // without the phase letter
  QString energyFailure;
  int gainCode;          // phase A's gain register
  QString gainName;
  QString gainFailure;
  bool gainFailureWithText;
  bool saveEachMeter;    // the active gains are saved meter by meter
};

const TEnergyStage ActiveStage{0,
                               QStringLiteral("Перевод установки в режим измерения мощности,коеф. = 1  время измерения - 10 с"),
                               AWATTHR,
                               QStringLiteral("WATTHR"),
                               QStringLiteral("Ошибка при чтении регистров WATTHR!"),
                               AWG,
                               QStringLiteral("WG"),
                               QStringLiteral("Ошибка при записи коэффицментов в счетчик!"),
                               false,
                               true};
const TEnergyStage ReactiveStage{1,
                                 QStringLiteral("Перевод установки в режим измерения мощности,коеф. = 1 время измерения - 10 с"),
                                 AVARHR,
                                 QStringLiteral("VARHR"),
                                 QStringLiteral("Ошибка при чтении регистров VARHR!"),
                                 AVARG,
                                 QStringLiteral("VARG"),
                                 QStringLiteral("Ошибка при записи коэффициентов в счетчик! : "),
                                 true,
                                 false};

/// Three voltages and the current of one phase.

/// One call of a variant: the context, the factor and the per-meter readings of a stage.
class TEnergyGainRun {
 public:
  explicit TEnergyGainRun(TCntTestNSetupForm& form) : form_(form), cal_(form) {}

  TCalibration& Cal() { return cal_; }
  const TDevInfo& Info() { return cal_.Meter(0)->DevInfo; }

  /// Gains zeroed and saved before the bench is touched (Q48 reads each meter's denominator too).
  bool ZeroingPass(bool readDenominator) {
    for (unsigned i = 0; i < cal_.MeterCount(); ++i) {
      TSchZovSc& meter = *cal_.Meter(i);
      TCalibration::MarkStarted(meter, StepEnergy);
      cal_.LogMeter(meter);
      if (!cal_.OpenSession(meter)) return false;
      for (int k = 0; k < 3; ++k) {
        if (readDenominator && !ReadLogged(meter, APCFDEN, QStringLiteral("Чтение со счетчика APCFDEN"),
                                           QStringLiteral("Ошибка при чтении регистров APCFDEN!"),
                                           QStringLiteral("APCFDEN"), denominators_[i]))
          return false;
        if (!ZeroGains(meter, k)) return false;
      }
      if (!cal_.Save(meter)) return false;
    }
    return true;
  }

  /// The bench reset, the operator's power mode, the point and power factor 1 with the 10 s time.
  bool SetPoint(const TEnergyStage& stage, const QString& line, double volts, double amperes) {
    if (!cal_.ResetBench() || !form_.AskBenchPowerMode(stage.powerMode)) return false;
    cal_.Log(line);
    if (!cal_.SetVoltage(volts, 100, QStringLiteral("Не удалось установить напряжение!")) ||
        !cal_.SetCurrent(amperes, 100, QStringLiteral("Не удалось установить ток!")))
      return false;
    cal_.Log(stage.modeLine);
    QString error;
    if (!cal_.Bench()->SetPowerFactor(2, 1, 1.0, false, error)) {
      cal_.Fail(QStringLiteral("Ошибка при установке коэффициента!"));
      return false;
    }
    return true;
  }

  /// Q48, Q56: the measuring mode written into all meters after the bench settled.
  bool MeasuringModeList() {
    return cal_.Wait(2000) && form_.WriteAdeRegisters({ADERegVal(LINCYC, 600), ADERegVal(LCYCMODE, 63)});
  }

  /// Q64, Q92: the measuring mode, the meter's divider and denominator, and the stage's gains zeroed,
  /// meter by meter.
  bool SetupPass(const TEnergyStage& stage) {
    const bool active = &stage == &ActiveStage;
    for (unsigned i = 0; i < cal_.MeterCount(); ++i) {
      TSchZovSc& meter = *cal_.Meter(i);
      TCalibration::MarkStarted(meter, StepEnergy);
      cal_.LogMeter(meter);
      if (!cal_.OpenSession(meter)) return false;
      if (!cal_.Write(meter, Plain(LINCYC, 600, QStringLiteral("Запись в счетчик LINCYC = 0x258"),
                                   WriteFailureText)) ||
          !cal_.Write(meter, Plain(LCYCMODE, 191, QStringLiteral("Запись в счетчик LCYCMODE = 0xBF"),
                                   WriteFailureText)))
        return false;
      if (active) {
        if (!ReadLogged(meter, WDIV, QStringLiteral("Чтение со счетчика WDIV"),
                        QStringLiteral("Ошибка при чтении регистров WDIV!"), QStringLiteral("WDIV"), dividers_[i]) ||
            !ReadLogged(meter, APCFDEN, QStringLiteral("Чтение со счетчика APCFDEN"),
                        QStringLiteral("Ошибка при чтении регистров APCFDEN!"), QStringLiteral("APCFDEN"),
                        denominators_[i]))
          return false;
        for (int k = 0; k < 3; ++k)
          if (!cal_.OpenSession(meter) || !ZeroGains(meter, k)) return false;
      } else {
        if (!ReadLogged(meter, VARDIV, QStringLiteral("Чтение регистра VARDIV "),
                        QStringLiteral("Ошибка при чтении регистров!"), QStringLiteral("VARDIV"), dividers_[i]) ||
            !ReadLogged(meter, VARCFDEN, QStringLiteral("Чтение регистра VARCFDEN"),
                        QStringLiteral("Ошибка при чтения регистров!"), QStringLiteral("VARCFDEN"), denominators_[i]))
          return false;
        for (int k = 0; k < 3; ++k)
          if (!cal_.Write(meter, Plain(AVARG + k, 0, {}, WriteFailureWithText, true))) return false;
      }
    }
    return true;
  }

  /// Per phase: the bench's power, then every meter's count, gain, write (and, active, save).
  /// `gain` computes meter i's gain from the bench power and its count.
  template <class Gain>
  bool MeasurePhases(const TEnergyStage& stage, int waitAfterPower, bool markMeters, bool zeroLineFirst,
                     Gain&& gain) {
    for (int k = 0; k < 3; ++k) {
      const QString letter = TCntTestNSetupForm::PhaseLetter(k);
      if (zeroLineFirst) cal_.Log(QStringLiteral("Регистр ") + letter + QStringLiteral("VARG : 0"));
      cal_.Log(QStringLiteral("переход в режим измерения мощности по фазе ") + letter);
      if (!cal_.SetPhases(PhaseCurrentMask(k), QStringLiteral("Ошибка при установке фаз!"))) return false;
      // The bench shows the power of the phase switched before until its next reading.
      if (k > 0) cal_.Bench()->MarkPowerScreen();
      cal_.Log(QStringLiteral("Чтение с установки значение мощности по фазе ") + letter);
      double power = 0;
      if (!cal_.Bench()->ReadPower(power)) {
        cal_.Fail(QStringLiteral("Ошибка при чтении мощности с установки!"));
        return false;
      }
      cal_.Log(QStringLiteral("Значение Мощности: ") + FloatToStr(power));
      if (waitAfterPower > 0 && !cal_.Wait(waitAfterPower)) return false;
      for (unsigned i = 0; i < cal_.MeterCount(); ++i)
        if (!MeterGain(stage, k, i, markMeters, [&](std::int32_t energy) { return gain(i, power, energy); }))
          return false;
    }
    return true;
  }

  /// The measuring mode ended with the working LCYCMODE, and each meter saved.
  bool FinalPass(bool mark, std::uint32_t workingMode, const QString& line) {
    cal_.Log(QStringLiteral("Сохранение параметров счетчиков"));
    for (unsigned i = 0; i < cal_.MeterCount(); ++i) {
      TSchZovSc& meter = *cal_.Meter(i);
      if (mark) TCalibration::MarkStarted(meter, StepEnergy);
      if (!cal_.OpenSession(meter) ||
          !cal_.Write(meter, Plain(LCYCMODE, workingMode, line, WriteFailureText)))
        return false;
      QString error;
      if (meter.WriteSaveConfigRegister(error) != 0) {
        cal_.Fail(WriteFailureWithText + error);
        return false;
      }
      TCalibration::MarkDone(meter, StepEnergy);
    }
    cal_.Log(QStringLiteral("Настройка завершена "));
    return true;
  }

  std::int32_t Denominator(unsigned i) const { return denominators_.at(i); }
  std::int32_t Divider(unsigned i) const { return dividers_.at(i); }

 private:
  /// A write that is not one of the step's results.
  static TWrite Plain(int code, std::uint32_t value, const QString& line, const QString& failure,
                      bool withText = false) {
    return {.Code = code, .Value = value, .Line = line, .Failure = failure, .WithDriverText = withText, .Record = false};
  }

  bool ZeroGains(TSchZovSc& meter, int k) {
    const QString letter = TCntTestNSetupForm::PhaseLetter(k);
    for (const auto& [code, name] : {std::pair{AWG, QStringLiteral("WG")}, std::pair{AVARG, QStringLiteral("VARG")}}) {
      TWrite zero = Plain(code + k, 0, QStringLiteral("Регистр ") + letter + name + QStringLiteral(" : 0"),
                          WriteFailureWithText, true);
      zero.LineAfter = true;
      if (!cal_.Write(meter, zero)) return false;
    }
    return true;
  }

  /// "line", the read (`failure` when it fails), "Регистр " + name + " : " + value.
  bool ReadLogged(TSchZovSc& meter, int code, const QString& line, const QString& failure, const QString& name,
                  std::int32_t& value) {
    cal_.Log(line);
    if (!ReadRegister(meter, code, failure, value)) return false;
    cal_.Log(QStringLiteral("Регистр ") + name + QStringLiteral(" : ") + QString::number(value));
    return true;
  }

  bool ReadRegister(TSchZovSc& meter, int code, const QString& failure, std::int32_t& value) {
    QString error;
    std::uint32_t raw = 0;
    const int result = meter.ChannelMissing(error) ? TSchZovSc::NoChannelResult
                                                   : meter.Driver->ReadAdeRegister(meter.Address, code, error, raw);
    if (result != 0) {
      cal_.Fail(failure);
      return false;
    }
    value = static_cast<std::int32_t>(raw);
    return true;
  }

  template <class Gain>
  bool MeterGain(const TEnergyStage& stage, int k, unsigned i, bool mark, Gain&& gain) {
    TSchZovSc& meter = *cal_.Meter(i);
    const QString letter = TCntTestNSetupForm::PhaseLetter(k);
    if (mark) TCalibration::MarkStarted(meter, StepEnergy);
    cal_.LogMeter(meter);
    if (!cal_.OpenSession(meter)) return false;
    cal_.Log(QStringLiteral("Чтение со счетчика x") + stage.energyName);
    std::int32_t energy = 0;
    if (!ReadRegister(meter, stage.energyCode + k, stage.energyFailure, energy)) return false;
    cal_.Log(QStringLiteral("Регистр ") + letter + stage.energyName + QStringLiteral(" : ") + QString::number(energy));
    cal_.Log(QStringLiteral("Расчет x") + stage.gainName);
    std::int32_t value = 0;
    if (!cal_.Guarded([&] { value = gain(energy); })) return false;
    TWrite write{.Code = stage.gainCode + k,
                 .Value = static_cast<std::uint32_t>(value),
                 .Line = QStringLiteral("Запись регистра ") + letter + stage.gainName + QStringLiteral(" : ") +
                         QString::number(value),
                 .Failure = stage.gainFailure,
                 .WithDriverText = stage.gainFailureWithText,
                 .Record = true};
    if (!cal_.Write(meter, write)) return false;
    return !stage.saveEachMeter || cal_.Save(meter);
  }

  TCntTestNSetupForm& form_;
  TCalibration cal_;
  std::array<std::int32_t, 3> denominators_{};
  std::array<std::int32_t, 3> dividers_{};
};

}  // namespace

bool TCntTestNSetupForm::SetupEnergy() {
  TCalibration cal(*this);
  // A fourth meter has no place on the bench and no row in the step's tables.
  if (!cal.CheckBoundMeters()) return false;
  Prompt().Info(QStringLiteral("Внимание! Переключение режима пульта"),
                QStringLiteral("Переключите тумблер \"Ток\" в положение \"трехфазный\" и нажмите Ок!"), this);
  switch (cal.Variant()) {
    case TCalibrationVariant::Q56:
      return SetupEnergyQ56();
    case TCalibrationVariant::Q64Q92:
      return SetupEnergyQ64Q92();
    case TCalibrationVariant::Q48:
      break;
  }
  return SetupEnergyQ48();
}

bool TCntTestNSetupForm::SetupEnergyQ48() {
  TEnergyGainRun run(*this);
  if (!run.Cal().CheckBoundMeters() || !run.ZeroingPass(true)) return false;
  double factor = 0;
  if (!run.Cal().Guarded([&] { factor = energygain::FactorQ48(run.Info().GetNominalVoltage(), run.Denominator(0)); }))
    return false;
  const double volts = run.Info().GetNominalVoltage();
  const double amperes = run.Info().GetNominalCurrent();
  const auto gain = [&](unsigned, double power, std::int32_t energy) {
    return energygain::GainQ48(factor, power, energy);
  };
  for (const TEnergyStage* stage : {&ActiveStage, &ReactiveStage}) {
    if (!run.SetPoint(*stage, BenchPointLine(FloatToStr(amperes), volts), volts, amperes) ||
        !run.MeasuringModeList() || !run.MeasurePhases(*stage, 0, false, false, gain))
      return false;
  }
  return run.FinalPass(true, 120, QStringLiteral("Запись в счетчик LCYCMODE = 0x78"));
}

bool TCntTestNSetupForm::SetupEnergyQ56() {
  TEnergyGainRun run(*this);
  if (!run.Cal().CheckBoundMeters() || !run.ZeroingPass(false)) return false;
  const auto gain = [](unsigned, double power, std::int32_t energy) { return energygain::GainQ56(power, energy); };
  const QString line = QStringLiteral("ЦУ6804м - Установка тока = 10А и напряжения = 220В");
  for (const TEnergyStage* stage : {&ActiveStage, &ReactiveStage}) {
    if (!run.SetPoint(*stage, line, 220, 10) || !run.MeasuringModeList() ||
        !run.MeasurePhases(*stage, 0, stage == &ActiveStage, false, gain))
      return false;
  }
  return run.FinalPass(false, 120, QStringLiteral("Запись в счетчик LCYCMODE = 120"));
}

bool TCntTestNSetupForm::SetupEnergyQ64Q92() {
  TEnergyGainRun run(*this);
  if (!run.Cal().CheckBoundMeters()) return false;
  double factor = 0;
  if (!run.Cal().Guarded([&] {
        factor = energygain::FactorQ64Q92(static_cast<std::uint32_t>(run.Info().GetPulseConstant()));
      }))
    return false;
  const double volts = run.Info().GetNominalVoltage();
  const double amperes = run.Info().GetNominalCurrent();
  const auto gain = [&](unsigned i, double power, std::int32_t energy) {
    return energygain::GainQ64Q92(factor, power, run.Denominator(i), run.Divider(i), energy);
  };
  for (const TEnergyStage* stage : {&ActiveStage, &ReactiveStage}) {
    const bool active = stage == &ActiveStage;
    // Q64 and Q92 wait 10 s at each active phase before the counts are read.
    if (!run.SetPoint(*stage, BenchPointLine(FloatToStr(amperes), volts), volts, amperes) ||
        !run.SetupPass(*stage) || !run.MeasurePhases(*stage, active ? 10000 : 0, active, !active, gain))
      return false;
  }
  return run.FinalPass(true, 248, QStringLiteral("Запись в счетчик LCYCMODE = 0xF8"));
}
