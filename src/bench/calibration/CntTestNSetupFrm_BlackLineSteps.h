#pragma once
// The exchanges of the energy offset and the energy scale-factor steps. These two steps write every
// line of their log, failures included, in black and without the warning sound (the operator
// watches a run of many minutes and is not to be called for each line), so their meter, register
// and bench helpers log their failures that way rather than as the shared calibration context does.

#include <QString>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "bench/calibration/CntTestNSetupFrm_Calibration.h"

namespace calibration {

/// "Перевод установки в режим измерения мощности, время измерения - 10 с, коэффициент мощности 1".
QString PowerModeLine();
/// A register value as two upper-case hexadecimal digits ("0C").
QString Hex2(std::uint32_t value);

class TBlackLineSteps {
 public:
  explicit TBlackLineSteps(TCalibration& calibration) : cal_(calibration) {}

  TCalibration& Cal() { return cal_; }
  /// A black line without sound.
  void Log(const QString& text) { cal_.Log(text); }

  /// One visit of a meter: its state of `step` becomes 2 (when `mark`), the meter line, the
  /// session ("Не удалось открыть сеанс обмена со счетчиком" after the session's own box).
  bool Visit(TSchZovSc& meter, int step, bool mark);
  /// Writes one register; a failure logs `failure`, followed by the driver's text when asked.
  bool Write(TSchZovSc& meter, int code, std::uint32_t value, const QString& failure, bool withDriverText);
  /// Writes one register and records the accepted value in the meter's registers.
  bool WriteRecorded(TSchZovSc& meter, int code, std::uint32_t value, const QString& failure);
  /// Reads one register as a signed 32-bit value; a failure logs `failure` (+ the driver's text).
  bool Read(TSchZovSc& meter, int code, std::int32_t& value, const QString& failure, bool withDriverText);
  /// "Сохранение параметров счетчика...", the save; "Ошибка при записи регистров! " + text on failure.
  bool Save(TSchZovSc& meter);

  /// The bench point after its reset: the line (none when empty), voltage and current at their
  /// percentages, the power-mode line (when asked), power factor 1 with the 10 s time, 2 s of
  /// settling, and the measuring mode `modeList` written into every meter.
  bool SetPoint(const QString& line, double volts, double voltPercent, double amperes, double currentPercent,
                bool powerModeLine, const std::vector<ADERegVal>& modeList);
  /// Power factor 1, load kind "none", the 10 s measuring time.
  bool SetPowerFactor();
  /// Switches the three voltages and the phase's current, then reads the bench's power of the phase
  /// (after the one-second re-arm for phases B and C) and logs it.
  bool ReadPhasePower(int phase, double& power);

  /// Runs the computation; an exception is logged in black as "Возникла ситуация деления на ноль! : "
  /// + its message and gives false.
  template <class F>
  bool Guarded(F&& compute) {
    const std::optional<QString> error = ComputationError(std::forward<F>(compute));
    if (error) Log(*error);
    return !error;
  }

 private:
  TCalibration& cal_;
};

/// Mask of the three voltages and the current of one phase: 0x0F, 0x17, 0x27.
std::uint8_t PhaseCurrentMask(int phase);

}  // namespace calibration
