#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "comm/SyncObjects.h"
#include "platform/Clock.h"

namespace syncobjectstest {

namespace {

TEST(SemaphoreTest, CountsAreTakenOneByOne) {
  TSemaphore s(1, 3);
  EXPECT_EQ(s.Wait(0), wrSignaled);
  EXPECT_EQ(s.Wait(0), wrTimeout);
  EXPECT_TRUE(s.Release(2));
  EXPECT_EQ(s.Wait(0), wrSignaled);
  EXPECT_EQ(s.Wait(0), wrSignaled);
  EXPECT_EQ(s.Wait(0), wrTimeout);
}

TEST(SemaphoreTest, ReleaseBeyondTheMaximumIsRefusedAndAddsNothing) {
  TSemaphore s(2, 3);
  EXPECT_FALSE(s.Release(2));
  EXPECT_FALSE(s.Release(0));
  EXPECT_TRUE(s.Release(1));
  EXPECT_EQ(s.Wait(0), wrSignaled);
  EXPECT_EQ(s.Wait(0), wrSignaled);
  EXPECT_EQ(s.Wait(0), wrSignaled);
  EXPECT_EQ(s.Wait(0), wrTimeout);
}

TEST(SemaphoreTest, UnusableSemaphoreFailsItsWaitsAndReleases) {
  struct TCase {
    std::int32_t initial, maximum;
  };
  for (const TCase c : {TCase{0, 0}, TCase{2, 1}, TCase{-1, 4}}) {
    TSemaphore s(c.initial, c.maximum);
    EXPECT_FALSE(s.Valid());
    EXPECT_EQ(s.Wait(0), wrFailed);
    EXPECT_EQ(s.Wait(INFINITE), wrFailed);
    EXPECT_FALSE(s.Release(1));
  }
}

TEST(SemaphoreTest, TimedWaitRunsOutWhenTheFakeClockPassesItsLimit) {
  TFakeClock fake;
  TClockScope scope(fake);
  TSemaphore s(0, 1);
  auto result = std::async(std::launch::async, [&] { return s.Wait(500); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  fake.Advance(499);
  fake.Advance(1);
  EXPECT_EQ(result.get(), wrTimeout);
}

TEST(SemaphoreTest, WaitWithoutLimitEndsOnRelease) {
  TFakeClock fake;
  TClockScope scope(fake);
  TSemaphore s(0, 1);
  auto result = std::async(std::launch::async, [&] { return s.Wait(INFINITE); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  fake.Advance(1000000);  // time alone never ends it
  EXPECT_TRUE(s.Release(1));
  EXPECT_EQ(result.get(), wrSignaled);
}

TEST(BrellEventTest, AutomaticResetLetsOneWaitThrough) {
  TBrellEvent e(false, true);
  EXPECT_EQ(e.Wait(0), wrSignaled);
  EXPECT_EQ(e.Wait(0), wrTimeout);
  EXPECT_TRUE(e.SetEvent());
  EXPECT_TRUE(e.SetEvent());  // signals do not add up
  EXPECT_EQ(e.Wait(0), wrSignaled);
  EXPECT_EQ(e.Wait(0), wrTimeout);
}

TEST(BrellEventTest, ManualResetStaysSignalledUntilReset) {
  TBrellEvent e(true, false);
  EXPECT_EQ(e.Wait(0), wrTimeout);
  e.SetEvent();
  EXPECT_EQ(e.Wait(0), wrSignaled);
  EXPECT_EQ(e.Wait(0), wrSignaled);
  EXPECT_TRUE(e.ResetEvent());
  EXPECT_EQ(e.Wait(0), wrTimeout);
}

TEST(BrellEventTest, TimedWaitRunsOutOnTheFakeClockAndASignalEndsAnother) {
  TFakeClock fake;
  TClockScope scope(fake);
  TBrellEvent e(false, false);
  auto first = std::async(std::launch::async, [&] { return e.Wait(200); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  fake.Advance(200);
  EXPECT_EQ(first.get(), wrTimeout);

  auto second = std::async(std::launch::async, [&] { return e.Wait(200); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  e.SetEvent();
  EXPECT_EQ(second.get(), wrSignaled);
  EXPECT_FALSE(e.IsSignaled());
}

TEST(BrellEventTest, WaitForAnyTakesTheFirstSignalledEventOnly) {
  TBrellEvent stop(false, false), wake(false, false);
  EXPECT_EQ(WaitForAnyEvent({&stop, &wake}, 0), waitAnyTimeout);
  wake.SetEvent();
  stop.SetEvent();
  EXPECT_EQ(WaitForAnyEvent({&stop, &wake}, 0), 0);
  EXPECT_TRUE(wake.IsSignaled());
  EXPECT_EQ(WaitForAnyEvent({&stop, &wake}, 0), 1);
  EXPECT_EQ(WaitForAnyEvent({&stop, &wake}, 0), waitAnyTimeout);
  EXPECT_EQ(WaitForAnyEvent({}, 0), waitAnyFailed);
  EXPECT_EQ(WaitForAnyEvent({&stop, nullptr}, 0), waitAnyFailed);
}

TEST(BrellEventTest, WaitForAnyWakesOnASignalFromAnotherThread) {
  TFakeClock fake;
  TClockScope scope(fake);
  TBrellEvent stop(false, false), wake(false, false);
  auto result = std::async(std::launch::async, [&] { return WaitForAnyEvent({&stop, &wake}, INFINITE); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  wake.SetEvent();
  EXPECT_EQ(result.get(), 1);
}

bool TryEnterElsewhere(TCriticalSection& cs) {
  return std::async(std::launch::async,
                    [&] {
                      const bool entered = cs.TryEnter();
                      if (entered) cs.Leave();
                      return entered;
                    })
      .get();
}

TEST(SmartCrtlSectionTest, ReleaseThenDestructionLeavesOnce) {
  TCriticalSection cs;
  cs.Enter();  // an outer hold that must survive the inner object
  {
    TSmartCrtlSection inner(&cs);
    EXPECT_TRUE(inner.Holds());
    inner.Release();
    inner.Release();
    EXPECT_FALSE(inner.Holds());
  }
  EXPECT_FALSE(TryEnterElsewhere(cs));
  cs.Leave();
  EXPECT_TRUE(TryEnterElsewhere(cs));
}

TEST(SmartCrtlSectionTest, HoldsUntilDestroyedAndMayBeReentered) {
  TBrellCriticalSection section;
  {
    TSmartCrtlSection outer(section);
    TSmartCrtlSection again(section);  // the holder may enter again
    EXPECT_FALSE(TryEnterElsewhere(*section.Section()));
  }
  EXPECT_TRUE(TryEnterElsewhere(*section.Section()));
}

TEST(SmartCrtlSectionTest, NullSectionDoesNothing) {
  TSmartCrtlSection none(static_cast<TCriticalSection*>(nullptr));
  EXPECT_FALSE(none.Holds());
  none.Release();
}

}  // namespace

}  // namespace syncobjectstest
