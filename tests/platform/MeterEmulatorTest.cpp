// The meter emulator's own codecs and its answering rules, without any line: tests of the rest of the system
// trust these, so they are pinned against values from outside the emulator.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorPacing.h"
#include "support/MeterEmulatorTransport.h"

namespace meteremulatortest {

namespace {

using namespace zovemu;

using zovemu::EmuHexBytes;

TEmuBytes joined(const std::vector<TEmuAction>& plan) {
  TEmuBytes line;
  for (const TEmuAction& action : plan) line.insert(line.end(), action.bytes.begin(), action.bytes.end());
  return line;
}

bool crcHolds(const TEmuBytes& frame, std::size_t from = 0) {
  if (frame.size() < from + 2) return false;
  const std::uint16_t crc = EmuCrc16(frame.data() + from, frame.size() - 2 - from);
  return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

// The answer frame inside a plan's SLIP bytes; empty when there is none.
TEmuBytes answerIn(const std::vector<TEmuAction>& plan) {
  const TEmuBytes line = joined(plan);
  TEmuSlipReader reader;
  const auto frames = reader.Feed(line.data(), line.size());
  TEmuBytes payload;
  if (frames.size() != 1 || !EmuSlipDecode(frames[0], payload)) return {};
  return payload;
}

TEST(MeterEmulatorCodec, Crc16IsX25) {
  const std::string check = "123456789";
  EXPECT_EQ(EmuCrc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x906E);
}

TEST(MeterEmulatorCodec, SlipRoundTrip) {
  TEmuBytes every;
  for (int value = 0; value < 256; ++value) every.push_back(std::uint8_t(value));
  const struct {
    TEmuBytes payload;
    TEmuBytes line;  // empty: only the round trip is checked
  } cases[] = {
      {EmuHexBytes("01C0DB"), EmuHexBytes("C001DBDCDBDDC0")},
      {{}, EmuHexBytes("C0C0")},
      {EmuHexBytes("DBDC"), EmuHexBytes("C0DBDDDCC0")},
      {every, {}},
  };
  for (const auto& c : cases) {
    const TEmuBytes line = EmuSlipEncode(c.payload);
    if (!c.line.empty()) {
      EXPECT_EQ(line, c.line);
    }
    TEmuBytes back{0x77};
    ASSERT_TRUE(EmuSlipDecode(line, back));
    EXPECT_EQ(back, c.payload);
  }
}

TEST(MeterEmulatorCodec, SlipRefusesBrokenFrames) {
  for (const char* line : {"C001C002C0", "C001DBC0", "C0DB41C0", "0102C0", "C00102", "C0"}) {
    TEmuBytes payload{0x77};
    EXPECT_FALSE(EmuSlipDecode(EmuHexBytes(line), payload)) << line;
    EXPECT_EQ(payload, TEmuBytes{0x77}) << line;
  }
}

TEST(MeterEmulatorCodec, SlipReaderFindsFramesHoweverTheBytesCome) {
  const TEmuBytes frame = EmuHexBytes("C00102DBDC03C0");
  const auto feedInPieces = [&](const TEmuBytes& stream, std::size_t cut) {
    TEmuSlipReader reader;
    auto frames = reader.Feed(stream.data(), cut);
    const auto rest = reader.Feed(stream.data() + cut, stream.size() - cut);
    frames.insert(frames.end(), rest.begin(), rest.end());
    return frames;
  };
  TEmuBytes twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  TEmuBytes noisy = EmuHexBytes("55AA0D0A");
  noisy.insert(noisy.end(), frame.begin(), frame.end());
  TEmuBytes doubled = EmuHexBytes("C0");
  doubled.insert(doubled.end(), frame.begin(), frame.end());
  const struct {
    TEmuBytes stream;
    std::size_t frames;
  } cases[] = {{frame, 1}, {twice, 2}, {noisy, 1}, {doubled, 1}};
  for (const auto& c : cases) {
    for (std::size_t cut = 0; cut <= c.stream.size(); ++cut) {
      const auto frames = feedInPieces(c.stream, cut);
      ASSERT_EQ(frames.size(), c.frames) << "cut at " << cut;
      for (const auto& found : frames) EXPECT_EQ(found, frame) << "cut at " << cut;
    }
  }
}

TEST(MeterEmulatorCodec, ParsesRequestHeadersAndBothCrcExtents) {
  // AOPEN with 9 data bytes has the word 0x200F; without data the length bits are 6.
  const TEmuBytes open = EmuBuildRequest(5, frame::KindOpen, 7, 1, 6, EmuHexBytes("01313233340000000000"));
  EXPECT_EQ(EmuWord(open), 0x2000 | 16);
  EXPECT_EQ(EmuWord(EmuBuildRequest(5, frame::KindOpen, 7, 1, 6, EmuHexBytes("013132333400000000"))), 0x200F);
  EXPECT_EQ(EmuWord(EmuBuildRequest(5, frame::KindRequest, 5, 1, 1, {})), 0x6006);

  const TEmuFrame classic = EmuParseRequest(EmuBuildRequest(9, 3, 5, 1, 2, EmuHexBytes("AABB")));
  EXPECT_TRUE(classic.parsed && classic.crcOk && !classic.packet);
  EXPECT_EQ(classic.address, 9);
  EXPECT_EQ(classic.kind, 3);
  EXPECT_EQ(classic.length, 8);
  EXPECT_EQ(std::tie(classic.classId, classic.object, classic.operation), std::make_tuple(5, 1, 2));
  EXPECT_EQ(classic.data, EmuHexBytes("AABB"));

  TEmuBytes can = EmuBuildRequest(9, 3, 5, 1, 2, EmuHexBytes("AABB"), frame::CanFlags);
  EXPECT_TRUE(crcHolds(can, 1));
  EXPECT_TRUE(EmuParseRequest(can).crcOk);
  can[0] = 77;  // the address is outside a CAN frame's CRC
  EXPECT_TRUE(EmuParseRequest(can).crcOk);
  can[4] ^= 0x10;
  EXPECT_FALSE(EmuParseRequest(can).crcOk);

  const TEmuFrame shortFrame = EmuParseRequest(EmuHexBytes("050007600109"));
  EXPECT_FALSE(shortFrame.parsed);
  TEmuBytes badLength = EmuBuildRequest(5, 3, 5, 1, 1, {});
  badLength.push_back(0);
  EXPECT_FALSE(EmuParseRequest(badLength).parsed);
}

TEST(MeterEmulatorCodec, ReadsAZovCQueryPacket) {
  // The test software version query for address 5.
  const TEmuBytes query = EmuBuildPacketQuery(5, 9, 73, 1, 2);
  ASSERT_EQ(query.size(), 11u);
  EXPECT_EQ(TEmuBytes(query.begin(), query.begin() + 9), EmuHexBytes("050007600109490102"));
  const TEmuFrame packet = EmuParseRequest(query);
  EXPECT_TRUE(packet.parsed && packet.crcOk && packet.packet);
  EXPECT_EQ(packet.parameter, 2);
  EXPECT_TRUE(packet.data.empty());
}

// ---- answering -------------------------------------------------------------------------------------------

class MeterEmulatorCore : public ::testing::Test {
 protected:
  MeterEmulatorCore() {
    meters.AddMeter(5);
    meters.AddMeter(6);
  }
  std::vector<TEmuAction> ask(const TEmuBytes& request, int connection = 1) {
    return meters.Handle(request, connection);
  }
  TEmuBytes answerTo(const TEmuBytes& request) { return answerIn(ask(request)); }

  TMeterEmulator meters;
  const TEmuBytes clockRead = EmuBuildRequest(5, 3, 5, 1, 1, {});
};

TEST_F(MeterEmulatorCore, EachMeterAnswersItsOwnAddress) {
  EXPECT_EQ(answerTo(EmuBuildRequest(5, 3, 7, 1, 1, {1}))[0], 5);
  EXPECT_EQ(answerTo(EmuBuildRequest(6, 3, 7, 1, 1, {1}))[0], 6);
  EXPECT_TRUE(ask(EmuBuildRequest(8, 3, 7, 1, 1, {1})).empty()) << "nobody lives at address 8";
  EXPECT_EQ(answerTo(EmuBuildRequest(0, 3, 7, 1, 1, {1}))[0], 5)
      << "address 0: the first meter, from its own";
}

TEST_F(MeterEmulatorCore, AnswerLayout) {
  meters.UpdateMeter(5, [](TEmuMeterState& meter) { meter.previousAccessLevel = 2; });
  const TEmuBytes answer = answerTo(EmuBuildRequest(5, 3, 7, 1, 1, {1}));
  // address, flags 1, word kind 4 | 8, status, echo 7/1/1, code 0, the level, CRC.
  ASSERT_EQ(answer.size(), 12u);
  EXPECT_EQ(TEmuBytes(answer.begin(), answer.end() - 2), EmuHexBytes("0501088000070101"
                                                                     "0002"));
  EXPECT_TRUE(crcHolds(answer));
}

TEST_F(MeterEmulatorCore, UnknownRequestsGetCode1AndCorruptOnesCode5) {
  EXPECT_EQ(answerTo(EmuBuildRequest(5, 3, 99, 1, 1, {}))[frame::Code], 1);
  EXPECT_EQ(answerTo(EmuBuildRequest(5, 6, 7, 1, 1, {1}))[frame::Code], 1) << "kind 6 is no request";
  TEmuBytes corrupt = EmuBuildRequest(5, 3, 7, 1, 1, {1});
  corrupt[8] ^= 0x40;
  EXPECT_EQ(answerTo(corrupt)[frame::Code], 5);
  TEmuBytes wrongLength = clockRead;
  wrongLength.push_back(0);
  EXPECT_TRUE(ask(wrongLength).empty()) << "not a frame at all: no answer";
}

TEST_F(MeterEmulatorCore, SessionsCheckThePassword) {
  meters.UpdateMeter(5, [](TEmuMeterState& meter) { meter.passwords[1] = EmuBytes("secret"); });
  const auto open = [&](const std::string& password) {
    TEmuBytes data{1};
    TEmuBytes padded = EmuBytes(password);
    padded.resize(8, 0);
    data.insert(data.end(), padded.begin(), padded.end());
    return answerTo(EmuBuildRequest(5, frame::KindOpen, 7, 1, 6, data))[frame::Code];
  };
  EXPECT_EQ(open("secreT"), 3);
  EXPECT_EQ(meters.Meter(5)->sessionLevel, -1);
  EXPECT_EQ(open("secret"), 0);
  EXPECT_EQ(meters.Meter(5)->sessionLevel, 1);
  EXPECT_EQ(answerTo(EmuBuildRequest(5, frame::KindRelease, 7, 1, 7, {}))[frame::Code], 0);
  EXPECT_EQ(meters.Meter(5)->sessionLevel, -1);
}

TEST_F(MeterEmulatorCore, PacketQueryGetsAPacketAnswer) {
  const TEmuBytes answer = answerTo(EmuBuildPacketQuery(5, 9, 73, 1, 2));
  ASSERT_EQ(answer.size(), 13u);
  EXPECT_EQ(TEmuBytes(answer.begin(), answer.end() - 2), EmuHexBytes("050109800009490100"
                                                                     "044D"));
  EXPECT_TRUE(crcHolds(answer));
}

TEST_F(MeterEmulatorCore, ScriptGivesOneReplyPerAttemptThenTheMeterAnswersAgain) {
  meters.AddRule(TEmuMatch::Op(5, 1, 1).At(5),
                 {TEmuReply::Silence(), TEmuReply::Answer(30, EmuHexBytes("01")),
                  TEmuReply::Raw(EmuHexBytes("0D0A4F4B0D0A"))});
  EXPECT_TRUE(ask(clockRead).empty());
  const TEmuBytes second = answerTo(clockRead);
  EXPECT_EQ(second[frame::Code], 30);
  EXPECT_EQ(second[frame::AnswerHead], 1);
  EXPECT_EQ(joined(ask(clockRead)), EmuHexBytes("0D0A4F4B0D0A"));
  EXPECT_EQ(meters.PendingRules(), 0u);
  EXPECT_EQ(answerTo(clockRead)[frame::Code], 1) << "the script is used up and the clock answers a read without a selector with 1";
}

TEST_F(MeterEmulatorCore, ScriptMatchesFieldsAndDataPrefix) {
  meters.AddRule(TEmuMatch::Op(7, 1, 1).Prefix({2}), {TEmuReply::Answer(6)}, true);
  meters.AddRule(TEmuMatch::Any().At(6), {TEmuReply::Answer(9)}, true);
  meters.AddRule(TEmuMatch::Op(20, 1, 2).Prefix({3}), {TEmuReply::Answer(13)},
                 true);  // packet: parameter first
  EXPECT_EQ(answerTo(EmuBuildRequest(5, 3, 7, 1, 1, {2, 0}))[frame::Code], 6);
  EXPECT_EQ(answerTo(EmuBuildRequest(5, 3, 7, 1, 1, {1}))[frame::Code], 0);
  EXPECT_EQ(answerTo(EmuBuildRequest(6, 3, 7, 1, 1, {1}))[frame::Code], 9);
  EXPECT_EQ(answerTo(EmuBuildRequest(6, 3, 7, 1, 1, {1}))[frame::Code], 9) << "repeatLast keeps the rule";
  EXPECT_EQ(answerTo(EmuBuildPacketQuery(5, 20, 1, 2, 3))[frame::Code], 13);
  EXPECT_EQ(answerTo(EmuBuildPacketQuery(5, 20, 1, 2, 4))[frame::Code], 1);
}

TEST_F(MeterEmulatorCore, ScriptAnswersForAnAddressWithoutAMeter) {
  meters.AddRule(TEmuMatch::Any().At(40), {TEmuReply::Answer(0, {7})});
  const TEmuBytes answer = answerTo(EmuBuildRequest(40, 3, 5, 1, 1, {}));
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(answer[0], 40);
}

TEST_F(MeterEmulatorCore, HandlersAreReplaceable) {
  meters.SetHandler({5, 1, 1}, [](TEmuMeterState& meter, const TEmuFrame&) {
    return TEmuResult{0, {meter.address, 0x42}};
  });
  EXPECT_EQ(answerTo(clockRead)[frame::AnswerHead + 1], 0x42);
  meters.SetHandler({5, 1, 1}, nullptr);
  EXPECT_EQ(answerTo(clockRead)[frame::Code], 1);
}

TEST_F(MeterEmulatorCore, EveryFaultDoesWhatItSays) {
  const TEmuBytes good = answerTo(clockRead);  // code 1, no data: 11 bytes
  ASSERT_EQ(good.size(), 11u);
  struct TCase {
    TEmuFault fault;
    int arg;
    std::function<void(const TEmuBytes& line)> check;
  };
  const auto frameOf = [](const TEmuBytes& line) {
    TEmuBytes payload;
    EXPECT_TRUE(EmuSlipDecode(line, payload));
    return payload;
  };
  const auto differsOnlyAt = [&](const TEmuBytes& answer, std::size_t at) {
    ASSERT_EQ(answer.size(), good.size());
    EXPECT_TRUE(crcHolds(answer));
    for (std::size_t i = 0; i + 2 < answer.size(); ++i)
      if (i != at && !(at == frame::Word && i == frame::Word + 1)) {
        EXPECT_EQ(answer[i], good[i]) << "byte " << i;
      }
  };
  const TCase cases[] = {
      {TEmuFault::Noise, 4,
       [&](const TEmuBytes& line) {
         for (int i = 0; i < 4; ++i) EXPECT_NE(line[std::size_t(i)], slip::End);
         EXPECT_EQ(frameOf(TEmuBytes(line.begin() + 4, line.end())), good);
       }},
      {TEmuFault::DoubleOpening, -1,
       [&](const TEmuBytes& line) {
         EXPECT_EQ(line[0], slip::End);
         EXPECT_EQ(frameOf(TEmuBytes(line.begin() + 1, line.end())), good);
       }},
      {TEmuFault::BadCrc, -1,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_FALSE(crcHolds(answer));
         EXPECT_EQ(TEmuBytes(answer.begin(), answer.end() - 2), TEmuBytes(good.begin(), good.end() - 2));
       }},
      {TEmuFault::AnswerFlagClear, -1,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_EQ(answer[frame::Flags], 0);
         differsOnlyAt(answer, frame::Flags);
       }},
      {TEmuFault::WrongLength, 2,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_EQ(EmuWord(answer), 0x8000 | 9);
         differsOnlyAt(answer, frame::Word);
       }},
      {TEmuFault::WrongKind, 5,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_EQ(EmuWord(answer), 0xA000 | 7);
         differsOnlyAt(answer, frame::Word);
       }},
      {TEmuFault::WrongEcho, 6,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_EQ(answer[frame::Object], 2);
         differsOnlyAt(answer, frame::Object);
       }},
      {TEmuFault::AnotherAddress, 77,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_EQ(answer[frame::Address], 77);
         differsOnlyAt(answer, frame::Address);
       }},
      {TEmuFault::BrokenEscape, -1,
       [&](const TEmuBytes& line) {
         TEmuBytes payload;
         EXPECT_EQ(line.front(), slip::End);
         EXPECT_EQ(line.back(), slip::End);
         EXPECT_FALSE(EmuSlipDecode(line, payload));
       }},
      {TEmuFault::Truncated, 3,
       [&](const TEmuBytes& line) { EXPECT_EQ(frameOf(line), TEmuBytes(good.begin(), good.end() - 3)); }},
      {TEmuFault::Unterminated, -1,
       [&](const TEmuBytes& line) {
         TEmuSlipReader reader;
         EXPECT_TRUE(reader.Feed(line.data(), line.size()).empty());
         TEmuBytes open = EmuSlipEncode(good);
         open.pop_back();
         EXPECT_EQ(reader.Pending(), open);
       }},
      {TEmuFault::ModemWord, 2,
       [&](const TEmuBytes& line) {
         const TEmuBytes answer = frameOf(line);
         EXPECT_TRUE(crcHolds(answer));
         EXPECT_EQ(EmuWord(answer) & frame::LengthMask, answer.size() - 4);
         EXPECT_EQ(TEmuBytes(answer.begin() + 9, answer.end() - 2), EmuBytes("BUSY"));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.fault));
    meters.AddRule(TEmuMatch::Any(), {TEmuReply::Fault(c.fault, c.arg)});
    const auto plan = ask(clockRead);
    ASSERT_FALSE(plan.empty());
    c.check(joined(plan));
  }
}

