#include "support/MeterEmulatorScript.h"

#include <algorithm>

namespace zovemu {

const char* EmuModemWord(int faultArg) {
  static const char* const words[] = {"NO CARRIER", "ERROR", "BUSY", "NO DIALTONE"};
  return faultArg >= 0 && faultArg < 4 ? words[faultArg] : words[0];
}

TEmuReply TEmuReply::Answer(std::uint8_t code, TEmuBytes data) {
  TEmuReply reply;
  reply.type = EType::Answer;
  reply.code = code;
  reply.data = std::move(data);
  return reply;
}

TEmuReply TEmuReply::Raw(TEmuBytes bytes) {
  TEmuReply reply;
  reply.type = EType::Raw;
  reply.raw = std::move(bytes);
  return reply;
}

TEmuReply TEmuReply::Silence() {
  TEmuReply reply;
  reply.type = EType::Silence;
  return reply;
}

TEmuReply TEmuReply::Fault(TEmuFault fault, int arg) {
  return Meter().WithFault(fault, arg);
}

TEmuReply TEmuReply::WithDelay(int ms) const {
  TEmuReply reply = *this;
  reply.delayMs = ms;
  return reply;
}

TEmuReply TEmuReply::WithChunks(std::size_t size, int gapMs) const {
  TEmuReply reply = *this;
  reply.chunkSize = size;
  reply.chunkGapMs = gapMs;
  return reply;
}

TEmuReply TEmuReply::WithFault(TEmuFault fault, int arg) const {
  TEmuReply reply = *this;
  reply.fault = fault;
  reply.faultArg = arg;
  return reply;
}

TEmuReply TEmuReply::WithLineFault(int fault) const {
  TEmuReply reply = *this;
  reply.lineFault = fault;
  return reply;
}

TEmuReply TEmuReply::WithDrop() const {
  TEmuReply reply = *this;
  reply.drop = true;
  return reply;
}

TEmuMatch TEmuMatch::Op(std::uint8_t classId, std::uint8_t object, std::uint8_t operation) {
  TEmuMatch match;
  match.classId = classId;
  match.object = object;
  match.operation = operation;
  return match;
}

TEmuMatch TEmuMatch::At(std::uint8_t address) const {
  TEmuMatch match = *this;
  match.address = address;
  return match;
}

TEmuMatch TEmuMatch::Prefix(TEmuBytes prefix) const {
  TEmuMatch match = *this;
  match.dataPrefix = std::move(prefix);
  return match;
}

bool TEmuMatch::Matches(const TEmuFrame& request) const {
  if (!request.parsed) return false;
  const auto same = [](const std::optional<std::uint8_t>& want, std::uint8_t have) {
    return !want || *want == have;
  };
  if (!same(address, request.address) || !same(kind, request.kind) || !same(classId, request.classId) ||
      !same(object, request.object) || !same(operation, request.operation))
    return false;
  if (packet && *packet != request.packet) return false;
  TEmuBytes body;
  if (request.packet) body.push_back(request.parameter);
  body.insert(body.end(), request.data.begin(), request.data.end());
  return body.size() >= dataPrefix.size() && std::equal(dataPrefix.begin(), dataPrefix.end(), body.begin());
}

std::vector<TEmuAction> EmuSplitIntoChunks(const TEmuBytes& line, int delayMs, std::size_t chunkSize,
                                           int gapMs, bool drop) {
  std::vector<TEmuAction> actions;
  const std::size_t piece = chunkSize == 0 ? std::max<std::size_t>(line.size(), 1) : chunkSize;
  for (std::size_t at = 0; at < line.size() || actions.empty(); at += piece) {
    TEmuAction action;
    action.delay = std::chrono::milliseconds(actions.empty() ? delayMs : gapMs);
    const std::size_t end = std::min(line.size(), at + piece);
    action.bytes.assign(line.begin() + std::ptrdiff_t(std::min(at, line.size())),
                        line.begin() + std::ptrdiff_t(end));
    actions.push_back(std::move(action));
  }
  actions.back().drop = drop;
  return actions;
}

namespace {

int argOr(const TEmuReply& reply, int fallback) {
  return reply.faultArg >= 0 ? reply.faultArg : fallback;
}

}  // namespace

void EmuApplyFrameFault(TEmuBytes& frame, const TEmuReply& reply, bool crcFromByte1) {
  if (frame.size() < frame::AnswerHead + 2) return;
  switch (reply.fault) {
    case TEmuFault::BadCrc:
      frame[frame.size() - 2] = std::uint8_t(~frame[frame.size() - 2]);
      return;
    case TEmuFault::AnswerFlagClear:
      frame[frame::Flags] = std::uint8_t(frame[frame::Flags] & ~1u);
      break;
    case TEmuFault::WrongLength: {
      const std::uint16_t word = EmuWord(frame);
      const int length = (word & frame::LengthMask) + argOr(reply, 1);
      EmuSetWord(frame, std::uint16_t((word & ~frame::LengthMask) | (length & frame::LengthMask)));
      break;
    }
    case TEmuFault::WrongKind:
      EmuSetWord(frame, std::uint16_t((EmuWord(frame) & frame::LengthMask) | ((argOr(reply, 0) & 7) << 13)));
      break;
    case TEmuFault::WrongEcho: {
      const int at = argOr(reply, int(frame::Operation));
      if (at >= int(frame::Class) && at <= int(frame::Operation)) frame[std::size_t(at)]++;
      break;
    }
    case TEmuFault::Truncated: {
      const std::size_t cut = std::min<std::size_t>(std::size_t(argOr(reply, 3)), frame.size());
      frame.resize(frame.size() - cut);
      return;
    }
    case TEmuFault::ModemWord: {
      const std::string word = EmuModemWord(reply.faultArg);
      frame.insert(frame.end() - 2, word.begin(), word.end());
      EmuSetWord(frame, std::uint16_t((EmuWord(frame) & ~frame::LengthMask) |
                                      ((frame.size() - 4) & frame::LengthMask)));
      break;
    }
    case TEmuFault::AnotherAddress:
      frame[frame::Address] = std::uint8_t(argOr(reply, frame[frame::Address] + 1));
      break;
    default:
      return;  // no fault, or a line fault
  }
  EmuResealCrc(frame, crcFromByte1);
}

TEmuBytes EmuSlipLine(const TEmuBytes& frame, const TEmuReply& reply) {
  TEmuBytes line = EmuSlipEncode(frame);
  switch (reply.fault) {
    case TEmuFault::Noise: {
      // Typical line garbage: idle-line ones, a break, a stray LF; never an END, so it stays noise.
      static const std::uint8_t noise[] = {0xFF, 0x00, 0x55, 0xAA, 0x0A, 0xFE};
      TEmuBytes prefix;
      for (int i = 0; i < argOr(reply, 6); ++i) prefix.push_back(noise[i % 6]);
      line.insert(line.begin(), prefix.begin(), prefix.end());
      break;
    }
    case TEmuFault::DoubleOpening:
      line.insert(line.begin(), slip::End);
      break;
    case TEmuFault::BrokenEscape:
      line.insert(line.begin() + std::ptrdiff_t(line.size() / 2), {slip::Esc, 0x41});
      break;
    case TEmuFault::Unterminated:
      line.pop_back();
      break;
    default:
      break;
  }
  return line;
}

}  // namespace zovemu
