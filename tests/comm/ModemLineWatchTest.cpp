// The watch of a line's modem inputs on a fake line, and the system's interrupt that ends its wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "comm/FakeLineStatus.h"
#include "comm/ModemLineWatch.h"
#include "comm/SerialTestKit.h"

namespace modemlinewatchtest {

namespace {

using commtest::SpinUntil;
using commtest::TFakeLineStatus;
using TAdapter = TFakeLineStatus::TAdapter;

constexpr int fd = 42;  // the fake answers for any descriptor

TLineCounters CountersOf(TFakeLineStatus& line) {
  TLineCounters counters;
  EXPECT_TRUE(line.ReadLineCounters(fd, counters));
  return counters;
}

TEST(ModemLineWatchTest, EachChangeIsToldOnceAndTheWatchThenWaitsAgain) {
  TFakeLineStatus line(TAdapter::LinesWithWait);
  std::atomic<int> told{0};
  TModemLineWatch watch(fd, CountersOf(line), [&] { ++told; });
  ASSERT_TRUE(SpinUntil([&] { return line.Waiter() != 0; }));
  EXPECT_FALSE(watch.TakeChange());
  EXPECT_EQ(told, 0);
  for (int change = 1; change <= 3; ++change) {
    line.SetInputs(change % 2 ? MS_CTS_ON : MS_CTS_ON | MS_RLSD_ON);
    ASSERT_TRUE(SpinUntil([&] { return line.WaitsAsked() == change + 1 && line.Waiter() != 0; }));
    EXPECT_EQ(told, change);
    EXPECT_TRUE(watch.TakeChange());
    EXPECT_FALSE(watch.TakeChange());
  }
  EXPECT_FALSE(watch.CannotWait());
}

// The inputs changed after they were read but before the watch's wait was in the kernel: the wait
// would sleep through it, the counters show it.
TEST(ModemLineWatchTest, AChangeWhileNoWaitWasInsideIsToldAsWell) {
  TFakeLineStatus line(TAdapter::LinesWithWait);
  const TLineCounters seen = CountersOf(line);
  line.SetInputs(MS_DSR_ON);
  std::atomic<int> told{0};
  TModemLineWatch watch(fd, seen, [&] { ++told; });
  ASSERT_TRUE(SpinUntil([&] { return line.Waiter() != 0; }));
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(watch.TakeChange());
}

// A line that refuses the wait, and one whose wait returns without a change (waiting again at once
// would spin), leave the inputs to be read by time: the watch says so once and ends.
TEST(ModemLineWatchTest, ALineThatCannotWaitEndsTheWatchAndSaysSo) {
  for (const TAdapter adapter : {TAdapter::LinesWithoutWait, TAdapter::WaitEndsAtOnce}) {
    TFakeLineStatus line(adapter);
    std::atomic<int> told{0};
    TModemLineWatch watch(fd, CountersOf(line), [&] { ++told; });
    ASSERT_TRUE(SpinUntil([&] { return watch.CannotWait(); }));
    watch.Stop();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(watch.TakeChange());
    EXPECT_EQ(line.WaitsAsked(), 1);
  }
}

// The interrupt sent while the watch's thread had not entered its wait is lost, as a signal sent
// between the stop flag's check and the system call would be; Stop sends it again until the thread
// has left.
TEST(ModemLineWatchTest, StopEndsAWaitEnteredAfterTheFirstInterrupt) {
  TFakeLineStatus line(TAdapter::LinesWithWait);
  line.HoldEntry();
  TModemLineWatch watch(fd, CountersOf(line), [] {});
  ASSERT_TRUE(SpinUntil([&] { return line.AtEntry(); }));
  auto stopped = std::async(std::launch::async, [&] { watch.Stop(); });
  ASSERT_TRUE(SpinUntil([&] { return line.Interrupts() > 0; }));
  line.ReleaseEntry();
  // A hang check, not a bound of the time Stop takes.
  const bool ended =
      stopped.wait_for(std::chrono::milliseconds(commtest::waitLimitMs)) == std::future_status::ready;
  if (!ended) line.InterruptEveryWait();  // lets the test end
  stopped.wait();
  EXPECT_TRUE(ended);
  EXPECT_EQ(line.Waiter(), 0);
}

// The system's interrupt ends a blocking call of the thread it is sent to instead of restarting it.
// A pipe's read stands for the modem wait, which a pseudo-terminal refuses.
TEST(ModemLineWatchTest, TheSystemsInterruptEndsABlockedCallOfItsThread) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  std::atomic<bool> inside{false};
  std::atomic<int> error{0};
  std::thread reader([&] {
    char byte;
    inside = true;
    const ssize_t got = ::read(pipeFds[0], &byte, 1);
    error = got < 0 ? errno : 0;
  });
  ASSERT_TRUE(SpinUntil([&] { return inside.load(); }));
  // Repeated, as Stop does: the first may come before the read.
  const bool ended = SpinUntil([&] {
    InterruptModemWait(reader.native_handle());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return error != 0;
  });
  if (!ended) {
    EXPECT_EQ(::write(pipeFds[1], "x", 1), 1);  // lets a read that was restarted end
  }
  reader.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(error, EINTR);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace

}  // namespace modemlinewatchtest
