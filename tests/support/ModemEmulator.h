#pragma once
// A dial-up or GSM modem on a pseudo-terminal: it answers the configurator's AT dialogue (echo, init
// strings, dialling), and after CONNECT carries the data call to the emulated meters (SLIP frames in, their
// answer plans out). A voice call ("ATD<number>;") is the wake-up call of a GPRS meter: it fires the
// callback the test wires, typically TEmuGprsPeer::WakeUp. The program closing the port hangs up, as a modem
// does when DTR drops. Every setting and command is safe from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/EmuFrontEndPty.h"
#include "support/MeterEmulator.h"
#include "support/ModemAtCodec.h"

namespace zovemu {

/// How the far end answers a call.
enum class EModemDialResult { Connect, Busy, NoCarrier, NoDialtone, Error, Silence };

/// The result word of a dial result ("CONNECT", "BUSY", "NO CARRIER", "NO DIALTONE", "ERROR"; "" for
/// silence).
const char* ModemDialWord(EModemDialResult result);

/// What one ATD brings, and when.
struct TModemDial {
  EModemDialResult result = EModemDialResult::Connect;
  int delayMs = 0;  ///< from the end of the ATD line to the result
};

/// How a voice call that got through goes on: "OK" at once (after the dial delay), then "NO CARRIER" when
/// the called meter rejects the call, and the meter's wake-up some time after that (a meter connects back
/// only once the call is over). The default wake-up delay leaves the configurator time to finish reading the
/// modem's words (300 ms of quiet) and start watching for the connection, as a real meter's GPRS log-on does.
struct TModemVoiceCall {
  int hangUpMs = 100;        ///< "OK" to "NO CARRIER"
  int wakeUpDelayMs = 1000;  ///< "NO CARRIER" to the wake-up callback
};

enum class EModemState {
  Command,        ///< taking AT commands
  Dialling,       ///< a dial result is on its way
  VoiceCall,      ///< a voice call is ringing the meter
  Online,         ///< a data call: bytes go to the meters
  OnlineCommand,  ///< "+++" during a data call: commands, the call kept (ATO returns, ATH ends it)
};

class TModemEmulator : private TEmuFrontEndPty::THandler {
 public:
  /// `meters` (may be null: a data call then reaches nobody) must answer the SLIP way.
  /// Throws std::invalid_argument for CAN meters, std::runtime_error without a pseudo-terminal.
  explicit TModemEmulator(TMeterEmulator* meters = nullptr);
  ~TModemEmulator() override;
  TModemEmulator(const TModemEmulator&) = delete;
  TModemEmulator& operator=(const TModemEmulator&) = delete;

  /// The device path the program opens.
  const std::string& Path() const { return line_.Path(); }

  // Settings.
  /// The echo at switch-on and after ATZ / AT&F (default on, like a new modem). Also sets the current echo.
  void SetEcho(bool on);
  /// The reply to one command line (compared trimmed and without case): "OK", "ERROR", or "" for no reply.
  /// A command without a reply of its own is answered OK; its settings (E0/E1) count only when answered OK.
  void SetCommandReply(const std::string& command, const std::string& reply);
  /// The outcome of the next ATD (data or voice); queued outcomes are used one per ATD, in order.
  void QueueDial(TModemDial dial);
  /// The outcome of an ATD when the queue is empty (default: CONNECT at once).
  void SetDefaultDial(TModemDial dial);
  /// The text after CONNECT (default " 9600").
  void SetConnectSpeed(const std::string& suffix);
  void SetVoiceCall(TModemVoiceCall call);
  /// Called on the modem's thread with the dialled number (";" included) when a voice call wakes a meter.
  void SetWakeUp(std::function<void(const std::string& number)> wakeUp);

  /// Whether closing the port ends a data call (default: it does, as when the close drops DTR). Off,
  /// the modem keeps the call like one set to ignore DTR, or a port closed without dropping it:
  /// only the escape and "ATH" end it.
  void SetHangUpOnClose(bool on);

  /// The carrier drops during a data call: "NO CARRIER" goes to the program and the modem takes commands
  /// again. Nothing happens outside a call.
  void DropCarrier();

  // What happened.
  EModemState State() const;
  bool Echo() const;
  /// Every byte the program sent, commands and data alike.
  std::string Received() const;
  /// The command lines received, CR and LF left out.
  std::vector<std::string> Commands() const;
  /// The dial strings of every ATD (";" kept for voice calls).
  std::vector<std::string> Dialled() const;
  /// How many data calls were connected.
  int CallCount() const;
  /// Waits until at least `count` command lines came; false when `limit` passed first.
  bool WaitForCommands(std::size_t count, std::chrono::milliseconds limit) const;
  /// Waits until at least `count` numbers were dialled; false when `limit` passed first.
  bool WaitForDials(std::size_t count, std::chrono::milliseconds limit) const;
  /// Waits until the modem is in `state`; false when `limit` passed first.
  bool WaitForState(EModemState state, std::chrono::milliseconds limit) const;

 private:
  void OnLineBytes(const std::uint8_t* bytes, std::size_t size) override;
  void OnLineClosed() override;
  void OnPlanDrop() override;

  void takeCommands(const std::uint8_t* bytes, std::size_t size);
  void takeData(const std::uint8_t* bytes, std::size_t size);
  void command(const std::string& line);
  void dial(const TAtCommand& command);
  void dialResult(const TModemDial& dial, bool voice, const std::string& number);
  void connect();
  void endCall(bool tellProgram);
  void reply(const std::string& word);
  void setState(EModemState state);

  TMeterEmulator* const meters_;
  // Line thread only.
  TModemLineReader lines_;
  TEmuSlipReader slip_;
  int connection_ = 0;
  int generation_ = 0;  // a call's timed steps run only while the call they belong to lasts

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool defaultEcho_ = true;
  bool echo_ = true;
  std::map<std::string, std::string> replies_;
  std::deque<TModemDial> dials_;
  TModemDial defaultDial_;
  std::string connectSpeed_ = " 9600";
  TModemVoiceCall voiceCall_;
  std::function<void(const std::string&)> wakeUp_;
  EModemState state_ = EModemState::Command;
  std::string received_;
  std::vector<std::string> commands_;
  std::vector<std::string> dialled_;
  int calls_ = 0;
  bool hangUpOnClose_ = true;

  TEmuFrontEndPty line_;  // last: its thread stops before the members above go
};

}  // namespace zovemu
