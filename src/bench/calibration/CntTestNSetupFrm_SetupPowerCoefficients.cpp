// The energy scale-factor step: for each phase, the bench's active and then reactive power against
// each meter's count of that phase over one 600-half-cycle window gives the factor with which the
// meter's firmware turns counts into energy. All factors are computed before any is written.
#include "bench/calibration/CntTestNSetupFrm_SetupPowerCoefficients.h"

#include <array>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_BlackLineSteps.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

using namespace calibration;

namespace powercoefficient {

double Factor(double benchPower, std::int32_t count) {
  const double factor = CheckedDivide(benchPower * 2.0, static_cast<double>(count) * 3600.0);
  // A factor of 0 (also one that is 0 only in the register's single precision) would make the meter
  // count no energy at all on that phase; ToSingle refuses one beyond single precision.
  if (factor == 0.0 || ToSingle(factor) == 0.0f) throw TCalibrationError(InvalidResultText);
  return factor;
}

}  // namespace powercoefficient

namespace {

/// The register values (single-precision bit patterns) of meter j, phase p.
using TFactors = std::array<std::array<std::uint32_t, 3>, BenchMeterCount>;

/// One energy kind's pass: its registers, texts and power mode.
struct TEnergyKind {
  int powerMode;  // for AskBenchPowerMode: 0 active, 1 reactive
  int firstRegister;
  QString readLine;
  QString readFailure;
  bool failureWithDriverText;
  QString countName;
  QString factorName;
};

const TEnergyKind ActiveKind{0,
                             AWATTHR,
                             QStringLiteral("Чтение со счетчика xWATTHR"),
                             QStringLiteral("Ошибка при чтении регистров WATTHR!"),
                             false,
                             QStringLiteral("WATTHR"),
                             QStringLiteral("WATTLSB")};
const TEnergyKind ReactiveKind{1,
                               AVARHR,
                               QStringLiteral("Чтение со счетчика xVARHR"),
                               QStringLiteral("Ошибка при чтении регистров VARHR! "),
                               true,
                               QStringLiteral("VARHR"),
                               QStringLiteral("VARTLSB")};

/// The bench point and the register values of a variant.
struct TCoefficientPoint {
  QString line;  ///< the bench-point line
  double volts;
  double amperes;
  std::uint32_t passMode;  ///< LCYCMODE during the passes
  bool fixedFinalMode;     ///< the final LCYCMODE 120 for every meter, logged in decimal
};

class TCoefficientRun {
 public:
  TCoefficientRun(TCntTestNSetupForm& form, const TCoefficientPoint& point)
      : form_(form), cal_(form), steps_(cal_), point_(point) {}

  bool Run() {
    if (!cal_.CheckBoundMeters()) return false;
    if (!Pass(ActiveKind, active_)) return false;
    if (!Pass(ReactiveKind, reactive_)) return false;
    if (!WriteAll()) return false;
    steps_.Log(QStringLiteral("Настройка завершена "));
    return true;
  }

 private:
  bool Pass(const TEnergyKind& kind, TFactors& factors) {
    if (!cal_.ResetBench() || !form_.AskBenchPowerMode(kind.powerMode)) return false;
    const std::vector<ADERegVal> mode{ADERegVal(LINCYC, 600), ADERegVal(LCYCMODE, point_.passMode)};
    if (!steps_.SetPoint(point_.line, point_.volts, 100, point_.amperes, 100, true, mode)) return false;
    for (int p = 0; p < 3; ++p) {
      const QString letter = TCntTestNSetupForm::PhaseLetter(p);
      steps_.Log(QStringLiteral("переход в режим измерения мощности по фазе ") + letter);
      double power = 0;
      if (!steps_.ReadPhasePower(p, power)) return false;
      for (unsigned j = 0; j < cal_.MeterCount(); ++j) {
        TSchZovSc& meter = *cal_.Meter(j);
        if (!steps_.Visit(meter, StepPowerCoefficients, true)) return false;
        steps_.Log(kind.readLine);
        std::int32_t count = 0;
        if (!steps_.Read(meter, kind.firstRegister + p, count, kind.readFailure, kind.failureWithDriverText))
          return false;
        steps_.Log(QStringLiteral("Регистр ") + letter + kind.countName + QStringLiteral(" : ") + QString::number(count));
        double factor = 0;
        if (!steps_.Guarded([&] {
              factor = powercoefficient::Factor(power, count);
              factors[j][static_cast<std::size_t>(p)] = SingleBits(factor);
            }))
          return false;
        steps_.Log(QStringLiteral("Результаты расчетов"));
        steps_.Log(QStringLiteral("Регистр ") + letter + kind.factorName + QStringLiteral(" : ") + FloatToStr(factor));
      }
    }
    return true;
  }

