// The script's measurement checks: what every meter on the bench measured of the mains frequency, the
// apparent power, the currents and the voltages against what the test set puts out.
#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronCheckKit.h"
#include "bench/omicron/OmicronResults.h"

using namespace omicronchecks;

namespace {

// Entries of the expected values and of the limits, as "nominal(" and "accuracy(" lines fill them.
constexpr std::size_t NominalEntryFrequency = 42, LimitEntryFrequency = 29;
constexpr std::size_t NominalEntryApparent = 21, LimitEntryApparent = 30;  // phases A, B, C, total
constexpr std::size_t NominalEntryCurrent = 9, LimitEntryCurrent = 20;
constexpr std::size_t NominalEntryVoltage = 0, LimitEntryVoltage = 11;
constexpr std::size_t NominalEntryFundamental = 36, LimitEntryFundamental = 14, NormalisingEntryFundamental = 39;

using TValid = TVerificationRunState::TMeterReadingsValid;

}  // namespace

bool TCntTestNSetupForm::CheckFrequency() {
  AddLog(QStringLiteral("Старт поверки частоты по напряжению"), false, clWindowText);
  const double nominal = Single(NominalValues[NominalEntryFrequency]);
  const double limit = Single(AccuracyValues[LimitEntryFrequency]);
  const TOmicronOutputLabel label = OmicronOutputLabel(OutVoltage, OutCurrent);
  const unsigned count = CheckedMeterCount(*this);
  for (unsigned i = 0; i < count; ++i) {
    AddLog(MeterCaptions[i], false, clWindowText);
    if (nominal == 0) continue;
    TestOmikronFreq record;
    record.U = label.U;
    record.I = label.I;
    record.Accuracy = limit;
    const bool valid = i < MeterFrequencyReadings.size() && i < MeterReadingsValid.size() && MeterReadingsValid[i].Frequency;
    if (valid) {
      record.Measured = Single(MeterFrequencyReadings[i]);
      record.Passed = IsWithinAbsolute(AtSingle(MeterFrequencyReadings[i]), AtSingle(nominal), AtSingle(limit));
      record.Error = Single(AbsoluteDeviation(record.Measured, nominal, limit));
      AddLog(VerdictLine(record.Passed, limit, record.Error), false, record.Passed ? clWindowText : clRed);
    } else {
      AddLog(NoReadingLine, false, clRed);
    }
    ListOf(FreqResults, i).push_back(record);
  }
  return true;
}

bool TCntTestNSetupForm::CheckFullPower() {
  AddLog(QStringLiteral("Старт поверки полной мощности"), false, clWindowText);
  const TOmicronOutputLabel label = OmicronOutputLabel(OutVoltage, OutCurrent);
  const unsigned count = CheckedMeterCount(*this);
  for (unsigned i = 0; i < count; ++i) {
    AddLog(MeterCaptions[i], false, clWindowText);
    // Phases A, B, C, then the total; the total is labelled by the phases that carry current.
    for (std::size_t item = 0; item < 4; ++item) {
      const double nominal = Single(NominalValues[NominalEntryApparent + item]);
      if (nominal == 0) continue;
      TestOmikronEnergy record;
      record.Accuracy = Single(AccuracyValues[LimitEntryApparent + item]);
      std::size_t anglePhase = item;
      if (item < 3) {
        record.U = OutVoltage[item];
        record.I = OutCurrent[item];
        record.Phase = PhaseLetter(int(item));
      } else {
        record.U = label.U;
        record.I = label.I;
        record.Phase = label.Phases;
        anglePhase = std::size_t(label.CurrentPhase);
      }
      record.PowerFactor = PowerFactorText(OutCurrentAngle[anglePhase], OutVoltageAngle[anglePhase], 0);
      // This check keeps the reading and its error at double precision; the nominal value and the
      // limit are judged at single precision as every other check's, so a reading on its limit passes.
      const TReading reading = ReadingOf(MeterApparentPowerReadings, MeterReadingsValid, i, &TValid::ApparentPower, item);
      if (reading.Valid) {
        record.Passed = IsWithinRelative(reading.Value, AtSingle(nominal), AtSingle(record.Accuracy));
        record.Error = RelativeError(reading.Value, nominal, record.Accuracy);
        AddLog(VerdictLine(record.Passed, record.Accuracy, record.Error), false, record.Passed ? clWindowText : clRed);
      } else {
        AddLog(NoReadingLine, false, clRed);
      }
      ListOf(FullPowerResults, i).push_back(record);
    }
  }
  return true;
}

