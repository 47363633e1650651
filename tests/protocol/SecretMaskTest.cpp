// The wire ranges of secret bytes are checked against the real encoders, not against a second
// copy of the layout rules: which wire bytes belong to frame byte i is found by encoding (SLIP:
// the lengths of encoded prefixes; CAN: the characters that change when byte i changes). The
// masked wire must then hold neither the secret's raw bytes nor its hexadecimal text.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>
#include <set>

#include "protocol/CANConvertor.h"
#include "protocol/SLIPConvertor.h"
#include "protocol/SecretMask.h"

namespace secretmasktest {

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

std::set<std::int64_t> Positions(const TSecretSpans& spans) {
  std::set<std::int64_t> positions;
  for (const TSecretSpan& s : spans)
    for (std::int64_t i = 0; i < s.length; ++i) positions.insert(s.offset + i);
  return positions;
}

bool InSecret(const TSecretSpans& secrets, std::int64_t i) {
  for (const TSecretSpan& s : secrets)
    if (i >= s.offset && i < s.offset + s.length) return true;
  return false;
}

// Wire positions of every secret frame byte, from the SLIP encoder: byte i occupies the wire
// bytes between the encodings of the first i and the first i + 1 bytes (less the closing End).
std::set<std::int64_t> SlipTruth(const QByteArray& frame, const TSecretSpans& secrets) {
  const TSLIPConvertor slip;
  std::set<std::int64_t> truth;
  for (qsizetype i = 0; i < frame.size(); ++i) {
    if (!InSecret(secrets, i)) continue;
    const qsizetype begin = slip.Encode(frame.left(i)).size() - 1;
    const qsizetype end = slip.Encode(frame.left(i + 1)).size() - 1;
    for (qsizetype p = begin; p < end; ++p) truth.insert(p);
  }
  return truth;
}

// Wire positions of every secret frame byte, from the CAN encoder: the characters that differ
// when the byte is inverted (both hexadecimal digits of an inverted byte change).
std::set<std::int64_t> CanTruth(int type, const QByteArray& frame, const TSecretSpans& secrets) {
  const TCANConvertor can(type);
  QByteArray text;
  EXPECT_TRUE(can.Encode(frame, text));
  std::set<std::int64_t> truth;
  for (qsizetype i = 0; i < frame.size(); ++i) {
    if (!InSecret(secrets, i)) continue;
    QByteArray changed = frame;
    changed[i] = static_cast<char>(changed[i] ^ 0xFF);
    QByteArray other;
    EXPECT_TRUE(can.Encode(changed, other));
    EXPECT_EQ(other.size(), text.size());
    for (qsizetype p = 0; p < text.size(); ++p)
      if (text[p] != other[p]) truth.insert(p);
  }
  return truth;
}

QByteArray Masked(QByteArray wire, const TSecretSpans& spans) {
  for (const std::int64_t p : Positions(spans)) wire[static_cast<qsizetype>(p)] = '*';
  return wire;
}

QByteArray SecretBytes(const QByteArray& frame, const TSecretSpans& secrets) {
  QByteArray secret;
  for (const TSecretSpan& s : secrets) secret += frame.mid(s.offset, s.length);
  return secret;
}

// Neither the raw secret nor its hexadecimal text (as a log's hex dump or a CAN line writes it)
// survives in the masked wire; also not in the wire's own hex dump.
void ExpectHidden(const QByteArray& masked, const QByteArray& secret) {
  ASSERT_GE(secret.size(), 3) << "a shorter secret would match by chance";
  EXPECT_FALSE(masked.contains(secret));
  EXPECT_FALSE(masked.contains(secret.toHex().toUpper()));
  EXPECT_FALSE(masked.toHex(' ').toUpper().contains(secret.toHex(' ').toUpper()));
}

// A session open: header, level 2, an 8-byte password, CRC. The password's bytes are the secret.
QByteArray SessionFrame(const QByteArray& password) {
  QByteArray f = Bytes({0x05, 0x00, 0x11, 0x20, 0x00, 0x07, 0x01, 0x06, 0x02});
  f += password;
  f += Bytes({0x3A, 0xC0});  // a CRC may hold 0xC0 too
  return f;
}
const TSecretSpans kPassword{{9, 8}};

struct TFrameCase {
  const char* name;
  QByteArray frame;
  TSecretSpans secrets;
};

std::vector<TFrameCase> FrameCases() {
  return {
      {"plain password", SessionFrame("mqvdrkta"), kPassword},
      {"password with C0 and DB", SessionFrame(Bytes({0xC0, 0x31, 0xDB, 0xDB, 0x32, 0xC0, 0x33, 0xDB})),
       kPassword},
      {"escapes before the secret shift it",
       Bytes({0xC0, 0xDB, 0xC0, 0x00, 0x07, 0x01, 0x06, 0xDB, 0x01, 0x41, 0x42, 0x43, 0x44, 0x00, 0x00}),
       {{9, 4}}},
      {"two secrets, one at the end",
       SessionFrame(Bytes({0x61, 0xC0, 0x62, 0x63, 0x64, 0xDB, 0x65, 0x66})),
       {{9, 4}, {13, 6}}},
      {"secret from the first byte", Bytes({0xC0, 0xDB, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76}), {{0, 4}}},
      {"overlapping and unsorted ranges", SessionFrame("ABCDEFGH"), {{12, 5}, {9, 4}}},
      {"secret across CAN pieces", SessionFrame("ABCDEFGH") + QByteArray("IJKLMNOPQRSTU"), {{5, 20}}},
  };
}

TEST(SecretMask, SlipSentMasksExactlyTheSecretBytes) {
  const TSLIPConvertor slip;
  for (const TFrameCase& c : FrameCases()) {
    SCOPED_TRACE(c.name);
    const QByteArray wire = slip.Encode(c.frame);
    const TSecretSpans spans = SlipSecretSpans(c.frame, c.secrets);
    EXPECT_EQ(Positions(spans), SlipTruth(c.frame, c.secrets));
    ExpectHidden(Masked(wire, spans), SecretBytes(c.frame, c.secrets));
  }
}

TEST(SecretMask, CanSentMasksExactlyTheSecretBytesOnBothTypes) {
  for (const int type : {0, 1}) {
    for (const TFrameCase& c : FrameCases()) {
      SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
      const TCANConvertor can(type);
      QByteArray wire;
      ASSERT_TRUE(can.Encode(c.frame, wire));
      const TSecretSpans spans = CanSecretSpans(type, c.frame, c.secrets);
      EXPECT_EQ(Positions(spans), CanTruth(type, c.frame, c.secrets));
      ExpectHidden(Masked(wire, spans), SecretBytes(c.frame, c.secrets));
      // Line framing stays readable: every CR and the start of every line.
      const QByteArray masked = Masked(wire, spans);
      EXPECT_EQ(masked.count('\r'), wire.count('\r'));
      if (type == 1) {
        EXPECT_EQ(masked.count('t'), wire.count('t'));
      }
    }
  }
}

// Many random frames and secret ranges, lengths around the 7-byte pieces and with plenty of
// bytes that SLIP escapes: the layout must agree with the encoders everywhere.
TEST(SecretMask, RandomFramesAgreeWithTheEncoders) {
  std::mt19937 random(20240611);
  const TSLIPConvertor slip;
  for (int round = 0; round < 400; ++round) {
    const int size = 2 + static_cast<int>(random() % 60);
    QByteArray frame;
    for (int i = 0; i < size; ++i) {
      const unsigned pick = random() % 4;
      frame.append(static_cast<char>(pick == 0 ? 0xC0 : pick == 1 ? 0xDB : random() % 256));
    }
    TSecretSpans secrets;
    for (unsigned n = random() % 3; n > 0; --n) {
      const std::int64_t offset = random() % size;
      secrets.push_back({offset, 1 + static_cast<std::int64_t>(random() % (size - offset))});
    }
    SCOPED_TRACE(frame.toHex().toStdString());
    EXPECT_EQ(Positions(SlipSecretSpans(frame, secrets)), SlipTruth(frame, secrets));
    const QByteArray wire = slip.Encode(frame);
    EXPECT_EQ(SlipReceivedSecretSpans(wire, secrets), SlipSecretSpans(frame, secrets));
    for (const int type : {0, 1}) {
      EXPECT_EQ(Positions(CanSecretSpans(type, frame, secrets)), CanTruth(type, frame, secrets));
      QByteArray lines;
      TCANConvertor(type).Encode(frame, lines);
      EXPECT_EQ(CanReceivedSecretSpans(type, lines, secrets), CanSecretSpans(type, frame, secrets));
    }
  }
}

TEST(SecretMask, SpansAreMergedAndInsideTheWire) {
  const QByteArray frame = SessionFrame("ABCDEFGH");
  // Touching and overlapping ranges give one span; ranges past the frame are clipped; empty or
  // negative ones give nothing.
  EXPECT_EQ(SlipSecretSpans(frame, {{9, 2}, {11, 2}, {10, 4}}), (TSecretSpans{{10, 5}}));
  EXPECT_EQ(SlipSecretSpans(frame, {{17, 100}}), (TSecretSpans{{18, 3}}));  // CRC 3A, C0 escaped
  EXPECT_EQ(SlipSecretSpans(frame, {{9, 0}, {40, 3}, {-5, 2}}), TSecretSpans{});
  EXPECT_EQ(SlipSecretSpans(frame, {{-2, 3}}), (TSecretSpans{{1, 1}}));
  // A CAN frame the converter refuses never reaches the line.
  EXPECT_EQ(CanSecretSpans(1, Bytes({0x05}), {{0, 1}}), TSecretSpans{});
  EXPECT_EQ(CanSecretSpans(0, QByteArray(1 + TCANConvertor::MaxFrameData + 1, 'x'), {{1, 3}}),
            TSecretSpans{});
  EXPECT_EQ(CanSecretSpans(0, QByteArray(1 + TCANConvertor::MaxFrameData, 'x'), {{1792, 1}}).size(), 1u);
}

TEST(SecretMask, SlipReceivedWithNoiseAndBrokenFrames) {
  const QByteArray frame = SessionFrame(Bytes({0x41, 0xC0, 0x42, 0x43, 0xDB, 0x44, 0x45, 0x46}));
  const QByteArray wire = TSLIPConvertor().Encode(frame);
  const TSecretSpans sent = SlipSecretSpans(frame, kPassword);
  const struct {
    const char* name;
    QByteArray received;
    TSecretSpans expected;
  } cases[] = {
      {"as sent", wire, sent},
      {"noise before", Bytes({0x11, 0x22, 0xDB}) + wire, ShiftSecretSpans(sent, 3)},
      {"doubled opening", Bytes({0xC0}) + wire, ShiftSecretSpans(sent, 1)},
      {"bytes after the closing end",
       wire + Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A}), sent},
      {"truncated in the secret", wire.left(14), {{10, 4}}},
      // Payload 0..8 is 9 wire bytes after the opening End; then 41, DB DC (was C0), then a
      // broken escape DB 41 in place of 42, then 43 ...: the broken pair counts as one byte.
      {"broken escape in the secret",
       Bytes({0xC0, 0x05, 0x00, 0x11, 0x20, 0x00, 0x07, 0x01, 0x06, 0x02, 0x41, 0xDB,
              0xDC, 0xDB, 0x41, 0x43, 0xDB, 0xDD, 0x44, 0x45, 0x46, 0x3A, 0xC0}),
       {{10, 11}}},
      {"escape right before the end",
       Bytes({0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xDB, 0xC0}),
       {{10, 1}}},
      {"no frame at all", Bytes({0x41, 0x42, 0x43}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SlipReceivedSecretSpans(c.received, kPassword), c.expected);
  }
  ExpectHidden(Masked(Bytes({0x11}) + wire, SlipReceivedSecretSpans(Bytes({0x11}) + wire, kPassword)),
               SecretBytes(frame, kPassword));
}

