// What the serial driver's port does with a line's status on a fake line: the modem inputs on an
// adapter that can wait for their change and on one that cannot, and the drain of the output queue.
// The pseudo-terminal peer carries the bytes; the fake answers for the status the peer lacks.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "comm/Comdriver.h"
#include "comm/FakeLineStatus.h"
#include "comm/SerialTestKit.h"

namespace comdriverlinestatustest {

namespace {

using commtest::AllText;
using commtest::SpinUntil;
using commtest::TComPeer;
using commtest::TFakeLineStatus;
using TAdapter = TFakeLineStatus::TAdapter;

constexpr std::int32_t com = 11;
// How long a test watches an idle line for wakes it must not have: several periods of the reading
// by time, so that a line read by time shows. It bounds nothing the code decided. Real time on
// purpose: the reading by time is the port thread's own wait; a busy machine can only make the
// watch see fewer periods, never turn a sound line into a failure.
constexpr auto idleWatch = std::chrono::milliseconds(450);

const QByteArray openedLines = "CTS ON, DSR ON, RING OFF, RLSD OFF\r\n";
const QByteArray carrierLines = "CTS ON, DSR ON, RING OFF, RLSD ON\r\n";

class ComDriverLineStatusTest : public ::testing::Test {
 protected:
  zovtest::TFreshHome home;
  TComPeer peer{com};

