// The ЦУ7009 current and voltage measurement error tests: the wattmeter gives the true phase values
// of each point, every meter is read several times and keeps its error of largest magnitude per
// phase; family-2 meters also compare their mains frequency with the frequency counter.
//
// The protocol prints entry p of each list against table row p, so every meter gets one entry per
// phase and point: a point, meter or phase without a value gets MissingProtocolValue.
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "bench/verification/CU7009Steps.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace {

using namespace cu7009steps;

constexpr int CancelledByUser = 17;

struct TMeasureTexts {
  QString caption;
  QString referenceLine;
  QString referenceFailure;
  QString readingLine;
  QString readingFailureEnd;
  QString maximumLine;
};

const TMeasureTexts CurrentTexts{QStringLiteral("Определение погрешности измерения тока"),
                                 QStringLiteral("Ток на ваттметре ЦУ7008 фазы "),
                                 QStringLiteral("Не удалось считать значение тока с ваттметра"),
                                 QStringLiteral("Ток на счетчике фазы "),
                                 QStringLiteral(")"),
                                 QStringLiteral("Максимальная относительная погрешность измерения фазы ")};
const TMeasureTexts VoltageTexts{QStringLiteral("Определение погрешности измерения напряжения"),
                                 QStringLiteral("Напряжение на ваттметре ЦУ7008 фазы "),
                                 QStringLiteral("Не удалось считать значение напряжения с ваттметра"),
                                 QStringLiteral("Напряжение на счетчике фазы "),
                                 QStringLiteral(")  "),
                                 QStringLiteral("Максимальная абсолютная погрешность измерения фазы ")};

/// What a frequency check left for the procedure.
enum class TFrequencyCheck { Done, Stop };

class TCu7009MeasureTest {
 public:
  TCu7009MeasureTest(TCntTestNSetupForm& form, TCU7009& bench, bool voltage)
      : form_(form),
        bench_(bench),
        voltage_(voltage),
        texts_(voltage ? VoltageTexts : CurrentTexts),
        meters_(form.BoundMeters()) {}

  bool Run(const TpovTable& table);

 private:
  std::array<std::vector<double>, 3>& Lists(TSchZovSc& meter) {
    return voltage_ ? meter.VoltageErrors() : meter.CurrentErrors();
  }
  bool ChecksFrequency(const TSchZovSc& meter) const { return voltage_ && meter.DevInfo.GetFamily() == 2; }
  void Log(const QString& text) { form_.AddLog(text, false, TCntTestNSetupForm::clWindowText); }
  void Error(const QString& text) { form_.LogError(text, true); }
  /// One missing entry per phase (and frequency) of the meter at this point.
  void AppendMissing(TSchZovSc& meter) {
    for (std::vector<double>& list : Lists(meter)) list.push_back(MissingProtocolValue);
    if (ChecksFrequency(meter)) meter.FrequencyErrors().push_back(MissingProtocolValue);
  }
  void SetControlModeOrFail(bool& ok);
  /// Per phase, whether the wattmeter's reference is the row's point; each phase that is not is
  /// told in red with its reading.
  std::array<bool, 3> PhasesApplied(std::size_t number, const TpovRecord& row, const std::array<double, 3>& reference);
  /// False: the procedure ends. Phases that are not `applied` are not read and keep their rows empty.
  bool MeasureMeter(TSchZovSc& meter, unsigned index, const TpovRecord& row, const std::array<double, 3>& reference,
                    const std::array<bool, 3>& applied);
  TFrequencyCheck CheckFrequency(TSchZovSc& meter, unsigned index);
  /// The voltage the voltage error is taken against, by the meter's nominal and work mode.
  static double VoltageReference(const TSchZovSc& meter) {
    const bool workMode = meter.WorkMode >= 1;
    if (meter.DevInfo.GetNominalVoltage() > 200) return workMode ? 230 : 500;
    return workMode ? 57.7 : 120;
  }

  TCntTestNSetupForm& form_;
  TCU7009& bench_;
  const bool voltage_;
  const TMeasureTexts& texts_;
  const std::vector<TSchZovSc*> meters_;
  QString error_;
};

void TCu7009MeasureTest::SetControlModeOrFail(bool& ok) {
  ok = bench_.SetWattmeterControlMode(error_);
  if (ok) return;
  Error(error_);
  QString ignored;
  bench_.SoftReset(ignored);
}

