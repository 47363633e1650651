// The answer check, one row per step, with the exact message and the exact text it adds to the
// driver log (read back from the file); and the small frame helpers of the driver.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "driver/Drvzovsc.h"
#include "protocol/MeterFrame.h"
#include "protocol/ZovCrc16.h"
#include "support/TestEnvironment.h"

namespace drvzovscframetest {

namespace {

constexpr int kRs485 = 0;
constexpr int kCan = TDrvZOVSC::CanChannel;

struct TAnswerSpec {
  std::uint8_t address = 0x21;
  std::uint8_t flags = 1;
  int kind = ARESPONSE;
  std::uint8_t protocolClass = 5;
  std::uint8_t object = 1;
  std::uint8_t operation = 1;
  std::uint8_t code = 0;
  QByteArray data;
  int crcFrom = 0;  // 1: the CRC of a CAN channel
};

QByteArray Answer(const TAnswerSpec& s) {
  QByteArray frame;
  frame.append(static_cast<char>(s.address));
  frame.append(static_cast<char>(s.flags));
  const int total = 11 + static_cast<int>(s.data.size());
  const int word = s.kind << 13 | (total - 4);
  frame.append(static_cast<char>(word & 0xFF));
  frame.append(static_cast<char>(word >> 8));
  frame.append('\0');
  frame.append(static_cast<char>(s.protocolClass));
  frame.append(static_cast<char>(s.object));
  frame.append(static_cast<char>(s.operation));
  frame.append(static_cast<char>(s.code));
  frame.append(s.data);
  frame.append(2, '\0');
  StoreCrc16(reinterpret_cast<std::uint8_t*>(frame.data()) + s.crcFrom,
             static_cast<std::size_t>(total - s.crcFrom));
  return frame;
}

TAnswerSpec With(std::function<void(TAnswerSpec&)> change) {
  TAnswerSpec s;
  change(s);
  return s;
}

// Every log text a step may write; the test compares the exact bytes the check added to the file.
QByteArray ErrorEntry(const QString& text) {
  return ("Ошибка: " + text).toUtf8() + "\r\n\r\n";
}
QByteArray Entry(const QString& text) {
  return text.toUtf8() + "\r\n\r\n";
}
QByteArray Header(int length, const QString& caption, int object) {
  return QStringLiteral(
             "Адрес устройства: 33 Длина ответа: %1 Код ответа: 4 ARESPONSE - ответ на запрос\r\n"
             "Класс параметров: %2 Объект: %3\r\n\r\n")
      .arg(length)
      .arg(caption)
      .arg(object)
      .toUtf8();
}

class DrvzovscAnswerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.Log().SetActive(true);
    ASSERT_TRUE(driver_.Log().Active());
    NewLogText();  // past the header entry of the new file
  }

