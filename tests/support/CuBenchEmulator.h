#pragma once
// The ЦУ6804М installation's side of its serial line on a pseudo-terminal: it takes key bytes,
// models the screens the driver waits for, and answers with zero-terminated typed messages whose
// display texts are in the bench's own display codes. Written apart from the driver (its own code
// table and framing). POSIX only, no Qt.
//
// Screens: U and I entry (value, percent, end-of-input message), I after the current input gives
// the power-factor entry, then the load-kind choice (minus toggles) and the measuring-time choice
// (minus toggles), then the power screen ("·--CP--·" and the power from U, I, factor and phases,
// shown again every second). ВВ on the power screen starts the constant entry; the constant's ВВ
// gives the time prompt ("T…"), the time's ВВ starts a test chosen by the current: none gives
// no-creep, below the start threshold the start-current test, else the error measurement. A
// place key shows that place's result. Сброс sends the whole state; the ВВ after it confirms the reset.
//
// Time: every timed step (the power refresh, a held reply) waits on the injected clock, and every
// key is stamped with it, so a test clock that jumps also moves the bench.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zovemu {

/// The time the bench lives on: steady milliseconds and timed waits.
class TCuEmuClock {
 public:
  virtual ~TCuEmuClock() = default;
  virtual std::int64_t NowMs() = 0;
  /// Waits on cv under lock until pred holds or timeoutMs passed (negative: no limit).
  virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
                       const std::function<bool()>& pred) = 0;
};

/// The real steady clock.
TCuEmuClock& CuEmuSteadyClock();

class TCu6804Emulator {
 public:
  struct TKeyRecord {
    std::uint8_t key;
    std::int64_t atMs;
  };
  /// What a place shows for each test.
  struct TPlaceResult {
    double error = 0.12;
    bool startPassed = true;
    bool noCreepPassed = true;
  };
  /// How the bench misbehaves.
  struct TFaults {
    bool silent = false;           // answers nothing
    bool phaseSilent = false;      // does not echo the phase byte
    bool splitChunks = false;      // every byte of an answer in a write of its own
    bool unknownType = false;      // an unknown message type before every answer
    int dropByteOfNext = -1;       // the next message loses the byte at this index
    std::int64_t replyDelayMs = 0; // answers go out this long after the key
  };

  /// The source as keyed: set values, switched phases (mask bits UA 1, UB 2, UC 4, IA 8, IB 16, IC 32;
  /// all on until a phase byte comes after a reset) and the power-mode byte.
  struct TSourceKeys {
    double volts = 0, voltPrc = 0, amps = 0, currPrc = 0, factor = 1;
    int loadKind = 0;  // 0 L, 1 C
    std::uint8_t phaseMask = 0x3F;
    std::uint8_t powerMode = 0;
  };
  /// A rig that models what the source feeds and the meters on the places. Its calls come on the bench's
  /// thread under the bench's lock: it must not call the bench back.
  class TRig {
   public:
    virtual ~TRig() = default;
    virtual void SourceChanged(const TSourceKeys& keys) = 0;
    /// What the power screen shows.
    virtual double Power() = 0;
    /// The error place 0..2 shows in the error measurement.
    virtual double PlaceError(int place) = 0;
  };
  /// With a rig the power screen and the place errors come from it; nullptr detaches.
  void AttachRig(TRig* rig);

  explicit TCu6804Emulator(TCuEmuClock& clock = CuEmuSteadyClock());
  ~TCu6804Emulator();
  TCu6804Emulator(const TCu6804Emulator&) = delete;
  TCu6804Emulator& operator=(const TCu6804Emulator&) = delete;

  /// The device path the driver opens.
  const std::string& Path() const { return path_; }

  /// Every key received so far with the clock's time when it came.
  std::vector<TKeyRecord> Keys() const;
  std::vector<std::uint8_t> KeyBytes() const;
  void ClearKeys();

  void SetFaults(const TFaults& faults);
  void SetPlace(int place, const TPlaceResult& result);
  /// The start-current test runs below this current (amperes, after the percent).
  void SetStartThreshold(double amperes);
  /// Sends the power-mode message with the byte and keeps it for resets.
  void SetPowerMode(std::uint8_t mode);
  /// Shows an error word ("ERR4") on the display now.
  void ShowErrorWord(const std::string& word);
  /// Sends raw bytes as they are (the framing is the caller's).
  void SendRaw(const std::string& bytes);

  /// True when nothing is pending inside the bench: no unread key, no unsent answer, no key
  /// being handled. The line's far side may still hold bytes the driver has not read.
  bool Idle() const;
  /// Bytes written toward the driver and not read by it yet.
  int PendingToDriver() const;
  /// The next time-driven step of the bench on its clock; -1 none.
  std::int64_t NextDueMs() const;

  /// The message texts a display shows, as display codes (for tests that feed the driver).
  static std::string DisplayCodes(const std::string& text);

 private:
  enum class TScreen {
    Reset, Idle, UValue, UPercent, UDone, IValue, IPercent, IDone, Factor, LoadKind, TimeChoice, Power,
    Constant, TimeEntry, Test
  };
  enum class TTest { None, Error, StartCurrent, NoCreep };

  void ReadLoop();
  void WorkLoop();
  void HandleKey(std::uint8_t key);
  void HandleDigitOrEnter(std::uint8_t key);
  void Message(char type, const std::string& payload);
  void Display(const std::string& text);
  void ShowPower();
  void SendWholeState();
  void Flush();
  double PowerNow() const;
  TSourceKeys SourceKeysNow() const;
  void NotifyRig();
  std::string Number(double value) const;

  TCuEmuClock& clock_;
  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  std::string path_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::uint8_t> input_;
  std::deque<std::pair<std::int64_t, std::string>> outbox_;  // due time, bytes
  bool busy_ = false;
  bool stop_ = false;
  std::vector<TKeyRecord> keys_;
  TFaults faults_;

  // The bench state (work thread, under mutex_).
  TScreen screen_ = TScreen::Idle;
  std::string typed_;
  double volts_ = 0, voltPrc_ = 0, amps_ = 0, currPrc_ = 0, factor_ = 1, freq_ = 50;
  int loadKind_ = 0;  // 0 L, 1 C
  bool longTime_ = false;
  double constant_ = 0;
  int seconds_ = 0;
  std::uint8_t phases_ = 0xFF;
  bool phasesKeyed_ = false;  // a phase byte came since the last reset
  TRig* rig_ = nullptr;
  std::uint8_t leds_ = 0;
  std::uint8_t powerMode_ = 0;
  std::string display_;
  TTest test_ = TTest::None;
  double startThreshold_ = 0.1;
  std::array<TPlaceResult, 3> places_{};
  std::int64_t powerDueMs_ = -1;

  std::thread reader_;
  std::thread worker_;
};

}  // namespace zovemu
