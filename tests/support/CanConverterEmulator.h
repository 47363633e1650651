#pragma once
// A serial-to-CAN converter with meters behind it, on a pseudo-terminal: it collects the program's request
// lines per identifier into meter frames, hands each complete frame to the emulated meters and sends their
// answers back as lines of the same type. Faults go into an answer through the test's script:
// TEmuReply::WithLineFault(int(ECanLineFault::...)).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "support/CanLineCodec.h"
#include "support/EmuFrontEndPty.h"
#include "support/MeterEmulator.h"

namespace zovemu {

/// What can be wrong with the lines of one answer. Each breaks exactly one rule of the line format;
/// an answer too short to show a fault is first cut into smaller pieces (still valid lines).
enum class ECanLineFault : int {
  None = 0,
  NumbersOutOfOrder,  ///< the second line is numbered one too high (1, 3, ...)
  ForeignFlags,       ///< the flags byte (first piece byte) is 0x41 instead of 2
  OtherIdentifier,    ///< the second line comes under the identifier of the next address
  BadLength,          ///< the first line has one hex digit too many
  BadDlc,             ///< the first line's DLC is 9
  BadHex,             ///< the first line's first piece digit is 'G'
  MissingLastLine,    ///< the line numbered 0 never comes
};

/// The answer text of a meter frame (address first) with a fault in it.
std::string EmuCanAnswerText(ECanLineType type, const TEmuBytes& frame, ECanLineFault fault);

/// One line the converter received from the program, CR left out.
struct TCanLineRecord {
  std::string line;
  std::string error;  ///< why the line was refused; empty for a good line
};

class TCanConverterEmulator : private TEmuFrontEndPty::THandler {
 public:
  /// `meters` must use TEmuMedium::Can (answers keep flags 2 and their CRC from byte 1); the converter sets
  /// its line encoder. Throws std::invalid_argument otherwise, std::runtime_error without a pseudo-terminal.
  TCanConverterEmulator(TMeterEmulator& meters, ECanLineType type);
  ~TCanConverterEmulator() override;
  TCanConverterEmulator(const TCanConverterEmulator&) = delete;
  TCanConverterEmulator& operator=(const TCanConverterEmulator&) = delete;

  /// The device path the program opens.
  const std::string& Path() const { return line_.Path(); }
  ECanLineType Type() const { return type_; }
  /// The meters' connection id of this line (the same after the program reopens the port).
  int Connection() const { return connection_; }

  /// Every line received so far, in order.
  std::vector<TCanLineRecord> Lines() const;
  /// Waits until at least `count` lines were received; false when `limit` passed first.
  bool WaitForLines(std::size_t count, std::chrono::milliseconds limit) const;
  /// How often the program closed the port so far.
  int Closings() const;
  /// Waits until the program closed the port at least `count` times; false when `limit` passed first.
  bool WaitForClosings(int count, std::chrono::milliseconds limit) const;

 private:
  void OnLineBytes(const std::uint8_t* bytes, std::size_t size) override;
  void OnLineClosed() override;

  TMeterEmulator& meters_;
  const ECanLineType type_;
  const int connection_;
  TCanFrameAssembler assembler_;  // line thread only
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<TCanLineRecord> lines_;
  int closings_ = 0;
  TEmuFrontEndPty line_;  // last: its thread stops before the members above go
};

}  // namespace zovemu