TEST_F(MeterEmulatorCore, AnswerCodesGoOutAsGiven) {
  for (const int code : {0, 1, 5, 13, 14, 30, 200}) {
    meters.AddRule(TEmuMatch::Any(), {TEmuReply::Answer(std::uint8_t(code))});
    EXPECT_EQ(answerTo(clockRead)[frame::Code], code);
  }
}

TEST_F(MeterEmulatorCore, DelayAndChunksMakeThePlan) {
  meters.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDelay(250).WithChunks(4, 90).WithDrop()});
  const auto plan = ask(clockRead);
  const TEmuBytes line = EmuSlipEncode(answerIn(plan));
  ASSERT_EQ(plan.size(), (line.size() + 3) / 4);
  EXPECT_EQ(joined(plan), line);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].delay, std::chrono::milliseconds(i == 0 ? 250 : 90));
    EXPECT_EQ(plan[i].drop, i + 1 == plan.size());
  }
  meters.AddRule(TEmuMatch::Any(), {TEmuReply::Silence().WithDrop()});
  const auto dropOnly = ask(clockRead);
  ASSERT_EQ(dropOnly.size(), 1u);
  EXPECT_TRUE(dropOnly[0].bytes.empty() && dropOnly[0].drop);
}

TEST_F(MeterEmulatorCore, RecordsEveryRequest) {
  meters.Handle(clockRead, 3, EmuSlipEncode(clockRead));
  meters.RecordUnreadable(EmuHexBytes("C0DB41C0"), 4, "bad SLIP frame");
  ASSERT_TRUE(meters.WaitForRequests(2, std::chrono::milliseconds(0)));
  const auto records = meters.Requests();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].connection, 3);
  EXPECT_EQ(records[0].frame.raw, clockRead);
  EXPECT_EQ(records[0].line, EmuSlipEncode(clockRead));
  EXPECT_EQ(records[0].frame.classId, 5);
  EXPECT_EQ(records[1].connection, 4);
  EXPECT_FALSE(records[1].frame.parsed);
  EXPECT_LE(records[0].time, records[1].time);
  EXPECT_FALSE(meters.WaitForRequests(3, std::chrono::milliseconds(1)));
  meters.ClearRequests();
  EXPECT_EQ(meters.RequestCount(), 0u);
}

