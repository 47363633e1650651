// Both SLIP codecs share the byte rules but not their edges: the frame C0 C0 and how a bad frame
// is reported. One table drives both decoders so that any drift between them shows.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocol/SLIPConvertor.h"
#include "protocol/Slip.h"

namespace sliptest {

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

QByteArray Q(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

TEST(Slip, EncodingOfBothCodecs) {
  const struct {
    std::string payload;
    std::string frame;
  } cases[] = {
      {"", Bytes({0xC0, 0xC0})},
      {Bytes({0x01, 0xC0, 0xDB}), Bytes({0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0})},
      {Bytes({0xDB, 0xDB}), Bytes({0xC0, 0xDB, 0xDD, 0xDB, 0xDD, 0xC0})},
      {Bytes({0xDC, 0xDD, 0x00}), Bytes({0xC0, 0xDC, 0xDD, 0x00, 0xC0})},  // escape codes alone are plain
  };
  const TSLIPConvertor convertor;
  for (const auto& c : cases) {
    EXPECT_EQ(SlipEncode(c.payload), c.frame);
    EXPECT_EQ(convertor.Encode(Q(c.payload)), Q(c.frame));
  }
}

TEST(Slip, DecodingOfBothCodecs) {
  constexpr const char* kRefused = nullptr;
  const struct {
    const char* name;
    std::string frame;
    const char* unitPayload;  // kRefused: ESLIP
    const char* convertorPayload;
  } cases[] = {
      {"escapes", Bytes({0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0}), "\x01\xC0\xDB", "\x01\xC0\xDB"},
      {"plain byte", Bytes({0xC0, 0x41, 0xC0}), "A", "A"},
      {"empty frame", Bytes({0xC0, 0xC0}), "", kRefused},
      {"bare C0", Bytes({0xC0, 0x01, 0xC0, 0x02, 0xC0}), kRefused, kRefused},
      {"three ends", Bytes({0xC0, 0xC0, 0xC0}), kRefused, kRefused},
      {"trailing DB", Bytes({0xC0, 0x01, 0xDB, 0xC0}), kRefused, kRefused},
      {"DB 41", Bytes({0xC0, 0xDB, 0x41, 0xC0}), kRefused, kRefused},
      {"no opening C0", Bytes({0x01, 0x02, 0xC0}), kRefused, kRefused},
      {"no closing C0", Bytes({0xC0, 0x01, 0x02}), kRefused, kRefused},
      {"lone C0", Bytes({0xC0}), kRefused, kRefused},
      {"nothing", "", kRefused, kRefused},
  };
  const TSLIPConvertor convertor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.unitPayload == kRefused) {
      try {
        SlipDecode(c.frame);
        ADD_FAILURE() << "SlipDecode accepted the frame";
      } catch (const ESLIP& e) {
        EXPECT_STREQ(e.what(), "Неверный формат SLIP-кадра");
      }
      std::string untouched = "keep";
      EXPECT_FALSE(SlipTryDecode(c.frame, untouched));
      EXPECT_EQ(untouched, "keep");
    } else {
      EXPECT_EQ(SlipDecode(c.frame), c.unitPayload);
      std::string payload = "old";
      EXPECT_TRUE(SlipTryDecode(c.frame, payload));
      EXPECT_EQ(payload, c.unitPayload);
    }
    QByteArray payload("old");
    QString error;
    const bool ok = convertor.Decode(Q(c.frame), payload, error);
    if (c.convertorPayload == kRefused) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, QStringLiteral("Неверный формат SLIP кадра"));
      EXPECT_EQ(payload, QByteArray("old"));
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(payload, QByteArray(c.convertorPayload));
      EXPECT_TRUE(error.isEmpty());
    }
  }
}

TEST(Slip, CompletenessOfAReceivedText) {
  const TSLIPConvertor convertor;
  EXPECT_FALSE(convertor.IsFrameComplete(Q(Bytes({0xC0, 0xC0}))));
  EXPECT_FALSE(convertor.IsFrameComplete(Q(Bytes({0xC0, 0x01, 0x02}))));
  EXPECT_FALSE(convertor.IsFrameComplete(Q(Bytes({0x01, 0x02, 0xC0}))));
  EXPECT_TRUE(convertor.IsFrameComplete(Q(Bytes({0xC0, 0x01, 0xC0}))));
  // Completeness looks only at the ends; the content is judged by Decode.
  EXPECT_TRUE(convertor.IsFrameComplete(Q(Bytes({0xC0, 0xDB, 0xC0}))));
}

TEST(Slip, RoundTripOfEveryByteValue) {
  std::mt19937 rng(1055);
  const TSLIPConvertor convertor;
  for (int round = 0; round < 100; ++round) {
    std::string payload(1 + rng() % 300, '\0');
    for (auto& c : payload) c = static_cast<char>(rng() % 4 == 0 ? 0xC0 + rng() % 0x20 : rng());
    EXPECT_EQ(SlipDecode(SlipEncode(payload)), payload);
    QByteArray back;
    QString error;
    ASSERT_TRUE(convertor.Decode(convertor.Encode(Q(payload)), back, error)) << error.toStdString();
    EXPECT_EQ(back, Q(payload));
  }
}

}  // namespace

}  // namespace sliptest
