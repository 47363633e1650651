// The driver object around its transactions: opening and closing, log levels, the cancellable
// pause, the idle test, the packet transaction and the wait without a receive callback.

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>
#include <iterator>
#include <optional>
#include <thread>

#include "comm/Comdriver.h"
#include "driver/DriverLineKit.h"
#include "platform/Clock.h"

namespace drvtest {
namespace drvzovscchanneltest {

namespace {

/// The file names under the test's Log folder.
QStringList LogFileNames(const zovtest::TFreshHome& home) {
  QStringList names;
  QDirIterator it(home.Path() + QStringLiteral("/Log"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) names << QFileInfo(it.next()).fileName();
  return names;
}

bool AnyStartsWith(const QStringList& names, const QString& prefix) {
  for (const QString& name : names)
    if (name.startsWith(prefix)) return true;
  return false;
}

// ---- Log levels. ------------------------------------------------------------------------------

struct TLogCase {
  const char* name;
  bool ethernet;
  int level;
  int stored;
  bool driverLog;
  bool serialLog;
};
void PrintTo(const TLogCase& c, std::ostream* out) {
  *out << c.name;
}

class LogLevelTable : public TDriverTest, public ::testing::WithParamInterface<TLogCase> {
 protected:
  TMeterEmulator emu_;
};

TEST_P(LogLevelTable, WritesTheLogsOfItsLevel) {
  const TLogCase& c = GetParam();
  emu_.AddMeter(MeterAddress);
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0)}, true);
  std::unique_ptr<TEmuPtyLine> pty;
  std::unique_ptr<TEmuTcpListener> tcp;
  if (c.ethernet) {
    tcp = std::make_unique<TEmuTcpListener>(emu_);
    Driver().SetChannelType(TDrvZOVSC::EthernetChannel);
    Driver().Port = tcp->Port();
  } else {
    pty = std::make_unique<TEmuPtyLine>(emu_);
    UseSerial(TDrvZOVSC::Rs485Channel, pty->SlavePath(), 63);
  }
  Driver().SetLogLevel(c.level);
  EXPECT_EQ(Driver().GetLogLevel(), c.stored);
  // Hang check only: the meter always answers, and a busy machine must not turn its answer into a
  // silence (a TCP peer is out of the test clock's sight, so the clock stays real).
  Driver().Timeout = static_cast<int>(Patience.count());
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 0) << message_.toStdString();
  Driver().SetActive(false);

  const QStringList names = LogFileNames(home_);
  EXPECT_EQ(AnyStartsWith(names, QStringLiteral("ZovSC")), c.driverLog) << names.join(' ').toStdString();
  EXPECT_EQ(AnyStartsWith(names, QStringLiteral("CommDrv")), c.serialLog) << names.join(' ').toStdString();
  if (c.driverLog) {
    const QString channel = c.ethernet ? QStringLiteral("_ch1.") : QStringLiteral("_ch63.");
    EXPECT_TRUE(names.filter(QStringLiteral("ZovSC")).first().contains(channel))
        << names.join(' ').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LogLevelTable,
                         ::testing::Values(TLogCase{"SerialOff", false, 0, 0, false, false},
                                           TLogCase{"SerialDriverLog", false, 1, 1, true, false},
                                           TLogCase{"SerialBothLogs", false, 2, 2, true, true},
                                           TLogCase{"EthernetTwoStoredAsOne", true, 2, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Opening and closing. ---------------------------------------------------------------------

TEST_F(TSerialLineTest, OpeningRaisesDtrAndRts) {
  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral("Изменили DTR : ON")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Изменили RTS : ON")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Открытие драйвера")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("СОМ порт открыт")), 1);
}

TEST_F(TSerialLineTest, OpeningAnOpenOrClosingAClosedChannelWritesNothing) {
  const qsizetype before = Logs().size();
  Driver().SetActive(true);
  EXPECT_EQ(Logs().size(), before);
  Driver().SetActive(false);
  EXPECT_FALSE(Driver().IsActive());
  const QByteArray closed = Logs();
  EXPECT_EQ(CountOf(closed, QStringLiteral("Закрытие драйвера")), 1);
  EXPECT_EQ(CountOf(closed, QStringLiteral("СОМ порт закрыт")), 1);
  Driver().SetActive(false);
  EXPECT_EQ(Logs().size(), closed.size());
}

TEST_F(TSerialLineTest, NotificationWhenThePortCloses) {
  int calls = 0;
  Driver().OnNotify = [&](TDrvZOVSC&) { ++calls; };
  Driver().SetActive(false);
  EXPECT_EQ(calls, 1);
}

// ---- The cancellable pause. -------------------------------------------------------------------

TEST_F(TDriverTest, PauseOfZeroReturnsAtOnceAndCancelEndsAPause) {
  EXPECT_TRUE(Driver().Delay(0));
  Post([this] { Driver().Cancel(); });
  EXPECT_FALSE(Driver().Delay(60000));
  EXPECT_FALSE(Driver().IsBusy());
}

// Every wait of one driver runs on the same kept wait: how one wait ended (a cancel, the timer)
// must not end the next one.
TEST_F(TDriverTest, EachPauseEndsOnItsOwnReasonAfterACancelledOne) {
  const struct {
    bool cancelled;
    bool done;
  } pauses[] = {{true, false}, {false, true}, {true, false}, {true, false}, {false, true}, {false, true}};
  for (std::size_t i = 0; i < std::size(pauses); ++i) {
    if (pauses[i].cancelled) Post([this] { Driver().Cancel(); });
    EXPECT_EQ(Driver().Delay(pauses[i].cancelled ? 60000 : 5), pauses[i].done) << "pause " << i;
    EXPECT_FALSE(Driver().IsBusy()) << "pause " << i;
  }
}

/// A fake clock for the driver's answer timer and the pause; the scheduler's worker is let catch
/// up before the test looks at what it did.
class TFakeClockTest : public TDriverTest {
 protected:
  TFakeClockTest() : TDriverTest(TTestClock::Fake) {}

