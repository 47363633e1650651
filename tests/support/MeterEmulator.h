#pragma once
// The meters on one emulated line: their state, what they answer, the test's script, and the record of every
// request. No I/O here: a transport (pty, TCP listener, GPRS peer, a CAN or modem front end) hands complete
// requests to Handle() and carries out the answer plan it gets back. Every member is thread-safe.
//
// Typical use by a transport of another line codec (CAN converter): decode the line into the unwrapped
// request frame, call Handle(frame, connection, lineBytes), and send each TEmuAction in order. With
// TEmuMedium::Can the answer keeps flags 2 and its CRC from byte 1, and the line bytes come from the encoder
// set by SetLineEncoder (it gets the unwrapped answer frame and the reply, so it can apply
// TEmuReply::lineFault); without an encoder the actions carry the unwrapped frame. With TEmuMedium::Slip the
// actions carry SLIP bytes.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorCommState.h"
#include "support/MeterEmulatorArchives.h"
#include "support/MeterEmulatorReading.h"
#include "support/MeterEmulatorScript.h"
#include "support/MeterEmulatorSetupState.h"
#include "support/MeterEmulatorModbusState.h"

namespace zovemu {

using TEmuClock = std::chrono::steady_clock;

enum class TEmuMedium {
  Slip,  ///< RS485, optical port, TCP, GPRS, modem data: SLIP frames, flags 1 in answers
  Can,   ///< behind a CAN converter: answers keep flags 2 and their CRC leaves the address out
};

/// What one emulated meter knows. Later features add their fields here and their handlers beside the
/// built-in ones; tests change it through TMeterEmulator::UpdateMeter.
struct TEmuMeterState {
  std::uint8_t address = 1;
  std::uint8_t versionHigh = 4;  ///< test software version (class 9, object 73, operation 1), shown as 4.77
  std::uint8_t versionLow = 77;
  std::uint8_t previousAccessLevel = 0;
  /// Password of each access level 0..4, 8 bytes zero-padded; an empty entry accepts any password.
  std::array<TEmuBytes, 5> passwords{};
  /// The highest access level a session may be opened at; a request for a higher one gets code 2.
  int highestLevel = 4;
  int sessionLevel = -1;  ///< -1: no session open
  /// The address the open session was opened at: a family-7 meter whose address is rewritten inside
  /// the session still closes that session there.
  std::uint8_t sessionAddress = 0;

  // ---- Setup: parameters, tariffs, telecontrol, chip registers, firmware ----
  TEmuSetupState setup;
  // Reading operations (sessions, clock, current values, energies, loss profile).
  TEmuReadingState reading;
  // ---- Archives: event journals, load profile, power quality, telemetry ----
  TEmuArchiveState archives;
  // ---- Communication settings: CONN parameters, IEC output, GSM module, SMS ----
  TEmuCommState comm;
  // ---- Modbus RTU TS/TU modules ----
  TEmuModbusState modbus;
};

/// What a handler answers: the code (0 = accepted) and the answer data.
struct TEmuResult {
  std::uint8_t code = 0;
  TEmuBytes data;
};

/// (class, object, operation)
using TEmuKey = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;
/// Answers one kind of request for one meter; runs under the emulator's lock, so it may change the state
/// but must not call the emulator.
using TEmuHandler = std::function<TEmuResult(TEmuMeterState& meter, const TEmuFrame& request)>;
/// A medium's own line encoder: unwrapped answer frame and the reply that produced it → line bytes.
using TEmuLineEncoder = std::function<TEmuBytes(const TEmuBytes& frame, const TEmuReply& reply)>;

/// One request as it arrived.
struct TEmuRecord {
  TEmuFrame frame;  ///< decoded fields (frame.raw: the unwrapped bytes)
  TEmuBytes line;   ///< the bytes as they came on the line (SLIP frame with its ENDs, CAN text, ...)
  TEmuClock::time_point time;
  int connection = 0;
};

class TMeterEmulator {
 public:
  explicit TMeterEmulator(TEmuMedium medium = TEmuMedium::Slip);
  TMeterEmulator(const TMeterEmulator&) = delete;
  TMeterEmulator& operator=(const TMeterEmulator&) = delete;

