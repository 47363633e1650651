#pragma once
// The results of a scripted verification on the OMICRON test set: what each check and pulse test found
// for one meter, kept per meter in eight lists (one per table of the meter's protocol) until the
// protocol is written.

#include <QString>
#include <array>
#include <vector>

/// One result of the frequency check.
struct TestOmikronFreq {
  /// Output voltage and current recorded with the result (V, A; the multi-phase rule).
  double U = 0;
  double I = 0;
  /// Permissible absolute deviation, Hz.
  double Accuracy = 0;
  /// Meter frequency minus nominal frequency, Hz.
  double Error = 0;
  bool Passed = false;
  /// The meter's frequency reading, Hz.
  double Measured = 0;
};

/// One result of a current or voltage check, with an entry for each of the phases A, B, C.
struct TestOmikronVoltageAndAmperage {
  double U = 0;
  double I = 0;
  /// Permissible error of the last phase checked, %.
  double Accuracy = 0;
  /// Error of phase A, B, C, %; 0 for a phase that was not checked.
  std::array<double, 3> Errors{};
  /// Every checked phase passed (true when none was checked).
  bool Passed = true;
  /// Phase text of each entry; empty for a phase that was not checked.
  std::array<QString, 3> Phases;
};

/// One row of a power check, or one meter's result of a pulse test.
struct TestOmikronEnergy {
  /// Output voltage and current of the row (0 for the start-current and no-creep pulse tests).
  double U = 0;
  double I = 0;
  /// Permissible error, % (0 where the check has none).
  double Accuracy = 0;
  /// Error found, % (0 where the check computes none).
  double Error = 0;
  bool Passed = false;
  /// "A", "B" or "C" for a row of one phase; the letters of the phases carrying current for a total.
  QString Phase;
  /// The row's power-factor text (TCntTestNSetupForm::PowerFactorText).
  QString PowerFactor;
};

/// Per bound meter (index as bound to the bench), its records in the order they were appended.
template <class Record>
using TOmicronResultLists = std::vector<std::vector<Record>>;

/// The eight result lists of a run, one per protocol table. Made anew, one empty list per bound
/// meter, at the start of every run; records are only appended during the run.
struct TOmicronResults {
  TOmicronResultLists<TestOmikronEnergy> StartAmparageResults;   // "##SA##"
  TOmicronResultLists<TestOmikronEnergy> SamohodResults;         // "##S##"
  TOmicronResultLists<TestOmikronEnergy> ActivePowerResults;     // "##PA##"
  TOmicronResultLists<TestOmikronEnergy> ReactivePowerResults;   // "##PR##"
  TOmicronResultLists<TestOmikronEnergy> FullPowerResults;       // "##PE##"
  TOmicronResultLists<TestOmikronVoltageAndAmperage> AmperageResults;  // "##A##"
  TOmicronResultLists<TestOmikronVoltageAndAmperage> VoltageResults;   // "##V##"
  TOmicronResultLists<TestOmikronFreq> FreqResults;                    // "##F##"

  /// Empty lists for `meters` meters in each of the eight.
  void ResetOmicronResults(int meters) {
    const auto fresh = [meters](auto& lists) { lists.assign(static_cast<std::size_t>(meters), {}); };
    fresh(StartAmparageResults);
    fresh(SamohodResults);
    fresh(ActivePowerResults);
    fresh(ReactivePowerResults);
    fresh(FullPowerResults);
    fresh(AmperageResults);
    fresh(VoltageResults);
    fresh(FreqResults);
  }
};

/// The script sections, by the index the script walk keeps in `CurrentSection`.
enum TOmicronSection : int {
  SectionStartAmparage = 0,
  SectionSamohod = 1,
  SectionAmparageMeasurementError = 2,
  SectionVoltageMeasurementError = 3,
  SectionActivePower = 4,    // "PowerMeasurementError:0"
  SectionReactivePower = 5,  // "PowerMeasurementError:1"
};

/// What a record standing for more than one phase (a total row, a whole meter) is labelled with.
struct TOmicronOutputLabel {
  /// Voltage of phase A when above 0, else of phase B when above 0, else of phase C.
  double U = 0;
  /// Current of the last phase whose output current is above 0; 0 when none is.
  double I = 0;
  /// That phase (0..2); phase A (0) when none carries current.
  int CurrentPhase = 0;
  /// "A", "B", "C" for each phase whose output current is above 0, in that order.
  QString Phases;
};

/// The label of the test set's output: voltages and currents of phases A, B, C.
inline TOmicronOutputLabel OmicronOutputLabel(const std::array<double, 3>& voltage,
                                              const std::array<double, 3>& current) {
  TOmicronOutputLabel label;
  label.U = voltage[0] > 0 ? voltage[0] : voltage[1] > 0 ? voltage[1] : voltage[2];
  static const char* const letters[3] = {"A", "B", "C"};
  for (int phase = 0; phase < 3; ++phase) {
    if (!(current[std::size_t(phase)] > 0)) continue;
    label.I = current[std::size_t(phase)];
    label.CurrentPhase = phase;
    label.Phases += QLatin1String(letters[phase]);
  }
  return label;
}