  /// Moves the clock on and returns once the worker has posted every firing that fell due. The
  /// worker is let settle first: a sleep it began computing before the move would end late.
  void Advance(std::int64_t ms) {
    AwaitWorker([](std::int64_t) { return true; });
    fake_->Advance(ms);
    AwaitWorker([this](std::int64_t wake) { return wake > fake_->SteadyMs(); });
  }
  /// Until the worker sleeps with a wake time that satisfies `settled`: it has said when it will
  /// wake, and it waits on the clock until then.
  void AwaitWorker(const std::function<bool(std::int64_t)>& settled) {
    const auto limit = std::chrono::steady_clock::now() + Patience;
    for (;;) {
      const std::int64_t wake = timers_.WorkerWakeAt();
      if (wake != -1 && settled(wake) && fake_->WaitsUntil(wake)) return;
      if (std::chrono::steady_clock::now() > limit) {
        ADD_FAILURE() << "the timer worker did not settle";
        return;
      }
      std::this_thread::yield();
    }
  }

  /// Runs steps one after another on the user-interface thread, each after the events the one
  /// before it caused; a last step cancels a pause that is still running and says so.
  void Script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    steps_.push_back([this] {
      if (Driver().IsWaiting()) {
        cancelledByTest_ = true;
        Driver().Cancel();
      }
    });
    Post([this] { Step(0); });
  }
  void Step(std::size_t i) {
    if (i >= steps_.size()) return;
    steps_[i]();
    Post([this, i] { Step(i + 1); });
  }
  /// Lets the steps still queued run while the test's objects are alive.
  void Drain() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }

  std::vector<std::function<void()>> steps_;
  bool cancelledByTest_ = false;
};

// A pause keeps its own deadline: a complete answer frame arriving during it neither ends it nor
// moves its end.
TEST_F(TFakeClockTest, PauseKeepsItsDeadlineWhateverArrives) {
  Driver().Timeout = 1500;
  std::optional<bool> pausingAfterBytes;
  const QByteArray frame("\xC0\x01\x81\x07\x00\x00\x05\x01\x01\x00\x12\x34\xC0", 13);
  Script({[&] {
            Driver().OnBytesReceived(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                     static_cast<int>(frame.size()));
            Advance(4000);
          },
          [&] {
            pausingAfterBytes = Driver().IsWaiting();
            Advance(1001);
          }});
  const bool done = Driver().Delay(5000);
  Drain();
  EXPECT_EQ(pausingAfterBytes, std::optional<bool>(true));
  EXPECT_TRUE(done);
  EXPECT_FALSE(cancelledByTest_);
}

