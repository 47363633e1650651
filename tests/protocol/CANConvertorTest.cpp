// CAN converter lines of both converter types: exact lines for encoding, completeness by the last
// line's frame number, the decoder's error texts, and round trips up to the longest frame.
#include <gtest/gtest.h>

#include <QList>
#include <random>

#include "protocol/CANConvertor.h"

namespace canconvertortest {

namespace {

constexpr int kMp = 0;      // "МП"
constexpr int kIcpcon = 1;  // "ICPCON I-7530"

QByteArray Hex(const char* text) {
  return QByteArray::fromHex(text);
}

// A meter frame as it travels on a CAN channel: address, flags 2, then `rest` more bytes.
QByteArray MeterFrame(std::uint8_t address, int rest, std::mt19937& rng) {
  QByteArray frame;
  frame.append(static_cast<char>(address));
  frame.append('\x02');
  for (int i = 0; i < rest; ++i) frame.append(static_cast<char>(rng()));
  return frame;
}

QList<QByteArray> Lines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\r');
  EXPECT_TRUE(lines.last().isEmpty()) << "text does not end with CR";
  lines.removeLast();
  return lines;
}

TEST(CANConvertor, NewConverterIsIcpcon) {
  EXPECT_EQ(TCANConvertor().Type(), kIcpcon);
}

TEST(CANConvertor, EncodesTheLinesOfBothTypes) {
  const struct {
    int type;
    QByteArray frame;
    QByteArray text;
  } cases[] = {
      {kMp, Hex("05AABB"), "0300A000AABB\r"},
      {kIcpcon, Hex("05AABB"), "t005300AABB\r"},
      {kMp, Hex("9C02"), "0213800002\r"},
      {kIcpcon, Hex("9C02"), "t09C20002\r"},
      {kMp, Hex("FF0102030405060708"), "081FE00101020304050607\r021FE00008\r"},
      {kIcpcon, Hex("FF0102030405060708"), "t0FF80101020304050607\rt0FF20008\r"},
  };
  for (const auto& c : cases) {
    QByteArray text("old");
    EXPECT_TRUE(TCANConvertor(c.type).Encode(c.frame, text));
    EXPECT_EQ(text, c.text) << c.type << " " << c.frame.toHex().constData();
  }
}

TEST(CANConvertor, NumbersAndCutsThePieces) {
  std::mt19937 rng(7);
  const struct {
    int rest;  // bytes after the address, flags included
    QList<int> numbers;
    int lastDlc;
  } cases[] = {
      {1, {0}, 2},
      {7, {0}, 8},
      {14, {1, 0}, 8},
      {15, {1, 2, 0}, 2},
      {TCANConvertor::MaxFrameData, {}, 8},  // 256 lines: 1..255, then 0
  };
  for (const auto& c : cases) {
    QByteArray text;
    ASSERT_TRUE(TCANConvertor(kMp).Encode(MeterFrame(0x21, c.rest - 1, rng), text));
    const QList<QByteArray> lines = Lines(text);
    ASSERT_EQ(lines.size(), (c.rest + 6) / 7) << c.rest;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const int expected = c.numbers.isEmpty() ? (i + 1 == lines.size() ? 0 : int(i) + 1) : c.numbers[i];
      EXPECT_EQ(lines[i].mid(6, 2).toInt(nullptr, 16), expected) << c.rest << " line " << i;
    }
    EXPECT_EQ(lines.last().left(2).toInt(nullptr, 16), c.lastDlc) << c.rest;
  }
}