TEST(MeterEmulatorCan, AnswersKeepFlags2AndLeaveTheAddressOutOfTheCrc) {
  TMeterEmulator meters(TEmuMedium::Can);
  meters.AddMeter(0x9C);
  TEmuReply seen;
  meters.SetLineEncoder([&](const TEmuBytes& frame, const TEmuReply& reply) {
    seen = reply;
    return frame;  // the CAN line codec is not this test's subject
  });
  meters.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithLineFault(4)});
  const TEmuBytes answer = joined(meters.Handle(EmuBuildRequest(0x9C, 3, 7, 1, 1, {1}, frame::CanFlags), 1));
  ASSERT_EQ(answer.size(), 12u);
  EXPECT_EQ(answer[frame::Flags], frame::CanFlags);
  EXPECT_TRUE(crcHolds(answer, 1));
  EXPECT_FALSE(crcHolds(answer, 0));
  EXPECT_EQ(seen.lineFault, 4);

  // Packets: the extent is a setting, since the two sides of a CAN line have to agree on it.
  const TEmuBytes query = EmuBuildPacketQuery(0x9C, 9, 73, 1, 2);
  EXPECT_TRUE(crcHolds(joined(meters.Handle(query, 1)), 0));
  meters.SetCanPacketCrcFromAddress(false);
  EXPECT_TRUE(crcHolds(joined(meters.Handle(query, 1)), 1));
}

