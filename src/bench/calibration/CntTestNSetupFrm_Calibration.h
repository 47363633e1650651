#pragma once
// What every calibration step of the bench form shares: the step numbers, the register codes, the
// choice of a step's variant by meter family, checked arithmetic that throws instead of trapping,
// the phase values the operator confirms, and a context that walks the meters bound to the ЦУ6804М
// (meter line, session, state marks, sampling, writing, saving, bench points, dialogs).
//
// A step returns false at its first failure and leaves the failure's line in the log; the helpers
// below log their own failure lines, so a step only passes `false` on.

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/ADERegVal.h"

class TCntTestNSetupForm;
class TCUState;
class TSchZovSc;

namespace calibration {

// ---- Step numbers: the index of a step in the step list, in the meters' state and the protocol --
enum TCalibrationStep : int {
  StepFirmwareChange = 0,
  StepUI = 1,
  StepEnergy = 2,
  StepPhaseOffset = 3,
  StepNullPoint = 4,
  StepPowerCoefficients = 5,
  StepClock = 6,
  StepTemperature = 7,
};

/// The meter's step state: not run, finished, started and not finished.
enum TStepState : std::int32_t { StateNotRun = 0, StateDone = 1, StateStarted = 2 };

// ---- Register codes of the metering-chip request; a phase register of phase k adds k -----------
enum TAdeCode : int {
  AWATTHR = 1,
  AVARHR = 4,
  AIRMS = 10,
  AVRMS = 13,
  TEMP = 17,
  COMPMODE = 22,
  LCYCMODE = 23,
  LINCYC = 28,
  AVRMSGAIN = 36,
  AIGAIN = 39,
  AWG = 42,
  AVARG = 45,
  AVRMSOS = 51,
  AIRMSOS = 54,
  AWATTOS = 57,
  AVAROS = 60,
  APHCAL = 63,
  WDIV = 66,
  VARDIV = 67,
  APCFNUM = 69,
  APCFDEN = 70,
  VARCFNUM = 71,
  VARCFDEN = 72,
  CNTSTAT = 128,
  AWATTLSB = 129,
  AVARLSB = 132,
  AIRMSLSB = 135,
  AVRMSLSB = 138,
  TEMPOS = 141,
  PoverClock = 144,
  RegCLOCK = 145,
  SAVECFG = 151,
};

// ---- Variant by family ---------------------------------------------------------------------------
enum class TCalibrationVariant { Q48, Q56, Q64Q92 };

/// Family 1 is Q56, families 2 and 7 are Q64Q92, any other family is Q48.
TCalibrationVariant VariantOfFamily(int family);
/// The series of a family as the log names it: "Q56" (1), "Q64" (2), "Q92" (7), else "Q48".
QString SeriesName(int family);
/// "Данная настройка для счетчиков Жув " + series + " не требуется".
QString NotNeededText(int family);
/// The failure of a register write.
inline const QString WriteFailureText = QStringLiteral("Ошибка при записи регистров!");
/// "ЦУ6804м - Установка тока = " + I + "А и напряжения = " + U + "В".
QString BenchPointLine(const QString& current, double volts);
/// The phases of phase k's current point: the three voltages and current k.
std::uint8_t PhaseCurrentMask(int phase);
/// The meters the ЦУ6804М holds, and so the most a calibration step works on.
inline constexpr int BenchMeterCount = 3;

// ---- Checked arithmetic ------------------------------------------------------------------------
// Floating-point traps are off in this program; every computation of a coefficient goes through
// these checks instead, and a failed check throws TCalibrationError, which Guarded() logs.

/// The calibration's arithmetic error; what() is the text logged after the step's prefix.
class TCalibrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Texts of the checks (what() of the thrown error).
extern const char* const DivisionByZeroText;     // "Деление на ноль"
extern const char* const InvalidResultText;      // "Недопустимый результат вычисления"
extern const char* const AsinArgumentText;       // "Аргумент арксинуса вне [-1; 1]"
extern const char* const OutOfInt32Text;         // "Значение вне диапазона 32-битного целого"

/// The value itself; throws when it is not finite.
double CheckedFinite(double value);
long double CheckedFinite(long double value);
/// numerator / denominator; throws on a zero denominator and on a result that is not finite.
double CheckedDivide(double numerator, double denominator);
long double CheckedDivide(long double numerator, long double denominator);
/// asin(x); throws when x is not finite or lies beyond ±1.
double CheckedAsin(double x);
/// Nearest integer, halves to even; throws when not finite or outside int32.
std::int32_t RoundToInt32(double value);
/// Toward zero; throws when not finite or outside int32.
std::int32_t TruncToInt32(double value);
/// The value in single precision; throws when it is not finite there (overflow included).
float ToSingle(double value);
/// The bit pattern of ToSingle(value), as a scale-factor register takes it.
std::uint32_t SingleBits(double value);
/// The bit pattern as a signed decimal, as the write lines show it.
inline std::int32_t SignedBits(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }
/// The midpoint of the extremes of a sampling, computed in 64 bits: min + (max - min) / 2, the
/// division truncating toward zero.
std::int32_t SampleMidpoint(std::int32_t minimum, std::int32_t maximum);

// ---- Phase values the operator confirms ----------------------------------------------------------

/// Three phase values offered in the phase-correction dialog, kept by a step variant for the
/// program run. They remember the set value they were offered for: the first offer, and every
/// offer for another set value, starts them at that value; an offer for the same set value keeps
/// the operator's last entries (an entry still 0 takes the set value).
class TPhaseValues {
 public:
  /// Prepares the values for a dialog at `setValue`.
  void Offer(double setValue);
  double* Data() { return values_.data(); }
  double operator[](int phase) const { return values_[static_cast<std::size_t>(phase)]; }
  double& operator[](int phase) { return values_[static_cast<std::size_t>(phase)]; }
  double SetValue() const { return setValue_; }