  TEmuMedium Medium() const { return medium_; }
  void SetLineEncoder(TEmuLineEncoder encoder);
  /// zov_c packets on a CAN line: whether their answer CRC covers the address byte (default: yes, the
  /// whole packet, as on every other line; false gives the classic answer's extent from byte 1).
  void SetCanPacketCrcFromAddress(bool fromAddress);
  /// Answers go out at the pace of a line of `baud` bits per second (10 bits a byte), starting when the
  /// request would have arrived on it; 0 (the default) sends them at once.
  void SetPacing(int baud);

  // Meters. A meter answers requests to its own address; address 0 is answered by the first meter added,
  // from its own address. A request to an address without a meter gets no answer unless a rule gives one.
  void AddMeter(std::uint8_t address);
  void AddMeter(const TEmuMeterState& state);
  void RemoveMeter(std::uint8_t address);
  std::vector<std::uint8_t> Addresses() const;
  /// A copy of a meter's state; std::nullopt when there is no such meter.
  std::optional<TEmuMeterState> Meter(std::uint8_t address) const;
  /// Changes a meter's state under the lock; false when there is no such meter.
  bool UpdateMeter(std::uint8_t address, const std::function<void(TEmuMeterState&)>& change);

  // What the meters answer. The script comes first (the first rule that matches and has a reply left),
  // then the handler registered for (class, object, operation); a request without either gets code 1.
  void SetHandler(const TEmuKey& key, TEmuHandler handler);
  /// The handler registered for the key (empty when none), so that a feature sharing a key can pass on what
  /// is not its own.
  TEmuHandler Handler(const TEmuKey& key) const;
  void AddRule(const TEmuMatch& match, std::vector<TEmuReply> replies, bool repeatLast = false);
  void ClearRules();
  /// How many rules still have a reply to give (a test can check that its script was used up).
  std::size_t PendingRules() const;

  /// Handles one complete unwrapped request from `connection`: records it, then returns the answer plan
  /// (empty for silence). `line` is what came on the line, kept in the record only.
  std::vector<TEmuAction> Handle(const TEmuBytes& frame, int connection, const TEmuBytes& line = {});
  /// Records bytes that came as a frame but could not be unwrapped (they get no answer).
  void RecordUnreadable(const TEmuBytes& line, int connection, const std::string& error);

  /// A fresh connection id for a transport (unique within this emulator, counting from 1).
  int NewConnectionId();

  // The record of requests.
  std::vector<TEmuRecord> Requests() const;
  std::size_t RequestCount() const;
  /// Waits until at least `count` requests were recorded; false when `limit` passed first.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;
  void ClearRequests();
  /// Called with every request right after it was recorded, on the transport's thread, outside the lock.
  void SetObserver(std::function<void(const TEmuRecord&)> observer);

 private:
  struct TPlan;
  TPlan Decide(const TEmuFrame& request);
  TEmuBytes Frame(const TEmuFrame& request, std::uint8_t address, const TEmuResult& result,
                  bool crcFromByte1) const;
  std::vector<TEmuAction> ToActions(const TPlan& plan) const;
  TEmuMeterState* Find(std::uint8_t address);
  /// A family-7 meter whose open session was opened at the address and which has moved since.
  TEmuMeterState* FindMovedFamily7Session(std::uint8_t address);
  void Record(TEmuRecord record);

  const TEmuMedium medium_;
  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::vector<TEmuMeterState> meters_;
  std::map<TEmuKey, TEmuHandler> handlers_;
  std::vector<TEmuRule> rules_;
  std::vector<TEmuRecord> requests_;
  TEmuLineEncoder encoder_;
  std::function<void(const TEmuRecord&)> observer_;
  bool canPacketCrcFromAddress_ = true;
  int pacingBaud_ = 0;
  int lastConnection_ = 0;
};

/// Registers the handlers every emulated meter has (sessions, previous access level, test software version).
void EmuRegisterBuiltInHandlers(TMeterEmulator& emulator);

}  // namespace zovemu