namespace {

/// How one of the three phase checks of currents and voltages differs from the others.
struct TPhaseCheck {
  const char* StartText;
  std::size_t Nominal;
  std::size_t Limit;
  /// Entry of the normalising values for the reduced error; 0: the relative error.
  std::size_t Normalising;
  std::vector<std::array<double, 3>> TVerificationRunState::*Readings;
  std::array<bool, 3> TValid::*Valid;
  TOmicronResultLists<TestOmikronVoltageAndAmperage> TOmicronResults::*Results;
  /// The current check labels each phase with the output's phases and records their voltage and
  /// current; the voltage checks keep phase A's and label a phase with its letter.
  bool LabelByOutput;
  /// The voltage check with harmonics repeats the caption and the verdicts so far on each line.
  bool Cumulative;
};

}  // namespace

/// One check of the phases A, B, C of every bound meter; one record per meter.
static void RunPhaseCheck(TCntTestNSetupForm& form, const TPhaseCheck& check) {
  form.AddLog(QString::fromUtf8(check.StartText), false, TCntTestNSetupForm::clWindowText);
  const TOmicronOutputLabel label = OmicronOutputLabel(form.OutVoltage, form.OutCurrent);
  const unsigned count = CheckedMeterCount(form);
  for (unsigned i = 0; i < count; ++i) {
    form.AddLog(form.MeterCaptions[i], false, TCntTestNSetupForm::clWindowText);
    TestOmikronVoltageAndAmperage record;
    record.U = form.OutVoltage[0];
    record.I = form.OutCurrent[0];
    QString verdicts;
    for (std::size_t phase = 0; phase < 3; ++phase) {
      const double nominal = Single(form.NominalValues[check.Nominal + phase]);
      if (nominal == 0) continue;
      double limit = Single(form.AccuracyValues[check.Limit + phase]);
      // Without a limit of its own the fundamental voltage is held to its class: 0.2 % at high
      // voltage, 0.5 % at 40 V and below.
      if (check.Normalising != 0 && limit == 0) limit = nominal > 40 ? 0.2 : 0.5;
      record.Accuracy = limit;
      if (check.LabelByOutput) {
        record.U = label.U;
        record.I = label.I;
        record.Phases[phase] = label.Phases;
      } else {
        record.Phases[phase] = TCntTestNSetupForm::PhaseLetter(int(phase));
      }
      const TReading reading = ReadingOf(form.*check.Readings, form.MeterReadingsValid, i, check.Valid, phase);
      if (!reading.Valid) {
        record.Passed = false;
        form.AddLog(NoReadingLine, false, TCntTestNSetupForm::clRed);
        continue;
      }
      const double measured = Single(reading.Value);
      bool passed = false;
      if (check.Normalising != 0) {
        const double normalising = Single(form.NominalValues[check.Normalising + phase]);
        passed = TCntTestNSetupForm::IsWithinReduced(AtSingle(reading.Value), AtSingle(nominal), AtSingle(normalising),
                                                     AtSingle(limit));
        record.Errors[phase] = Single(TCntTestNSetupForm::ReducedError(measured, nominal, normalising, limit));
      } else {
        passed = TCntTestNSetupForm::IsWithinRelative(AtSingle(reading.Value), AtSingle(nominal), AtSingle(limit));
        record.Errors[phase] = Single(TCntTestNSetupForm::RelativeError(measured, nominal, limit));
      }
      if (!passed) record.Passed = false;
      const QString line = VerdictLine(passed, limit, record.Errors[phase]);
      const QColor& colour = passed ? TCntTestNSetupForm::clWindowText : TCntTestNSetupForm::clRed;
      if (check.Cumulative) {
        verdicts += QLatin1Char(' ') + line;
        form.AddLog(form.MeterCaptions[i] + verdicts, false, colour);
      } else {
        form.AddLog(line, false, colour);
      }
    }
    ListOf(form.*check.Results, i).push_back(record);
  }
}

bool TCntTestNSetupForm::CheckCurrent() {
  RunPhaseCheck(*this, {"Старт поверки тока с учетом гармоники", NominalEntryCurrent, LimitEntryCurrent, 0,
                        &TVerificationRunState::MeterCurrentReadings, &TValid::Current, &TOmicronResults::AmperageResults,
                        true, false});
  return true;
}

bool TCntTestNSetupForm::CheckVoltage() {
  // Its records go with the voltage table: a voltage reading does not belong in the current table.
  RunPhaseCheck(*this, {"Старт поверки напряжения с учетом гармоники", NominalEntryVoltage, LimitEntryVoltage, 0,
                        &TVerificationRunState::MeterVoltageReadings, &TValid::Voltage, &TOmicronResults::VoltageResults,
                        false, true});
  return true;
}

bool TCntTestNSetupForm::CheckFundamentalVoltage() {
  RunPhaseCheck(*this, {" Старт поверки напряжения основной частоты", NominalEntryFundamental, LimitEntryFundamental,
                        NormalisingEntryFundamental, &TVerificationRunState::MeterVoltageReadings, &TValid::Voltage,
                        &TOmicronResults::VoltageResults, false, false});
  return true;
}
