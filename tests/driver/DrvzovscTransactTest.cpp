// The classic transaction on a real line: which outcomes are tried again and which end at once,
// the texts and log lines each leaves, how the receive path copes with what a line delivers, and
// what happens when the user cancels or an event handler starts a second exchange.

#include <termios.h>

#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "comm/Comdriver.h"
#include "driver/DriverLineKit.h"
#include "support/PtyPair.h"

namespace drvtest {
namespace drvzovsctransacttest {

namespace {

// Class 5 object 1 operation 1 gives the echo example of the answer check.
constexpr std::uint8_t ClockClass = 5;

struct TFailureCase {
  const char* name;
  std::vector<TEmuReply> replies;  // one per attempt; the meter answers for itself after them
  int result;
  QString message;  // the message starts with this
  std::size_t requests;
  int attemptLines;  // " попытка " lines in the driver log
  int attempts = 3;
  // A gap in the answer is real time held by the meter, which the jump clock waits out: a case whose
  // subject is how a gap compares with the inter-byte time (a third of Ta) needs the real clock.
  TTestClock clock = TTestClock::Jump;
  int timeout = ShortTa;
};

class TransactFailureTable : public TSerialLineTest, public ::testing::WithParamInterface<TFailureCase> {
 protected:
  TransactFailureTable() : TSerialLineTest(GetParam().clock) {}
};

TEST_P(TransactFailureTable, GivesResultTextAndAttempts) {
  const TFailureCase& c = GetParam();
  Driver().Attempts = c.attempts;
  Driver().Timeout = c.timeout;
  emu_.AddRule(TEmuMatch::Op(ClockClass, 1, 1), c.replies);

  const int result = Ask(MeterAddress, ClockClass, 1, 1);

  EXPECT_EQ(result, c.result);
  EXPECT_TRUE(message_.startsWith(c.message)) << message_.toStdString();
  EXPECT_EQ(emu_.RequestCount(), c.requests);
  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral(" попытка ")), c.attemptLines);
  for (int i = 1; i <= c.attemptLines; ++i)
    EXPECT_EQ(CountOf(log, QStringLiteral(" попытка ") + QString::number(i) + QStringLiteral("\r\n")), 1)
        << i;
}

// The meter accepts the request, with and without answer data.
TEmuReply Ok() {
  return TEmuReply::Answer(0);
}
TEmuReply WithData() {
  return TEmuReply::Answer(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

void PrintTo(const TFailureCase& c, std::ostream* out) {
  *out << c.name;
}

const QString NoAnswer =
    QStringLiteral("Нет ответа от счетчика в течение времени ожидания ответа! (200 мсек)");

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TransactFailureTable,
    ::testing::Values(
        TFailureCase{
            "Silent", {TEmuReply::Silence(), TEmuReply::Silence(), TEmuReply::Silence()}, 14, NoAnswer, 3, 3},
        TFailureCase{"BadCrcThenGood",
                     {Ok().WithFault(TEmuFault::BadCrc), Ok()},
                     0,
                     QStringLiteral("Ответ счетчика - Данные приняты корректно"),
                     2,
                     1},
        TFailureCase{"MeterCode5ThreeTimes",
                     {TEmuReply::Answer(5), TEmuReply::Answer(5), TEmuReply::Answer(5)},
                     5,
                     QStringLiteral("Ответ счетчика - Ошибка CRC"),
                     3,
                     3},
        TFailureCase{"BrokenEscape",
                     {TEmuReply::Fault(TEmuFault::BrokenEscape), TEmuReply::Fault(TEmuFault::BrokenEscape),
                      TEmuReply::Fault(TEmuFault::BrokenEscape)},
                     18,
                     QStringLiteral("Неверный формат SLIP кадра"),
                     3,
                     3},
        TFailureCase{"Unterminated",
                     {TEmuReply::Fault(TEmuFault::Unterminated), TEmuReply::Fault(TEmuFault::Unterminated),
                      TEmuReply::Fault(TEmuFault::Unterminated)},
                     18,
                     QStringLiteral("Неверный формат SLIP кадра"),
                     3,
                     3},
        TFailureCase{"Truncated",
                     {WithData().WithFault(TEmuFault::Truncated), WithData().WithFault(TEmuFault::Truncated),
                      WithData().WithFault(TEmuFault::Truncated)},
                     5,
                     QStringLiteral("Неверное CRC!"),
                     3,
                     3},
        TFailureCase{"TooShort",
                     {Ok().WithFault(TEmuFault::Truncated)},
                     19,
                     QStringLiteral("Слишком короткое сообщение! 11 > 8"),
                     1,
                     0},
        TFailureCase{"AnotherMaster",
                     {TEmuReply::Fault(TEmuFault::AnswerFlagClear)},
                     19,
                     QStringLiteral("Вместо ответа принята команда"),
                     1,
                     0},
        TFailureCase{"WrongLength",
                     {TEmuReply::Fault(TEmuFault::WrongLength)},
                     19,
                     QStringLiteral("Неверно указана длина сообщения! len="),
                     1,
                     0},
        TFailureCase{"WrongKind",
                     {TEmuReply::Fault(TEmuFault::WrongKind, 0)},
                     19,
                     QStringLiteral("Неподдерживаемый код команды! код=0"),
                     1,
                     0},
        TFailureCase{"WrongEcho",
                     {TEmuReply::Fault(TEmuFault::WrongEcho, 7)},
                     19,
                     QStringLiteral("Заголовок ответного сообщения не идентичен команде! 4,3 5,5 1,1 2,1"),
                     1,
                     0},
        TFailureCase{"Code30ReadsAs6",
                     {TEmuReply::Answer(30)},
                     6,
                     QStringLiteral("Ответ счетчика - Нет запрашиваемых данных"),
                     1,
                     0},
        TFailureCase{"Code2NotRepeated",
                     {TEmuReply::Answer(2)},
                     2,
                     QStringLiteral("Ответ счетчика - Недостаточный уровень доступа"),
                     1,
                     0},
        TFailureCase{"Code13",
                     {TEmuReply::Answer(13)},
                     13,
                     QStringLiteral("Ответ счетчика - Ошибка в параметрах ТУ"),
                     1,
                     0},
        TFailureCase{"CodeAbove13",
                     {TEmuReply::Answer(14)},
                     19,
                     QStringLiteral("Ответ счетчика - Неизвестный код ответа 14"),
                     1,
                     0},
        TFailureCase{"NoiseBeforeFrame",
                     {Ok().WithFault(TEmuFault::Noise, 9)},
                     0,
                     QStringLiteral("Ответ счетчика - Данные приняты"),
                     1,
                     0},
        TFailureCase{"DoubledOpening",
                     {Ok().WithFault(TEmuFault::DoubleOpening)},
                     0,
                     QStringLiteral("Ответ счетчика - Данные приняты"),
                     1,
                     0},
        TFailureCase{"ModemWordsInData",
                     {WithData().WithFault(TEmuFault::ModemWord, 0)},
                     0,
                     QStringLiteral("Ответ счетчика - Данные приняты"),
                     1,
                     0},
        TFailureCase{"AnotherAddressAnswers",
                     {Ok().WithFault(TEmuFault::AnotherAddress)},
                     0,
                     QStringLiteral("Ответ счетчика - Данные приняты"),
                     1,
                     0},
        // On the real clock, the 5 ms gaps far inside the inter-byte time (1 s) however busy the
        // machine is.
        TFailureCase{"ChunksWithinInterByteTime",
                     {WithData().WithChunks(3, 5)},
                     0,
                     QStringLiteral("Ответ счетчика - Данные приняты"),
                     1,
                     0,
                     3,
                     TTestClock::Real,
                     3000},
        // One attempt: the rest of a broken-up answer would run into the next attempt's wait. On
        // the real clock, both sides far from the race: the first piece has Ta (2 s) to come,
        // where a busy machine once took more than 200 ms to pass on the request, and the gap
        // (7 s) is ten times the inter-byte time (a third of Ta), which a busy machine only makes
        // longer. The exchange ends one inter-byte time after the first piece, never waiting for
        // the rest.
        TFailureCase{"ChunksBeyondInterByteTime",
                     {WithData().WithChunks(6, 7000)},
                     18,
                     QStringLiteral("Неверный формат SLIP кадра"),
                     1,
                     1,
                     1,
                     TTestClock::Real,
                     2000}),
    [](const ::testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.name); });

// The request's fields reach the meter as the frame layout says, and the answer comes back
// unwrapped with its data.
TEST_F(TSerialLineTest, RequestReachesMeterAndAnswerComesBack) {
  emu_.AddRule(TEmuMatch::Op(2, 3, 4), {TEmuReply::Answer(0, {0xC0, 0xDB, 0x11})});
  ASSERT_EQ(Ask(MeterAddress, 2, 3, 4, {0xC0, 0xDB, 0x05}), 0) << message_.toStdString();
  const auto requests = emu_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const TEmuFrame& request = requests[0].frame;
  EXPECT_TRUE(request.crcOk) << request.error;
  EXPECT_EQ(request.kind, 3);
  EXPECT_EQ(request.flags, 0);
  EXPECT_EQ(request.data, (TEmuBytes{0xC0, 0xDB, 0x05}));
  ASSERT_EQ(answer_.size(), 14);
  EXPECT_EQ(Driver().AnswerDataLength(answer_), 3);
  EXPECT_EQ(answer_.mid(9, 3), QByteArray("\xC0\xDB\x11", 3));
  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral("--> Snd Адрес счетчика 1 Запрос для проверки")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("<--Rcv from meter\r\n")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("<--Rcv from meter after SLIP")), 1);
}

