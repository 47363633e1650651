#pragma once
// The CMC test set and its engine library, simulated for the OMICRON driver's tests and for trying
// the OMICRON runs without a test set. Built as a shared module that exports the engine's entry
// points by name (CmcEntryPoints.cpp); standard C++ only.
//
// The engine: settable version text and device list, engine handles, the lock of device "0", and a
// record of every call with its arguments. The test set: the voltage and current outputs, the
// status words, binary inputs 1 to 10 with a meter on each, pulse counters and the event buffer.
// The clock is the real steady clock unless a control line makes it manual.
//
// Control lines (ZovCmcControl, or the scenario file named by ZOV_CMC_SCENARIO, one per line):
//   reset                       everything back to the start
//   version [text]              the version text (none: empty)
//   devices [text]              the device list (none: empty)
//   list-result N               what CMDevGetList returns (1 at the start)
//   exec-result N               the result of the next CMExec only
//   event TEXT                  the next "inp:buf:get?" without an earlier injected line replies TEXT
//                               (before the buffer's own events; "inp:buf:clr" keeps it)
//   fail [PREFIX]               every later command starting with PREFIX fails (state unchanged)
//                               until reset; "fail" alone forgets the prefixes
//   next-reply [text]           the reply text of the next CMExec only
//   step N                      the step that "seq:status?(step)" reports
//   status Q WORD               the status word of "sys:status?(Q)"
//   meter K CONST ERROR active|reactive [creep]   the meter on binary input K (imp/kWh, %)
//   clock manual | clock steady ; advance SECONDS (manual clock)
//   record? ; record-clear      the engine calls, one per line
//   outputs?                    the output state
//   version?                    the version text
//   held?                       "handles N lock H": engine handles taken and not freed, lock holder
// The misbehaving build (ZOV_CMC_FAULTS, zov-cmc-simulator-faulty) also takes:
//   raise-after PREFIX [N]      the CMExec call after the N-th (first) next command starting with
//                               PREFIX raises a C++ exception, once; the record notes "CMExec raised"
//   result-for PREFIX N         every command starting with PREFIX returns N (its reply as usual)

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cmcsim {

/// The pulse frequency of a creeping meter without current (Hz).
inline constexpr double CreepHz = 1.0;
/// Where the test set's 24-bit counters cross zero.
inline constexpr std::int64_t CounterWrap = 16777216;

struct TPhaseOutput {
  double Amplitude = 0;
  double Angle = 0;  // degrees
  double Frequency = 50;
};

struct TMeter {
  double Constant = 0;  // imp/kWh; 0: no meter on the input
  double Error = 0;     // %
  bool Reactive = false;
  bool Creeps = false;
};

struct TCounter {
  bool Set = false;
  std::int64_t Value = 0;
  bool Pulsed = false;  // the first pulse was reported
  double Fraction = 0;  // pulses accumulated toward the next one
};

class TSimulator {
 public:
  TSimulator();

  // The engine's entry points (see CmEngine.h for their C types).
  std::int32_t Version(char* buffer, std::int32_t size);
  std::int32_t GetEngineHandle();
  std::int32_t DevScanForNew(std::int32_t engine);
  std::int32_t DevGetList(std::int32_t engine, std::int32_t selector, char* buffer, std::int32_t size);
  std::int32_t DevLock(std::int32_t engine, const char* device);
  std::int32_t DevUnlock(std::int32_t engine, const char* device);
  std::int32_t FreeEngineHandle(std::int32_t engine);
  std::int32_t Exec(std::int32_t engine, const char* device, const char* command, char* reply,
                    std::int32_t size);
  /// The entry points the driver never calls only leave their name in the record.
  std::int32_t Uncalled(const std::string& call);
  std::int32_t LogNew(std::int32_t engine, const char* fileName);
  std::int32_t LogSetLevel(std::int32_t engine, std::int32_t level);

  /// One control line; the answer goes to `answer`. False for a line it does not know.
  bool Control(const std::string& line, std::string& answer);

 private:
  void ResetAll();
  void Note(const std::string& call);
  double Now() const;
  /// Runs the pulse model up to the clock's time.
  void Advance();
  double PulseFrequency(const TMeter& meter) const;
  /// The reply and result of one command of the test set's language.
  std::int32_t Command(const std::string& command, std::string& reply);
  bool PhaseCommand(const std::string& command, bool current);
  bool CounterSet(const std::string& command);
  static void CopyOut(const std::string& text, char* buffer, std::int32_t size);
  std::string Held() const;
  std::string Outputs() const;

  mutable std::mutex guard_;
  std::string version_;
  std::string devices_;
  std::int32_t listResult_ = 1;
  std::optional<std::int32_t> nextResult_;
  std::optional<std::string> nextReply_;
  std::vector<std::string> failing_;
  std::string raiseAfter_;
  std::int64_t raiseCountdown_ = 0;
  bool raiseNext_ = false;
  std::vector<std::pair<std::string, std::int32_t>> forcedResults_;
  std::int64_t step_ = 0;
  std::map<int, std::uint32_t> status_;
  std::int32_t nextHandle_ = 1;
  std::vector<std::int32_t> handles_;
  std::int32_t lockHolder_ = 0;
  std::vector<std::string> record_;

  TPhaseOutput voltage_[3];
  TPhaseOutput current_[3];
  bool outputsOn_ = false;
  std::string aux_;
  TMeter meters_[10];
  TCounter counters_[10];
  bool counting_ = false;
  double countStart_ = 0;  // clock time of "inp:count:on"
  double modelTime_ = 0;   // how far the pulse model has run
  std::deque<std::string> events_;
  std::deque<std::string> injected_;

  bool manualClock_ = false;
  double manualTime_ = 0;
  double steadyOrigin_ = 0;
};

/// The one simulator of the loaded module.
TSimulator& Simulator();

}  // namespace cmcsim
