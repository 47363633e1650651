// The test benches' serial driver against a pseudo-terminal peer.
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <thread>

#include "comm/SerialTestKit.h"
#include "comm/Zvcomm.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace zvcommtest {

namespace {

using commtest::AllText;
using commtest::TChunkCollector;
using commtest::TComPeer;

constexpr std::int32_t com = 4;

TEST(ZvcomSpeedTableTest, BaudRatesAndIndexesConvertBothWays) {
  struct TCase {
    std::int32_t baud, index;
  };
  const TCase table[] = {{110, 0},   {300, 1},   {600, 2},   {1200, 3},   {2400, 4},   {4800, 5},   {9600, 6},
                         {14400, 7}, {19200, 8}, {38400, 9}, {56000, 10}, {57600, 11}, {115200, 12}};
  for (const TCase& c : table) {
    EXPECT_EQ(ZVCOM::BaudToSpeedIndex(c.baud), c.index);
    EXPECT_EQ(ZVCOM::SpeedIndexToBaud(c.index), c.baud);
  }
  for (const std::int32_t unknown : {12345, 0, -9600, 230400}) EXPECT_EQ(ZVCOM::BaudToSpeedIndex(unknown), 6);
  for (const std::int32_t outside : {13, -1, 100}) EXPECT_EQ(ZVCOM::SpeedIndexToBaud(outside), 0);
}

class ZvcomDriverTest : public ::testing::Test {
 protected:
  zovtest::TFreshHome home;
  TComPeer peer{com};