TEST_F(TSerialLineTest, AttemptsBelowOneCountAsOne) {
  Driver().Attempts = 0;
  emu_.AddRule(TEmuMatch::Op(ClockClass, 1, 1), {TEmuReply::Silence()}, true);
  EXPECT_EQ(Ask(MeterAddress, ClockClass, 1, 1), 14);
  EXPECT_EQ(emu_.RequestCount(), 1u);
}

TEST_F(TSerialLineTest, GsmModuleClassHasItsOwnNoAnswerText) {
  Driver().Attempts = 1;
  emu_.AddRule(TEmuMatch::Op(37, 1, 1), {TEmuReply::Silence()});
  EXPECT_EQ(Ask(MeterAddress, 37, 1, 1), 14);
  EXPECT_EQ(message_,
            QStringLiteral("Нет ответа от GSM-модуля счетчика в течение времени ожидания ответа! (200 мсек). "
                           "Проверьте SIM-карту"));
}

/// The real clock: the meter holds its answer back until the driver has given up, which no test
/// clock can see (the held meter keeps the jump clock standing).
class TLateAnswerTest : public TSerialLineTest {
 protected:
  TLateAnswerTest() : TSerialLineTest(TTestClock::Real) {}
};

// An answer that comes after its time-out is not taken for the next request's answer. The answer
// is late by an event, not by a race: the meter holds it until the exchange has ended on its
// time-out, and the next request goes out only once the late answer lies in the driver's port.
TEST_F(TLateAnswerTest, LateAnswerIsDropped) {
  Driver().Attempts = 1;
  emu_.AddRule(TEmuMatch::Op(ClockClass, 1, 1), {Ok()});
  emu_.AddRule(TEmuMatch::Op(ClockClass, 1, 2), {Ok()});
  std::mutex mutex;
  std::condition_variable changed;
  bool timedOut = false;
  bool held = false;
  emu_.SetObserver([&](const TEmuRecord& record) {
    if (record.frame.operation != 1) return;
    std::unique_lock lock(mutex);
    held = true;
    changed.notify_all();
    // Hang check only: the exchange ends on its 200 ms time-out long before this.
    changed.wait_for(lock, Patience, [&] { return timedOut; });
  });
  EXPECT_EQ(Ask(MeterAddress, ClockClass, 1, 1), 14);
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(held);
    timedOut = true;
  }
  changed.notify_all();
  // The late answer goes out and the port takes it off the line, with no exchange asking for it
  // (the line is not quiet from the held request until its answer has been read from the line).
  const TComDriver& port = Driver().ComDriver();
  EXPECT_TRUE(PumpUntil([&] { return line_.Quiet() && !port.ChunkInHand(); }));
  emu_.SetObserver(nullptr);
  EXPECT_EQ(Ask(MeterAddress, ClockClass, 1, 2), 0) << message_.toStdString();
  EXPECT_EQ(static_cast<std::uint8_t>(answer_[7]), 2);
}

