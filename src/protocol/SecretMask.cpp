#include "protocol/SecretMask.h"

#include <algorithm>

#include "protocol/CANConvertor.h"
#include "protocol/SlipBytes.h"

namespace {

// Where the parts of a converter line stand, in characters from the line's start.
struct TCanLayout {
  std::int64_t pieceStart;  // first character of the first piece byte
  std::int64_t idStart;     // first identifier character that depends on the address
  std::int64_t idLength;    // how many of them
};
// Type 0: DLC, identifier high, identifier low, frame number (two digits each), then the piece;
// the address shifted left by 5 fills three of the four identifier digits (the last is always
// 0). Type 1: "t0", the address as two digits, the DLC digit, the frame number, then the piece.
constexpr TCanLayout kLayout0{8, 2, 3};
constexpr TCanLayout kLayout1{7, 2, 2};

const TCanLayout& LayoutOf(int type) {
  return type == 0 ? kLayout0 : kLayout1;
}

// Secret ranges as a sorted list clipped to [0, size) (size < 0: no upper bound), for quick tests.
class TSecretSet {
 public:
  TSecretSet(const TSecretSpans& secrets, std::int64_t size) {
    for (const TSecretSpan& s : secrets) {
      if (s.length <= 0) continue;
      std::int64_t begin = std::max<std::int64_t>(s.offset, 0);
      std::int64_t end = s.offset + s.length;
      if (size >= 0) end = std::min(end, size);
      if (begin < end) spans_.push_back({begin, end - begin});
    }
    std::sort(spans_.begin(), spans_.end(),
              [](const TSecretSpan& a, const TSecretSpan& b) { return a.offset < b.offset; });
  }
  bool Empty() const { return spans_.empty(); }
  const TSecretSpans& Spans() const { return spans_; }
  bool Contains(std::int64_t index) const {
    for (const TSecretSpan& s : spans_) {
      if (index < s.offset) return false;
      if (index < s.offset + s.length) return true;
    }
    return false;
  }

 private:
  TSecretSpans spans_;
};

// Collects wire ranges and hands them back sorted and merged.
class TSpanCollector {
 public:
  void Add(std::int64_t offset, std::int64_t length) {
    if (length > 0) spans_.push_back({offset, length});
  }
  TSecretSpans Take() {
    std::sort(spans_.begin(), spans_.end(),
              [](const TSecretSpan& a, const TSecretSpan& b) { return a.offset < b.offset; });
    TSecretSpans merged;
    for (const TSecretSpan& s : spans_) {
      if (!merged.empty() && s.offset <= merged.back().offset + merged.back().length) {
        TSecretSpan& last = merged.back();
        last.length = std::max(last.offset + last.length, s.offset + s.length) - last.offset;
      } else {
        merged.push_back(s);
      }
    }
    return merged;
  }