// A pause the clock lets pass ends without waiting for the answer timer (which never fires on a
// clock that stands still), yet a Cancel queued before it still ends it.
TEST_F(TFakeClockTest, APauseTheClockLetsPassEndsAtOnceYetSeesAQueuedCancel) {
  struct TCase {
    const char* name;
    bool cancelQueued;
    bool done;
  };
  const TCase cases[] = {{"nothing queued", false, true}, {"a cancel queued", true, false}};
  // The fake clock, standing still, with the counted pauses passing at once: as tests and
  // benchmarks run the group operations' close waits.
  TPauseWatchClock passing(*fake_, [](std::int64_t) { return std::int64_t{0}; });
  SetClock(&passing);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.cancelQueued) Post([this] { Driver().Cancel(); });
    // A pause still waiting after real time has passed is ended from outside, so a fault fails
    // here instead of hanging.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      stuck = true;
      Driver().Cancel();
    });
    guard.start(static_cast<int>(Patience.count()));  // hang check only: the pause passes at once
    const bool done = Driver().Delay(1000);
    guard.stop();
    EXPECT_EQ(done, c.done);
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(Driver().IsBusy());
  }
  SetClock(fake_.get());
  // The scheduler's worker may have taken the passing clock just before the swap and not yet
  // called it: it is let reach its wait on the fake clock before the passing clock goes with this
  // function's frame.
  AwaitWorker([](std::int64_t) { return true; });
}

struct TPauseDropCase {
  const char* name;
  int kind;
  bool endsPause;  // the words end the pause at once (false returned) without a cancel
};
void PrintTo(const TPauseDropCase& c, std::ostream* out) {
  *out << c.name;
}

class PauseLineDrop : public TFakeClockTest, public ::testing::WithParamInterface<TPauseDropCase> {};

