#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmuLineClient.h"
#include "support/CanConverterEmulator.h"
#include "support/MeterEmulator.h"

namespace canconverteremulatortest {

namespace {

using namespace zovemu;
using zovtest::TEmuLineClient;

constexpr std::chrono::milliseconds Patience{TEmuLineClient::Patience};
constexpr std::uint8_t Address = 0x05;

TEmuBytes counting(std::size_t size, std::uint8_t first = 1) {
  TEmuBytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(first + i);
  return bytes;
}

TEmuBytes withAddress(std::uint8_t address, const TEmuBytes& tail) {
  // Sized once and copied into: GCC 12 warns of an out-of-bounds copy in an insert after a
  // one-byte vector.
  TEmuBytes frame(tail.size() + 1);
  frame[0] = address;
  std::copy(tail.begin(), tail.end(), frame.begin() + 1);
  return frame;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', from)) {
    lines.push_back(text.substr(from, cr - from));
    from = cr + 1;
  }
  return lines;
}

// ---- the line codec ----

struct TEncodeCase {
  const char* name;
  ECanLineType type;
  TEmuBytes frame;
  std::string text;
};

TEST(CanLineCodec, EncodesFramesAsTheConverterLinesOfEachType) {
  const std::vector<TEncodeCase> cases = {
      {"short frame, type 0", ECanLineType::Mp, {0x05, 0xAA, 0xBB}, "0300A000AABB\r"},
      {"short frame, type 1", ECanLineType::Icpcon, {0x05, 0xAA, 0xBB}, "t005300AABB\r"},
      {"address 0x9C, type 0", ECanLineType::Mp, {0x9C, 0x01}, "0213800001\r"},
      {"address 0x9C, type 1", ECanLineType::Icpcon, {0x9C, 0x01}, "t09C20001\r"},
      {"two full pieces", ECanLineType::Mp, withAddress(Address, counting(14)),
       "0800A00101020304050607\r0800A00008090A0B0C0D0E\r"},
      {"one byte over two pieces", ECanLineType::Icpcon, withAddress(Address, counting(15)),
       "t00580101020304050607\rt00580208090A0B0C0D0E\rt0052000F\r"},
  };
  for (const TEncodeCase& c : cases) EXPECT_EQ(EncodeCanFrame(c.type, c.frame), c.text) << c.name;
}

TEST(CanLineCodec, NumbersUpTo256LinesAndRefusesLongerFrames) {
  const auto lines = SplitCanFrame(ECanLineType::Mp, withAddress(Address, TEmuBytes(CanMaxFrameTail, 0x11)));
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[254].number, 255);
  EXPECT_EQ(lines[255].number, 0);
  EXPECT_THROW(SplitCanFrame(ECanLineType::Mp, withAddress(Address, TEmuBytes(CanMaxFrameTail + 1, 0x11))),
               std::invalid_argument);
}

TEST(CanLineCodec, ReadsBackWhatItWrites) {
  for (const ECanLineType type : {ECanLineType::Mp, ECanLineType::Icpcon}) {
    for (const std::size_t size : {1u, 7u}) {
      const TCanLine line{CanIdentifierOf(type, 0xFE), 3, counting(size, 0xF9)};
      const std::string text = FormatCanLine(type, line);
      ASSERT_EQ(text.back(), '\r');
      std::string error;
      const auto parsed = ParseCanLine(type, std::string_view(text).substr(0, text.size() - 1), &error);
      ASSERT_TRUE(parsed) << text << ": " << error;
      EXPECT_EQ(*parsed, line) << text;
      EXPECT_EQ(CanAddressOf(type, parsed->identifier), 0xFE);
    }
  }
}

