// Current and voltage calibration: the meters' RMS readings at bench points whose true phase values
// the operator confirms give per-phase scale factors (amperes and volts per RMS unit) and, for the
// Q48 series and those calibrated like it, the voltage RMS offsets.
#include <array>
#include <cstring>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

using namespace calibration;

namespace {

using TPhaseInts = std::array<std::int32_t, 3>;
using TPhaseBits = std::array<std::uint32_t, 3>;

constexpr std::uint8_t VoltagesAndCurrentA = 1 | 2 | 4 | 8;
constexpr double EndPointCurrent = 5;

QString Letter(int phase) { return TCntTestNSetupForm::PhaseLetter(phase); }

/// "Регистр " + letter + name + " : " + value.
QString RegisterLine(int phase, const char* name, const QString& value) {
  return QStringLiteral("Регистр ") + Letter(phase) + QLatin1String(name) + QStringLiteral(" : ") + value;
}

/// "Запись регистра " + letter + name + " : " + value.
QString WriteLine(int phase, const char* name, std::int32_t value) {
  return QStringLiteral("Запись регистра ") + Letter(phase) + QLatin1String(name) + QStringLiteral(" : ") +
         QString::number(value);
}

QString SingleText(std::uint32_t bits) {
  float single = 0;
  std::memcpy(&single, &bits, sizeof single);
  return FloatToStr(static_cast<double>(single));
}

/// Zeroing: the phase registers listed (code of phase A, name) become 0 in every meter, each line
/// after its write, then the meter saves. The meter's session is opened first: after a time-out,
/// or from the service tab, none is open and every write would fail.
bool ZeroRegisters(TCalibration& calib, std::initializer_list<std::pair<int, const char*>> registers) {
  for (unsigned i = 0; i < calib.MeterCount(); ++i) {
    TSchZovSc& meter = *calib.Meter(i);
    TCalibration::MarkStarted(meter, StepUI);
    calib.LogMeter(meter);
    if (!calib.OpenSession(meter)) return false;
    for (int k = 0; k < 3; ++k)
      for (const auto& [code, name] : registers)
        if (!calib.Write(meter, {.Code = code + k,
                                 .Value = 0,
                                 .Line = RegisterLine(k, name, QStringLiteral("0")),
                                 .LineAfter = true,
                                 .Failure = QStringLiteral("Ошибка при записи регистров! "),
                                 .WithDriverText = true,
                                 .Record = false}))
          return false;
    if (!calib.Save(meter)) return false;
  }
  return true;
}

void LogPhaseValues(TCalibration& calib, const TPhaseValues* currents, const TPhaseValues& voltages) {
  for (int k = 0; k < 3; ++k) {
    if (currents != nullptr)
      calib.Log(QStringLiteral("Значение тока фазы ") + Letter(k) + QStringLiteral(" для расчета : ") +
                FloatToStr((*currents)[k]));
    calib.Log(QStringLiteral("Значение напряжения фазы ") + Letter(k) + QStringLiteral(" для расчета : ") +
              FloatToStr(voltages[k]));
  }
}

/// Per meter: its session, its line, then each phase's voltage RMS sampled.
bool SampleVoltages(TCalibration& calib, std::vector<TPhaseInts>& result) {
  for (unsigned i = 0; i < calib.MeterCount(); ++i) {
    TSchZovSc& meter = *calib.Meter(i);
    if (!calib.OpenSession(meter)) return false;
    calib.LogMeter(meter);
    for (int k = 0; k < 3; ++k)
      if (!calib.SampleOne(meter, AVRMS + k, k, QStringLiteral("VRMS"), result[i][static_cast<std::size_t>(k)]))
        return false;
  }
  return true;
}

/// Per meter: its state started when asked, its session, its line, then each phase's current and
/// voltage RMS read together round by round.
bool SampleCurrentsAndVoltages(TCalibration& calib, std::vector<TPhaseInts>& currents,
                               std::vector<TPhaseInts>& voltages, int rounds, int waitMs, bool markStarted) {
  for (unsigned i = 0; i < calib.MeterCount(); ++i) {
    TSchZovSc& meter = *calib.Meter(i);
    if (markStarted) TCalibration::MarkStarted(meter, StepUI);
    if (!calib.OpenSession(meter)) return false;
    calib.LogMeter(meter);
    for (std::size_t k = 0; k < 3; ++k) {
      const int phase = static_cast<int>(k);
      if (!calib.Sample(meter,
                        {TCalibration::TSampled{AIRMS + phase, phase, QStringLiteral("IRMS"), &currents[i][k]},
                         TCalibration::TSampled{AVRMS + phase, phase, QStringLiteral("VRMS"), &voltages[i][k]}},
                        rounds, waitMs))
        return false;
    }
  }
  return true;
}

/// A scale factor's write: the line shows its bit pattern as a signed decimal.
TWrite ScaleWrite(int code, int phase, const char* name, std::uint32_t bits, bool record) {
  return {.Code = code + phase,
          .Value = bits,
          .Line = WriteLine(phase, name, SignedBits(bits)),
          .Failure = QStringLiteral("Ошибка при записи регистров в счетчик!"),
          .Record = record};
}

const QString WaitingForOperator = QStringLiteral("Ожидание подтверждения оператора");
const QString WritingCoefficients = QStringLiteral("Запись коэффициентов в счетчик");
const QString Finished = QStringLiteral("Настройка тока и напряжения завершена");

}  // namespace

