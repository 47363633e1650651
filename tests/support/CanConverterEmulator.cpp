#include "support/CanConverterEmulator.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zovemu {
namespace {

constexpr std::uint8_t ForeignFlagsByte = 0x41;

// Lines of the answer, cut small enough that there are at least `atLeast` of them when the fault needs
// more lines than the answer would have.
std::vector<TCanLine> splitForFault(ECanLineType type, const TEmuBytes& frame, std::size_t atLeast) {
  const std::size_t tail = frame.size() - 1;
  std::size_t pieceSize = 7;
  if ((tail + pieceSize - 1) / pieceSize < atLeast) pieceSize = std::clamp<std::size_t>(tail / atLeast, 1, 7);
  return SplitCanFrame(type, frame, pieceSize);
}

std::size_t linesNeeded(ECanLineFault fault) {
  switch (fault) {
    case ECanLineFault::NumbersOutOfOrder:
      return 3;
    case ECanLineFault::OtherIdentifier:
    case ECanLineFault::MissingLastLine:
      return 2;
    default:
      return 1;
  }
}

// Position of the first piece digit in a line: after DLC, identifier and number.
std::size_t firstPieceDigit(ECanLineType type) {
  return type == ECanLineType::Mp ? 8 : 7;
}

TMeterEmulator& canMeters(TMeterEmulator& meters) {
  if (meters.Medium() != TEmuMedium::Can)
    throw std::invalid_argument("a CAN converter needs meters answering the CAN way");
  return meters;
}

}  // namespace

std::string EmuCanAnswerText(ECanLineType type, const TEmuBytes& frame, ECanLineFault fault) {
  // A frame the lines cannot carry (no byte after the address, more than 256 pieces) goes unanswered,
  // as a converter would drop it.
  if (frame.size() < 2 || frame.size() - 1 > CanMaxFrameTail) return {};
  std::vector<TCanLine> lines = splitForFault(type, frame, linesNeeded(fault));
  // A frame of fewer bytes than the fault needs lines cannot show it: it goes out as it is.
  if (lines.size() < linesNeeded(fault)) fault = ECanLineFault::None;
  switch (fault) {
    case ECanLineFault::NumbersOutOfOrder:
      ++lines[1].number;  // 1, 3, ...: the first line stays good, so only the numbering is wrong
      break;
    case ECanLineFault::ForeignFlags:
      lines[0].piece[0] = ForeignFlagsByte;
      break;
    case ECanLineFault::OtherIdentifier:
      lines[1].identifier = CanIdentifierOf(type, std::uint8_t(frame[0] + 1));
      break;
    case ECanLineFault::MissingLastLine:
      lines.pop_back();
      break;
    default:
      break;
  }
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const TCanLine& line : lines) texts.push_back(FormatCanLine(type, line));
  std::string& first = texts.front();
  switch (fault) {
    case ECanLineFault::BadLength:
      first.insert(first.end() - 1, '0');
      break;
    case ECanLineFault::BadDlc:
      if (type == ECanLineType::Mp)
        first.replace(0, 2, "09");
      else
        first[4] = '9';
      break;
    case ECanLineFault::BadHex:
      first[firstPieceDigit(type)] = 'G';
      break;
    default:
      break;
  }
  std::string text;
  for (const std::string& line : texts) text += line;
  return text;
}

TCanConverterEmulator::TCanConverterEmulator(TMeterEmulator& meters, ECanLineType type)
    : meters_(canMeters(meters)),
      type_(type),
      connection_(meters.NewConnectionId()),
      assembler_(type),
      line_(*this) {
  meters_.SetLineEncoder([type](const TEmuBytes& frame, const TEmuReply& reply) {
    const std::string text = EmuCanAnswerText(type, frame, ECanLineFault(reply.lineFault));
    return TEmuBytes(text.begin(), text.end());
  });
  line_.Start();
}

TCanConverterEmulator::~TCanConverterEmulator() {
  line_.Stop();
}

std::vector<TCanLineRecord> TCanConverterEmulator::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool TCanConverterEmulator::WaitForLines(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
}

int TCanConverterEmulator::Closings() const {
  std::lock_guard lock(mutex_);
  return closings_;
}

bool TCanConverterEmulator::WaitForClosings(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return closings_ >= count; });
}

void TCanConverterEmulator::OnLineBytes(const std::uint8_t* bytes, std::size_t size) {
  const auto outcomes = assembler_.Feed(std::string_view(reinterpret_cast<const char*>(bytes), size));
  for (const auto& outcome : outcomes) {
    // The meters see the request before the test can see its last line, so a test waiting for the lines
    // finds the request recorded too; the line is recorded before its answer goes out, so a test that
    // has its answer finds every line of the exchange recorded.
    std::optional<std::vector<TEmuAction>> answer;
    if (outcome.frame) {
      answer = meters_.Handle(*outcome.frame, connection_,
                              TEmuBytes(outcome.frameText.begin(), outcome.frameText.end()));
    } else if (!outcome.error.empty()) {
      const std::string text = outcome.line + '\r';
      meters_.RecordUnreadable(TEmuBytes(text.begin(), text.end()), connection_, outcome.error);
    }
    {
      std::lock_guard lock(mutex_);
      lines_.push_back({outcome.line, outcome.error});
    }
    changed_.notify_all();
    if (answer) line_.Answer(std::move(*answer));
  }
}

void TCanConverterEmulator::OnLineClosed() {
  assembler_.Reset();
  {
    std::lock_guard lock(mutex_);
    ++closings_;
  }
  changed_.notify_all();
}

}  // namespace zovemu
