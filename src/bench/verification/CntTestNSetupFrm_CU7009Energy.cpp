// The ЦУ7009 energy error test: per point the units of the places compute their meters' errors
// from the pulses they count, and each error is stored in its meter, one entry per table row. The
// power error kinds are only announced on this bench.
#include <QComboBox>
#include <cmath>
#include <limits>

#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CU7009Steps.h"
#include "bench/verification/PovRecord.h"
#include "driver/DevInfo.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace {

using namespace cu7009steps;

/// The wait for a point's errors: the time of N + 1 pulses at the measured power, plus 2 s. False
/// when no finite wait within a timer's reach follows from the power.
bool ErrorWaitMs(int meterConstant, double power, int pulses, std::uint32_t& ms) {
  // A reverse point measures a negative power; its pulses come as fast as a forward one's.
  const double product = double(meterConstant) * std::fabs(power);
  if (!(product > 0)) return false;
  const double wait = std::floor(3600000.0 / product * (pulses + 1) * 1000) + 2000;
  if (!(wait >= 0 && wait <= double(std::numeric_limits<std::int32_t>::max()))) return false;
  ms = static_cast<std::uint32_t>(wait);
  return true;
}

}  // namespace

bool TCntTestNSetupForm::RunCU7009EnergyErrorTest(const TpovTable& table, int kind) {
  TCU7009* bench = Bench(*this);
  const std::vector<TSchZovSc*> meters = BoundMeters();
  if (bench == nullptr || meters.empty() || kind < 10 || kind > 13) return false;
  const int list = kind - 10;
  for (TSchZovSc* meter : meters) meter->EnergyErrors(list).clear();
  const QString name = TestName(kind);
  BeginVerificationProgress(QStringLiteral("Погрешность ") + name);
  AddLog(QStringLiteral("Определение погрешности измерения ") + name, true, clWindowText);
  bench->ForgetWattmeterCalibration();
  const QString count = QString::number(table.size());
  AddLog(QStringLiteral("Таблица поверки содержит ") + count + QStringLiteral(" точек"), false, clWindowText);

  QString error;
  for (std::size_t j = 0; j < table.size(); ++j) {
    const TpovRecord& row = table[j];
    AddLog(QStringLiteral("Контролируемая точка №") + QString::number(j + 1) + QStringLiteral(" из ") + count, false,
           clWindowText);
    if (!row.AlwaysRun && UserLevelComboBox->currentIndex() != SystemLevelItem) {
      AddLog(QStringLiteral("Пропускаем точку ПСИ: ") + QStringLiteral("\n") + TpovRecordToText(row), false,
             clWindowText);
      for (TSchZovSc* meter : meters) meter->EnergyErrors(list).push_back(0);
      continue;
    }
    const auto pointFailed = [&] {
      for (TSchZovSc* meter : meters) meter->EnergyErrors(list).push_back(MissingProtocolValue);
    };
    // A factor that names no angle would run at 180 (270) degrees under the row's name: the row is
    // refused and the next one runs.
    if (!UsablePowerFactor(row.PowerFactor)) {
      LogError(QStringLiteral("Точка №") + QString::number(j + 1) +
                   QStringLiteral(" не выполняется: недопустимый коэффициент мощности в строке таблицы ") +
                   TpovRecordToText(row),
               true);
      pointFailed();
      continue;
    }
    const double angle = TCU7009::AngleFromPowerFactor(row.PowerFactor, kind, row.LoadKind);
    AnnouncePoint(*this, row.U, row.I, angle, row.PhaseMask, row.LoadKind);
    const int pulses = row.PointsPerCycle;
    const int constant = MeterConstant(*this, *meters.front(), pulses);
    int wattmeterConstant = 0;
    std::array<double, 4> powers{};
    bool powerShort = false;
    const bool set = bench->SetTestPoint(kind, row.PhaseMask, row.U, row.I, angle, wattmeterConstant, constant,
                                         row.TestTime, pulses, row.ErrorLimit, powers, error, &powerShort);
    if (!set && !powerShort) {
      LogError(error, true);
      return false;
    }
    const double power = powers[3];
    AddLog(QStringLiteral("Постоянная ваттметра (после установки новых значений I, U): ") +
               QString::number(wattmeterConstant),
           false, clWindowText);
    AddLog(QStringLiteral("Суммарная мощность считанная с установки: ") + FloatToStr(power), false, clWindowText);
    // The units judge each meter against the power the wattmeter counts: a power far from the
    // point's would store errors taken at another point under this row.
    const double asked = TCU7009::PointPower(kind, row.PhaseMask, row.U, row.I, angle);
    const double threshold =
        TCU7009::PowerThreshold(kind, row.PhaseMask, row.U, row.I, angle, bench->IsNewSource());
    // A point that asks for no power at all gives no wait, which ends the test below.
    if (!set || (asked > 0 && !PowerApplied(power, asked, threshold))) {
      const QString unit = TCUManage::IsActiveKind(unsigned(kind)) ? QStringLiteral(" Вт") : QStringLiteral(" вар");
      LogError(PointNotAppliedText(j + 1, QStringLiteral("мощность ") + FloatToStr(asked) + unit,
                                   FloatToStr(power) + unit),
               true);
      pointFailed();
      continue;
    }
    const char mode = ModeCharacter(TUnitProcedure::Energy, kind, bench->IsNewSource());
    if (!bench->ConfigureErrorUnits(kind, mode, wattmeterConstant, constant, pulses, row.ErrorLimit, error)) {
      LogError(error, true);
      return false;
    }
    std::uint32_t waitMs = 0;
    if (!ErrorWaitMs(constant, power, pulses, waitMs)) {
      LogError(QStringLiteral("Недопустимая мощность для расчета времени ожидания: ") + FloatToStr(power), true);
      return false;
    }
    if (!AnnouncedWait(*this, *bench, QStringLiteral("Ожидание результатов расчета погрешности "), waitMs, error) ||
        !bench->SoftResetWattmeter(error, false)) {
      LogError(error, true);
      return false;
    }
    for (std::size_t i = 0; i < meters.size(); ++i) {
      TSchZovSc& meter = *meters[i];
      LogMeter(*this, meter);
      double unitError = 0;
      bool noReading = false;
      const bool read = bench->ReadUnitError(int(i) + 1, static_cast<int>(row.U), kind, mode, wattmeterConstant,
                                             constant, pulses, row.ErrorLimit, unitError, error, &noReading);
      if (read && !noReading) {
        AddLog(QStringLiteral("Погрешность считанная с установки  : ") + FloatToFixed(unitError, 3) +
                   QStringLiteral("%"),
               false, clWindowText);
        meter.EnergyErrors(list).push_back(unitError);
        if (meter.DevInfo.GetActiveAccuracyClass() >= 0.5 &&
            (unitError > row.ErrorLimit || unitError < row.ErrorLimitNeg))
          AddLog(QStringLiteral("Погрешность вышла за пределы Max=") + FloatToFixed(row.ErrorLimit, 3) +
                     QStringLiteral("% Min=") + FloatToFixed(row.ErrorLimitNeg, 3) + QStringLiteral("%") +
                     QString(40, u'!'),
                 false, clWindowText);
      } else {
        // A place that gave nothing (or a cancelled read) is no measurement: it keeps its row empty
        // instead of standing there as 9.999 %.
        LogError(QStringLiteral("Не удалось считать погрешность с установки: ") + error, true);
        meter.EnergyErrors(list).push_back(MissingProtocolValue);
      }
      if (bench->IsNewSource() && !bench->DelayOrCancel(100, error)) {
        LogError(error, true);
        return false;
      }
    }
    AddLog(QStringLiteral("Завершена процедура поверки в точке ") + QString::number(j + 1), false, clWindowText);
  }
  return true;
}

bool TCntTestNSetupForm::RunCU7009PowerErrorTest(const TpovTable&, int kind) {
  const QString name = cu7009steps::TestName(kind);
  BeginVerificationProgress(QStringLiteral("Погрешность ") + name);
  AddLog(QStringLiteral("Определение погрешности измерения ") + name, true, clWindowText);
  return true;
}