bool TCntTestNSetupForm::SetupUI() {
  TCalibration calib(*this);
  switch (calib.Variant()) {
    case TCalibrationVariant::Q56:
      return SetupUIQ56();
    case TCalibrationVariant::Q64Q92:
      return SetupUIQ64Q92();
    case TCalibrationVariant::Q48:
      break;
  }
  return SetupUIQ48();
}

bool TCntTestNSetupForm::SetupUIQ64Q92() { return SetupUIQ48(); }

bool TCntTestNSetupForm::SetupUIQ48() {
  // The operator's entries of the last calibration, offered again at the same points.
  static TPhaseValues initialVoltages;
  static TPhaseValues endVoltages;
  static TPhaseValues endCurrents;

  TCalibration calib(*this);
  if (!calib.CheckBoundMeters()) return false;
  const unsigned count = calib.MeterCount();

  if (!ZeroRegisters(calib, {{AIRMSOS, "IRMSOS"}, {AVRMSOS, "VRMSOS"}, {AIGAIN, "IGAIN"}, {AVRMSGAIN, "VRMSGAIN"}}))
    return false;

  const bool highVoltage = calib.Meter(0)->DevInfo.GetNominalVoltage() > 200;
  const double u0 = highVoltage ? 100 : 57;
  const double u1 = highVoltage ? 250 : 120;

  // The initial point.
  if (!calib.ResetBench()) return false;
  calib.Log(QStringLiteral("Установка напряжения в начальной точке U = ") + FloatToStr(u0) + QStringLiteral(" В"));
  if (!calib.SetVoltage(u0, 100)) return false;
  calib.Log(WaitingForOperator);
  calib.ConfirmPhases(true, initialVoltages, u0);
  LogPhaseValues(calib, nullptr, initialVoltages);

  calib.Log(QStringLiteral("Чтение со счетчика xVRMS -> Vxnom"));
  std::vector<TPhaseInts> v0(count), i1r(count), v1(count), v2(count);
  if (!SampleVoltages(calib, v0)) return false;

  // The end point.
  if (!calib.ResetBench()) return false;
  calib.Log(QStringLiteral("Установка тока и напряжения в конечной точке U = ") + FloatToStr(u1) +
            QStringLiteral(" В I = 5 А"));
  if (!calib.SetVoltage(u1, 100) || !calib.SetCurrent(EndPointCurrent, 100) || !calib.SetPhases(VoltagesAndCurrentA))
    return false;
  calib.Log(WaitingForOperator);
  calib.ConfirmPhases(true, endVoltages, u1);
  calib.ConfirmPhases(false, endCurrents, EndPointCurrent);
  LogPhaseValues(calib, &endCurrents, endVoltages);

  calib.Log(QStringLiteral("Чтение со счетчика xIRMS -> IxMax и xVRMS -> VxMax"));
  if (!SampleCurrentsAndVoltages(calib, i1r, v1, 30, 100, false)) return false;

  // Every meter's coefficients are computed before any is written: a bad reading leaves all meters
  // as zeroed.
  calib.Log(QStringLiteral("Расчет xIRMSLSB, xVRMSLSB и xVRMSOS"));
  std::vector<TPhaseInts> offsets(count);
  std::vector<TPhaseBits> currentScales(count), voltageScales(count);
  for (unsigned i = 0; i < count; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const int phase = static_cast<int>(k);
      const bool computed = calib.Guarded([&] {
        currentScales[i][k] = SingleBits(CheckedDivide(endCurrents[phase], i1r[i][k]));
        voltageScales[i][k] = SingleBits(CheckedDivide(endVoltages[phase], v1[i][k]));
        const double slope = CheckedDivide(endVoltages[phase] - initialVoltages[phase],
                                           static_cast<double>(v1[i][k]) - static_cast<double>(v0[i][k]));
        offsets[i][k] = RoundToInt32((CheckedDivide(initialVoltages[phase], slope) - v0[i][k]) * 0.015625);
        calib.Log(RegisterLine(phase, "IRMSLSB", SingleText(currentScales[i][k])));
        calib.Log(RegisterLine(phase, "VRMSLSB", SingleText(voltageScales[i][k])));
      });
      if (!computed) return false;
    }

  calib.Log(WritingCoefficients);
  for (unsigned i = 0; i < count; ++i) {
    TSchZovSc& meter = *calib.Meter(i);
    calib.LogMeter(meter);
    if (!calib.OpenSession(meter)) return false;
    for (std::size_t k = 0; k < 3; ++k) {
      const int phase = static_cast<int>(k);
      // A negative offset goes out as its two's complement.
      if (!calib.Write(meter, {.Code = AVRMSOS + phase,
                               .Value = static_cast<std::uint32_t>(offsets[i][k]),
                               .Line = WriteLine(phase, "VRMSOS", offsets[i][k]),
                               .Failure = QStringLiteral("Ошибка при записи коэффициентов в счетчик!")}) ||
          !calib.Write(meter, ScaleWrite(AIRMSLSB, phase, "IRMSLSB", currentScales[i][k], true)) ||
          // This voltage scale only serves the second reading; the final one is recorded.
          !calib.Write(meter, ScaleWrite(AVRMSLSB, phase, "VRMSLSB", voltageScales[i][k], false)))
        return false;
    }
  }

  // The offsets now act on the readings: the voltage scale is taken again.
  calib.Log(QStringLiteral("Чтение со счетчика xVRMS -> VxMax"));
  if (!SampleVoltages(calib, v2)) return false;

  calib.Log(QStringLiteral("Расчет xVRMSLSB"));
  for (unsigned i = 0; i < count; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const int phase = static_cast<int>(k);
      const bool computed = calib.Guarded([&] {
        voltageScales[i][k] = SingleBits(CheckedDivide(endVoltages[phase], v2[i][k]));
        calib.Log(RegisterLine(phase, "VRMSLSB", SingleText(voltageScales[i][k])));
      });
      if (!computed) return false;
    }

  calib.Log(WritingCoefficients);
  for (unsigned i = 0; i < count; ++i) {
    TSchZovSc& meter = *calib.Meter(i);
    calib.LogMeter(meter);
    if (!calib.OpenSession(meter)) return false;
    for (int k = 0; k < 3; ++k)
      if (!calib.Write(meter, ScaleWrite(AVRMSLSB, k, "VRMSLSB", voltageScales[i][static_cast<std::size_t>(k)], true)))
        return false;
    if (!calib.Save(meter)) return false;
    TCalibration::MarkDone(meter, StepUI);
  }

  calib.Log(Finished);
  return true;
}

