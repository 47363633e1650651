#pragma once
// What a test tells the emulated meters to do: rules that match a request and give one reply per attempt,
// the faults a reply can carry, and how a reply becomes line bytes with their timing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "support/MeterEmulatorCodec.h"

namespace zovemu {

/// A fault put into an answer. Frame faults keep the CRC valid unless the CRC is the fault, so that
/// exactly one check of the configurator fails; line faults change only the SLIP bytes.
enum class TEmuFault {
  None,
  Noise,            ///< line: `faultArg` noise bytes (default 6, none of them END) before the opening END
  DoubleOpening,    ///< line: END END opens the frame
  BadCrc,           ///< frame: the CRC's low byte inverted
  AnswerFlagClear,  ///< frame: bit 0 of the flags cleared
  WrongLength,      ///< frame: the length bits of the word plus `faultArg` (default 1)
  WrongKind,        ///< frame: the kind bits := `faultArg` (default 0)
  WrongEcho,        ///< frame: header byte `faultArg` (5 class, 6 object, 7 operation; default 7) plus 1
  BrokenEscape,     ///< line: ESC followed by 0x41 in the middle of the frame
  Truncated,        ///< frame: the last `faultArg` bytes (default 3) cut off; the closing END still comes
  Unterminated,     ///< line: the closing END never comes
  ModemWord,        ///< frame: a modem word appended to the answer data: `faultArg` 0 "NO CARRIER" (default),
                    ///< 1 "ERROR", 2 "BUSY", 3 "NO DIALTONE"
  AnotherAddress,   ///< frame: the answer comes from address `faultArg` (default: the answering address + 1)
};

/// The modem word of TEmuFault::ModemWord for an argument (out-of-range arguments give "NO CARRIER").
const char* EmuModemWord(int faultArg);

/// One reply, i.e. what happens on one attempt.
struct TEmuReply {
  enum class EType {
    Meter,    ///< the meter answers as it would (its handler, or code 1 for an unknown request)
    Answer,   ///< an answer with `code` and `data`, whatever the meter would say
    Raw,      ///< `raw` goes on the line as it is (no frame, no SLIP)
    Silence,  ///< nothing at all
  };
  EType type = EType::Meter;
  std::uint8_t code = 0;
  TEmuBytes data;
  TEmuBytes raw;
  int delayMs = 0;            ///< from the request's arrival to the first byte (a late answer: more than Ta)
  std::size_t chunkSize = 0;  ///< line bytes go out in pieces of this size; 0 = all at once
  int chunkGapMs = 0;         ///< pause between two pieces (under or over the inter-byte time)
  TEmuFault fault = TEmuFault::None;
  int faultArg = -1;  ///< -1: the fault's default
  int lineFault = 0;  ///< passed through to a medium's own line encoder (CAN faults); 0 = none
  bool drop = false;  ///< socket lines: close the connection after the reply (a peer that drops)

  static TEmuReply Meter() { return {}; }
  static TEmuReply Answer(std::uint8_t code, TEmuBytes data = {});
  static TEmuReply Raw(TEmuBytes bytes);
  static TEmuReply Silence();
  static TEmuReply Fault(TEmuFault fault, int arg = -1);  ///< the meter's own answer with a fault in it

  TEmuReply WithDelay(int ms) const;
  TEmuReply WithChunks(std::size_t size, int gapMs) const;
  TEmuReply WithFault(TEmuFault fault, int arg = -1) const;
  TEmuReply WithLineFault(int fault) const;
  TEmuReply WithDrop() const;
};

/// Which requests a rule applies to; an unset field matches anything.
struct TEmuMatch {
  std::optional<std::uint8_t> address;
  std::optional<std::uint8_t> kind;
  std::optional<std::uint8_t> classId;
  std::optional<std::uint8_t> object;
  std::optional<std::uint8_t> operation;
  std::optional<bool> packet;
  TEmuBytes dataPrefix;  ///< classic: the data bytes begin with these; packets: the parameter then the data

  static TEmuMatch Any() { return {}; }
  static TEmuMatch Op(std::uint8_t classId, std::uint8_t object, std::uint8_t operation);
  TEmuMatch At(std::uint8_t address) const;
  TEmuMatch Prefix(TEmuBytes prefix) const;

  /// A request that is not parsed never matches.
  bool Matches(const TEmuFrame& request) const;
};

/// A rule gives its replies in order, one per matching request; when they are used up the rule stops applying
/// (the meter answers for itself again) unless `repeatLast` keeps the last reply for every later request.
struct TEmuRule {
  TEmuMatch match;
  std::vector<TEmuReply> replies;
  bool repeatLast = false;
  std::size_t used = 0;
};

/// One step of an answer plan. Steps run in order; each waits `delay` after the previous step ended
/// (the first after the request arrived), then sends `bytes` (which may be empty), then closes the connection
/// when `drop` is set. Microseconds: a line paced to its baud rate owes parts of a millisecond.
struct TEmuAction {
  std::chrono::microseconds delay{0};
  TEmuBytes bytes;
  bool drop = false;
};

/// Turns a medium's line bytes into steps: pieces of `chunkSize` (0 = one piece), the first after `delayMs`,
/// the others `gapMs` apart; `drop` goes on the last step. Empty bytes still give one step (the drop and the
/// delay stay visible).
std::vector<TEmuAction> EmuSplitIntoChunks(const TEmuBytes& line, int delayMs, std::size_t chunkSize,
                                           int gapMs, bool drop);

/// Applies the frame faults of a reply to a finished answer frame (see TEmuFault).
void EmuApplyFrameFault(TEmuBytes& frame, const TEmuReply& reply, bool crcFromByte1);
/// SLIP-wraps a frame and applies the line faults of a reply.
TEmuBytes EmuSlipLine(const TEmuBytes& frame, const TEmuReply& reply);

}  // namespace zovemu
