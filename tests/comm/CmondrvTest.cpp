// The driver base: result objects of both builds, the message record and the base driver.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "comm/Cmondrv.h"
#include "comm/Zvcmondrv.h"
#include "comm/Zvcommdrv.h"

namespace cmondrvtest {

namespace {

TEST(DrvResultsTest, EachBuildCountsItsOwnResultsFromZero) {
  struct TCase {
    const void* object;
    std::int32_t number;
    QString name;
  };
  const TCase cases[] = {
      {eOk, 0, "eOk"},
      {eError, 1, "eError"},
      {eNotOpen, 2, "eNotOpen"},
      {eTimeOut, 3, "eTimeOut"},
  };
  for (const TCase& c : cases) {
    const auto* result = static_cast<const EDrvError*>(c.object);
    EXPECT_EQ(result->Number, c.number);
    EXPECT_EQ(result->Name, c.name);
  }
  const ZVCOM::EDrvError* bench[] = {ZVCOM::eOk,         ZVCOM::eError,    ZVCOM::eNotOpen,  ZVCOM::eTimeOut,
                                     ZVCOM::seBadLen,    ZVCOM::seFormat,  ZVCOM::seNotOpen, ZVCOM::seTimeOut,
                                     ZVCOM::seCollision, ZVCOM::seNotSend, ZVCOM::seShutdown};
  const char* benchNames[] = {"eOk",
                              "eError",
                              "eNotOpen",
                              "eTimeOut",
                              "seBadLen",
                              "seFormat",
                              "seNotOpen",
                              "seTimeOut",
                              "seCollision",
                              "seNotSend",
                              "Shutdown in progress"};
  for (std::int32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(bench[i]->Number, i);
    EXPECT_EQ(bench[i]->Name, QString::fromUtf8(benchNames[i]));
  }
  // Same names, different objects: a result of one build is never the other build's eOk.
  EXPECT_NE(static_cast<const void*>(eOk), static_cast<const void*>(ZVCOM::eOk));
}

TEST(TDataTest, ABorrowedBufferIsOnlyForgotten) {
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  {
    TData data(bytes, 4);
    EXPECT_FALSE(data.Owner());
    EXPECT_EQ(data.Buffer(), bytes);
    EXPECT_EQ(data.Length(), 4);
    EXPECT_EQ(data.Status, eOk);
    data.Clear();
    EXPECT_EQ(data.Buffer(), nullptr);
    EXPECT_EQ(data.Length(), 0);
  }
  EXPECT_EQ(bytes[3], 4);  // still ours and intact (the sanitizer would catch a free)
}

TEST(TDataTest, AnOwnedBufferHasOneOwnerAcrossMoves) {
  TData data(5);
  ASSERT_TRUE(data.Owner());
  ASSERT_NE(data.Buffer(), nullptr);
  EXPECT_EQ(data.Length(), 5);
  std::memcpy(data.Buffer(), "hello", 5);
  std::uint8_t* const buffer = data.Buffer();

  TData moved(std::move(data));
  EXPECT_EQ(moved.Buffer(), buffer);
  EXPECT_TRUE(moved.Owner());
  EXPECT_EQ(data.Buffer(), nullptr);
  EXPECT_FALSE(data.Owner());

  TData target(3);  // its own buffer goes when another is moved in
  target = std::move(moved);
  EXPECT_EQ(target.Buffer(), buffer);
  EXPECT_EQ(std::memcmp(target.Buffer(), "hello", 5), 0);
  target.Clear();
  EXPECT_FALSE(target.Owner());
  EXPECT_EQ(target.Length(), 0);

  ZVCOM::TData bench(2);
  EXPECT_EQ(bench.Status, ZVCOM::eOk);
  EXPECT_TRUE(TData(0).Buffer() == nullptr);
}

// A driver of this build with nothing but a mailbox, to test the base.
class TMailDriver : public TDrv {
 public:
  TMailDriver() : TDrv(QStringLiteral("Mail.txt"), false, 2) {}
  bool Open() override { return openAnswer; }
  bool Close() override { return closeAnswer; }
  void Execute() override {}
  bool Put(const char* text) {
    return PutCopyInMailbox(reinterpret_cast<const std::uint8_t*>(text), std::int32_t(std::strlen(text)));
  }
  bool openAnswer = true;
  bool closeAnswer = true;
};

TEST(TDrvTest, ReceiveTakesMessagesInOrderAndAnswersTimeOutWhenEmpty) {
  TMailDriver driver;
  TData out;
  EXPECT_EQ(driver.Receive(out, 0), eTimeOut);
  EXPECT_TRUE(driver.Put("one"));
  EXPECT_TRUE(driver.Put("two"));
  EXPECT_FALSE(driver.Put("three"));  // full: dropped, and its copy freed
  ASSERT_EQ(driver.Receive(out, 0), eOk);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.Buffer()), out.Length()), QByteArray("one"));
  ASSERT_EQ(driver.Receive(out, 0), eOk);  // the previous buffer is freed on the way
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.Buffer()), out.Length()), QByteArray("two"));
  EXPECT_EQ(driver.Receive(out, 0), eTimeOut);
  EXPECT_TRUE(driver.Put("left"));  // freed with the driver
}