 private:
  TSecretSpans spans_;
};

std::uint8_t ByteAt(QByteArrayView bytes, std::int64_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

bool IsEscaped(std::uint8_t b) {
  return b == slip_bytes::End || b == slip_bytes::Esc;
}

}  // namespace

TSecretSpans SlipSecretSpans(QByteArrayView frame, const TSecretSpans& secrets) {
  const TSecretSet secret(secrets, frame.size());
  TSpanCollector out;
  if (secret.Empty()) return {};
  std::int64_t wire = 1;  // after the opening End
  for (std::int64_t i = 0; i < frame.size(); ++i) {
    const std::int64_t width = IsEscaped(ByteAt(frame, i)) ? 2 : 1;
    if (secret.Contains(i)) out.Add(wire, width);
    wire += width;
  }
  return out.Take();
}

TSecretSpans SlipReceivedSecretSpans(QByteArrayView wire, const TSecretSpans& secrets) {
  const TSecretSet secret(secrets, -1);
  TSpanCollector out;
  if (secret.Empty()) return {};
  const std::int64_t n = wire.size();
  std::int64_t i = 0;
  while (i < n && ByteAt(wire, i) != slip_bytes::End) ++i;  // noise before the frame
  while (i < n && ByteAt(wire, i) == slip_bytes::End) ++i;  // the opening End, maybe doubled
  for (std::int64_t k = 0; i < n && ByteAt(wire, i) != slip_bytes::End; ++k) {
    // An escape takes the next byte with it, whatever that is, unless it is the closing End.
    const bool pair =
        ByteAt(wire, i) == slip_bytes::Esc && i + 1 < n && ByteAt(wire, i + 1) != slip_bytes::End;
    const std::int64_t width = pair ? 2 : 1;
    if (secret.Contains(k)) out.Add(i, width);
    i += width;
  }
  return out.Take();
}

TSecretSpans CanSecretSpans(int converterType, QByteArrayView frame, const TSecretSpans& secrets) {
  const TSecretSet secret(secrets, frame.size());
  const std::int64_t data = frame.size() - 1;
  // The converter refuses such frames, so nothing of them reaches the line.
  if (secret.Empty() || data < 1 || data > TCANConvertor::MaxFrameData) return {};
  const TCanLayout& layout = LayoutOf(converterType);
  // Every line but the last carries a full piece, so a line's start follows from its number.
  const std::int64_t fullLine = layout.pieceStart + 2 * TCANConvertor::PieceSize + 1;
  const std::int64_t lines = (data + TCANConvertor::PieceSize - 1) / TCANConvertor::PieceSize;
  TSpanCollector out;
  if (secret.Contains(0))
    for (std::int64_t line = 0; line < lines; ++line)
      out.Add(line * fullLine + layout.idStart, layout.idLength);
  for (std::int64_t j = 1; j <= data; ++j) {
    if (!secret.Contains(j)) continue;
    const std::int64_t line = (j - 1) / TCANConvertor::PieceSize;
    const std::int64_t inPiece = (j - 1) % TCANConvertor::PieceSize;
    out.Add(line * fullLine + layout.pieceStart + 2 * inPiece, 2);
  }
  return out.Take();
}

TSecretSpans CanReceivedSecretSpans(int converterType, QByteArrayView wire, const TSecretSpans& secrets) {
  const TSecretSet secret(secrets, -1);
  if (secret.Empty()) return {};
  const TCanLayout& layout = LayoutOf(converterType);
  const bool addressSecret = secret.Contains(0);
  TSpanCollector out;
  std::int64_t frameIndex = 1;
  std::int64_t start = 0;
  const std::int64_t n = wire.size();
  while (start < n) {
    std::int64_t end = start;
    while (end < n && wire[end] != TCANConvertor::LineEnd) ++end;
    if (addressSecret && end - start >= layout.idStart + layout.idLength)
      out.Add(start + layout.idStart, layout.idLength);
    for (std::int64_t pos = start + layout.pieceStart; pos < end; pos += 2, ++frameIndex)
      if (secret.Contains(frameIndex)) out.Add(pos, std::min<std::int64_t>(2, end - pos));
    start = end + 1;
  }
  return out.Take();
}

TSecretSpans WithCheckBytes(std::int64_t frameSize, const TSecretSpans& secrets) {
  const TSecretSet secret(secrets, frameSize);
  if (secret.Empty()) return {};
  TSpanCollector out;
  for (const TSecretSpan& s : secret.Spans()) out.Add(s.offset, s.length);
  out.Add(std::max<std::int64_t>(frameSize - 2, 0), std::min<std::int64_t>(frameSize, 2));
  return out.Take();
}

TSecretSpans ShiftSecretSpans(const TSecretSpans& spans, std::int64_t delta) {
  TSecretSpans shifted;
  shifted.reserve(spans.size());
  for (const TSecretSpan& s : spans) {
    const std::int64_t begin = std::max<std::int64_t>(s.offset + delta, 0);
    const std::int64_t end = s.offset + s.length + delta;
    if (begin < end) shifted.push_back({begin, end - begin});
  }
  return shifted;
}