// ---- timing of the plans, with made-up times
// ---------------------------------------------------------------

TEST(MeterEmulatorOutQueue, StepsWaitForTheirTimeAndForEachOther) {
  using std::chrono::milliseconds;
  const TEmuClock::time_point t0{};
  TEmuOutQueue queue;
  EXPECT_EQ(queue.MsUntilDue(t0), -1);
  queue.Add({{milliseconds(100), {1}, false}, {milliseconds(30), {2}, false}}, t0);
  queue.Add({{milliseconds(10), {3}, false}}, t0 + milliseconds(5));

  EXPECT_EQ(queue.MsUntilDue(t0), 100);
  EXPECT_FALSE(queue.TakeDue(t0 + milliseconds(99)));
  auto step = queue.TakeDue(t0 + milliseconds(100));
  ASSERT_TRUE(step);
  EXPECT_EQ(step->bytes, TEmuBytes{1});
  EXPECT_EQ(queue.MsUntilDue(t0 + milliseconds(100)), -1) << "nothing is due while a step is being sent";
  queue.Sent(t0 + milliseconds(120));  // a slow line: the gap counts from the end of the send
  EXPECT_EQ(queue.MsUntilDue(t0 + milliseconds(120)), 30);
  EXPECT_FALSE(queue.TakeDue(t0 + milliseconds(149)));
  ASSERT_TRUE(queue.TakeDue(t0 + milliseconds(150)));
  queue.Sent(t0 + milliseconds(150));
  // The next plan was due at 15 ms, long ago: it goes at once, never into the middle of the one before.
  EXPECT_EQ(queue.MsUntilDue(t0 + milliseconds(150)), 0);
  step = queue.TakeDue(t0 + milliseconds(150));
  ASSERT_TRUE(step);
  EXPECT_EQ(step->bytes, TEmuBytes{3});
  queue.Sent(t0 + milliseconds(150));
  EXPECT_EQ(queue.MsUntilDue(t0 + milliseconds(150)), -1);
}