TEST(SecretMask, CanReceivedLinesAsTheyCome) {
  const QByteArray frame = SessionFrame("ABCDEFGH") + QByteArray("IJKL");
  const TSecretSpans secrets{{9, 8}};
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    QByteArray lines;
    ASSERT_TRUE(TCANConvertor(type).Encode(frame, lines));
    const TSecretSpans sent = CanSecretSpans(type, frame, secrets);
    // Cut anywhere, the part that came is masked as in the whole text: a timed-out answer is
    // dumped as it stands.
    for (qsizetype cut = 0; cut <= lines.size(); ++cut) {
      TSecretSpans expected;
      for (const TSecretSpan& s : sent)
        if (s.offset < cut) expected.push_back({s.offset, std::min<std::int64_t>(s.length, cut - s.offset)});
      EXPECT_EQ(CanReceivedSecretSpans(type, lines.left(cut), secrets), expected) << "cut " << cut;
    }
    // An empty line (two CRs) and a line too short for its prefix carry no frame bytes.
    const QByteArray first = lines.left(lines.indexOf('\r') + 1);
    const QByteArray rest = lines.mid(first.size());
    EXPECT_EQ(CanReceivedSecretSpans(type, first + "\r" + rest, secrets), ShiftSecretSpans(sent, 1));
    EXPECT_EQ(CanReceivedSecretSpans(type, "t00\r" + lines, secrets), ShiftSecretSpans(sent, 4));
    ExpectHidden(Masked(lines, CanReceivedSecretSpans(type, lines, secrets)), SecretBytes(frame, secrets));
  }
}