 private:
  std::array<double, 3> values_{};
  double setValue_ = 0;
  bool offered_ = false;
};

// ---- The context of one step call ------------------------------------------------------------------

/// One register write: the code, the 32-bit value, the black line (empty: none) logged before the
/// write or after the accepted write, the failure text (LogError with sound; the driver's text is
/// appended when asked) and whether the accepted value is appended to the meter's registers.
struct TWrite {
  int Code = 0;
  std::uint32_t Value = 0;
  QString Line;
  bool LineAfter = false;
  QString Failure;
  bool WithDriverText = false;
  bool Record = true;
};

/// Runs a computation; the log text of the error it raised ("Возникла ситуация деления на ноль! : " and
/// the error's message), nothing when it finished.
template <class F>
std::optional<QString> ComputationError(F&& compute) {
  try {
    std::forward<F>(compute)();
    return std::nullopt;
  } catch (const std::exception& error) {
    return QStringLiteral("Возникла ситуация деления на ноль! : ") + QString::fromUtf8(error.what());
  }
}

/// The bench form and its ЦУ6804М driver for one step call. Every method that can fail logs the
/// failure as the steps do and returns false.
class TCalibration {
 public:
  explicit TCalibration(TCntTestNSetupForm& form);

  TCntTestNSetupForm& Form() { return form_; }
  /// The channel list's ЦУ6804М driver; none without channels.
  TCUState* Bench() const { return bench_; }

  /// The number of meters bound to the ЦУ6804М driver.
  unsigned MeterCount() const;
  /// Bound meter i of the active bench (GetBoundMeter).
  TSchZovSc* Meter(unsigned index) const;
  /// The family of bound meter 0 (0 without one).
  int Family() const;
  TCalibrationVariant Variant() const { return VariantOfFamily(Family()); }

  /// Before any exchange: false after LogError outside the technological mode ("Настройка
  /// счетчиков выполняется только в технологическом режиме"), when over 3 meters are bound to the ЦУ6804М
  /// ("К установке ЦУ6804М привязано больше 3 счетчиков"), or when none is bound or the bench
  /// or a bound meter is missing ("К установке ЦУ6804М не привязаны счетчики").
  bool CheckBoundMeters();

