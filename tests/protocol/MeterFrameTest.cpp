// Request frames byte for byte: the word, the CAN flags and CRC extent, and the refusals of values
// that do not fit their wire fields.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/MeterFrame.h"
#include "protocol/ZovCrc16.h"

namespace meterframetest {

namespace {

const std::uint8_t* U8(const QByteArray& a) {
  return reinterpret_cast<const std::uint8_t*>(a.constData());
}

std::uint16_t Word(const QByteArray& frame) {
  std::uint16_t word = 0;
  EXPECT_TRUE(meter_frame::ReadWord(U8(frame), static_cast<std::size_t>(frame.size()), word));
  return word;
}

TEST(MeterFrame, RequestWithoutDataIsTenBytes) {
  const QByteArray frame = MakeRequestFrame(0x21, false, AREQUEST, 5, 1, 2, nullptr, 0);
  // The CRC bytes were computed apart from this code (bitwise X-25 over the first 8 bytes: 0x0E02).
  EXPECT_EQ(frame.toHex(' '), QByteArray("21 00 06 60 00 05 01 02 02 0e"));
  EXPECT_EQ(Word(frame), AREQUEST << 13 | 6);
  EXPECT_EQ(CalcCrc16(U8(frame), 10), 0x0F47);  // the CRC closes the whole frame
}

TEST(MeterFrame, WordCountsEveryByteAfterIt) {
  const std::vector<std::uint8_t> nine(9, 0x30);
  const struct {
    std::uint8_t command;
    std::size_t data;
    std::uint16_t word;
  } cases[] = {
      {AOPEN, 9, 0x200F},
      {ARELEASE, 0, 0x4006},
      {AREQUEST, 1, 0x6007},
      {AREQUEST, meter_frame::MaxRequestData, 0x7FFF},
  };
  std::vector<std::uint8_t> data(meter_frame::MaxRequestData, 0xC0);
  for (const auto& c : cases) {
    const QByteArray frame = MakeRequestFrame(1, false, c.command, 7, 0, 0, data.data(), c.data);
    ASSERT_EQ(frame.size(), static_cast<qsizetype>(c.data + 10));
    EXPECT_EQ(Word(frame), c.word) << c.data;
  }
  EXPECT_EQ(meter_frame::MaxRequestData, 8185u);
}

TEST(MeterFrame, DataCopiedBetweenHeadAndCrc) {
  const std::uint8_t data[] = {0xDE, 0xAD, 0xBE};
  const QByteArray frame = MakeRequestFrame(9, false, AREQUEST, 9, 40, 2, data, sizeof data);
  EXPECT_EQ(frame.mid(8, 3), QByteArray("\xDE\xAD\xBE"));
  EXPECT_EQ(frame[4], '\0');  // status
}

TEST(MeterFrame, CanFrameHasFlagsTwoAndCrcFromByteOne) {
  const std::uint8_t data[] = {1, 2, 3, 4};
  const QByteArray can = MakeRequestFrame(0x9C, true, AREQUEST, 1, 2, 3, data, sizeof data);
  const QByteArray plain = MakeRequestFrame(0x9C, false, AREQUEST, 1, 2, 3, data, sizeof data);
  EXPECT_EQ(can[1], '\x02');
  EXPECT_EQ(plain[1], '\x00');
  EXPECT_EQ(CalcCrc16(U8(can) + 1, static_cast<std::size_t>(can.size() - 1)), 0x0F47);
  EXPECT_NE(CalcCrc16(U8(can), static_cast<std::size_t>(can.size())), 0x0F47);
  EXPECT_EQ(CalcCrc16(U8(plain), static_cast<std::size_t>(plain.size())), 0x0F47);
}

TEST(MeterFrame, RefusesWhatDoesNotFitTheWire) {
  std::vector<std::uint8_t> data(meter_frame::MaxRequestData + 1, 0);
  EXPECT_TRUE(MakeRequestFrame(1, false, AREQUEST, 1, 1, 1, data.data(), data.size()).isEmpty());
  EXPECT_TRUE(MakeRequestFrame(1, false, AREQUEST, 1, 1, 1, nullptr, 3).isEmpty());
  EXPECT_TRUE(MakeRequestFrame(1, false, 8, 1, 1, 1, nullptr, 0).isEmpty());
}

TEST(MeterFrame, ReadWordNeedsFourBytes) {
  const std::uint8_t bytes[] = {0, 0, 0x0F, 0x20};
  std::uint16_t word = 0xABCD;
  EXPECT_FALSE(meter_frame::ReadWord(bytes, 3, word));
  EXPECT_EQ(word, 0xABCD);
  EXPECT_TRUE(meter_frame::ReadWord(bytes, 4, word));
  EXPECT_EQ(word, 0x200F);
}

TEST(MeterFrame, ClassCaptions) {
  const struct {
    int protocolClass;
    QString caption;
  } cases[] = {
      {1, "DATA - Данные"},
      {15, "TELECONTROL - Телеуправление"},
      {16, "16"},
      {17, "LOSS - Команды работы с профилем потерь"},
      {18, "LOSS2 - Команды работы с профилем потерь (Журнал)"},
      {37, "GSM - Команды работы с GSM каналом"},
      {20, "20"},
      {0, "0"},
      {38, "38"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandGroupCaption(c.protocolClass), c.caption) << c.protocolClass;
}

}  // namespace

}  // namespace meterframetest