  // The bytes written to the log since the last call.
  QByteArray NewLogText() {
    QFile file(driver_.Log().CurrentPath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(logOffset_);
    const QByteArray text = file.readAll();
    logOffset_ += text.size();
    return text;
  }

  zovtest::TFreshHome home_;
  TDrvZOVSC driver_;
  qint64 logOffset_ = 0;
};

// A time-stamped entry: the time-stamp line, then the text.
bool IsStampedEntry(const QByteArray& logged, const QByteArray& expected) {
  static const QRegularExpression stamp(
      QStringLiteral(R"(^\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d ms \d+ \(\d+\)\r\n)"));
  const QString text = QString::fromUtf8(logged);
  const QRegularExpressionMatch m = stamp.match(text);
  return m.hasMatch() && text.mid(m.capturedLength()).toUtf8() == expected;
}

TEST_F(DrvzovscAnswerCheck, OneRowPerStep) {
  const QByteArray shortAnswer = Answer({}).left(10);
  QByteArray badCrc = Answer({});
  badCrc[9] = static_cast<char>(badCrc[9] ^ 0x01);
  QByteArray longWord = Answer(With([](TAnswerSpec& s) { s.data = "\x01"; }));
  longWord.remove(9, 1);  // the word still counts the removed byte
  StoreCrc16(reinterpret_cast<std::uint8_t*>(longWord.data()), static_cast<std::size_t>(longWord.size()));

  enum TLogKind { Stamped, Plain };
  const struct {
    const char* name;
    int channel;
    TCrcExtent extent;
    std::uint8_t requestClass;
    QByteArray answer;
    int result;
    QString message;
    TLogKind logKind;
    QByteArray logged;
    char flagsAfter;
  } rows[] = {
      {"10 bytes", kRs485, TCrcExtent::Channel, 5, shortAnswer, 19, "Слишком короткое сообщение! 11 > 10",
       Stamped, ErrorEntry("Слишком короткое сообщение! 11 > 10"), 1},
      {"bad CRC", kRs485, TCrcExtent::Channel, 5, badCrc, 5, "Неверное CRC!", Stamped, Entry("Неверное CRC!"),
       1},
      {"answer bit clear", kRs485, TCrcExtent::Channel, 5, Answer(With([](TAnswerSpec& s) { s.flags = 2; })),
       19, "Вместо ответа принята команда (возможно в канале работает ещё одно master устройство)!", Stamped,
       ErrorEntry("Вместо ответа принята команда (возможно в канале работает ещё одно master устройство)!"),
       2},
      {"length mismatch", kRs485, TCrcExtent::Channel, 5, longWord, 19,
       "Неверно указана длина сообщения! len=8", Stamped,
       ErrorEntry("Неверно указана длина сообщения! len=8"), 1},
      {"command kind 0", kRs485, TCrcExtent::Channel, 5, Answer(With([](TAnswerSpec& s) { s.kind = 0; })), 19,
       "Неподдерживаемый код команды! код=0", Stamped, ErrorEntry("Неподдерживаемый код команды! код=0"), 1},
      {"command kind 5", kRs485, TCrcExtent::Channel, 5, Answer(With([](TAnswerSpec& s) { s.kind = 5; })), 19,
       "Неподдерживаемый код команды! код=5", Stamped, ErrorEntry("Неподдерживаемый код команды! код=5"), 1},
      {"echo mismatch", kRs485, TCrcExtent::Channel, 5, Answer(With([](TAnswerSpec& s) { s.operation = 2; })),
       19, "Заголовок ответного сообщения не идентичен команде! 4,3 5,5 1,1 2,1", Stamped,
       ErrorEntry("Заголовок ответного сообщения не идентичен команде! 4,3 5,5 1,1 2,1"), 1},
      {"code 30", kRs485, TCrcExtent::Channel, 5, Answer(With([](TAnswerSpec& s) { s.code = 30; })), 6,
       "Ответ счетчика - Нет запрашиваемых данных", Plain,
       Header(7, "CLOCK - Часы", 1) + Entry("Ответ счетчика - Нет запрашиваемых данных"), 1},
      {"code 14", kRs485, TCrcExtent::Channel, 5, Answer(With([](TAnswerSpec& s) { s.code = 14; })), 19,
       "Ответ счетчика - Неизвестный код ответа 14", Plain,
       Header(7, "CLOCK - Часы", 1) + Entry("Ответ счетчика - Неизвестный код ответа 14"), 1},
      {"meter code 5 is repeated like a bad CRC", kRs485, TCrcExtent::Channel, 5,
       Answer(With([](TAnswerSpec& s) { s.code = 5; })), 5, "Ответ счетчика - Ошибка CRC", Plain,
       Header(7, "CLOCK - Часы", 1) + Entry("Ответ счетчика - Ошибка CRC"), 1},
      {"accepted, 11 bytes", kRs485, TCrcExtent::Channel, 5, Answer({}), 0,
       "Ответ счетчика - Данные приняты корректно", Plain, Header(7, "CLOCK - Часы", 1), 1},
      {"accepted with data from another address", kRs485, TCrcExtent::Channel, 5,
       Answer(With([](TAnswerSpec& s) {
         s.data = "abc";
         s.address = 0x21;
         s.flags = 3;
       })),
       0, "Ответ счетчика - Данные приняты корректно", Plain, Header(10, "CLOCK - Часы", 1), 3},
      {"class 37", kRs485, TCrcExtent::Channel, 37,
       Answer(With([](TAnswerSpec& s) { s.protocolClass = 37; })), 0,
       "Ответ счетчика - Данные приняты корректно", Plain, Header(7, "GSM - Команды работы с GSM каналом", 1),
       1},
      {"class 16 has no caption", kRs485, TCrcExtent::Channel, 16,
       Answer(With([](TAnswerSpec& s) { s.protocolClass = 16; })), 0,
       "Ответ счетчика - Данные приняты корректно", Plain, Header(7, "16", 1), 1},
      {"CAN: CRC from byte 1, then the answer flag", kCan, TCrcExtent::Channel, 5,
       Answer(With([](TAnswerSpec& s) {
         s.flags = 2;
         s.crcFrom = 1;
       })),
       0, "Ответ счетчика - Данные приняты корректно", Plain, Header(7, "CLOCK - Часы", 1), 1},
      {"CAN: a CRC over the address is wrong", kCan, TCrcExtent::Channel, 5,
       Answer(With([](TAnswerSpec& s) { s.flags = 2; })), 5, "Неверное CRC!", Stamped, Entry("Неверное CRC!"),
       2},
      {"CAN, whole frame: the packet's CRC", kCan, TCrcExtent::WholeFrame, 5, Answer({}), 0,
       "Ответ счетчика - Данные приняты корректно", Plain, Header(7, "CLOCK - Часы", 1), 1},
      {"CAN, whole frame: the flags stay as received", kCan, TCrcExtent::WholeFrame, 5,
       Answer(With([](TAnswerSpec& s) { s.flags = 2; })), 19,
       "Вместо ответа принята команда (возможно в канале работает ещё одно master устройство)!", Stamped,
       ErrorEntry("Вместо ответа принята команда (возможно в канале работает ещё одно master устройство)!"),
       2},
      {"CAN, whole frame: CRC from byte 1 is wrong", kCan, TCrcExtent::WholeFrame, 5,
       Answer(With([](TAnswerSpec& s) { s.crcFrom = 1; })), 5, "Неверное CRC!", Stamped,
       Entry("Неверное CRC!"), 1},
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    driver_.SetChannelType(row.channel);
    driver_.SetRequestCopy(
        MakeRequestFrame(0x21, row.channel == kCan, AREQUEST, row.requestClass, 1, 1, nullptr, 0));
    QByteArray frame = row.answer;
    QString message;
    EXPECT_EQ(driver_.ValidateAnswer(frame, message, row.extent), row.result);
    EXPECT_EQ(message.toStdString(), row.message.toStdString());
    const QByteArray logged = NewLogText();
    if (row.logKind == Stamped) {
      EXPECT_TRUE(IsStampedEntry(logged, row.logged)) << logged.toStdString();
    } else {
      EXPECT_EQ(logged.toStdString(), row.logged.toStdString());
    }
    // The check changes nothing but the flags of a CAN answer.
    ASSERT_EQ(frame.size(), row.answer.size());
    if (frame.size() > 1) {
      EXPECT_EQ(frame[1], row.flagsAfter);
    }
    EXPECT_EQ(frame.mid(2), row.answer.mid(2));
  }
}

TEST_F(DrvzovscAnswerCheck, EchoTextWithoutARequest) {
  QByteArray frame = Answer(With([](TAnswerSpec& s) { s.operation = 2; }));
  QString message;
  EXPECT_EQ(driver_.ValidateAnswer(frame, message), 19);
  EXPECT_EQ(message, "Заголовок ответного сообщения не идентичен команде! 4,- 5,- 1,- 2,-");
}

TEST(Drvzovsc, AnswerWordGivesDataLengthAndKind) {
  TDrvZOVSC driver;
  const struct {
    QByteArray frame;
    int length;
    int command;
  } cases[] = {
      {QByteArray::fromHex("0101078000"), 0, 4},
      {QByteArray::fromHex("010110a000"), 9, 5},
      {QByteArray::fromHex("0101ff7f"), 8184, 3},
      {QByteArray::fromHex("01010020"), -7, 1},
      {QByteArray::fromHex("010107"), -1, 0},  // too short for the word
      {QByteArray(), -1, 0},
  };
  for (const auto& c : cases) {
    int command = -5;
    EXPECT_EQ(driver.ParseAnswerWord(c.frame, command), c.length) << c.frame.toHex().constData();
    EXPECT_EQ(command, c.command) << c.frame.toHex().constData();
    EXPECT_EQ(driver.AnswerDataLength(c.frame), c.length);
  }
}

TEST(Drvzovsc, AppendCrcClosesTheBuffer) {
  TDrvZOVSC driver;
  std::uint8_t buffer[12] = {5, 0, 8, 0x60, 0, 9, 2, 1, 2, 7};
  EXPECT_EQ(driver.AppendCrc(buffer, 12), 2);
  EXPECT_EQ(CalcCrc16(buffer, 12), 0x0F47);
  EXPECT_EQ(buffer[10] | buffer[11] << 8, CalcCrc16(buffer, 10));
  std::uint8_t one[1] = {0xAB};
  EXPECT_EQ(driver.AppendCrc(one, 1), 0);
  EXPECT_EQ(one[0], 0xAB);
}

}  // namespace

}  // namespace drvzovscframetest
