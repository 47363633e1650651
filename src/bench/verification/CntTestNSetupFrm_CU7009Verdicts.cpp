// The ЦУ7009 start-current and no-creep tests: the bench's units judge every meter at once on row 0
// of the kind's table, and each meter's verdict is stored.
#include <algorithm>

#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CU7009Steps.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace {

using namespace cu7009steps;

struct TVerdictTexts {
  QString modeLine;
  QString verdictLine;
  QString failureLine;
};

bool RunVerdictTest(TCntTestNSetupForm& form, const TpovTable& table, int kind, bool noCreep) {
  TCU7009* bench = Bench(form);
  const std::vector<TSchZovSc*> meters = form.BoundMeters();
  if (bench == nullptr || meters.empty() || table.empty()) return false;
  const TVerdictTexts texts =
      noCreep ? TVerdictTexts{QStringLiteral("Установлен режим поверки отсутствия самохода"),
                              QStringLiteral("Тест проверки самохода "), QStringLiteral("Не удалось провести тест самохода: ")}
              : TVerdictTexts{QStringLiteral("Установлен режим поверки стартового тока"),
                              QStringLiteral("Тест стартового тока "),
                              QStringLiteral("Не удалось провести тест стартового тока: ")};
  const QString name = TestName(kind);
  form.BeginVerificationProgress(QStringLiteral("Тест ") + name);
  form.AddLog(QStringLiteral("Тест ") + name, true, TCntTestNSetupForm::clWindowText);

  const TpovRecord& row = table.front();
  const double volts = row.U;
  const double amps = noCreep ? 0.0 : row.I;
  const double angle = TCU7009::AngleFromPowerFactor(row.PowerFactor, kind, row.LoadKind);
  const int pulses = noCreep ? 2 : row.PointsPerCycle;
  const std::int64_t seconds =
      std::int64_t(noCreep ? TCntTestNSetupForm::GetNoCreepMinutes(*meters.front(), kind) : row.TestTime) * 60;
  AnnouncePoint(form, volts, amps, angle, row.PhaseMask, row.LoadKind);
  const int constant = MeterConstant(form, *meters.front(), pulses);

  QString error;
  int wattmeterConstant = 0;
  std::array<double, 4> powers{};
  if (!bench->SetTestPoint(kind, row.PhaseMask, volts, amps, angle, wattmeterConstant, constant, row.TestTime, pulses,
                           row.ErrorLimit, powers, error)) {
    form.LogError(error, true);
    return false;
  }
  form.AddLog(QStringLiteral("Постоянная ваттметра (после установки новых значений I, U): ") +
                  QString::number(wattmeterConstant),
              false, TCntTestNSetupForm::clWindowText);
  form.AddLog(QStringLiteral("Суммарная мощность считанная с установки: ") + FloatToStr(powers[3]), false,
              TCntTestNSetupForm::clWindowText);
  const char mode = ModeCharacter(noCreep ? TUnitProcedure::NoCreep : TUnitProcedure::StartCurrent, kind,
                                  bench->IsNewSource());
  if (!bench->ConfigureErrorUnits(kind, mode, wattmeterConstant, constant, pulses, double(seconds), error)) {
    form.LogError(error, true);
    return false;
  }
  const auto waitMs = static_cast<std::uint32_t>(std::max<std::int64_t>(0, (seconds + 10) * 1000));
  form.AddLog(texts.modeLine, false, TCntTestNSetupForm::clWindowText);
  if (!AnnouncedWait(form, *bench, QStringLiteral("Ожидание результатов поверки "), waitMs, error) ||
      !bench->SoftResetWattmeter(error, false)) {
    form.LogError(error, true);
    return false;
  }

  for (std::size_t i = 0; i < meters.size(); ++i) {
    LogMeter(form, *meters[i]);
    bool passed = false;
    if (!bench->ReadUnitTestResult(int(i) + 1, static_cast<int>(volts), kind, mode, wattmeterConstant, constant,
                                   pulses, double(seconds), passed, error)) {
      form.LogError(texts.failureLine + error, true);
      continue;
    }
    form.AddLog(texts.verdictLine + (passed ? QStringLiteral("успешно завершен") : QStringLiteral("не прошел")), false,
                TCntTestNSetupForm::clWindowText);
    TCntTestNSetupForm::StoreTestVerdict(meters[i]->TestVerdicts(kind), passed);
  }
  return true;
}

}  // namespace

bool TCntTestNSetupForm::RunCU7009StartCurrentTest(const TpovTable& table, int kind) {
  return RunVerdictTest(*this, table, kind, false);
}

bool TCntTestNSetupForm::RunCU7009NoCreepTest(const TpovTable& table, int kind) {
  return RunVerdictTest(*this, table, kind, true);
}
