#pragma once
// The text lines a serial-to-CAN converter speaks, seen from the converter's side: one line per
// CAN frame, ended by CR. A meter frame travels as numbered pieces of at most 7 bytes under an
// identifier made from the meter address; the pieces are numbered 1, 2, ... and the last one 0.
// Kept apart from the configurator's own converter on purpose: the emulator must not share a
// mistake with the code it tests.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zovemu {

using TEmuBytes = std::vector<std::uint8_t>;

/// Line formats: 0 "МП" (hex bytes DLC, identifier high, identifier low, number, piece) and
/// 1 "ICPCON I-7530" (the standard-frame line "t" iii d nn pp..).
enum class ECanLineType { Mp = 0, Icpcon = 1 };

/// One CAN frame as carried by one line.
struct TCanLine {
  std::uint16_t identifier = 0;  ///< as on the wire: address << 5 on type 0, the address on type 1
  std::uint8_t number = 0;       ///< piece number: 1..n-1 in order, the last piece 0
  TEmuBytes piece;               ///< up to 7 bytes of the meter frame (the DLC is its size + 1)

  bool operator==(const TCanLine&) const = default;
};

/// Most bytes of a meter frame after its address that fit 256 numbered pieces.
constexpr std::size_t CanMaxFrameTail = 256 * 7;

std::uint16_t CanIdentifierOf(ECanLineType type, std::uint8_t address);
/// The meter address an identifier carries (its low byte after the type's shift).
std::uint8_t CanAddressOf(ECanLineType type, std::uint16_t identifier);

/// The text of one line, CR included. A piece of 8 bytes or more makes a line no converter
/// would send; faults use that on purpose.
std::string FormatCanLine(ECanLineType type, const TCanLine& line);

/// Reads one line (without its CR). On a malformed line: nothing, and `error` says why.
std::optional<TCanLine> ParseCanLine(ECanLineType type, std::string_view text, std::string* error);

/// Cuts a meter frame (address first, at least one byte after it) into numbered lines of pieces
/// of `pieceSize` bytes (1..7). Throws std::invalid_argument when it needs more than 256 lines.
std::vector<TCanLine> SplitCanFrame(ECanLineType type, const TEmuBytes& frame, std::size_t pieceSize = 7);

/// The whole text of a meter frame: every line of SplitCanFrame, in order.
std::string EncodeCanFrame(ECanLineType type, const TEmuBytes& frame);

/// Rebuilds meter frames from received text. Lines of different identifiers may interleave;
/// each identifier collects its own pieces until its line numbered 0 completes the frame.
class TCanFrameAssembler {
 public:
  /// What one received line came to.
  struct TOutcome {
    std::string line;                ///< the line without its CR
    std::optional<TEmuBytes> frame;  ///< a completed meter frame, address first
    std::string frameText;           ///< with a frame: every line it came in, CRs included
    std::string error;               ///< why the line was refused (frame empty then)
  };

  explicit TCanFrameAssembler(ECanLineType type) : type_(type) {}

  /// Takes received bytes; returns one outcome per line finished by them. Pieces still waiting
  /// for their last line are not reported.
  std::vector<TOutcome> Feed(std::string_view bytes);
  /// Forgets partial lines and frames (the port was closed).
  void Reset();

 private:
  struct TPartial {
    std::uint8_t lastNumber = 0;
    TEmuBytes tail;
    std::string text;
  };

  TOutcome takeLine(std::string text);

  ECanLineType type_;
  std::string pending_;
  bool overlong_ = false;
  std::map<std::uint16_t, TPartial> partial_;
};

}  // namespace zovemu
