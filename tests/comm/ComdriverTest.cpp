// The meter driver's serial driver against a pseudo-terminal peer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <thread>

#include "comm/Comdriver.h"
#include "comm/SerialTestKit.h"
#include "platform/ComPortMap.h"

namespace comdrivertest {

namespace {

using commtest::AllText;
using commtest::SpinUntil;
using commtest::TChunkCollector;
using commtest::TComPeer;

constexpr std::int32_t com = 5;

class ComDriverTest : public ::testing::Test {
 protected:
  zovtest::TFreshHome home;
  TComPeer peer{com};

  // A driver on the peer's COM number, logging into "Log\CommDrv.txt".
  static void Prepare(TComDriver& driver, std::int32_t number = com) {
    driver.SetPortNumber(number);
    driver.Log().SetFileName(QStringLiteral("Log\\CommDrv.txt"));
    driver.Log().SetChannel(number);
    driver.Log().SetActive(true);
  }
  QByteArray LogText() const { return AllText(home.Path()); }
  // A callback-mode driver whose chunks go to got, open on the peer.
  static void OpenReceiver(TComDriver& driver, TChunkCollector& got) {
    got.Attach(driver);
    Prepare(driver);
    ASSERT_TRUE(driver.SetActive(true));
  }
};

TEST_F(ComDriverTest, OpensClosesAndReopensWithOneEntryPerChange) {
  TComDriver driver(false);
  Prepare(driver);
  for (int round = 1; round <= 3; ++round) {
    EXPECT_TRUE(driver.SetActive(true));
    EXPECT_TRUE(driver.HasPortHandle());
    EXPECT_TRUE(driver.SetActive(true));  // already open: nothing happens
    ASSERT_EQ(driver.Send("ab", 2), eOk);
    EXPECT_EQ(peer.pty.Read(2, commtest::waitLimitMs), QByteArray("ab"));
    EXPECT_FALSE(driver.SetActive(false));
    EXPECT_FALSE(driver.HasPortHandle());
    EXPECT_FALSE(driver.SetActive(false));  // already closed: nothing happens
    const QByteArray log = LogText();
    EXPECT_EQ(log.count("Попытка открыть COM порт 5\r\n"), round);
    EXPECT_EQ(log.count("COM порт открыт (speed=9600)"), round);
    EXPECT_EQ(log.count("Попытка закрыть COM порт 5\r\n"), round);
    EXPECT_EQ(log.count("COM порт закрыт\r\n"), round);
  }
}

TEST_F(ComDriverTest, AFailedOpeningLogsTheSystemsTextAndLeavesTheDriverClosed) {
  TComDriver holder(false);
  holder.SetPortNumber(com);
  ASSERT_TRUE(holder.SetActive(true));
  SetComPortDevicePath(7, QStringLiteral("/nonexistent/ttyZOV"));
  struct TCase {
    std::int32_t number;
    const char* attempt;
  };
  for (const TCase c :
       {TCase{7, "Попытка открыть COM порт 7\r\n"}, TCase{com, "Попытка открыть COM порт 5\r\n"}}) {
    zovtest::TFreshHome caseHome;
    TComDriver driver(false);
    Prepare(driver, c.number);
    EXPECT_FALSE(driver.SetActive(true));
    EXPECT_FALSE(driver.Active());
    EXPECT_FALSE(driver.HasPortHandle());
    EXPECT_EQ(driver.Send("x", 1), eNotOpen);
    const QByteArray log = AllText(caseHome.Path());
    EXPECT_TRUE(log.contains(c.attempt)) << log.constData();
    EXPECT_TRUE(log.contains(" при открытии порта: ")) << log.constData();
    EXPECT_FALSE(log.contains("COM порт открыт"));
  }
  SetComPortDevicePath(7, QString());
  // The next opening tries again, and succeeds once the holder let go.
  TComDriver second(false);
  second.SetPortNumber(com);
  EXPECT_FALSE(second.SetActive(true));
  holder.SetActive(false);
  EXPECT_TRUE(second.SetActive(true));
}

TEST_F(ComDriverTest, TheGsmDataPortIsOpenedWhenItsFlagIsSetAndChangesWaitForTheNextOpening) {
  TComPeer gsm(8);
  TComDriver driver(false);
  Prepare(driver);
  driver.SetGsmDataPortNumber(8);
  driver.SetUseGsmDataPort(true);
  EXPECT_EQ(driver.GetOpenPortNumber(com), 8);
  ASSERT_TRUE(driver.SetActive(true));
  driver.SetUseGsmDataPort(false);
  driver.SetGsmDataPortNumber(9);
  driver.SetPortNumber(6);
  EXPECT_TRUE(driver.UseGsmDataPort());
  EXPECT_EQ(driver.GsmDataPortNumber(), 8);
  EXPECT_EQ(driver.PortNumber(), com);
  ASSERT_EQ(driver.Send("g", 1), eOk);
  EXPECT_EQ(gsm.pty.Read(1, commtest::waitLimitMs), QByteArray("g"));
  driver.SetActive(false);

  driver.SetUseGsmDataPort(false);
  ASSERT_TRUE(driver.SetActive(true));
  ASSERT_EQ(driver.Send("m", 1), eOk);
  EXPECT_EQ(peer.pty.Read(1, commtest::waitLimitMs), QByteArray("m"));
  const QByteArray log = LogText();
  EXPECT_TRUE(log.contains("Попытка открыть COM порт 8\r\n"));
  EXPECT_TRUE(log.contains("Попытка закрыть COM порт 8\r\n"));
  EXPECT_TRUE(log.contains("Попытка открыть COM порт 5\r\n"));
}

TEST_F(ComDriverTest, ApplyingSettingsPurgesBothDirections) {
  // Received before the opening: the opening's settings drop it.
  ASSERT_TRUE(peer.pty.Write("old"));
  TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  ASSERT_TRUE(peer.pty.Write("new"));
  ASSERT_TRUE(got.WaitBytes(3));
  EXPECT_EQ(got.bytes, QByteArray("new"));

  // Sent but still on the line (the peer takes in only a few kilobytes by itself): a new speed
  // drops it.
  const QByteArray sent = commtest::Pattern(8192) + "stale";
  ASSERT_EQ(driver.Send(sent.constData(), std::int32_t(sent.size())), eOk);
  driver.SetBaudRate(19200);
  driver.SetBaudRate(19200);
  ASSERT_EQ(driver.Send("fresh", 5), eOk);
  const QByteArray peerGot = commtest::ReadUntilEndsWith(peer.pty.MasterFd(), "fresh");
  EXPECT_TRUE(peerGot.endsWith("fresh"));
  EXPECT_FALSE(peerGot.contains("stale"));
  EXPECT_EQ(driver.BaudRate(), 19200);
  EXPECT_EQ(LogText().count("Смена скорости обмена (speed=19200)\r\n"), 1);
}

TEST_F(ComDriverTest, SettingsTheLineRefusesAreLoggedAndTheOpeningGoesOn) {
  TComDriver driver(false);
  Prepare(driver);
  driver.SetDataBits(7);
  ASSERT_TRUE(driver.SetActive(true));
  EXPECT_TRUE(LogText().contains(" в SetCommState() (ApplyCOMSettings()): "));
  driver.SetDataBits(3);
  EXPECT_EQ(driver.Send("ok", 2), eOk);
}

TEST_F(ComDriverTest, SendAnswersNotOpenWithoutAPortAndLogsNothing) {
  TComDriver driver(false);
  Prepare(driver);
  EXPECT_EQ(driver.Send("x", 1), eNotOpen);
  EXPECT_FALSE(LogText().contains("Отправка"));

  // Without a callback the chunk waits in the queue; a send while closed still drops it.
  ASSERT_TRUE(driver.SetActive(true));
  ASSERT_TRUE(peer.pty.Write("late"));
  ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() > 0; }));
  driver.SetActive(false);
  EXPECT_EQ(driver.Send("x", 1), eNotOpen);
  EXPECT_EQ(driver.QueuedPackets(), 0u);
}

