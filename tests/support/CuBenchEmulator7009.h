#pragma once
// The ЦУ7009 installation's side of its two serial lines, each on a pseudo-terminal: the ЦУ7006
// source (54-character commands, counted, with no terminator) with its error-measuring units, and
// the ЦУ7008 wattmeter (echoed tokens, value answers). Both share one bench model: the wattmeter
// measures what the source puts out. Written apart from the driver (its own parsing and encoding).
// POSIX only, no Qt.
//
// The modem lines that frame the source's fields cannot be seen on a pseudo-terminal, so the source
// frames by count: 54 bytes make a command, and a partial command is dropped after 1 s of silence.
//
// The wattmeter follows the token sequences of its two set-ups, so that a lone '0' between
// sequences is a read request: after the voltage-and-current set-up ("=" … "4") a read gives the
// three phase voltages and currents, after the energy set-up ("1;" … phase digit) the three phase
// powers and their total. The k-th read after a start (";") gives a set percentage of the power.
//
// Time: timed steps (a held reply, a split echo, the partial-command drop) wait on the injected clock.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/CuBenchEmulator.h"

namespace zovemu {

/// The emulator's end of one pseudo-terminal: raw, non-blocking, closed on exec.
class TEmuPtyEnd {
 public:
  TEmuPtyEnd();
  ~TEmuPtyEnd();
  TEmuPtyEnd(const TEmuPtyEnd&) = delete;
  TEmuPtyEnd& operator=(const TEmuPtyEnd&) = delete;
  const std::string& Path() const { return path_; }
  int Fd() const { return master_; }
  /// Writes all bytes (waiting for room); false when the line failed.
  bool WriteAll(const std::string& bytes);
  /// Bytes the driver wrote that this end has not read.
  int Unread() const;
  /// Bytes this end wrote that the driver has not read.
  int PendingToDriver() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

class TCu7009Emulator {
 public:
  using TPlaceResult = TCu6804Emulator::TPlaceResult;
  struct TSourceFaults {
    bool silent = false;            // answers no read request
    int replyLength = 54;           // bytes in a read reply (53 or 55 never complete)
    bool chunked = false;           // a reply in writes of 20, 20 and 14 bytes
    std::int64_t replyDelayMs = 0;  // a reply goes out this long after its request
    bool deaf = false;              // reads nothing from the line (it fills up)
    int silentPlace = 0;            // this place alone answers no read request
  };
  struct TWattmeterFaults {
    bool silent = false;               // echoes and answers nothing
    bool wrongEcho = false;            // the last echoed byte is changed, the token dropped
    bool longEcho = false;             // one byte more than the token
    bool shortAnswer = false;          // a read answer of 24 bytes
    std::int64_t splitEchoMs = -1;     // the echo's first byte at once, the rest this much later
    std::string wrongEchoOf;           // only this token's echo is changed
  };
  /// What the source puts out.
  struct TOutputs {
    std::uint8_t mask = 0;
    double volts = 0, amps = 0, angle = 0;
    char energy = '0';  // '0' off, '1' active, '2' reactive
  };

  explicit TCu7009Emulator(TCuEmuClock& clock = CuEmuSteadyClock());
  ~TCu7009Emulator();
  TCu7009Emulator(const TCu7009Emulator&) = delete;
  TCu7009Emulator& operator=(const TCu7009Emulator&) = delete;

  const std::string& SourcePath() const { return source_.Path(); }
  const std::string& WattmeterPath() const { return wattmeter_.Path(); }

  /// Every complete source command received, as its 54 characters.
  std::vector<std::string> SourceCommands() const;
  /// Every wattmeter token received ("0" for a read request).
  std::vector<std::string> WattmeterTokens() const;
  /// Both devices' receipts in order with the clock's time: "S" + a source command, "W" + a token.
  struct TEvent {
    std::int64_t atMs;
    std::string what;
  };
  std::vector<TEvent> Events() const;
  void ClearRecords();
  TOutputs Outputs() const;
  /// The units' settings as command 17 last stored them (54 characters; empty before).
  std::string UnitSettings() const;

  /// Place n (1 and up): its error in percent and its start-current and no-creep verdicts.
  void SetPlace(int place, const TPlaceResult& result);
  /// The percentages of the power the reads after a start give (the last one repeats).
  void SetPowerPercents(const std::vector<int>& percents);
  void SetSourceFaults(const TSourceFaults& faults);
  /// The source does not take its next output command (as one whose characters stopped for too long):
  /// the outputs stay as they were. A stop is no output command.
  void DropNextOutputs();
  /// The source puts out its next output command with this voltage and current instead (a negative
  /// value: as commanded), as a source that did not reach the point.
  void ApplyNextOutputsAs(double volts, double amps);
  void SetWattmeterFaults(const TWattmeterFaults& faults);

  /// True when nothing is pending inside the bench (no unread byte, no due answer).
  bool Idle() const;
  int PendingToDriver() const { return source_.PendingToDriver() + wattmeter_.PendingToDriver(); }

  /// Called whenever the outputs change, under the bench's lock: it must not call the bench.
  void SetOutputsObserver(std::function<void(const TOutputs&)> observer);
  /// With a model the places answer from it instead of SetPlace's results (outputs as they are now);
  /// it runs under the bench's lock and must not call the bench.
  void SetPlaceModel(std::function<TPlaceResult(int place, const TOutputs& outputs)> model);

  /// The result text place n gives in the unit mode (its last five reply characters).
  std::string PlaceResultText(int place, char mode) const;

 private:
  enum class TMeterState { Idle, Setup, EnergySetup };
  enum class TReading { None, VoltsAmps, Powers };
  struct TOut {
    std::int64_t dueMs;
    bool toSource;
    std::string bytes;
  };

  void ReadLoop();
  void WorkLoop();
  std::int64_t NextDueMs() const;
  void Flush();
  void SourceByte(std::uint8_t byte);
  void SourceCommand(const std::string& command);
  void WattmeterByte(std::uint8_t byte);
  void Token(const std::string& token);
  /// Sends the token back, its last byte changed when `garbled`.
  void Echo(const std::string& token, bool garbled);
  void Answer();
  double PhasePower(int phase) const;

  TCuEmuClock& clock_;
  TEmuPtyEnd source_;
  TEmuPtyEnd wattmeter_;
  int wake_[2] = {-1, -1};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::uint8_t> sourceIn_;
  std::deque<std::uint8_t> wattmeterIn_;
  std::deque<TOut> outbox_;
  bool busy_ = false;
  bool stop_ = false;

  // Model (work thread, under mutex_).
  std::string partial_;
  std::int64_t partialAtMs_ = -1;
  std::vector<std::string> commands_;
  std::vector<std::string> tokens_;
  std::vector<TEvent> events_;
  TOutputs outputs_;
  std::string unitSettings_;
  std::map<int, TPlaceResult> places_;
  std::function<void(const TOutputs&)> outputsObserver_;
  std::function<TPlaceResult(int, const TOutputs&)> placeModel_;
  TSourceFaults sourceFaults_;
  bool dropNextOutputs_ = false;
  double nextVolts_ = -1, nextAmps_ = -1;
  TWattmeterFaults meterFaults_;
  std::vector<int> percents_{60, 100};
  TMeterState meterState_ = TMeterState::Idle;
  TReading reading_ = TReading::None;
  std::string token_;
  bool afterReset_ = false;   // the set-up's "<" has come
  int tokenCount_ = 0;        // ';' tokens in the current sequence
  bool activeKind_ = true;
  int readsSinceStart_ = 0;

  std::thread reader_;
  std::thread worker_;
};

}  // namespace zovemu