TEST(CanLineCodec, RefusesMalformedLines) {
  const std::vector<std::pair<ECanLineType, std::string>> cases = {
      {ECanLineType::Mp, "0300A000AAB"},                // odd digit count
      {ECanLineType::Mp, "0800A00101020304050607000"},  // 25 digits
      {ECanLineType::Mp, "0900A0010102030405060708"},   // DLC 9
      {ECanLineType::Mp, "0100A000"},                   // DLC 1: no piece
      {ECanLineType::Mp, "0400A000AABB"},               // DLC says one byte more
      {ECanLineType::Mp, "0300A000AAGB"},               // not hex
      {ECanLineType::Mp, ""},
      {ECanLineType::Icpcon, "T005300AABB"},  // not a standard-frame line
      {ECanLineType::Icpcon, "t005400AABB"},  // DLC says one byte more
      {ECanLineType::Icpcon, "t005900AABB"},  // DLC 9
      {ECanLineType::Icpcon, "t00G300AABB"},  // identifier not hex
      {ECanLineType::Icpcon, "t005300AAB"},   // cut short
      {ECanLineType::Icpcon, "t005300AAXB"},  // not hex
      {ECanLineType::Icpcon, "t00"},
  };
  for (const auto& [type, text] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCanLine(type, text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// ---- rebuilding frames from received lines ----

std::vector<TEmuBytes> framesOf(const std::vector<TCanFrameAssembler::TOutcome>& outcomes) {
  std::vector<TEmuBytes> frames;
  for (const auto& outcome : outcomes)
    if (outcome.frame) frames.push_back(*outcome.frame);
  return frames;
}

TEST(CanFrameAssembler, RebuildsAFrameWhateverTheReadBoundaries) {
  const TEmuBytes frame = withAddress(Address, counting(20));
  for (const ECanLineType type : {ECanLineType::Mp, ECanLineType::Icpcon}) {
    const std::string text = EncodeCanFrame(type, frame);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      TCanFrameAssembler assembler(type);
      auto outcomes = assembler.Feed(std::string_view(text).substr(0, cut));
      const auto rest = assembler.Feed(std::string_view(text).substr(cut));
      outcomes.insert(outcomes.end(), rest.begin(), rest.end());
      ASSERT_EQ(framesOf(outcomes), std::vector<TEmuBytes>{frame}) << "cut at " << cut;
      EXPECT_EQ(outcomes.back().frameText, text);
    }
  }
}

TEST(CanFrameAssembler, KeepsInterleavedIdentifiersApart) {
  const TEmuBytes first = withAddress(0x05, counting(10, 0x10));
  const TEmuBytes second = withAddress(0x9C, counting(10, 0x80));
  const ECanLineType type = ECanLineType::Mp;
  const auto a = splitLines(EncodeCanFrame(type, first));
  const auto b = splitLines(EncodeCanFrame(type, second));
  TCanFrameAssembler assembler(type);
  const auto outcomes = assembler.Feed(a[0] + "\r" + b[0] + "\r" + b[1] + "\r" + a[1] + "\r");
  EXPECT_EQ(framesOf(outcomes), (std::vector<TEmuBytes>{second, first}));
}

TEST(CanFrameAssembler, ANumberingGapLosesTheFrameButNotTheNext) {
  const ECanLineType type = ECanLineType::Icpcon;
  const TEmuBytes frame = withAddress(Address, counting(29));
  const auto lines = splitLines(EncodeCanFrame(type, frame));  // numbered 1, 2, 3, 4, 0
  ASSERT_EQ(lines.size(), 5u);
  TCanFrameAssembler assembler(type);
  const auto gap = assembler.Feed(lines[0] + "\r" + lines[2] + "\r" + lines[3] + "\r" + lines[4] + "\r");
  ASSERT_EQ(gap.size(), 4u);
  EXPECT_TRUE(gap[0].error.empty());
  EXPECT_FALSE(gap[1].error.empty());  // 3 after 1
  EXPECT_FALSE(gap[2].error.empty());  // 4 with nothing before it
  EXPECT_NE(gap[3].frame, std::optional<TEmuBytes>(frame));
  EXPECT_EQ(framesOf(assembler.Feed(EncodeCanFrame(type, frame))), std::vector<TEmuBytes>{frame});
}

TEST(CanFrameAssembler, NoiseAndOverlongLinesAreRefusedAndTheNextFrameStillCounts) {
  const ECanLineType type = ECanLineType::Mp;
  const TEmuBytes frame = withAddress(Address, {0xAA, 0xBB});
  TCanFrameAssembler assembler(type);
  const auto outcomes = assembler.Feed(std::string(300, '7') + "\r\x01\x02\r" + EncodeCanFrame(type, frame));
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_FALSE(outcomes[0].error.empty());
  EXPECT_FALSE(outcomes[1].error.empty());
  EXPECT_EQ(framesOf(outcomes), std::vector<TEmuBytes>{frame});
}

// ---- the converter with meters behind it ----

constexpr TEmuKey EchoKey{1, 2, 3};

TEmuBytes canRequest(std::uint8_t address, const TEmuBytes& data) {
  return EmuBuildRequest(address, frame::KindRequest, 1, 2, 3, data, frame::CanFlags);
}

TEmuBytes canAnswer(std::uint8_t address, const TEmuBytes& data) {
  return EmuBuildAnswer(address, frame::CanFlags, frame::KindResponse, 1, 2, 3, 0, data, true);
}

// The text ends with a whole line numbered 0: the last line of an answer.
bool endsWithLastLine(ECanLineType type, const std::string& text) {
  if (text.empty() || text.back() != '\r') return false;
  const auto lines = splitLines(text);
  const auto parsed = ParseCanLine(type, lines.back(), nullptr);
  return parsed && parsed->number == 0;
}

class CanConverterEmulatorTest : public testing::TestWithParam<ECanLineType> {
 protected:
  CanConverterEmulatorTest() : meters_(TEmuMedium::Can), converter_(meters_, GetParam()) {
    meters_.AddMeter(Address);
    meters_.SetHandler(EchoKey, [](TEmuMeterState&, const TEmuFrame& request) {
      return TEmuResult{0, request.data};
    });
  }
  ECanLineType Type() const { return GetParam(); }
  std::string Ask(TEmuLineClient& client, const TEmuBytes& request) {
    EXPECT_TRUE(client.Send(EncodeCanFrame(Type(), request)));
    return client.ReadUntil([this](const std::string& text) { return endsWithLastLine(Type(), text); });
  }

  TMeterEmulator meters_;
  TCanConverterEmulator converter_;
};

TEST_P(CanConverterEmulatorTest, AnswersFramesOfEverySizeWithFlags2AndTheCrcFromByte1) {
  TEmuLineClient client(converter_.Path());
  ASSERT_TRUE(client.IsOpen());
  for (const std::size_t size : {0u, 1u, 4u, 300u, 1782u}) {
    const TEmuBytes data = counting(size, 0xC0);  // 0xC0 and 0xDB pass as plain bytes here
    const std::string text = Ask(client, canRequest(Address, data));

    TCanFrameAssembler assembler(Type());
    const auto frames = framesOf(assembler.Feed(text));
    ASSERT_EQ(frames.size(), 1u) << "data size " << size << ": " << text;
    const TEmuBytes& answer = frames[0];
    EXPECT_EQ(answer, canAnswer(Address, data)) << "data size " << size;
    ASSERT_GE(answer.size(), 11u);
    EXPECT_EQ(answer[frame::Flags], frame::CanFlags);
    const std::uint16_t crc = EmuCrc16(answer.data() + 1, answer.size() - 3);
    EXPECT_EQ(answer[answer.size() - 2], crc & 0xFF);
    EXPECT_EQ(answer[answer.size() - 1], crc >> 8);

    const TEmuRecord request = meters_.Requests().back();
    EXPECT_TRUE(request.frame.crcOk) << request.frame.error;
    EXPECT_EQ(request.frame.data, data);
    EXPECT_EQ(request.connection, converter_.Connection());
    const std::string sent = EncodeCanFrame(Type(), canRequest(Address, data));
    EXPECT_EQ(request.line, TEmuBytes(sent.begin(), sent.end()));
  }
}

struct TFaultCase {
  ECanLineFault fault;
  // Checks the lines of the faulted answer (CR left out).
  std::function<void(ECanLineType, const std::vector<std::string>&)> check;
};

TCanLine lineOf(ECanLineType type, const std::string& text) {
  std::string error;
  const auto line = ParseCanLine(type, text, &error);
  if (!line) ADD_FAILURE() << text << ": " << error;
  return line.value_or(TCanLine{});
}

bool parses(ECanLineType type, const std::string& text) {
  return ParseCanLine(type, text, nullptr).has_value();
}

TEST_P(CanConverterEmulatorTest, PutsEachLineFaultIntoOneAnswerOnly) {
  // 20 data bytes make an answer of 30 bytes after the address: five lines numbered 1, 2, 3, 4, 0.
  const TEmuBytes data = counting(20);
  const std::vector<TFaultCase> cases = {
      {ECanLineFault::NumbersOutOfOrder,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         ASSERT_EQ(lines.size(), 5u);
         EXPECT_EQ(lineOf(type, lines[0]).number, 1);
         EXPECT_EQ(lineOf(type, lines[1]).number, 3);
         EXPECT_EQ(lineOf(type, lines[2]).number, 3);
       }},
      {ECanLineFault::ForeignFlags,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         EXPECT_EQ(lineOf(type, lines[0]).piece.at(0), 0x41);
       }},
      {ECanLineFault::OtherIdentifier,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         EXPECT_EQ(lineOf(type, lines[0]).identifier, CanIdentifierOf(type, Address));
         EXPECT_EQ(lineOf(type, lines[1]).identifier, CanIdentifierOf(type, Address + 1));
       }},
      {ECanLineFault::BadLength,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         EXPECT_EQ(lines[0].size(), type == ECanLineType::Mp ? 23u : 22u);
         EXPECT_FALSE(parses(type, lines[0]));
       }},
      {ECanLineFault::BadDlc,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         EXPECT_EQ(type == ECanLineType::Mp ? lines[0].substr(0, 2) : lines[0].substr(4, 1),
                   type == ECanLineType::Mp ? "09" : "9");
         EXPECT_FALSE(parses(type, lines[0]));
       }},
      {ECanLineFault::BadHex,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         EXPECT_NE(lines[0].find('G'), std::string::npos);
         EXPECT_FALSE(parses(type, lines[0]));
       }},
      {ECanLineFault::MissingLastLine,
       [](ECanLineType type, const std::vector<std::string>& lines) {
         ASSERT_EQ(lines.size(), 4u);
         for (const std::string& line : lines) EXPECT_NE(lineOf(type, line).number, 0) << line;
       }},
  };
  TEmuLineClient client(converter_.Path());
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(int(c.fault));
    meters_.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithLineFault(int(c.fault))});
    // A clean second answer follows the faulted one: everything before it belongs to the first.
    const std::string clean = EncodeCanFrame(Type(), canAnswer(Address, {0x77}));
    ASSERT_TRUE(client.Send(EncodeCanFrame(Type(), canRequest(Address, data))));
    ASSERT_TRUE(client.Send(EncodeCanFrame(Type(), canRequest(Address, {0x77}))));
    const std::string text = client.ReadUntilEnd(clean);
    ASSERT_TRUE(text.ends_with(clean)) << text;
    const auto lines = splitLines(text.substr(0, text.size() - clean.size()));
    ASSERT_FALSE(lines.empty());
    c.check(Type(), lines);
  }
}

