#pragma once
// Where the secret bytes of a frame (passwords, keys) land on the wire once the frame is wrapped,
// so that every dump of the wrapped bytes can hide exactly those wire bytes and nothing else.
//
// SLIP: a payload byte is one wire byte, or two when it is 0xC0 or 0xDB (escaped); the opening
// 0xC0 shifts everything by one. CAN converter: the address byte becomes the identifier of every
// line and each further frame byte is two hexadecimal characters inside the line of its 7-byte
// piece; line prefixes, frame numbers and CRs carry nothing secret and stay visible.
//
// Ranges are {offset, length} in bytes. The functions take and return TSecretSpan; the template
// overloads below accept any range type with `offset` and `length` members (TMaskRange of the
// logs, for one) and return ranges of that same type. Output ranges are sorted, merged where they
// touch, and lie inside the wire bytes; secret ranges reaching past the frame are clipped.

#include <QByteArrayView>
#include <cstdint>
#include <vector>

struct TSecretSpan {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  friend bool operator==(const TSecretSpan&, const TSecretSpan&) = default;
};
using TSecretSpans = std::vector<TSecretSpan>;

/// The wire ranges of the secret bytes of `frame` in the SLIP frame that TSLIPConvertor::Encode
/// and SlipEncode make of it.
TSecretSpans SlipSecretSpans(QByteArrayView frame, const TSecretSpans& secrets);

/// The same for a SLIP frame as received: the wire bytes of each payload byte are found by walking
/// the received bytes. Noise before the opening 0xC0 and a doubled opening 0xC0 are skipped, the
/// walk ends at the closing 0xC0, and 0xDB with whatever byte follows it counts as one payload
/// byte of two wire bytes even when the escape is broken (a truncated or broken answer is dumped
/// too, and must not show more than a sound one).
TSecretSpans SlipReceivedSecretSpans(QByteArrayView wire, const TSecretSpans& secrets);

/// The wire ranges of the secret bytes of `frame` (address first) in the lines that
/// TCANConvertor::Encode of converter type `converterType` makes of it. A secret address byte
/// masks the identifier characters that depend on it, in every line.
TSecretSpans CanSecretSpans(int converterType, QByteArrayView frame, const TSecretSpans& secrets);

/// The same for received converter lines: every non-empty line, and a tail without CR, is read
/// by the type's layout (prefix, frame number, then two characters per piece byte), its piece
/// bytes taken in order as frame bytes 1, 2, ... A line too short for its prefix carries nothing.
/// A secret address byte masks the identifier characters of every line long enough to hold them.
TSecretSpans CanReceivedSecretSpans(int converterType, QByteArrayView wire, const TSecretSpans& secrets);

/// The secret ranges of a meter frame of `frameSize` bytes together with its two closing check
/// bytes: a check sum is a function of the secret, and beside the rest of the frame it narrows the
/// secret down to a few guesses. Nothing when no secret byte lies in the frame. Every mask of a frame
/// goes through this before it is mapped to the wire or dumped.
TSecretSpans WithCheckBytes(std::int64_t frameSize, const TSecretSpans& secrets);

/// The ranges shifted by `delta` bytes: secret positions within a frame's data become positions
/// within the frame (the data of a request start at meter_frame::RequestDataOffset).
TSecretSpans ShiftSecretSpans(const TSecretSpans& spans, std::int64_t delta);

// Overloads for any range type with offset and length members (e.g. TMaskRange).

template <class TRange>
concept SecretRange = requires(TRange r) {
  r.offset;
  r.length;
};

namespace secret_mask_detail {
template <SecretRange TRange>
TSecretSpans ToSpans(const std::vector<TRange>& ranges) {
  TSecretSpans spans;
  spans.reserve(ranges.size());
  for (const TRange& r : ranges)
    spans.push_back({static_cast<std::int64_t>(r.offset), static_cast<std::int64_t>(r.length)});
  return spans;
}
template <SecretRange TRange>
std::vector<TRange> FromSpans(const TSecretSpans& spans) {
  std::vector<TRange> ranges(spans.size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    ranges[i].offset = static_cast<decltype(ranges[i].offset)>(spans[i].offset);
    ranges[i].length = static_cast<decltype(ranges[i].length)>(spans[i].length);
  }
  return ranges;
}
}  // namespace secret_mask_detail

template <SecretRange TRange>
std::vector<TRange> SlipSecretSpans(QByteArrayView frame, const std::vector<TRange>& secrets) {
  using namespace secret_mask_detail;
  return FromSpans<TRange>(SlipSecretSpans(frame, ToSpans(secrets)));
}
template <SecretRange TRange>
std::vector<TRange> SlipReceivedSecretSpans(QByteArrayView wire, const std::vector<TRange>& secrets) {
  using namespace secret_mask_detail;
  return FromSpans<TRange>(SlipReceivedSecretSpans(wire, ToSpans(secrets)));
}
template <SecretRange TRange>
std::vector<TRange> CanSecretSpans(int converterType, QByteArrayView frame,
                                   const std::vector<TRange>& secrets) {
  using namespace secret_mask_detail;
  return FromSpans<TRange>(CanSecretSpans(converterType, frame, ToSpans(secrets)));
}
template <SecretRange TRange>
std::vector<TRange> CanReceivedSecretSpans(int converterType, QByteArrayView wire,
                                           const std::vector<TRange>& secrets) {
  using namespace secret_mask_detail;
  return FromSpans<TRange>(CanReceivedSecretSpans(converterType, wire, ToSpans(secrets)));
}
template <SecretRange TRange>
std::vector<TRange> WithCheckBytes(std::int64_t frameSize, const std::vector<TRange>& secrets) {
  using namespace secret_mask_detail;
  return FromSpans<TRange>(WithCheckBytes(frameSize, ToSpans(secrets)));
}
template <SecretRange TRange>
std::vector<TRange> ShiftSecretSpans(const std::vector<TRange>& ranges, std::int64_t delta) {
  using namespace secret_mask_detail;
  return FromSpans<TRange>(ShiftSecretSpans(ToSpans(ranges), delta));
}
