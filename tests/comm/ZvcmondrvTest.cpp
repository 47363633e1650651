// The bench build's log and worker thread.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "comm/SerialTestKit.h"
#include "comm/Zvcmondrv.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace zvcmondrvtest {

namespace {

using commtest::ReadWholeFile;

class BenchLogTest : public ::testing::Test {
 protected:
  zovtest::TFreshHome home;
  TFakeClock fake{EncodeDateTime(2024, 3, 15, 14, 5, 6, 45)};
  TClockScope scope{fake};
};

TEST_F(BenchLogTest, AStarInTheNameMakesASubFolderOfTheDay) {
  struct TCase {
    const char* name;
    std::int32_t channel;
    const char* path;
  };
  const TCase cases[] = {
      {"Log\\Bench*Port.txt", -1, "Log/2024 03/15/Bench/Port2024_03_15_14_05_06.txt"},
      {"Log\\A*B*C.txt", 2, "Log/2024 03/15/A/B/C2024_03_15_14_05_06_ch2.txt"},
      {"Log\\CU7006.txt", -1, "Log/2024 03/15/CU70062024_03_15_14_05_06.txt"},
  };
  for (const TCase& c : cases) {
    ZVCOM::LogFile log(QString::fromUtf8(c.name));
    log.SetChannel(c.channel);
    log.SetActive(true);
    log.WriteEntry(QStringLiteral("x"));
    log.SetActive(false);
    EXPECT_TRUE(QFile::exists(home.File(QString::fromUtf8(c.path)))) << c.path;
  }
}

TEST_F(BenchLogTest, EntriesBeginWithAnEmptyLineAndThereIsNoHeader) {
  ZVCOM::LogFile log(QStringLiteral("Log\\FrequencyCounter.txt"));
  log.SetActive(true);
  log.WriteEntry(QStringLiteral("Старт"));
  fake.SetNow(EncodeDateTime(2024, 3, 15, 9, 5, 7, 3));
  log.WriteDump(QStringLiteral("<-- Принято 2 байт :"), "\x01\xFE", 2);
  const QString path = log.CurrentPath();
  log.SetActive(false);
  EXPECT_EQ(ReadWholeFile(path),
            QByteArray("\r\n15.03.2024 14:05:06.045\r\nСтарт\r\n\r\n"
                       "\r\n15.03.2024 9:05:07.003\r\n<-- Принято 2 байт :\r\n01 FE \r\n\r\n"));
}

TEST_F(BenchLogTest, AnErrorOnAClosedLogGetsAFileWithoutHeader) {
  ZVCOM::LogFile log(QStringLiteral("Log\\CU7008.txt"));
  log.WriteError(QStringLiteral("нет ответа"));
  EXPECT_FALSE(log.Active());
  EXPECT_EQ(commtest::AllText(home.Path()),
            QByteArray("\r\n15.03.2024 14:05:06.045\r\nОшибка: нет ответа\r\n\r\n"));
}

// A bench driver whose StartExecute and Execute do what the test says.
class TScriptedDriver : public ZVCOM::TDrv {
 public:
  TScriptedDriver() : TDrv(QStringLiteral("Log\\Worker.txt"), true, 1) {}
  ~TScriptedDriver() override { Stop(); }
  bool Open() override { return true; }
  bool Close() override { return true; }
  bool StartExecute() override { return start(); }
  void Execute() override {
    ++executions;
    execute();
  }
  void Start() { Worker()->Resume(); }
  void Resume() { Worker()->Resume(); }
  void WaitSuspended() { Worker()->WaitUntilSuspended(); }
  /// Waits until the worker has ended by itself.
  void WaitEnded() { StopThread(); }
  /// Tells the worker to end, wakes it and waits for it.
  void Stop() {
    if (!Worker()) return;
    Worker()->Terminate();
    Worker()->Resume();
    StopThread();
  }

  std::function<bool()> start = [] { return true; };
  std::function<void()> execute = [] {};
  std::atomic<int> executions{0};
};

TEST_F(BenchLogTest, ExceptionsOfTheWorkerAreLoggedWhileTheLogIsOpen) {
  struct TCase {
    std::function<bool()> start;
    std::function<void()> execute;
    const char* line;
  };
  const TCase cases[] = {
      {[]() -> bool { throw std::runtime_error("нет порта"); }, [] {},
       "Исключение в drv->StartExecute(): нет порта\r\n"},
      {[] { return true; }, [] { throw std::runtime_error("сбой"); },
       "Исключение в drv->Execute(): сбой\r\n"},
      {[] { return true; }, [] { throw 42; }, "Исключение ... в drv->Execute()\r\n"},
  };
  for (const TCase& c : cases) {
    for (const bool open : {true, false}) {
      zovtest::TFreshHome caseHome;
      {
        TScriptedDriver driver;
        driver.start = c.start;
        driver.execute = c.execute;
        driver.Log().SetActive(open);
        driver.Start();
        driver.WaitEnded();
        EXPECT_EQ(driver.executions, 1);  // an exception in StartExecute does not stop the worker
      }
      EXPECT_EQ(commtest::AllText(caseHome.Path()).contains(c.line), open) << c.line;
    }
  }
}

TEST_F(BenchLogTest, AWorkerWhoseStartFailsWaitsForAResume) {
  TScriptedDriver driver;
  driver.start = [] { return false; };
  driver.Start();
  driver.WaitSuspended();
  EXPECT_EQ(driver.executions, 0);
  driver.Resume();
  driver.WaitEnded();
  EXPECT_EQ(driver.executions, 1);

  TScriptedDriver stopped;
  stopped.start = [] { return false; };
  stopped.Start();
  stopped.WaitSuspended();
  stopped.Stop();  // told to end while waiting: Execute never runs
  EXPECT_EQ(stopped.executions, 0);
}

}  // namespace

}  // namespace zvcmondrvtest