bool TCntTestNSetupForm::SetupUIQ56() {
  static TPhaseValues voltages;
  static TPhaseValues currents;
  constexpr double PointVoltage = 220;
  constexpr double PointCurrent = 10;

  TCalibration calib(*this);
  if (!calib.CheckBoundMeters()) return false;
  const unsigned count = calib.MeterCount();

  if (!ZeroRegisters(calib, {{AVRMSLSB, "VRMSLSB"}, {AIRMSLSB, "IRMSLSB"}})) return false;

  if (!calib.ResetBench()) return false;
  calib.Log(QStringLiteral("Установка тока и напряжения U = 220В I = 10А"));
  if (!calib.SetVoltage(PointVoltage, 100) || !calib.SetCurrent(PointCurrent, 100) ||
      !calib.SetPhases(VoltagesAndCurrentA))
    return false;
  calib.Log(WaitingForOperator);
  calib.ConfirmPhases(true, voltages, PointVoltage);
  calib.ConfirmPhases(false, currents, PointCurrent);
  LogPhaseValues(calib, &currents, voltages);

  calib.Log(QStringLiteral("Чтение со счетчика xIRMS -> IxMax и xVRMS -> VxMax"));
  std::vector<TPhaseInts> irms(count), vrms(count);
  if (!SampleCurrentsAndVoltages(calib, irms, vrms, 20, 0, true)) return false;

  calib.Log(QStringLiteral("Расчет xIRMSLSB и xVRMSLSB"));
  std::vector<TPhaseBits> currentScales(count), voltageScales(count);
  for (unsigned i = 0; i < count; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const int phase = static_cast<int>(k);
      const bool computed = calib.Guarded([&] {
        currentScales[i][k] = SingleBits(CheckedDivide(currents[phase], irms[i][k]));
        voltageScales[i][k] = SingleBits(CheckedDivide(voltages[phase], vrms[i][k]));
        calib.Log(RegisterLine(phase, "IRMSLSB", SingleText(currentScales[i][k])));
        calib.Log(RegisterLine(phase, "VRMSLSB", SingleText(voltageScales[i][k])));
      });
      if (!computed) return false;
    }

  calib.Log(WritingCoefficients);
  for (unsigned i = 0; i < count; ++i) {
    TSchZovSc& meter = *calib.Meter(i);
    TCalibration::MarkStarted(meter, StepUI);
    calib.LogMeter(meter);
    if (!calib.OpenSession(meter)) return false;
    for (std::size_t k = 0; k < 3; ++k) {
      const int phase = static_cast<int>(k);
      if (!calib.Write(meter, ScaleWrite(AIRMSLSB, phase, "IRMSLSB", currentScales[i][k], true)) ||
          !calib.Write(meter, ScaleWrite(AVRMSLSB, phase, "VRMSLSB", voltageScales[i][k], true)))
        return false;
    }
    if (!calib.Save(meter)) return false;
    TCalibration::MarkDone(meter, StepUI);
  }

  calib.Log(Finished);
  return true;
}