TEST_F(TSerialLineTest, RequestTooLongIsRefusedBeforeSending) {
  const TEmuBytes data(8186, 0x55);
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1, data), 19);
  EXPECT_TRUE(message_.contains(QStringLiteral("8186"))) << message_.toStdString();
  EXPECT_TRUE(answer_.isEmpty());
  EXPECT_EQ(emu_.RequestCount(), 0u);
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Ошибка: ") + message_), 1);
  // The longest request that fits is sent.
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0)});
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1, TEmuBytes(8185, 0x55)), 0) << message_.toStdString();
}

TEST_F(TSerialLineTest, CancelEndsTheWaitAtOnce) {
  Driver().Attempts = 3;
  Driver().Timeout = 60000;  // only the cancel can end this wait in time
  emu_.AddRule(TEmuMatch::Op(ClockClass, 1, 1), {TEmuReply::Silence()}, true);
  emu_.SetObserver([this](const TEmuRecord&) { Post([this] { Driver().Cancel(); }); });
  EXPECT_EQ(Ask(MeterAddress, ClockClass, 1, 1), 17);
  EXPECT_EQ(message_, QStringLiteral("Операция отменена пользователем!"));
  EXPECT_EQ(emu_.RequestCount(), 1u);
  emu_.SetObserver(nullptr);
}