  static void Prepare(ZVCOM::TComDriver& driver) {
    driver.SetPortNumber(com);
    driver.Log().SetFileName(QStringLiteral("Log\\CommCh.txt"));
    driver.Log().SetActive(true);
  }
  termios2 LineSettings() const {
    termios2 t{};
    EXPECT_EQ(::ioctl(peer.pty.SlaveFd(), TCGETS2, &t), 0);
    return t;
  }
};

TEST_F(ZvcomDriverTest, TheSpeedIndexIsAppliedAndAnIndexOutsideTheTableRefused) {
  ZVCOM::TComDriver driver(false);
  Prepare(driver);
  EXPECT_EQ(driver.SpeedIndex(), 6);
  driver.SetSpeedIndex(5);
  ASSERT_TRUE(driver.SetActive(true));
  EXPECT_EQ(LineSettings().c_ospeed, speed_t(4800));
  EXPECT_EQ(LineSettings().c_cflag & (CSTOPB | PARODD | CMSPAR), 0u);  // always 8N1

  for (const std::int32_t refused : {13, -1}) driver.SetSpeedIndex(refused);
  driver.SetSpeedIndex(5);
  EXPECT_EQ(driver.SpeedIndex(), 5);
  EXPECT_EQ(LineSettings().c_ospeed, speed_t(4800));
  driver.SetSpeedIndex(12);
  EXPECT_EQ(LineSettings().c_ospeed, speed_t(115200));

  const QByteArray log = AllText(home.Path());
  EXPECT_EQ(log.count("Смена скорости обмена (speed=4800)\r\n"), 1);
  EXPECT_EQ(log.count("Смена скорости обмена (speed=115200)\r\n"), 1);
  EXPECT_EQ(log.count("Смена скорости обмена"), 2);
  EXPECT_TRUE(log.contains("COM порт открыт (speed=4800)\r\n"));
  EXPECT_FALSE(log.contains("Файл : "));  // no header in this build's logs
}

TEST_F(ZvcomDriverTest, ASenderThreadSendsWhileThePeerStreams) {
  ZVCOM::TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  driver.SetPortNumber(com);
  ASSERT_TRUE(driver.SetActive(true));

  constexpr int messages = 200;
  constexpr int messageSize = 100;
  const QByteArray outgoing = commtest::Pattern(messages * messageSize, 3);
  const QByteArray streamed = commtest::Pattern(256 * 1024);
  QEventLoop loop;
  std::atomic<int> running{3};
  const auto finished = [&] {
    if (--running == 0) QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  };
  std::atomic<int> failedSends{0};
  QByteArray peerGot;
  bool streamWritten = false;
  std::thread sender([&] {
    for (int i = 0; i < messages; ++i) {
      QByteArray message = outgoing.mid(i * messageSize, messageSize);
      ZVCOM::TData data(message.data(), messageSize);
      if (driver.Send(data) != ZVCOM::eOk) ++failedSends;
    }
    finished();
  });
  std::thread reader([&] {
    peerGot = peer.pty.Read(int(outgoing.size()), 60000);
    finished();
  });
  std::thread streamer([&] {
    streamWritten = peer.pty.Write(streamed);
    finished();
  });
  QTimer limit;
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(60000);  // hang check only: the three threads end the loop
  loop.exec();
  sender.join();
  reader.join();
  streamer.join();

  EXPECT_EQ(failedSends, 0);
  EXPECT_TRUE(peerGot == outgoing);
  EXPECT_TRUE(streamWritten);
  // A send drops chunks not yet delivered (they belong to an earlier request), so some of the
  // stream may be missing; what arrived is whole chunks of it, in order, on this thread.
  EXPECT_FALSE(got.offUiThread);
  for (const QByteArray& chunk : got.chunks)
    for (qsizetype i = 1; i < chunk.size(); ++i)
      ASSERT_EQ(std::uint8_t(chunk[i]), (std::uint8_t(chunk[i - 1]) + 1) % 251);
}

TEST_F(ZvcomDriverTest, AnAnswerUnderThreeMillisecondsAfterAWriteIsFlagged) {
  TFakeClock fake(EncodeDateTime(2024, 3, 15, 14, 5, 6, 0));
  TClockScope scope(fake);
  ZVCOM::TComDriver driver(false);
  TChunkCollector got;
  got.Attach(driver);
  Prepare(driver);
  ASSERT_TRUE(driver.SetActive(true));
  const QByteArray warning = "Слишком быстро пришли данные. Возможно ошибка в драйвере!\r\n\r\n";

  struct TCase {
    std::int64_t afterMs;
    int warnings;
  };
  int received = 0;
  for (const TCase c : {TCase{1, 1}, TCase{3, 1}, TCase{2, 2}, TCase{50, 2}}) {
    char request = 'q';
    ZVCOM::TData data(&request, 1);
    ASSERT_EQ(driver.Send(data), ZVCOM::eOk);
    EXPECT_EQ(driver.LastWriteTick(), std::uint32_t(fake.SteadyMs()));
    ASSERT_EQ(peer.pty.Read(1, commtest::waitLimitMs), QByteArray("q"));
    fake.Advance(c.afterMs);
    ASSERT_TRUE(peer.pty.Write("a"));
    ASSERT_TRUE(got.WaitBytes(++received));
    const QByteArray log = AllText(home.Path());
    EXPECT_EQ(log.count(warning), c.warnings) << c.afterMs;
    // The warning comes right before the dump of the chunk it is about.
    EXPECT_EQ(log.count(warning + "\r\n15.03.2024 14:05:06.001\r\n<-- Принято 1 байт :"), 1);
  }
}

TEST_F(ZvcomDriverTest, DestroyingOneBenchDriverLeavesTheOtherLogsWorking) {
  auto first = std::make_unique<ZVCOM::TComDriver>(false);
  ZVCOM::TComDriver second(false);
  first->Log().SetFileName(QStringLiteral("Log\\CU7006.txt"));
  second.Log().SetFileName(QStringLiteral("Log\\Bench*CU7008.txt"));
  first->Log().SetActive(true);
  first->Log().WriteEntry(QStringLiteral("первый"));
  first.reset();

  second.Log().SetActive(true);
  EXPECT_TRUE(second.Log().Active());
  second.Log().WriteEntry(QStringLiteral("второй"));
  ZVCOM::LogFile later(QStringLiteral("Log\\Later*Port.txt"));
  later.WriteError(QStringLiteral("третий"));
  const QByteArray log = AllText(home.Path());
  EXPECT_TRUE(log.contains("первый"));
  EXPECT_TRUE(log.contains("второй"));
  EXPECT_TRUE(log.contains("Ошибка: третий"));
}

TEST_F(ZvcomDriverTest, SendAnswersThisBuildsResults) {
  ZVCOM::TComDriver driver(false);
  char byte = 'x';
  ZVCOM::TData data(&byte, 1);
  EXPECT_EQ(driver.Send(data), ZVCOM::eNotOpen);
  driver.SetPortNumber(com);
  ASSERT_TRUE(driver.SetActive(true));
  EXPECT_EQ(driver.Send(data), ZVCOM::eOk);
  ZVCOM::TData empty;
  EXPECT_EQ(driver.Send(empty), ZVCOM::eOk);
  EXPECT_EQ(driver.NoOperation(), ZVCOM::eOk);
  EXPECT_TRUE(driver.StartExecute());
  peer.pty.HangUp();
  ASSERT_TRUE(commtest::SpinUntil([&] { return !driver.HasPortHandle(); }));
  EXPECT_EQ(driver.Send(data), ZVCOM::eNotOpen);
  EXPECT_FALSE(driver.SetActive(false));
}

}  // namespace

}  // namespace zvcommtest