TEST(CANConvertor, RefusesFramesThatCannotBeNumbered) {
  std::mt19937 rng(7);
  for (int type : {kMp, kIcpcon}) {
    QByteArray text("old");
    EXPECT_FALSE(TCANConvertor(type).Encode(MeterFrame(1, TCANConvertor::MaxFrameData, rng), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(TCANConvertor(type).Encode(QByteArray("\x05", 1), text));  // address only
    EXPECT_FALSE(TCANConvertor(type).Encode(QByteArray(), text));
  }
}

TEST(CANConvertor, CompleteOnlyAfterTheLineNumberedZero) {
  const struct {
    int type;
    QByteArray text;
    bool complete;
  } cases[] = {
      {kMp, "0300A000AABB\r", true},
      {kMp, "0300A000AABB", false},            // CR not yet received
      {kMp, "0802A001020304050607\r", false},  // frame 1 of several
      {kMp, "0802A001020304050607\r0300A000AABB\r", true},
      {kMp, "0300A000AABB\r03", false},            // the next line has begun
      {kMp, "0300A000AABB\r\r", true},             // an empty line ends the list
      {kMp, "0300A000AABB0\r", false},             // odd length
      {kMp, "0300A000AABB0011223344\r", true},     // 22 characters
      {kMp, "0300A000AABB001122334455\r", false},  // 24 characters
      {kMp, "\r", false},                          // no line at all
      {kMp, "", false},
      {kIcpcon, "t005300AABB\r", true},
      {kIcpcon, "t005801AABBCCDDEEFF11\r", false},
      {kIcpcon, "t005801AABBCCDDEEFF11\rt005300AABB\r", true},
      {kIcpcon, "t0053000AABB\r", false},  // even length
      {kIcpcon, "0300A000AABB\r", false},  // a type 0 line
  };
  for (const auto& c : cases)
    EXPECT_EQ(TCANConvertor(c.type).IsFrameComplete(c.text), c.complete)
        << c.type << " " << c.text.constData();
}

TEST(CANConvertor, DecodingFailuresAndTheirTexts) {
  const struct {
    int type;
    QByteArray text;
    QString error;
  } cases[] = {
      // The lines of the encoding example carry AA where the flags byte 2 must stand.
      {kMp, "0300A000AABB\r", "Принято чужое сообщение 0xAA"},
      {kIcpcon, "t005300AABB\r", "Принято чужое сообщение 0xAA"},
      {kMp, "0300A00041BB\r", "Принято чужое сообщение 0x41"},
      {kIcpcon, "t005300030B\r", "Принято чужое сообщение 0x03"},
      {kMp, "0800A00102030405060708\r0800A00302030405060708\r0300A000AABB\r", "Некорректный номер кадра 3"},
      {kMp, "0800A00102030405060708\r0800C00202030405060708\r0300A000AABB\r", "Неверный адрес счетчика6"},
      {kIcpcon, "t00580102030405060708\rt00680202030405060708\r", "Неверный адрес счетчика6"},
      {kMp, "0300A00002BB0011223344A\r", "Неверная длина кадра = 23"},
      {kMp, "0300A00002BB\r0300A000\r", "Неверная длина кадра = 8"},
      {kMp, "0900A00002BB0011223344\r", "Неверно указана длина в кадре = 9"},
      {kMp, "0400A00002BB\r", "Неверно указана длина в кадре = 4"},
      {kMp, "0100A00002\r", "Неверно указана длина в кадре = 1"},
      {kIcpcon, "t005400AABB\r", "Неверно указана длина в кадре = 4"},
      {kIcpcon, "t005100\r", "Неверно указана длина в кадре = 1"},  // a frame number without a piece
      {kMp, "0300A00002BG\r", "Некорректное значение"},
      {kIcpcon, "t0053000 BB\r", "Некорректное значение"},
      {kMp, "\r0300A00002BB\r", "Неверная длина кадра = 0"},
      {kIcpcon, "", "Неверная длина кадра = 0"},
      {kIcpcon, "t005300AABB", "Неверная длина кадра = 0"},  // nothing before a CR
  };
  for (const auto& c : cases) {
    QByteArray frame("old");
    QString error;
    EXPECT_FALSE(TCANConvertor(c.type).Decode(c.text, frame, error)) << c.text.constData();
    EXPECT_EQ(error, c.error) << c.text.constData();
    EXPECT_TRUE(frame.isEmpty());
  }
}

TEST(CANConvertor, DecodesWhatTheLinesSay) {
  const struct {
    int type;
    QByteArray text;
    QByteArray frame;
  } cases[] = {
      {kMp, "0300A00002BB\r", Hex("0502BB")},
      {kMp, "0300a00002bb\r", Hex("0502BB")},             // lower-case digits read as well
      {kIcpcon, "x005300020B\r", Hex("05020B")},          // the letter of a type 1 line is not examined
      {kMp, "0300A00002BB\r\rgarbage\r", Hex("0502BB")},  // nothing after an empty line counts
      {kMp, "0300A00002BB\r0300A000CCDD\r", Hex("0502BBCCDD")},  // a repeated number 0 is accepted
  };
  for (const auto& c : cases) {
    QByteArray frame;
    QString error;
    EXPECT_TRUE(TCANConvertor(c.type).Decode(c.text, frame, error)) << error.toStdString();
    EXPECT_EQ(frame.toHex(), c.frame.toHex());
  }
}

TEST(CANConvertor, RoundTripOfFramesOfEveryLength) {
  std::mt19937 rng(1792);
  for (int type : {kMp, kIcpcon}) {
    const TCANConvertor convertor(type);
    for (int rest = 1; rest <= TCANConvertor::MaxFrameData; rest += (rest < 40 ? 1 : 97)) {
      for (std::uint8_t address : {0x00, 0x9C, 0xFF}) {
        const QByteArray frame = MeterFrame(address, rest - 1, rng);
        QByteArray text;
        ASSERT_TRUE(convertor.Encode(frame, text));
        EXPECT_TRUE(convertor.IsFrameComplete(text));
        QByteArray back;
        QString error;
        ASSERT_TRUE(convertor.Decode(text, back, error)) << type << " " << rest << " " << error.toStdString();
        EXPECT_EQ(back, frame) << type << " " << rest;
        // The answer is not complete while its last line is missing.
        if (text.count('\r') > 1) {
          EXPECT_FALSE(convertor.IsFrameComplete(text.left(text.lastIndexOf('\r', -2) + 1)));
        }
      }
    }
    QByteArray text;
    ASSERT_TRUE(convertor.Encode(MeterFrame(1, TCANConvertor::MaxFrameData - 1, rng), text));
    QByteArray back;
    QString error;
    EXPECT_TRUE(convertor.Decode(text, back, error)) << error.toStdString();
    EXPECT_EQ(back.size(), TCANConvertor::MaxFrameData + 1);
  }
}

}  // namespace

}  // namespace canconvertortest
