// The bench drivers' sender thread against a pseudo-terminal peer, on the fake clock: the write
// happens on the worker, the caller is held at most 5000 ms of the clock, and a write that did not
// happen never counts as done.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <poll.h>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "comm/SendDrv.h"
#include "comm/SerialTestKit.h"
#include "comm/Zvcomm.h"
#include "platform/Clock.h"
#include "support/PromptDouble.h"

namespace senddrvtest {

namespace {

using commtest::AllText;
using commtest::SpinUntil;
using commtest::TComPeer;

constexpr std::int32_t com = 7;

class SendDrvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_.SetPortNumber(com);
    port_.Log().SetFileName(QStringLiteral("Log\\CU7006.txt"));
    port_.Log().SetActive(true);
  }
  /// Runs the send while a helper moves the fake clock on in steps until it returns. The clock
  /// starts moving only once the first bytes reach the far end: the worker has taken the write,
  /// however slowly a loaded machine woke it.
  bool SendWhileTimePasses(TSendDrv& sender, const QByteArray& text) {
    std::atomic<bool> done{false};
    std::thread mover([&] {
      pollfd arrived{peer_.pty.MasterFd(), POLLIN, 0};
      while (!done.load() && ::poll(&arrived, 1, 10) == 0) {
      }
      while (!done.load()) {
        fake_.Advance(100);
        std::this_thread::yield();
      }
    });
    const bool sent = sender.Send(text, &port_);
    done = true;
    mover.join();
    return sent;
  }

  zovtest::TFreshHome home_;
  TComPeer peer_{com};
  TFakeClock fake_;
  TClockScope clockScope_{fake_};
  ZVCOM::TComDriver port_{false};
};

TEST_F(SendDrvTest, AClosedPortFailsAtOnceWithoutTheHold) {
  TSendDrv sender;
  EXPECT_FALSE(sender.Send(QByteArray("123"), &port_));
  EXPECT_EQ(fake_.SteadyMs(), 0);  // the clock never had to move
  EXPECT_EQ(sender.LastWriteTime(), 0);
}

TEST_F(SendDrvTest, BackToBackSendsBothReachTheFarEndInOneWriteEach) {
  ASSERT_TRUE(port_.SetActive(true));
  TSendDrv sender;
  fake_.Advance(1234);
  EXPECT_TRUE(sender.Send(QByteArray("ABCDEF"), &port_));
  EXPECT_EQ(sender.LastWriteTime(), 1234);
  fake_.Advance(66);
  EXPECT_TRUE(sender.Send(QByteArray("GH"), &port_));
  EXPECT_EQ(sender.LastWriteTime(), 1300);
  EXPECT_EQ(peer_.pty.Read(8, commtest::waitLimitMs), QByteArray("ABCDEFGH"));
  EXPECT_TRUE(sender.Send(QByteArray(), &port_));  // a write of nothing is complete
  const QByteArray log = AllText(home_.Path());
  EXPECT_EQ(log.count("--> Отправка 6 байт :"), 1);
  EXPECT_EQ(log.count("--> Отправка 2 байт :"), 1);
}

TEST_F(SendDrvTest, AWriteHeldPastTheLimitFailsAndBlocksSendsUntilItEnds) {
  ASSERT_TRUE(port_.SetActive(true));
  TSendDrv sender;
  // More than the line holds: the far end reads nothing, so the write cannot finish.
  const QByteArray big(256 * 1024, 'x');
  EXPECT_FALSE(SendWhileTimePasses(sender, big));
  EXPECT_GE(fake_.SteadyMs(), TSendDrv::SendLimitMs);
  EXPECT_TRUE(AllText(home_.Path()).contains("Write timeout"));
  EXPECT_TRUE(sender.WriteInFlight());
  // A send while the held write is under way is refused and touches nothing.
  EXPECT_FALSE(sender.Send(QByteArray("late"), &port_));

  // The far end reads again: the held write finishes on the worker, and the sender works again.
  QByteArray got;
  ASSERT_TRUE(SpinUntil([&] {
    got += peer_.pty.Read(big.size() - got.size(), 50);
    return got.size() == big.size();
  }));
  ASSERT_TRUE(SpinUntil([&] { return !sender.WriteInFlight(); }));
  EXPECT_TRUE(sender.Send(QByteArray("next"), &port_));
  EXPECT_EQ(peer_.pty.Read(4, commtest::waitLimitMs), QByteArray("next"));
}