bool TCu7009MeasureTest::Run(const TpovTable& table) {
  for (TSchZovSc* meter : meters_) {
    for (std::vector<double>& list : Lists(*meter)) list.clear();
    if (ChecksFrequency(*meter)) meter->FrequencyErrors().clear();
  }
  form_.BeginVerificationProgress(texts_.caption);
  form_.AddLog(texts_.caption, true, TCntTestNSetupForm::clWindowText);
  const QString count = QString::number(table.size());
  Log(QStringLiteral("Таблица поверки содержит ") + count + QStringLiteral(" точек(ку)(ки)"));
  const bool newSource = bench_.IsNewSource();
  bool ok = true;
  if (!newSource) SetControlModeOrFail(ok);
  if (!ok) return false;
  const int kind = voltage_ ? 9 : 8;

  for (std::size_t j = 0; j < table.size(); ++j) {
    const TpovRecord& row = table[j];
    const QString number = QString::number(j + 1);
    if (newSource) SetControlModeOrFail(ok);
    if (!ok) return false;
    Log(QStringLiteral("Контролируемая точка №") + number + QStringLiteral(" из ") + count);
    AnnouncePoint(form_, row.U, row.I, 0, 63, row.LoadKind);
    QString ignored;
    if (!bench_.SetupWattmeter(kind, error_, row.U, row.I)) {
      Error(QStringLiteral("Не удалось установить параметры ваттметра") + QStringLiteral(" ") + error_);
      bench_.SoftReset(ignored);
      if (!voltage_) return false;
      for (TSchZovSc* meter : meters_) AppendMissing(*meter);
      continue;
    }
    if (!bench_.SetVoltageCurrent(kind, 63, row.U, row.I, 0, error_) ||
        !bench_.DelayOrCancel(newSource ? 5000 : 8000, error_) || !bench_.StartWattmeter(error_) ||
        !bench_.DelayOrCancel(newSource ? 5000 : 2500, error_)) {
      Error(error_);
      return false;
    }
    std::array<double, 3> reference{};
    if (!(voltage_ ? bench_.ReadPhaseVoltages(reference, error_) : bench_.ReadPhaseCurrents(reference, error_))) {
      Error(texts_.referenceFailure);
      bench_.SoftReset(ignored);
      for (TSchZovSc* meter : meters_) AppendMissing(*meter);
      continue;
    }
    if (!newSource && (!bench_.SoftResetWattmeter(error_, true) || !bench_.DelayOrCancel(5000, error_))) return false;
    for (int phase = 0; phase < 3; ++phase)
      Log(texts_.referenceLine + TCntTestNSetupForm::PhaseLetter(phase) + QStringLiteral(": ") +
          FloatToFixed(reference[std::size_t(phase)], 4));

    const std::array<bool, 3> applied = PhasesApplied(j + 1, row, reference);
    if (applied == std::array<bool, 3>{}) {
      for (TSchZovSc* meter : meters_) AppendMissing(*meter);
    } else {
      for (std::size_t i = 0; i < meters_.size(); ++i)
        if (!MeasureMeter(*meters_[i], unsigned(i), row, reference, applied)) return false;
    }

    Log(voltage_ ? QStringLiteral("Завершена процедура поверки в точке ") + number
                 : QStringLiteral("Завершена процедура поверки тока в точке ") + number + QStringLiteral(" из ") + count);
    if (j + 1 == table.size()) break;
    if (newSource) {
      if (!bench_.SoftReset(error_)) {
        Error(error_);
        return false;
      }
    } else if (!bench_.StopSource(error_) || !bench_.SoftResetWattmeter(error_, true) ||
               !bench_.DelayOrCancel(5000, error_)) {
      return false;
    }
  }
  if (!voltage_) return true;
  form_.CloseFrequencyCounter();
  Log(QStringLiteral("Определение погрешности измерения напряжения завершено"));
  return true;
}

std::array<bool, 3> TCu7009MeasureTest::PhasesApplied(std::size_t number, const TpovRecord& row,
                                                      const std::array<double, 3>& reference) {
  // The meters are judged against the wattmeter's reading: a source that did not take the point
  // (its stop's zero) or took another value would give each meter an error at another point, stored
  // under this one.
  const double asked = voltage_ ? row.U : row.I;
  const QString unit = voltage_ ? QStringLiteral(" В") : QStringLiteral(" А");
  std::array<bool, 3> applied{};
  for (int phase = 0; phase < 3; ++phase) {
    const double read = reference[std::size_t(phase)];
    applied[std::size_t(phase)] = PointApplied(read, asked);
    if (applied[std::size_t(phase)]) continue;
    Error(PointNotAppliedText(number,
                              (voltage_ ? QStringLiteral("напряжение ") : QStringLiteral("ток ")) + FloatToStr(asked) +
                                  unit + QStringLiteral(" на фазе ") + TCntTestNSetupForm::PhaseLetter(phase),
                              FloatToFixed(read, 4) + unit));
  }
  return applied;
}