// A check sum is a function of the secret: a frame that carries one hides its two check bytes too.
TEST(SecretMask, AFrameWithASecretHidesItsCheckBytes) {
  const struct {
    const char* name;
    std::int64_t size;
    TSecretSpans secrets;
    TSecretSpans masked;
  } cases[] = {
      {"password", 19, {{9, 8}}, {{9, 10}}},
      {"two ranges", 19, {{9, 2}, {12, 1}}, {{9, 2}, {12, 1}, {17, 2}}},
      {"secret past the end", 19, {{9, 100}}, {{9, 10}}},
      {"no secret", 19, {}, {}},
      {"empty and outside ranges", 19, {{9, 0}, {19, 4}, {-3, 2}}, {}},
      {"a range partly outside", 19, {{-3, 5}}, {{0, 2}, {17, 2}}},
      {"frame of one byte", 1, {{0, 1}}, {{0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithCheckBytes(c.size, c.secrets), c.masked);
  }
  // Mapped to the wire, neither check byte shows: the CRC 3A C0 of the session frame, C0 escaped.
  const QByteArray frame = SessionFrame("ABCDEFGH");
  const QByteArray masked =
      Masked(TSLIPConvertor().Encode(frame), SlipSecretSpans(frame, WithCheckBytes(frame.size(), kPassword)));
  EXPECT_TRUE(masked.endsWith(QByteArray(11, '*') + Bytes({0xC0}))) << masked.toHex(' ').toStdString();
}

TEST(SecretMask, ShiftFromDataToFrame) {
  EXPECT_EQ(ShiftSecretSpans({{1, 8}}, 8), (TSecretSpans{{9, 8}}));
  EXPECT_EQ(ShiftSecretSpans({{1, 8}, {9, 8}}, 8), (TSecretSpans{{9, 8}, {17, 8}}));
  EXPECT_EQ(ShiftSecretSpans({{2, 4}}, -4), (TSecretSpans{{0, 2}}));
  EXPECT_EQ(ShiftSecretSpans({{2, 4}}, -6), TSecretSpans{});
}

// The overloads keep the caller's range type, whatever its field types.
TEST(SecretMask, AnyRangeType) {
  struct TRange {
    int offset = 0;
    long length = 0;
  };
  const QByteArray frame = SessionFrame(Bytes({0xC0, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}));
  const std::vector<TRange> ranges = SlipSecretSpans(frame, std::vector<TRange>{{9, 8}});
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].offset, 10);
  EXPECT_EQ(ranges[0].length, 9);
  const std::vector<TRange> data{{1, 8}};
  const std::vector<TRange> shifted = ShiftSecretSpans(data, 8);
  EXPECT_EQ(shifted[0].offset, 9);
  EXPECT_EQ(CanSecretSpans(1, frame, shifted).size(), 2u);  // bytes 9..16 lie in two pieces
}

}  // namespace

}  // namespace secretmasktest