  // ---- Log ----
  /// A black line, new-line flag off.
  void Log(const QString& text);
  /// A red line with the warning sound.
  void Fail(const QString& text);
  /// "Счетчик " + address + " на канале " + COM port number (black).
  void LogMeter(const TSchZovSc& meter);
  static QString MeterLine(const TSchZovSc& meter);

  // ---- Meters ----
  /// Opens the meter's session with its own level and password, with the warning box "Открытие
  /// сеанса обмена" on failure, then "Не удалось открыть сеанс обмена со счетчиком".
  bool OpenSession(TSchZovSc& meter);
  /// The meter's state of `step` becomes 2 (started) or 1 (done).
  static void MarkStarted(TSchZovSc& meter, int step);
  static void MarkDone(TSchZovSc& meter, int step);
  /// Writes one register (see TWrite).
  bool Write(TSchZovSc& meter, const TWrite& write);
  /// "Сохранение параметров счетчика...", then the meter's save command; a failure logs
  /// "Ошибка при записи регистров! " + the driver's text.
  bool Save(TSchZovSc& meter);
  /// Reads one register as a signed 32-bit value; a failure logs "Ошибка при чтении регистров ADE!".
  bool Read(TSchZovSc& meter, int code, std::int32_t& value);

  /// One register sampled per phase-register entry: `rounds` rounds, each reading every register
  /// in turn and tracking its extremes, then waiting `waitMs` on the bench (none when 0, also after
  /// the last round). Each register's midpoint goes to its `result`; logged in the list's order as
  /// "Максимальное/Минимальное/Среднее значение регистра " + letter + name + " : " + value. A read
  /// failure logs its line; a cancelled wait returns false without one.
  struct TSampled {
    int Code;            ///< the register code (phase included)
    int Phase;           ///< for the letter in the log
    QString Name;        ///< the name without the phase letter ("VRMS")
    std::int32_t* Result;
  };
  bool Sample(TSchZovSc& meter, std::initializer_list<TSampled> registers, int rounds = 30, int waitMs = 100);
  /// The usual sampling of one phase register: 30 reads 100 ms apart.
  bool SampleOne(TSchZovSc& meter, int code, int phase, const QString& name, std::int32_t& result) {
    return Sample(meter, {TSampled{code, phase, name, &result}});
  }

  // ---- Bench ----
  /// Resets the bench; false without a line of its own.
  bool ResetBench();
  bool SetVoltage(double volts, double percent, const QString& failure = QStringLiteral("Ошибка при установке напряжения!"));
  bool SetCurrent(double amperes, double percent, const QString& failure = QStringLiteral("Ошибка при установке тока!"));
  /// Mask bits: UA 1, UB 2, UC 4, IA 8, IB 16, IC 32.
  bool SetPhases(std::uint8_t mask, const QString& failure = QStringLiteral("Ошибка при установке фаз!"));
  /// Waits on the bench: false when the operator cancelled.
  bool Wait(int ms);

  // ---- Computation ----
  /// Runs the computation; a TCalibrationError (or any std::exception) is logged as "Возникла
  /// ситуация деления на ноль! : " + its message and gives false.
  template <class F>
  bool Guarded(F&& compute) {
    const std::optional<QString> error = ComputationError(std::forward<F>(compute));
    if (error) Fail(*error);
    return !error;
  }

  // ---- Operator ----
  /// The phase-correction dialog for a voltage or a current at `setValue` (values offered first).
  void ConfirmPhases(bool voltage, TPhaseValues& values, double setValue);
  /// The one-value dialog with its label and default text; true with `value` on OK.
  bool AskValue(const QString& label, const QString& defaultText, double& value);

 private:
  TCntTestNSetupForm& form_;
  TCUState* bench_ = nullptr;
};

}  // namespace calibration