TEST_F(ComDriverTest, APeerHangUpLeavesThePortLost) {
  TComDriver driver(false);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  peer.pty.HangUp();
  ASSERT_TRUE(SpinUntil([&] { return !driver.HasPortHandle(); }));
  EXPECT_TRUE(driver.Active());
  EXPECT_EQ(driver.Send("x", 1), eNotOpen);
  EXPECT_FALSE(driver.SetActive(false));
  const QByteArray log = LogText();
  EXPECT_TRUE(log.contains(" в WaitCommEvent(): ")) << log.constData();
  EXPECT_TRUE(log.contains("COM порт закрыт\r\n"));
}

TEST_F(ComDriverTest, AWriteThatCannotFinishInTimeAnswersError) {
  TComDriver driver(false);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  // Fill the line towards the peer, which reads nothing.
  const int slave = peer.pty.SlaveFd();
  ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) | O_NONBLOCK);
  const QByteArray block(4096, 'f');
  for (;;) {
    while (::write(slave, block.constData(), std::size_t(block.size())) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    // Full once no room has come back for a while (the peer's side may still take some in).
    pollfd room{slave, POLLOUT, 0};
    if (::poll(&room, 1, 300) == 0) break;
  }
  EXPECT_EQ(driver.Send("x", 1), eError);
  EXPECT_TRUE(LogText().contains("Write timeout\r\n"));
}

