#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/MessagePoster.h"
#include "support/PromptDouble.h"

namespace messagepostertest {

namespace {

TEST(RegisterMessageTest, OneTypePerNameForTheWholeProcess) {
  const QEvent::Type comdrv = RegisterMessage(QStringLiteral("WM_COMDRV_EVENT_ZovCompany"));
  const QEvent::Type cu = RegisterMessage(QStringLiteral("WM_CU_EVENT_ZovCompany"));
  const QEvent::Type timer = RegisterMessage(QStringLiteral("WM_TIMERPROC_EVENT_ZovCompany"));
  EXPECT_EQ(std::set<int>({comdrv, cu, timer}).size(), 3u);
  for (QEvent::Type type : {comdrv, cu, timer}) {
    EXPECT_GE(type, QEvent::User);
    EXPECT_LE(type, QEvent::MaxUser);
  }
  EXPECT_EQ(RegisterMessage(QStringLiteral("WM_CU_EVENT_ZovCompany")), cu);
}

TEST(RegisterMessageTest, ThreadsAskingForOneNewNameAllGetTheSameType) {
  std::array<QEvent::Type, 8> types{};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < types.size(); ++i)
    threads.emplace_back([&types, i] { types[i] = RegisterMessage(QStringLiteral("TestRaceMessage")); });
  for (std::thread& t : threads) t.join();
  for (QEvent::Type type : types) EXPECT_EQ(type, types[0]);
  EXPECT_EQ(RegisterMessage(QStringLiteral("TestRaceMessage")), types[0]);
}

TEST(MessagePosterTest, PostsFromFourThreadsArriveInOrderOnTheUserInterfaceThread) {
  constexpr int kThreads = 4;
  constexpr quintptr kPerThread = 2000;
  const QEvent::Type type = RegisterMessage(QStringLiteral("WM_COMDRV_EVENT_ZovCompany"));
  QThread* const uiThread = QThread::currentThread();

  QEventLoop loop;
  std::array<quintptr, kThreads> next{};
  int received = 0, offThread = 0, outOfOrder = 0, wrongType = 0;
  TMessagePoster poster([&](QEvent::Type got, quintptr thread, quintptr sequence) {
    if (QThread::currentThread() != uiThread) ++offThread;
    if (got != type) ++wrongType;
    if (thread >= kThreads || next[thread] != sequence) ++outOfOrder;
    if (thread < kThreads) next[thread] = sequence + 1;
    if (++received == kThreads * int(kPerThread)) loop.quit();
  });

  std::vector<std::thread> threads;
  for (quintptr t = 0; t < kThreads; ++t)
    threads.emplace_back([&poster, type, t] {
      for (quintptr i = 0; i < kPerThread; ++i) poster.Post(type, t, i);
    });
  // A generous limit only so that a lost message fails the test instead of hanging it.
  QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
  const int exitCode = loop.exec();
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(exitCode, 0) << "only " << received << " messages arrived";
  EXPECT_EQ(received, kThreads * int(kPerThread));
  EXPECT_EQ(offThread, 0);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(wrongType, 0);
}

TEST(MessagePosterTest, MessagesQueuedForADestroyedPosterAreDropped) {
  const QEvent::Type type = RegisterMessage(QStringLiteral("WM_TIMERPROC_EVENT_ZovCompany"));
  auto calls = std::make_shared<int>(0);
  auto poster = std::make_unique<TMessagePoster>([calls](QEvent::Type, quintptr, quintptr) { ++*calls; });
  std::thread worker([&poster, type] {
    for (int i = 0; i < 100; ++i) poster->Post(type, 1, 2);
  });
  worker.join();
  poster->Post(type);
  poster.reset();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(*calls, 0);
}

TEST(MessagePosterTest, AThrowingHandlerIsShownAndLaterMessagesStillArrive) {
  const QEvent::Type type = RegisterMessage(QStringLiteral("WM_CU_EVENT_ZovCompany"));
  std::vector<quintptr> seen;
  TMessagePoster poster([&](QEvent::Type, quintptr w, quintptr) {
    seen.push_back(w);
    if (w == 1) throw std::runtime_error("Ошибка разбора");
  });
  poster.Post(type, 1);
  poster.Post(type, 2);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  QCoreApplication::sendPostedEvents(&poster);
  EXPECT_EQ(seen, (std::vector<quintptr>{1, 2}));
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("Ошибка разбора."));
}

TEST(MessagePosterTest, APosterMadeOnAWorkerThreadLivesOnTheUserInterfaceThread) {
  std::unique_ptr<TMessagePoster> poster;
  std::thread worker([&poster] { poster = std::make_unique<TMessagePoster>(); });
  worker.join();
  EXPECT_EQ(poster->thread(), QCoreApplication::instance()->thread());

  const QEvent::Type type = RegisterMessage(QStringLiteral("WM_CU_EVENT_ZovCompany"));
  quintptr got = 0;
  poster->SetHandler([&got](QEvent::Type, quintptr, quintptr l) { got = l; });
  const quintptr pointerSized = ~quintptr(0) - 5;
  poster->Post(type, 0, pointerSized);
  QCoreApplication::sendPostedEvents(poster.get());
  EXPECT_EQ(got, pointerSized);
}

}  // namespace

}  // namespace messagepostertest
