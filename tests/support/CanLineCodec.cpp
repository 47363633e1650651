#include "support/CanLineCodec.h"

#include <algorithm>
#include <stdexcept>

namespace zovemu {
namespace {

constexpr std::size_t MaxPiece = 7;
constexpr std::size_t MaxLineLength = 64;  // longer than any line of either type
constexpr char Hex[] = "0123456789ABCDEF";

void appendHex(std::string& text, std::uint8_t value) {
  text += Hex[value >> 4];
  text += Hex[value & 0x0F];
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads `count` bytes written as hex pairs from `text` at `at`.
bool readHexBytes(std::string_view text, std::size_t at, std::size_t count, TEmuBytes& out) {
  if (at + 2 * count > text.size()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const int high = hexDigit(text[at + 2 * i]);
    const int low = hexDigit(text[at + 2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(std::uint8_t(high << 4 | low));
  }
  return true;
}

std::optional<TCanLine> refuse(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

std::optional<TCanLine> parseMp(std::string_view text, std::string* error) {
  if (text.size() % 2 != 0) return refuse(error, "odd number of hex digits");
  TEmuBytes bytes;
  if (!readHexBytes(text, 0, text.size() / 2, bytes)) return refuse(error, "not hexadecimal");
  if (bytes.size() < 5) return refuse(error, "line too short");
  const std::size_t dlc = bytes[0];
  if (dlc < 2 || dlc > 8) return refuse(error, "DLC out of range: " + std::to_string(dlc));
  if (bytes.size() != dlc + 3)
    return refuse(error, "DLC " + std::to_string(dlc) + " does not match the line");
  TCanLine line;
  line.identifier = std::uint16_t(bytes[1] << 8 | bytes[2]);
  line.number = bytes[3];
  line.piece.assign(bytes.begin() + 4, bytes.end());
  return line;
}

std::optional<TCanLine> parseIcpcon(std::string_view text, std::string* error) {
  if (text.size() < 5 || text[0] != 't') return refuse(error, "not a standard-frame line");
  int identifier = 0;
  for (std::size_t i = 1; i <= 3; ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) return refuse(error, "identifier not hexadecimal");
    identifier = identifier << 4 | digit;
  }
  if (text[4] < '2' || text[4] > '8') return refuse(error, "DLC out of range: " + std::string(1, text[4]));
  const std::size_t dlc = std::size_t(text[4] - '0');
  if (text.size() != 5 + 2 * dlc)
    return refuse(error, "DLC " + std::to_string(dlc) + " does not match the line");
  TEmuBytes bytes;
  if (!readHexBytes(text, 5, dlc, bytes)) return refuse(error, "not hexadecimal");
  TCanLine line;
  line.identifier = std::uint16_t(identifier);
  line.number = bytes[0];
  line.piece.assign(bytes.begin() + 1, bytes.end());
  return line;
}

}  // namespace

std::uint16_t CanIdentifierOf(ECanLineType type, std::uint8_t address) {
  return type == ECanLineType::Mp ? std::uint16_t(address << 5) : address;
}

std::uint8_t CanAddressOf(ECanLineType type, std::uint16_t identifier) {
  return std::uint8_t(type == ECanLineType::Mp ? identifier >> 5 : identifier);
}

std::string FormatCanLine(ECanLineType type, const TCanLine& line) {
  const std::size_t dlc = line.piece.size() + 1;
  std::string text;
  if (type == ECanLineType::Mp) {
    appendHex(text, std::uint8_t(dlc));
    appendHex(text, std::uint8_t(line.identifier >> 8));
    appendHex(text, std::uint8_t(line.identifier));
  } else {
    text += 't';
    text += Hex[(line.identifier >> 8) & 0x0F];
    appendHex(text, std::uint8_t(line.identifier));
    text += char('0' + dlc % 10);
  }
  appendHex(text, line.number);
  for (const std::uint8_t byte : line.piece) appendHex(text, byte);
  text += '\r';
  return text;
}

std::optional<TCanLine> ParseCanLine(ECanLineType type, std::string_view text, std::string* error) {
  return type == ECanLineType::Mp ? parseMp(text, error) : parseIcpcon(text, error);
}

std::vector<TCanLine> SplitCanFrame(ECanLineType type, const TEmuBytes& frame, std::size_t pieceSize) {
  if (frame.size() < 2) throw std::invalid_argument("a CAN frame needs an address and at least one byte");
  if (pieceSize < 1 || pieceSize > MaxPiece) throw std::invalid_argument("piece size must be 1..7");
  const std::size_t tail = frame.size() - 1;
  const std::size_t count = (tail + pieceSize - 1) / pieceSize;
  if (count > 256) throw std::invalid_argument("meter frame too long for 256 CAN frames");
  std::vector<TCanLine> lines;
  lines.reserve(count);
  const std::uint16_t identifier = CanIdentifierOf(type, frame[0]);
  for (std::size_t i = 0; i < count; ++i) {
    TCanLine line;
    line.identifier = identifier;
    line.number = i + 1 == count ? 0 : std::uint8_t(i + 1);
    const auto from = frame.begin() + std::ptrdiff_t(1 + i * pieceSize);
    line.piece.assign(from, from + std::ptrdiff_t(std::min(pieceSize, tail - i * pieceSize)));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string EncodeCanFrame(ECanLineType type, const TEmuBytes& frame) {
  std::string text;
  for (const TCanLine& line : SplitCanFrame(type, frame)) text += FormatCanLine(type, line);
  return text;
}

std::vector<TCanFrameAssembler::TOutcome> TCanFrameAssembler::Feed(std::string_view bytes) {
  std::vector<TOutcome> outcomes;
  for (const char c : bytes) {
    if (c != '\r') {
      if (pending_.size() < MaxLineLength)
        pending_ += c;
      else
        overlong_ = true;
      continue;
    }
    std::string text = std::move(pending_);
    pending_.clear();
    if (overlong_) {
      overlong_ = false;
      outcomes.push_back({std::move(text), std::nullopt, {}, "line too long"});
    } else if (!text.empty()) {
      outcomes.push_back(takeLine(std::move(text)));
    }
  }
  return outcomes;
}

void TCanFrameAssembler::Reset() {
  pending_.clear();
  overlong_ = false;
  partial_.clear();
}

TCanFrameAssembler::TOutcome TCanFrameAssembler::takeLine(std::string text) {
  TOutcome outcome;
  std::string error;
  const std::optional<TCanLine> line = ParseCanLine(type_, text, &error);
  outcome.line = std::move(text);
  if (!line) {
    outcome.error = std::move(error);
    return outcome;
  }
  const auto found = partial_.find(line->identifier);
  const std::uint8_t expected = found == partial_.end() ? 1 : std::uint8_t(found->second.lastNumber + 1);
  if (line->number != 0 && line->number != expected) {
    // A numbering gap loses the whole frame: the rest of it cannot be trusted.
    if (found != partial_.end()) partial_.erase(found);
    outcome.error =
        "frame number " + std::to_string(line->number) + " where " + std::to_string(expected) + " was due";
    return outcome;
  }
  TPartial& partial = partial_[line->identifier];
  partial.tail.insert(partial.tail.end(), line->piece.begin(), line->piece.end());
  partial.lastNumber = line->number;
  partial.text += outcome.line;
  partial.text += '\r';
  if (line->number == 0) {
    TEmuBytes frame{CanAddressOf(type_, line->identifier)};
    frame.insert(frame.end(), partial.tail.begin(), partial.tail.end());
    outcome.frame = std::move(frame);
    outcome.frameText = std::move(partial.text);
    partial_.erase(line->identifier);
  }
  return outcome;
}

}  // namespace zovemu