TEST_P(CanConverterEmulatorTest, RecordsRefusedRequestLinesAndAnswersTheNextGoodFrame) {
  TEmuLineClient client(converter_.Path());
  const std::string bad = Type() == ECanLineType::Mp ? "0300A0ZZAABB" : "t005300AAB";
  ASSERT_TRUE(client.Send(bad + "\r"));
  const std::string text = Ask(client, canRequest(Address, {0x42}));
  EXPECT_EQ(text, EncodeCanFrame(Type(), canAnswer(Address, {0x42})));

  const auto lines = converter_.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, bad);
  EXPECT_FALSE(lines[0].error.empty());
  EXPECT_TRUE(lines[1].error.empty());
  const auto requests = meters_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].frame.error.empty());  // recorded as unreadable, not answered
  EXPECT_TRUE(requests[1].frame.crcOk);
}

TEST_P(CanConverterEmulatorTest, ForgetsHalfAFrameWhenThePortCloses) {
  const TEmuBytes data = counting(20);
  const auto lines = splitLines(EncodeCanFrame(Type(), canRequest(Address, data)));
  TEmuLineClient client(converter_.Path());
  ASSERT_TRUE(client.Send(lines[0] + "\r"));
  ASSERT_TRUE(converter_.WaitForLines(1, Patience));
  client.Close();
  ASSERT_TRUE(converter_.WaitForClosings(1, Patience));

  client.Open(converter_.Path());
  ASSERT_TRUE(client.IsOpen());
  EXPECT_EQ(Ask(client, canRequest(Address, data)), EncodeCanFrame(Type(), canAnswer(Address, data)));
  EXPECT_EQ(converter_.Closings(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, CanConverterEmulatorTest,
                         testing::Values(ECanLineType::Mp, ECanLineType::Icpcon),
                         [](const testing::TestParamInfo<ECanLineType>& info) {
                           return info.param == ECanLineType::Mp ? std::string("Mp") : std::string("Icpcon");
                         });

TEST(CanConverterEmulator, RefusesMetersThatAnswerTheSlipWay) {
  TMeterEmulator meters(TEmuMedium::Slip);
  EXPECT_THROW(TCanConverterEmulator(meters, ECanLineType::Mp), std::invalid_argument);
}

}  // namespace

}  // namespace canconverteremulatortest