// An event handler that runs inside the wait must not start an exchange of its own: it would
// overwrite the waiting exchange's buffers and timer.
TEST_F(TSerialLineTest, SecondExchangeDuringWaitIsRefused) {
  // On the fixture's jump clock: the answer held back by the meter comes inside the wait however
  // busy the machine is.
  emu_.AddRule(TEmuMatch::Op(ClockClass, 1, 1), {Ok().WithDelay(100)});
  std::optional<int> nested;
  std::optional<bool> paused;
  std::optional<bool> busy;
  bool rawRefused = false;
  QString nestedMessage;
  emu_.SetObserver([&](const TEmuRecord&) {
    Post([&] {
      QByteArray answer;
      busy = Driver().IsBusy();
      nested = Driver().Transact(MeterAddress, 3, 2, 1, 1, nullptr, 0, QStringLiteral("вложенный"),
                                 nestedMessage, answer);
      std::string rawError;
      rawRefused = Driver()
                       .TransactRaw(false, std::string("\x01\x00\x07\x60\x01\x09\x49\x01\x02\x00\x00", 11),
                                    QStringLiteral("вложенный"), rawError)
                       .empty() &&
                   rawError == TDrvZOVSC::BusyText.toStdString();
      paused = Driver().Delay(1000);
      Driver().SetActive(false);
    });
  });
  EXPECT_EQ(Ask(MeterAddress, ClockClass, 1, 1), 0) << message_.toStdString();
  emu_.SetObserver(nullptr);
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(*nested, 19);
  EXPECT_EQ(nestedMessage, TDrvZOVSC::BusyText);
  EXPECT_TRUE(rawRefused);
  EXPECT_EQ(paused, std::optional<bool>(false));
  EXPECT_EQ(busy, std::optional<bool>(true));
  EXPECT_TRUE(Driver().IsActive());
  EXPECT_FALSE(Driver().IsBusy());
  EXPECT_EQ(emu_.RequestCount(), 1u);
}

// A closed port will not open by trying again: the exchange ends at once instead of waiting
// attempts × Ta for an answer that cannot come.
TEST_F(TDriverTest, ClosedPortEndsAtOnceWithLineText) {
  Driver().Attempts = 3;
  Driver().Timeout = 60000;
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 3);
  EXPECT_EQ(message_, QStringLiteral("Не открыт канал связи!"));
}

// A port that does not take the bytes ends each attempt without waiting, and the exchange with 19.
TEST_F(TDriverTest, SendFailureEndsEachAttemptAndGives19) {
  zovtest::TPtyPair pty;
  UseSerial(TDrvZOVSC::Rs485Channel, pty.SlavePath().toStdString(), 62);
  Driver().SetLogLevel(1);
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  // Output suspended on the line: nothing can be written until the write time-out.
  ASSERT_EQ(::tcflow(pty.SlaveFd(), TCOOFF), 0);
  Driver().Attempts = 2;
  Driver().Timeout = 60000;
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 19);
  EXPECT_EQ(message_, QStringLiteral("Ошибка при отправке!"));
  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral("Ошибка при отправке! попытка 1")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Ошибка при отправке! попытка 2")), 1);
  ::tcflow(pty.SlaveFd(), TCOON);
}

}  // namespace

}  // namespace drvzovsctransacttest
}  // namespace drvtest