// A modem's failure word ends a pause with false, as a cancel does; elsewhere the same bytes are
// just bytes and the pause goes on.
TEST_P(PauseLineDrop, ModemWordsEndAPauseOnlyOnModemChannels) {
  Driver().SetChannelType(GetParam().kind);
  Script({[&] {
    const QByteArray words("\r\nNO CARRIER\r\n");
    Driver().OnBytesReceived(reinterpret_cast<const std::uint8_t*>(words.constData()),
                             static_cast<int>(words.size()));
  }});
  const bool done = Driver().Delay(5000);
  Drain();
  EXPECT_FALSE(done);
  EXPECT_EQ(cancelledByTest_, !GetParam().endsPause);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PauseLineDrop,
                         ::testing::Values(TPauseDropCase{"Modem", TDrvZOVSC::ModemChannel, true},
                                           TPauseDropCase{"GsmData", TDrvZOVSC::GsmDataChannel, true},
                                           TPauseDropCase{"Rs485", TDrvZOVSC::Rs485Channel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Idle channels. ---------------------------------------------------------------------------

struct TIdleCase {
  const char* name;
  int periodSeconds;
  std::int64_t quietMs;
  bool duringPause;
  bool expired;
};
void PrintTo(const TIdleCase& c, std::ostream* out) {
  *out << c.name;
}

class IdleTable : public TFakeClockTest, public ::testing::WithParamInterface<TIdleCase> {
 protected:
  TMeterEmulator emu_;
};

TEST_P(IdleTable, ExpiresOnlyWhenOpenQuietAndNotBusy) {
  const TIdleCase& c = GetParam();
  TEmuPtyLine line(emu_);
  UseSerial(TDrvZOVSC::Rs485Channel, line.SlavePath(), 64);
  Driver().SetIdlePeriod(c.periodSeconds);
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  EXPECT_FALSE(Driver().IsIdleExpired());
  std::optional<bool> expired;
  if (c.duringPause) {
    Script({[&] {
      fake_->Advance(c.quietMs);
      expired = Driver().IsIdleExpired();
    }});
    EXPECT_FALSE(Driver().Delay(600000));
    Drain();
  } else {
    fake_->Advance(c.quietMs);
    expired = Driver().IsIdleExpired();
  }
  EXPECT_EQ(expired, std::optional<bool>(c.expired));
  Driver().SetActive(false);
  EXPECT_FALSE(Driver().IsIdleExpired());
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleTable,
                         ::testing::Values(TIdleCase{"Quiet", 1, 1001, false, true},
                                           TIdleCase{"NotQuietLongEnough", 1, 1000, false, false},
                                           TIdleCase{"PeriodZeroNeverExpires", 0, 10000000, false, false},
                                           TIdleCase{"BusyIsNeverIdle", 1, 100000, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The packet transaction. ------------------------------------------------------------------

std::string Packet(const TEmuBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(TSerialLineTest, PacketTransactionReturnsTheUnwrappedAnswer) {
  std::string error = "как было";
  const std::string answer = Driver().TransactRaw(
      false, Packet(EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2)), QStringLiteral("Пакет"), error);
  ASSERT_EQ(answer.size(), 13u) << error;
  EXPECT_EQ(static_cast<std::uint8_t>(answer[9]), 4);
  EXPECT_EQ(static_cast<std::uint8_t>(answer[10]), 77);
  EXPECT_EQ(error, "как было");
  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral("Пакет\r\n\r\n")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("--> Отправляем запрос (длина: ")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("<-- Получен ответ (длина: ")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Decoded byte stuffing:")), 1);
}

// The caller reads the packet's own code, so a packet whose header the check refused still comes back.
TEST_F(TSerialLineTest, PacketTransactionReturnsAPacketWhoseHeaderWasRefused) {
  emu_.AddRule(TEmuMatch::Op(9, 73, 1), {TEmuReply::Meter().WithFault(TEmuFault::WrongEcho, 7)});
  std::string error;
  const std::string answer = Driver().TransactRaw(
      false, Packet(EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2)), QStringLiteral("Пакет"), error);
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(static_cast<std::uint8_t>(answer[7]), 2);
  EXPECT_EQ(emu_.RequestCount(), 1u);
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Заголовок ответного сообщения не идентичен команде!")), 1);
}

TEST_F(TSerialLineTest, PacketTransactionLeavesTheCallersTextWhenNothingAnswers) {
  Driver().Attempts = 3;
  emu_.AddRule(TEmuMatch::Op(9, 73, 1), {TEmuReply::Silence()}, true);
  std::string error = "текст вызывающего";
  EXPECT_TRUE(Driver()
                  .TransactRaw(false, Packet(EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2)),
                               QStringLiteral("Пакет"), error)
                  .empty());
  EXPECT_EQ(error, "текст вызывающего");
  EXPECT_EQ(emu_.RequestCount(), 3u);
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Нет ответа.")), 3);
}

TEST_F(TSerialLineTest, PacketTransactionCancelled) {
  Driver().Timeout = 60000;
  emu_.AddRule(TEmuMatch::Op(9, 73, 1), {TEmuReply::Silence()}, true);
  emu_.SetObserver([this](const TEmuRecord&) { Post([this] { Driver().Cancel(); }); });
  std::string error;
  EXPECT_TRUE(Driver()
                  .TransactRaw(false, Packet(EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2)),
                               QStringLiteral("Пакет"), error)
                  .empty());
  emu_.SetObserver(nullptr);
  EXPECT_EQ(error, "Операция отменена пользователем.");
}

// ---- A serial driver without a receive callback. ----------------------------------------------

struct TNoCallbackCase {
  const char* name;
  TEmuReply reply;
  int result;
};
void PrintTo(const TNoCallbackCase& c, std::ostream* out) {
  *out << c.name;
}

// On the real clock: this wait drops what comes in its first milliseconds as the line's leftovers,
// and on the jump clock an answer takes no time at all to come. An answer gets a time-out that is
// only a hang check, so that a busy machine cannot turn it into a silence; the silent meter keeps
// the short one.
class NoCallbackWait : public TSerialLineTest, public ::testing::WithParamInterface<TNoCallbackCase> {
 protected:
  NoCallbackWait() : TSerialLineTest(TTestClock::Real) {}
};

TEST_P(NoCallbackWait, TakesPacketsFromTheSerialDriver) {
  Driver().Attempts = 1;
  if (GetParam().result == 0) Driver().Timeout = static_cast<int>(Patience.count());
  Driver().SetReceiveCallback(false);
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {GetParam().reply});
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), GetParam().result) << message_.toStdString();
  Driver().SetReceiveCallback(true);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NoCallbackWait,
    ::testing::Values(TNoCallbackCase{"Answer", TEmuReply::Answer(0, {1, 2}).WithDelay(20), 0},
                      TNoCallbackCase{"Chunks",
                                      TEmuReply::Answer(0, {1, 2, 3, 4}).WithDelay(20).WithChunks(4, 5), 0},
                      TNoCallbackCase{"Silence", TEmuReply::Silence(), 14}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace drvzovscchanneltest
}  // namespace drvtest