TEST_F(ComDriverTest, OneMessageDeliversEveryChunkReadBeforeItInOrder) {
  TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  std::vector<std::size_t> queuedAtCall;
  got.onChunk = [&](const QByteArray&) { queuedAtCall.push_back(driver.QueuedPackets()); };
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  ASSERT_TRUE(peer.pty.Write("first"));
  ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 1; }));
  ASSERT_TRUE(peer.pty.Write("second"));
  ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 2; }));
  ASSERT_TRUE(got.WaitBytes(11));
  EXPECT_EQ(got.chunks, (std::vector<QByteArray>{"first", "second"}));
  // Both came from the first message: the second was still queued during the first call.
  EXPECT_EQ(queuedAtCall, (std::vector<std::size_t>{1, 0}));
  EXPECT_FALSE(got.offUiThread);
}

TEST_F(ComDriverTest, ChunksKeepTheirOrderWhenTheCallbackPumpsANestedLoop) {
  TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  std::vector<int> depthAtCall;
  int depth = 0;
  QEventLoop* nested = nullptr;
  got.onChunk = [&](const QByteArray&) {
    depthAtCall.push_back(depth);
    if (nested) {
      if (got.bytes.endsWith("answer")) nested->quit();
      return;
    }
    if (got.bytes != "request") return;
    // As the meter driver's waits do: pump messages until the answer is there.
    ++depth;
    QEventLoop loop;
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(commtest::waitLimitMs);  // hang check only
    nested = &loop;
    if (peer.pty.Write("answer")) loop.exec();
    nested = nullptr;
    --depth;
  };
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  ASSERT_TRUE(peer.pty.Write("request"));
  ASSERT_TRUE(got.WaitBytes(13));
  EXPECT_EQ(got.bytes, QByteArray("requestanswer"));
  ASSERT_GE(depthAtCall.size(), 2u);
  EXPECT_EQ(depthAtCall.front(), 0);
  EXPECT_EQ(depthAtCall.back(), 1);  // the answer came inside the nested loop
}

// While a receiver waits for an answer the waiting thread reads the line itself. What the port
// thread queued before comes first, every chunk is logged as before, the port thread takes the
// line back afterwards, and a new opening is read the same way.
TEST_F(ComDriverTest, AWaitingReceiverReadsTheLineItselfAndKeepsTheOrder) {
  TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  Prepare(driver);
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    got.bytes.clear();
    got.chunks.clear();
    ASSERT_TRUE(driver.SetActive(true));
    ASSERT_TRUE(peer.pty.Write("early"));
    ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 1; }));
    driver.BeginDirectReceive();
    ASSERT_TRUE(peer.pty.Write("answer"));
    ASSERT_TRUE(got.WaitBytes(11));
    driver.EndDirectReceive();
    EXPECT_EQ(got.chunks, (std::vector<QByteArray>{"early", "answer"}));
    EXPECT_FALSE(got.offUiThread);
    // The port thread reads again: the next chunk is queued without the event loop running.
    ASSERT_TRUE(peer.pty.Write("later"));
    ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 1; }));
    ASSERT_TRUE(got.WaitBytes(16));
    EXPECT_EQ(got.bytes, QByteArray("earlyanswerlater"));
    EXPECT_FALSE(driver.SetActive(false));
  }
  EXPECT_EQ(LogText().count("<-- Принято 6 байт :"), 2);
}