  // Opens driver on the peer, logging into "Log\CommDrv.txt".
  static void Open(TComDriver& driver) {
    driver.SetPortNumber(com);
    driver.Log().SetFileName(QStringLiteral("Log\\CommDrv.txt"));
    driver.Log().SetActive(true);
    ASSERT_TRUE(driver.SetActive(true));
  }
  QByteArray LogText() const { return AllText(home.Path()); }
  bool Logged(const QByteArray& entry) const { return LogText().contains(entry); }
};

// The thread's own entry in the process's task list: gone once the thread has ended.
bool ThreadExists(pid_t tid) {
  return QFileInfo::exists(QStringLiteral("/proc/self/task/") + QString::number(tid));
}

TEST_F(ComDriverLineStatusTest, ALineThatWaitsReportsEachChangeOnceAndIsNotReadBetween) {
  TFakeLineStatus line(TAdapter::LinesWithWait);
  TComDriver driver(false);
  Open(driver);
  EXPECT_EQ(LogText().count(openedLines), 1);
  ASSERT_TRUE(SpinUntil([&] { return line.Waiter() != 0; }));

  line.SetInputs(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
  ASSERT_TRUE(SpinUntil([&] { return Logged(carrierLines); }));
  ASSERT_TRUE(SpinUntil([&] { return line.WaitsAsked() == 2 && line.Waiter() != 0; }));
  std::this_thread::sleep_for(idleWatch);
  // One read at the opening and one for the change: nothing reads the idle line by time.
  EXPECT_EQ(line.StatusReads(), 2);
  EXPECT_EQ(LogText().count(carrierLines), 1);
  EXPECT_EQ(LogText().count(openedLines), 1);
}

// However the opening ends, the wait inside the line ends with it and its thread is gone.
TEST_F(ComDriverLineStatusTest, TheEndOfTheOpeningEndsTheWaitAndItsThread) {
  struct TCase {
    const char* name;
    std::function<void(std::unique_ptr<TComDriver>&, TComPeer&)> end;
  };
  const TCase cases[] = {
      {"closed",
       [](std::unique_ptr<TComDriver>& driver, TComPeer&) { EXPECT_FALSE(driver->SetActive(false)); }},
      {"destroyed open", [](std::unique_ptr<TComDriver>& driver, TComPeer&) { driver.reset(); }},
      {"lost, then closed",
       [](std::unique_ptr<TComDriver>& driver, TComPeer& peer) {
         peer.pty.HangUp();
         ASSERT_TRUE(SpinUntil([&] { return !driver->HasPortHandle(); }));
         EXPECT_FALSE(driver->SetActive(false));  // waits for the port thread to let the line go
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TComPeer casePeer{com + 1};
    TFakeLineStatus line(TAdapter::LinesWithWait);
    auto driver = std::make_unique<TComDriver>(false);
    driver->SetPortNumber(com + 1);
    ASSERT_TRUE(driver->SetActive(true));
    ASSERT_TRUE(SpinUntil([&] { return line.Waiter() != 0; }));
    const pid_t waiter = line.Waiter();
    c.end(driver, casePeer);
    EXPECT_EQ(line.Waiter(), 0);
    EXPECT_TRUE(SpinUntil([&] { return !ThreadExists(waiter); }));
    driver.reset();
  }
}

// An adapter that answers the inputs' read but not the wait is read by time, but only while the log
// reports the inputs: nothing else acts on them. Reopened, the log goes on from the inputs as they
// stand, as if they had been read all along.
TEST_F(ComDriverLineStatusTest, ALineThatCannotWaitIsReadOnlyWhileTheLogReportsIt) {
  TFakeLineStatus line(TAdapter::LinesWithoutWait);
  TComDriver driver(false);
  Open(driver);
  ASSERT_TRUE(SpinUntil([&] { return line.StatusReads() >= 3; }));
  line.SetInputs(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
  ASSERT_TRUE(SpinUntil([&] { return Logged(carrierLines); }));

  driver.Log().SetActive(false);
  const int readsAtClosing = line.StatusReads();
  line.SetInputs(MS_DSR_ON);
  std::this_thread::sleep_for(idleWatch);
  EXPECT_LE(line.StatusReads(), readsAtClosing + 1);  // a reading under way as the log closed

  const int readsClosed = line.StatusReads();
  driver.Log().SetActive(true);
  ASSERT_TRUE(SpinUntil([&] { return line.StatusReads() > readsClosed; }));
  line.SetInputs(MS_DSR_ON | MS_RING_ON);
  ASSERT_TRUE(SpinUntil([&] { return Logged("CTS OFF, DSR ON, RING ON, RLSD OFF\r\n"); }));
  EXPECT_FALSE(Logged("CTS OFF, DSR ON, RING OFF, RLSD OFF\r\n"));
  EXPECT_EQ(LogText().count(carrierLines), 1);
}

// The port thread sleeps until the bytes still queued should have left at the line's rate, rather
// than looking at the queue in between.
TEST_F(ComDriverLineStatusTest, ADrainIsLookedAtWhenItsBytesShouldHaveLeft) {
  TFakeLineStatus line(TAdapter::NoModemLines);
  TComDriver driver(false);
  Open(driver);
  line.SetOutputQueue(960, 960);  // one second at 9600 Bd, 10 bits a byte
  ASSERT_EQ(driver.Send("x", 1), eOk);
  ASSERT_TRUE(SpinUntil([&] { return Logged("Буфер передачи пуст\r\n"); }));
  // The send's look, the port thread's on its wake, the one at the deadline and at most one more
  // for a byte that the rounding left.
  EXPECT_LE(line.QueueReads(), 4);
}

// Bytes dropped from the output queue leave at once: the port thread does not sleep until they
// would have left.
TEST_F(ComDriverLineStatusTest, APurgeOfTheOutputEndsTheDrainAtOnce) {
  struct TCase {
    const char* name;
    std::function<void(TComDriver&)> purge;
  };
  const TCase cases[] = {
      {"purge", [](TComDriver& driver) { EXPECT_TRUE(driver.Purge(false, true)); }},
      {"new settings", [](TComDriver& driver) { driver.SetBaudRate(19200); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    zovtest::TFreshHome caseHome;
    TFakeLineStatus line(TAdapter::NoModemLines);
    TComDriver driver(false);
    driver.SetPortNumber(com);
    driver.Log().SetActive(true);
    ASSERT_TRUE(driver.SetActive(true));
    line.SetOutputQueue(100000);  // more than a minute and a half at 9600 Bd
    ASSERT_EQ(driver.Send("x", 1), eOk);
    ASSERT_TRUE(SpinUntil([&] { return line.QueueReads() >= 2; }));  // the port thread set its deadline
    line.SetOutputQueue(0);
    c.purge(driver);
    EXPECT_TRUE(SpinUntil([&] { return AllText(caseHome.Path()).contains("Буфер передачи пуст\r\n"); }));
  }
}

}  // namespace

}  // namespace comdriverlinestatustest
