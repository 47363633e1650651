#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "comm/MailBox.h"
#include "platform/Clock.h"

namespace mailboxtest {

namespace {

// A 16-byte record, the size the serial drivers use.
struct TRecord {
  std::int64_t serial = 0;
  std::int64_t check = 0;
};

TRecord Make(std::int64_t n) {
  return {n, ~n};
}

TEST(MailBoxTest, OneSlotHoldsOneRecord) {
  TMailBox box(sizeof(TRecord), 1, false);
  const TRecord first = Make(1), second = Make(2);
  EXPECT_TRUE(box.Put(&first));
  EXPECT_FALSE(box.Put(&second));
  TRecord out;
  EXPECT_TRUE(box.Get(&out));
  EXPECT_EQ(out.serial, 1);
  EXPECT_TRUE(box.Put(&second));
  EXPECT_TRUE(box.Get(&out));
  EXPECT_EQ(out.serial, 2);
  EXPECT_FALSE(box.Get(&out));
}

TEST(MailBoxTest, NSlotsKeepOrderAcrossTheWrap) {
  for (const int slotCount : {2, 3, 7}) {
    SCOPED_TRACE(slotCount);
    TMailBox box(sizeof(TRecord), slotCount, false);
    std::int64_t next = 0;
    std::int64_t expected = 0;
    for (int i = 0; i < slotCount; ++i) {
      const TRecord r = Make(next++);
      ASSERT_TRUE(box.Put(&r));
    }
    const TRecord refused = Make(-1);
    EXPECT_FALSE(box.Put(&refused));
    // Take one, put one, many times round the ring: the mailbox stays full and in order.
    for (int round = 0; round < 3 * (slotCount + 1); ++round) {
      TRecord out;
      ASSERT_TRUE(box.Get(&out));
      EXPECT_EQ(out.serial, expected++);
      EXPECT_EQ(out.check, ~out.serial);
      const TRecord r = Make(next++);
      ASSERT_TRUE(box.Put(&r));
      EXPECT_FALSE(box.Put(&refused));
    }
    TRecord out;
    while (box.Get(&out)) EXPECT_EQ(out.serial, expected++);
    EXPECT_EQ(expected, next);
  }
}

TEST(MailBoxTest, GetOnAnEmptyMailboxChangesNothing) {
  TMailBox box(sizeof(TRecord), 4, false);
  TRecord out = Make(77);
  EXPECT_FALSE(box.Get(&out));
  EXPECT_EQ(out.serial, 77);
  EXPECT_EQ(box.WaitGet(&out, 0), wrTimeout);
}

TEST(MailBoxTest, WaitGetTakesAWaitingRecordAtOnce) {
  TMailBox box(sizeof(TRecord), 4, false);
  const TRecord in = Make(5);
  ASSERT_TRUE(box.Put(&in));
  TRecord out;
  EXPECT_EQ(box.WaitGet(&out, 0), wrSignaled);
  EXPECT_EQ(out.serial, 5);
  EXPECT_EQ(box.WaitGet(&out, 0), wrTimeout);
}

TEST(MailBoxTest, WaitGetAfterAPlainGetFindsNothing) {
  // Get does not take the items count, so the count of a record taken by Get lets a later
  // WaitGet through to an empty ring.
  TMailBox box(sizeof(TRecord), 4, false);
  const TRecord in = Make(5);
  ASSERT_TRUE(box.Put(&in));
  TRecord out;
  ASSERT_TRUE(box.Get(&out));
  EXPECT_EQ(box.WaitGet(&out, 0), wrFailed);
}

TEST(MailBoxTest, TimedWaitGetRunsOutOnTheFakeClock) {
  TFakeClock fake;
  TClockScope scope(fake);
  TMailBox box(sizeof(TRecord), 4, false);
  TRecord out;
  auto result = std::async(std::launch::async, [&] { return box.WaitGet(&out, 100); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  fake.Advance(100);
  EXPECT_EQ(result.get(), wrTimeout);
}

TEST(MailBoxTest, ConsumerReceivesEveryRecordOfTheProducerInOrder) {
  constexpr int count = 20000;
  // Blocking, so that the producer sleeps while the ring is full instead of retrying.
  TMailBox box(sizeof(TRecord), 16, true);
  std::thread producer([&] {
    for (int n = 0; n < count; ++n) {
      const TRecord r = Make(n);
      EXPECT_TRUE(box.Put(&r));
    }
  });
  std::vector<std::int64_t> received;
  received.reserve(count);
  TRecord out;
  while (received.size() < std::size_t(count) && box.WaitGet(&out, INFINITE) == wrSignaled) {
    EXPECT_EQ(out.check, ~out.serial);
    received.push_back(out.serial);
  }
  producer.join();
  ASSERT_EQ(received.size(), std::size_t(count));
  for (int n = 0; n < count; ++n) ASSERT_EQ(received[std::size_t(n)], n);
}

TEST(MailBoxTest, BlockingPutWaitsForAFreeSlot) {
  TFakeClock fake;
  TClockScope scope(fake);
  TMailBox box(sizeof(TRecord), 1, true);
  const TRecord first = Make(1), second = Make(2);
  ASSERT_TRUE(box.Put(&first));
  auto blocked = std::async(std::launch::async, [&] { return box.Put(&second); });
  EXPECT_TRUE(fake.AwaitWaiters(1));
  TRecord out;
  EXPECT_EQ(box.WaitGet(&out, 0), wrSignaled);
  EXPECT_EQ(out.serial, 1);
  EXPECT_TRUE(blocked.get());
  EXPECT_EQ(box.WaitGet(&out, 0), wrSignaled);
  EXPECT_EQ(out.serial, 2);
}

}  // namespace

}  // namespace mailboxtest