// The line is lost or closed while the waiting thread reads it: the port is released as when the
// port thread finds it gone, and the end of the wait after that is harmless.
TEST_F(ComDriverTest, ALineLostOrClosedDuringADirectReadEndsIt) {
  {
    TComDriver driver(false);
    TChunkCollector got;
    OpenReceiver(driver, got);
    driver.BeginDirectReceive();
    EXPECT_FALSE(driver.SetActive(false));
    // Opened again before the wait ends: the port thread reads the new opening.
    ASSERT_TRUE(driver.SetActive(true));
    ASSERT_TRUE(peer.pty.Write("open"));
    ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 1; }));
    driver.EndDirectReceive();
    ASSERT_TRUE(got.WaitBytes(4));
    EXPECT_FALSE(driver.SetActive(false));
  }
  TComDriver driver(false);
  TChunkCollector got;
  OpenReceiver(driver, got);
  driver.BeginDirectReceive();
  peer.pty.HangUp();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!driver.HasPortHandle()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(commtest::waitLimitMs, &loop, &QEventLoop::quit);  // hang check only
  loop.exec();
  EXPECT_FALSE(driver.HasPortHandle());
  driver.EndDirectReceive();
  EXPECT_TRUE(driver.Active());
  EXPECT_EQ(driver.Send("x", 1), eNotOpen);
  EXPECT_FALSE(driver.SetActive(false));
  EXPECT_TRUE(LogText().contains(" в WaitCommEvent(): ")) << LogText().constData();
}

TEST_F(ComDriverTest, MailboxModeHandsChunksToReceive) {
  TComDriver driver(true);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  TData taken;
  EXPECT_EQ(driver.Receive(taken, 0), eTimeOut);
  ASSERT_TRUE(peer.pty.Write("mail"));
  QByteArray bytes;
  while (bytes.size() < 4) {
    ASSERT_EQ(driver.Receive(taken, commtest::waitLimitMs), eOk);
    EXPECT_TRUE(taken.Owner());
    EXPECT_EQ(taken.Status, eOk);
    bytes.append(reinterpret_cast<const char*>(taken.Buffer()), taken.Length());
  }
  EXPECT_EQ(bytes, QByteArray("mail"));
  // A chunk still in the mailbox when the driver goes is freed with it.
  ASSERT_TRUE(peer.pty.Write("left"));
}

TEST_F(ComDriverTest, WaitPacketTakesQueuedChunksAndEndsOnTheStopEvent) {
  TComDriver driver(false);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  TBArray out{1, 2};
  EXPECT_EQ(driver.WaitPacket(out, 0), 1);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(peer.pty.Write("pkt"));
  TBArray all;
  while (all.size() < 3) {
    ASSERT_EQ(driver.WaitPacket(out, commtest::waitLimitMs), 0);
    all.insert(all.end(), out.begin(), out.end());
  }
  EXPECT_EQ(all, (TBArray{'p', 'k', 't'}));

  TBrellEvent stop(true, false);
  driver.SetStopEvent(&stop);
  stop.SetEvent();
  EXPECT_EQ(driver.WaitPacket(out, commtest::waitLimitMs), 2);
  driver.SetStopEvent(nullptr);
  driver.Stop();
  EXPECT_EQ(driver.WaitPacket(out, commtest::waitLimitMs), 2);
}

TEST_F(ComDriverTest, WaitPacketTakesEveryChunkQueuedBeforeItWithoutWaitingForANewOne) {
  TComDriver driver(false);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  ASSERT_TRUE(peer.pty.Write("first"));
  ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 1; }));
  ASSERT_TRUE(peer.pty.Write("second"));
  ASSERT_TRUE(SpinUntil([&] { return driver.QueuedPackets() == 2; }));
  TBArray out;
  for (const char* expected : {"first", "second"}) {
    ASSERT_EQ(driver.WaitPacket(out, 0), 0) << expected;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size())), expected);
  }
  EXPECT_EQ(driver.QueuedPackets(), 0u);
  // The wake left behind by the chunks taken from the queue does not end the next wait early.
  ASSERT_TRUE(peer.pty.Write("third"));
  ASSERT_EQ(driver.WaitPacket(out, commtest::waitLimitMs), 0);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size())), "third");
}

TEST_F(ComDriverTest, AMegabyteTravelsEachWayWhole) {
  const QByteArray out = commtest::Pattern(1 << 20);
  const QByteArray in = commtest::Pattern(1 << 20, 7);
  TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  driver.SetPortNumber(com);
  ASSERT_TRUE(driver.SetActive(true));

  QByteArray peerGot;
  std::thread reader([&] { peerGot = peer.pty.Read(int(out.size()), 60000); });
  EXPECT_EQ(driver.Send(out.constData(), std::int32_t(out.size())), eOk);
  reader.join();
  EXPECT_TRUE(peerGot == out);

  bool written = false;
  std::thread writer([&] { written = peer.pty.Write(in); });
  EXPECT_TRUE(got.WaitBytes(in.size(), 60000));
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_TRUE(got.bytes == in);
  EXPECT_FALSE(got.offUiThread);
}

}  // namespace

}  // namespace comdrivertest