bool TCu7009MeasureTest::MeasureMeter(TSchZovSc& meter, unsigned index, const TpovRecord& row,
                                      const std::array<double, 3>& reference, const std::array<bool, 3>& applied) {
  LogMeter(form_, meter);
  const int opened = meter.OpenSession(error_, true);
  if (opened != 0) {
    Error(voltage_ ? QStringLiteral("Не удалось открыть сеанс обмена со счетчиком") : error_);
    if (opened == CancelledByUser) return false;
    AppendMissing(meter);
    return true;
  }
  std::array<std::optional<double>, 3> maximum;
  bool frequencyChecked = false;
  for (int r = 0; r < row.PointsPerCycle; ++r) {
    for (int phase = 0; phase < 3; ++phase) {
      if (!applied[std::size_t(phase)]) continue;
      const QString letter = TCntTestNSetupForm::PhaseLetter(phase);
      double value = 0;
      const int parameter = (voltage_ ? 14 : 17) + phase;
      if (meter.Driver == nullptr || meter.Driver->ReadCurrentValue(meter.Address, parameter, error_, value) != 0) {
        Error(QStringLiteral("Поверка закочилась с ошибкой (") + error_ + texts_.readingFailureEnd);
        continue;
      }
      Log(texts_.readingLine + letter + QStringLiteral(" : ") + FloatToFixed(value, 4));
      const double truth = reference[std::size_t(phase)];
      // An applied phase's reference is never 0 (PhasesApplied).
      const double e = (value - truth) * 100 / (voltage_ ? VoltageReference(meter) : truth);
      Log(QStringLiteral("Относительная погрешность фазы ") + letter + QStringLiteral(" Y = ") +
          FloatToFixed(e, 2) + QStringLiteral("%"));
      std::optional<double>& kept = maximum[std::size_t(phase)];
      if (!kept || std::fabs(e) > std::fabs(*kept)) kept = e;
    }
    if (r == 0 && ChecksFrequency(meter)) {
      if (CheckFrequency(meter, index) == TFrequencyCheck::Stop) return false;
      frequencyChecked = true;
    }
  }
  for (int phase = 0; phase < 3; ++phase) {
    const QString letter = TCntTestNSetupForm::PhaseLetter(phase);
    const std::optional<double>& kept = maximum[std::size_t(phase)];
    if (kept) {
      Log(texts_.maximumLine + letter + QStringLiteral(" Y = ") + FloatToFixed(*kept, 2) +
          QStringLiteral("%"));
    } else if (applied[std::size_t(phase)]) {
      // No reading of the phase succeeded: an honest gap rather than a perfect 0.
      Error(QStringLiteral("Нет показаний счетчика по фазе ") + letter);
    }
    Lists(meter)[std::size_t(phase)].push_back(kept ? *kept : MissingProtocolValue);
  }
  if (ChecksFrequency(meter) && !frequencyChecked) meter.FrequencyErrors().push_back(MissingProtocolValue);
  if (meter.CloseSession(error_, true) != 0) Error(QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком"));
  return true;
}

TFrequencyCheck TCu7009MeasureTest::CheckFrequency(TSchZovSc& meter, unsigned index) {
  // A gate of any 32-bit count of seconds is a whole number of milliseconds in 64 bits.
  const std::int64_t gateMs = std::int64_t{form_.FreqCounterGateTime} * 1000;
  Log(QStringLiteral("Ждем ") + TCntTestNSetupForm::FormatNumber(double(gateMs + 1000), true));
  form_.Delay(gateMs);
  QString reply;
  double counted = 0;
  form_.CounterReplyLength = 18;
  if (!form_.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true) || !TryParseNumber(reply, counted)) {
    form_.CloseFrequencyCounter();
    Log(QStringLiteral("Запрос неудачный!"));
    return TFrequencyCheck::Stop;
  }
  counted = TCntTestNSetupForm::ParseNumber(reply);
  const double read = form_.ReadMeterFrequency(index);
  if (read == -2.0) return TFrequencyCheck::Stop;
  if (read == -1.0) {
    // Without the meter's value the difference would be a fake error of about -51 Hz.
    Error(QStringLiteral("Не удалось считать частоту сети со счетчика"));
    meter.FrequencyErrors().push_back(MissingProtocolValue);
    return TFrequencyCheck::Done;
  }
  const float measured = static_cast<float>(read);
  Log(QStringLiteral("Относительная частота на счетчике") + QStringLiteral(" : ") +
      FloatToFixed(measured, 6));
  const double difference = measured - counted;
  Log(QStringLiteral("Абсолютная погрешность погрешность частоты ") + QStringLiteral(" Freq = ") +
      FloatToFixed(difference, 8));
  meter.FrequencyErrors().push_back(difference);
  return TFrequencyCheck::Done;
}

}  // namespace

bool TCntTestNSetupForm::RunCU7009CurrentErrorTest(const TpovTable& table) {
  TCU7009* bench = cu7009steps::Bench(*this);
  if (bench == nullptr) return false;
  return TCu7009MeasureTest(*this, *bench, false).Run(table);
}

bool TCntTestNSetupForm::RunCU7009VoltageErrorTest(const TpovTable& table) {
  TCU7009* bench = cu7009steps::Bench(*this);
  if (bench == nullptr) return false;
  return TCu7009MeasureTest(*this, *bench, true).Run(table);
}
