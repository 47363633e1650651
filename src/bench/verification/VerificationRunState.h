#pragma once
// What the bench form holds for a verification run: the values the run and its phases share, the
// record of the calls it makes into the test procedures, the protocol writers and the database
// report, and the record of one meter's database report.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/omicron/OmicronResults.h"
#include "platform/DateTime.h"

class TSchZovSc;

/// One meter's report to the verification database.
struct TDataForSQL {
  QString baseName;
  QString userName;
  QString password;
  QString name;
  QString path;
  std::int32_t stand_id = 0;
  std::int32_t mesto = 0;
  bool result = false;
  std::int32_t methodology_id = 0;
  QString sn;
  TDateTime dr = 0;
  TDateTime PoverkaStartData = 0;
  TDateTime PoverkaEndData = 0;
  std::int32_t offset = 0;
};

/// The first reset of the bench reset sequence.
enum class TFirstReset { Soft, Full };

/// The calls of a verification run into the operations that test, write protocols and report. The form
/// sets each to its own operation; a test replaces single entries.
struct TVerificationCalls {
  std::function<bool(int kind)> RunCU7009Test;
  std::function<bool(int kind)> RunTestCU6804;
  std::function<bool(const QString& path, const std::array<TSchZovSc*, 3>& meters)> WriteVerificationProtocol;
  std::function<bool(bool omicron, int first, int second)> RunClockTest;
  /// Opens the frequency counter's port; `input2` chooses its second input.
  std::function<bool(bool input2)> ConnectFrequencyCounter;
  /// Closes the frequency counter's port and clears its ready flag.
  std::function<void()> CloseFrequencyCounter;
  std::function<bool()> RunOmicronVerification;
  /// 0 or -1 go on, -5 stops.
  std::function<int(const QString& line)> ExecuteScriptLine;
  std::function<bool(TSchZovSc* meter, int index)> WriteOmicronProtocol;
  std::function<bool(const TDataForSQL& record)> SendVerificationReport;
};

class TCntTestNSetupForm;
/// The form's own operations.
TVerificationCalls DefaultVerificationCalls(TCntTestNSetupForm& form);

/// One clock-test record of a meter: frequency, limit and value.
struct TClockTestResult {
  double Frequency = 0;
  double Limit = 0;
  double Value = 0;
};

/// The run state of the bench form: set by Start and the verification run, read by every phase.
/// It keeps its values after a run until the next one starts.
struct TVerificationRunState : TOmicronResults {
  static constexpr int MaxMeters = 12;

  TDateTime RunStartTime = 0;
  TDateTime VerificationStartTime = 0;
  TDateTime VerificationEndTime = 0;
  /// Minutes east of UTC.
  int TimeZoneOffset = 0;
  bool CancelRequested = false;
  bool RelaySwitched = false;
  bool FirstMeterHalf = true;
  /// Process clock (steady ms) when a lasting overload was first seen; 0: not seen.
  std::int64_t VoltageOverloadSince = 0;
  std::int64_t CurrentOverloadSince = 0;
  std::int64_t AuxDcOverloadSince = 0;

  /// Of the first bound meter; every other one must have the same.
  double NominalVoltage = 0;
  double NominalCurrent = 0;
  bool IsSeriesQ92 = false;
  bool IsNominal230 = false;
  bool IsClass05 = false;
  /// "Счетчик <address> на канале <port>" per bound index.
  std::array<QString, MaxMeters> MeterCaptions;

  // Per bound meter, made anew (zero) at the start of every run.
  std::vector<double> MeterConstants;
  std::vector<std::array<double, 6>> MeterPowerReadings;
  std::vector<std::array<double, 4>> MeterApparentPowerReadings;
  std::vector<std::array<double, 3>> MeterVoltageReadings;
  std::vector<std::array<double, 3>> MeterCurrentReadings;
  std::vector<double> MeterFrequencyReadings;
  std::vector<std::array<double, 2>> MeterTotalPowerReadings;
  /// One flag per entry of the readings above: true when the entry holds what the meter delivered at
  /// the last reading of all meters. False before the first reading, for a value the meter did not
  /// deliver ("----", stored as 0), and for every entry of a meter that reading did not reach (its
  /// values stay those of the reading before). A check must not judge a meter by a false entry.
  struct TMeterReadingsValid {
    std::array<bool, 6> Power{};
    std::array<bool, 4> ApparentPower{};
    std::array<bool, 3> Voltage{};
    std::array<bool, 3> Current{};
    bool Frequency = false;
    std::array<bool, 2> TotalPower{};
  };
  std::vector<TMeterReadingsValid> MeterReadingsValid;
  std::vector<TClockTestResult> ClockTestResults;

  /// The OMICRON run included the clock test.
  bool RtcTestRun = false;
  // Report data of the OMICRON run.
  QString NameOfTheCompany;
  QString BaseName;
  QString UserName;
  QString Password;
  QString IdStend;
  QString UniqueAccreditationRecordNumber;
  QString MethodologyId;
  QString VerificationDocument;
  bool ProtocolPassed = false;
  /// The protocol just written holds at least one result of the meter.
  bool ProtocolMeasured = false;
  QString ProtocolFileName;
  QString ProtocolFilePath;
  QString ProgressText;
  int ProgressMaximum = 0;
  /// Process clock in ms when the OMICRON script started.
  std::int64_t ScriptStartTime = 0;

  // ---- For the length of one run -------------------------------------------------------------
  /// The one error text of the run: the failing operation fills it, the stop message appends it.
  QString RunErrorText;
  /// The nominal voltage of the last identified meter is above 57.7 V.
  bool RunHighVoltage = false;
  bool RunOmicron = false;
  bool RunCU7009 = false;
  /// A test that uses the bench has run in the test loop.
  bool BenchTestRun = false;
  /// The run switched the meters into verification mode and has not yet tried to take them back:
  /// its end takes them back, whatever way out the run took.
  bool MetersInVerificationMode = false;
  QString RunStepText;
  int RunProgressPosition = 0;
  /// The progress window's maximum of runs without the OMICRON test set.
  int RunProgressMaximum = 0;
};