TEST(MeterEmulatorOutQueue, TheDueTimeIsKeptToTheClocksPrecision) {
  using std::chrono::microseconds;
  const TEmuClock::time_point t0{};
  TEmuOutQueue queue;
  EXPECT_FALSE(queue.UntilDue(t0));
  queue.Add({{std::chrono::milliseconds(2), {1}, false}}, t0);
  // 300 us before the step is due: the millisecond form rounds it up, the precise one does not.
  EXPECT_EQ(queue.MsUntilDue(t0 + microseconds(1700)), 1);
  EXPECT_EQ(queue.UntilDue(t0 + microseconds(1700)), std::optional<TEmuClock::duration>(microseconds(300)));
  EXPECT_EQ(queue.UntilDue(t0 + microseconds(2500)), std::optional<TEmuClock::duration>(TEmuClock::duration::zero()));
}

// A paced answer takes the line time of the request and the answer in all, however it is cut into
// pieces, to the microsecond: a whole-millisecond schedule would make every answer of one length
// early or late by the same fraction of a millisecond.
TEST(MeterEmulatorPacing, PiecesAddUpToTheLineTime) {
  struct TCase {
    int baud;
    std::size_t requestBytes, answerBytes;
    int planDelayMs;
  };
  for (const TCase c : {TCase{9600, 13, 200, 0}, TCase{9600, 21, 13, 0}, TCase{115200, 13, 39, 0},
                        TCase{115200, 13, 1000, 5}, TCase{300, 10, 50, 0}}) {
    SCOPED_TRACE(testing::Message() << c.baud << " baud, " << c.requestBytes << " + " << c.answerBytes);
    const std::vector<TEmuAction> paced =
        EmuPaceActions({{std::chrono::milliseconds(c.planDelayMs), TEmuBytes(c.answerBytes, 0x55), false}},
                       c.requestBytes, c.baud);
    double plannedMs = 0, lastByteDueMs = 0;
    std::size_t sent = 0;
    for (const TEmuAction& step : paced) {
      plannedMs += double(step.delay.count()) / 1000;
      sent += step.bytes.size();
      lastByteDueMs = double(c.requestBytes + sent) * 10e3 / c.baud + c.planDelayMs;
      EXPECT_LE(std::abs(plannedMs - lastByteDueMs), 0.001) << "a piece drifts from the line's pace";
    }
    EXPECT_EQ(sent, c.answerBytes);
  }
  EXPECT_EQ(EmuPaceActions({{std::chrono::milliseconds(7), {1, 2}, false}}, 10, 0).front().delay,
            std::chrono::milliseconds(7))
      << "no speed leaves the plan";
}

}  // namespace

}  // namespace meteremulatortest
