#include "bench/verification/CU7009Steps.h"

#include <cmath>

#include "bench/BenchDevices.h"
#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CntTestNSetupFrm_Identify.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/NumberText.h"

namespace cu7009steps {

namespace {

// The source sets its outputs to within a fraction of a percent of the point, and the wattmeter reads
// them closer still. A reading 5 % away is ten times what the source may err, and still well inside
// the 13 % between the nearest points of the shipped tables (220 V and 253.2 V; 5 A and 6 A): what it
// catches is a point the source did not take (the zero its stop left) or took with another value.
constexpr double PointTolerance = 0.05;

}  // namespace

bool PointApplied(double reading, double point) {
  const double asked = std::fabs(point);
  return reading != 0 && std::fabs(std::fabs(reading) - asked) <= PointTolerance * asked;
}

bool PowerApplied(double power, double asked, double threshold) {
  // Below the share the bench waits for, the point was never reached (the bench went on after its
  // wait ran out); a point that had settled may still read a little under the point's power.
  const double read = std::fabs(power);
  return power != 0 && read >= threshold && read <= std::fabs(asked) * (1 + PointTolerance);
}

bool UsablePowerFactor(double factor) { return std::isfinite(factor) && std::fabs(factor) <= 1.001; }

QString PointNotAppliedText(std::size_t number, const QString& asked, const QString& read) {
  return QStringLiteral("Точка №") + QString::number(number) + QStringLiteral(" не установлена источником: задано ") +
         asked + QStringLiteral(", ваттметр ЦУ7008 показал ") + read +
         QStringLiteral(". Погрешность в этой точке не определяется");
}

TCU7009* Bench(const TCntTestNSetupForm& form) {
  TAllChannelsZovSc* channels = form.GetChannels();
  return channels != nullptr ? BenchAs<TCU7009>(channels->CU7009.get()) : nullptr;
}

QString TestName(int kind) {
  if (kind >= 0 && kind <= 7) return TBenchTestNames::Genitive.value(kind);
  if (kind >= 10 && kind <= 13) return TBenchTestNames::Energies.value(kind - 10);
  if (kind >= 16 && kind <= 19) return TBenchTestNames::Powers.value(kind - 16);
  return {};
}

char ModeCharacter(TUnitProcedure procedure, int kind, bool newSource) {
  // Columns: active older, active newer, reactive older, reactive newer.
  static constexpr char Table[3][4] = {{'3', 'S', 'C', 's'}, {'2', 'R', 'B', 'r'}, {'1', 'Q', 'A', 'q'}};
  const int column = (TCUManage::IsActiveKind(static_cast<unsigned>(kind)) ? 0 : 2) + (newSource ? 1 : 0);
  return Table[static_cast<int>(procedure)][column];
}

QString LoadText(int loadKind) {
  switch (loadKind) {
    case 1: return QStringLiteral("L");
    case 2: return QStringLiteral("C");
    case 3: return QStringLiteral("Unknown");
    default: return QStringLiteral("None");
  }
}

void AnnouncePoint(TCntTestNSetupForm& form, double volts, double amps, double angle, std::uint8_t mask, int loadKind) {
  form.AddLog(QStringLiteral("Устанавливается напряжение: ") + FloatToStr(volts) + QStringLiteral(" В; ток: ") +
                  FloatToStr(amps) + QStringLiteral(" А; угол: ") + FloatToStr(angle) + QStringLiteral(" град."),
              false, TCntTestNSetupForm::clWindowText);
  form.AddLog(QStringLiteral("Фазы напряжения: ") + VoltagePhaseMaskToText(mask) + QStringLiteral("; Фазы тока: ") +
                  CurrentPhaseMaskToText(mask) + QStringLiteral("; Характер нагрузки: ") + LoadText(loadKind),
              false, TCntTestNSetupForm::clWindowText);
}

int MeterConstant(TCntTestNSetupForm& form, const TSchZovSc& first, int pulses) {
  const bool workModeZero = first.DevInfo.GetFamily() == 0 && first.WorkMode < 1;
  const int catalogue = first.DevInfo.GetVerificationConstant(workModeZero);
  form.AddLog(QStringLiteral("Постоянная счетчика ") + QString::number(catalogue), false,
              TCntTestNSetupForm::clWindowText);
  const int constant = first.WorkMode > 0 ? 500000 : catalogue;
  form.AddLog(QStringLiteral("Постоянная счетчика: ") + QString::number(constant) +
                  QStringLiteral(", Кол-во импульсов усреднения: ") + QString::number(pulses),
              false, TCntTestNSetupForm::clWindowText);
  form.AddLog(QStringLiteral("Постоянная ваттметра (до установки новых значений I, U): 0"), false,
              TCntTestNSetupForm::clWindowText);
  return constant;
}

void LogMeter(TCntTestNSetupForm& form, const TSchZovSc& meter) {
  form.AddLog(verification::MeterCaption(meter), false, TCntTestNSetupForm::clWindowText);
}

bool AnnouncedWait(TCntTestNSetupForm& form, TCU7009& bench, const QString& prefix, std::uint32_t ms, QString& error) {
  error = prefix + TCntTestNSetupForm::DurationText(ms);
  form.AddLog(error, false, TCntTestNSetupForm::clWindowText);
  bench.Log.WriteEntry(error);
  return bench.DelayOrCancel(static_cast<int>(ms), error);
}

}  // namespace cu7009steps