TEST(TDrvTest, SetActiveFollowsOnlySuccessfulCalls) {
  struct TCase {
    bool openAnswer, closeAnswer;
    bool afterOpen, afterClose;
  };
  const TCase cases[] = {
      {true, true, true, false},
      {false, true, false, false},
      {true, false, true, true},
  };
  for (const TCase& c : cases) {
    TMailDriver driver;
    driver.openAnswer = c.openAnswer;
    driver.closeAnswer = c.closeAnswer;
    EXPECT_EQ(driver.SetActive(true), c.afterOpen);
    EXPECT_EQ(driver.Active(), c.afterOpen);
    EXPECT_EQ(driver.SetActive(false), c.afterClose);
    EXPECT_EQ(driver.Active(), c.afterClose);
  }
}

TEST(TDrvTest, ANewDriverIsClosedWithoutTimeOuts) {
  TMailDriver driver;
  EXPECT_FALSE(driver.Active());
  EXPECT_EQ(driver.ReadTimeOut(), -1);
  EXPECT_EQ(driver.WriteTimeOut(), -1);
  EXPECT_FALSE(driver.SetTimeouts(true, 100));
}

// A driver whose worker thread runs a body given by the test.
class TWorkerDriver : public TDrv {
 public:
  explicit TWorkerDriver(std::function<void()> body)
      : TDrv(QStringLiteral("Worker.txt"), true, 1), body_(std::move(body)) {}
  ~TWorkerDriver() override {
    if (Worker()) {
      Worker()->Terminate();
      Worker()->Resume();
    }
    StopThread();
  }
  bool Open() override { return true; }
  bool Close() override { return true; }
  void Execute() override { body_(); }
  void Start(const QString& name) {
    Worker()->SetThreadName(name);
    Worker()->Resume();
  }
  /// Waits until the body has run and the thread ended.
  void Finish() { StopThread(); }

 private:
  std::function<void()> body_;
};

TEST(TDrvProcTest, TheWorkerNamesItselfThenRunsExecute) {
  QByteArray name;
  TWorkerDriver driver([&] { name = CurrentThreadName(); });
  driver.Start(QStringLiteral("Thread_TComDriver"));
  driver.Finish();
  EXPECT_EQ(name, "Thread_TComDriv");
}

TEST(TDrvProcTest, AnExceptionOutOfExecuteEndsTheWorkerQuietly) {
  bool ran = false;
  TWorkerDriver driver([&] {
    ran = true;
    throw std::runtime_error("boom");
  });
  driver.Start(QString());
  driver.Finish();
  EXPECT_TRUE(ran);
}

}  // namespace

}  // namespace cmondrvtest