// A clock on which every timed wait has run out at once: the sender's hold ends before its worker
// can have woken.
class TInstantTimeoutClock final : public TClock {
 public:
  TDateTime Now() override { return 45366.5; }
  std::int64_t SteadyMs() override { return 0; }
  std::int64_t SteadyNs() override { return 0; }
  void Sleep(std::int64_t) override {}
  bool WaitFor(std::unique_lock<std::mutex>&, std::condition_variable&, std::int64_t,
               const std::function<bool()>& pred) override {
    return pred();
  }
};

TEST_F(SendDrvTest, ASendThatTimesOutBeforeTheWorkerWakesNeverLeavesTheSenderBlocked) {
  ASSERT_TRUE(port_.SetActive(true));
  TInstantTimeoutClock instant;
  TClockScope scope(instant);
  TSendDrv sender;
  // Each send either is withdrawn untouched or is written whole; none stays in flight, and what
  // reaches the line is whole sends only.
  int timedOut = 0;
  for (int i = 0; i < 40; ++i) {
    if (!sender.Send(QByteArray("0123456789"), &port_)) ++timedOut;
    ASSERT_TRUE(SpinUntil([&] { return !sender.WriteInFlight(); })) << "send " << i;
  }
  EXPECT_GT(timedOut, 0);
  const QByteArray got = peer_.pty.Read(400, 300);
  EXPECT_EQ(got.size() % 10, 0);
  EXPECT_EQ(got, QByteArray("0123456789").repeated(got.size() / 10));
}

// A port whose send throws, as a broken driver would.
class TThrowingPort final : public ZVCOM::TComDriver {
 public:
  TThrowingPort() : ZVCOM::TComDriver(false) {}
  ZVCOM::EDrvError* Send(ZVCOM::TData&) override {
    ++calls;
    throw std::runtime_error("порт сломан");
  }
  std::atomic<int> calls{0};
};

TEST_F(SendDrvTest, AWorkerThatThrowsShowsOneBoxAndLaterSendsFailAtOnce) {
  zovtest::Prompts().Clear();
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  TThrowingPort broken;
  TSendDrv sender;
  EXPECT_FALSE(sender.Send(QByteArray("1"), &broken));
  EXPECT_TRUE(sender.Ended());
  const std::int64_t before = fake_.SteadyMs();
  EXPECT_FALSE(sender.Send(QByteArray("2"), &broken));
  EXPECT_FALSE(sender.Send(QByteArray("3"), &port_));
  EXPECT_EQ(fake_.SteadyMs(), before);
  EXPECT_EQ(broken.calls.load(), 1);
  // The message is shown on the user-interface thread, once.
  ASSERT_TRUE(SpinUntil([] {
    QCoreApplication::processEvents();
    return !zovtest::Prompts().Boxes().empty();
  }));
  QCoreApplication::processEvents();
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Error);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("порт сломан")));
  zovtest::Prompts().CheckAllUsed();
}

// A worker whose start is refused, and one that is only made and destroyed.
class TRefusingWorker final : public TDrvBase {
 public:
  ~TRefusingWorker() override { EndWorker(); }
  std::atomic<int> works{0};

 protected:
  bool OnStart() override { return false; }
  bool OnStop() override { return true; }
  bool Work() override {
    ++works;
    StopWork();
    return true;
  }
};

TEST(DrvBaseTest, ARefusedStartLeavesTheWorkerParked) {
  TRefusingWorker worker;
  worker.SetRunning(true);
  EXPECT_FALSE(worker.IsRunning());
  worker.SetRunning(false);  // already stopped: nothing
  EXPECT_EQ(worker.works.load(), 0);
  EXPECT_FALSE(worker.Ended());
}

TEST(DrvBaseTest, DestroyingAParkedSenderEndsItsThread) {
  for (int round = 0; round < 3; ++round) {
    TSendDrv sender;
    EXPECT_FALSE(sender.Ended());
  }
}

}  // namespace

}  // namespace senddrvtest