  bool WriteAll() {
    steps_.Log(QStringLiteral("Запись разультатов расчетов в счетчик :"));
    for (unsigned j = 0; j < cal_.MeterCount(); ++j) {
      TSchZovSc& meter = *cal_.Meter(j);
      if (!steps_.Visit(meter, StepPowerCoefficients, true)) return false;
      const std::uint32_t finalMode = point_.fixedFinalMode ? 120u : meter.DevInfo.GetFamily() == 0 ? 0x78u : 0xF8u;
      steps_.Log(point_.fixedFinalMode ? QStringLiteral("Запись в счетчик LCYCMODE = 120")
                                       : QStringLiteral("Запись в счетчик LCYCMODE = 0x") + Hex2(finalMode));
      if (!steps_.Write(meter, LCYCMODE, finalMode, WriteFailureText, false)) return false;
      for (int p = 0; p < 3; ++p) {
        const auto phase = static_cast<std::size_t>(p);
        if (!steps_.WriteRecorded(meter, AWATTLSB + p, active_[j][phase], WriteFailureText)) return false;
        if (!steps_.WriteRecorded(meter, AVARLSB + p, reactive_[j][phase], WriteFailureText)) return false;
      }
      if (!steps_.Save(meter)) return false;
      TCalibration::MarkDone(meter, StepPowerCoefficients);
    }
    return true;
  }

  TCntTestNSetupForm& form_;
  TCalibration cal_;
  TBlackLineSteps steps_;
  TCoefficientPoint point_;
  TFactors active_{}, reactive_{};
};

}  // namespace

bool TCntTestNSetupForm::SetupPowerCoefficients() {
  switch (TCalibration(*this).Variant()) {
    case TCalibrationVariant::Q56:
      return SetupPowerCoefficientsQ56();
    case TCalibrationVariant::Q64Q92:
      return SetupPowerCoefficientsQ64Q92();
    case TCalibrationVariant::Q48:
      break;
  }
  return SetupPowerCoefficientsQ48();
}

bool TCntTestNSetupForm::SetupPowerCoefficientsQ48() {
  const TCalibration cal(*this);
  const TSchZovSc* first = cal.Meter(0);
  const double volts = first != nullptr ? first->DevInfo.GetNominalVoltage() : 0.0;
  const double amperes = first != nullptr ? first->DevInfo.GetNominalCurrent() : 0.0;
  return TCoefficientRun(*this, {BenchPointLine(FloatToStr(amperes), volts), volts, amperes,
                                 cal.Family() == 0 ? 0x3Fu : 0xBFu, false})
      .Run();
}

bool TCntTestNSetupForm::SetupPowerCoefficientsQ56() {
  return TCoefficientRun(*this, {QStringLiteral("ЦУ6804м - Установка тока 10А и напряжения 220В"), 220.0, 10.0, 0x3Fu,
                                 true})
      .Run();
}

bool TCntTestNSetupForm::SetupPowerCoefficientsQ64Q92() { return SetupPowerCoefficientsQ48(); }
