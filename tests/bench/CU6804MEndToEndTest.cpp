// The whole program, offscreen, with zov-bench-emulator --cu6804m on a pseudo-terminal that the
// settings file maps to a COM number. The channel list's ЦУ6804М object comes from the program's
// own bench factory; with its driver log open it brings the bench on line (the bench records Сброс
// then ВВ and answers with its state), the dated log folder holds the driver's and the port's logs,
// and the progress window's Cancel ends a bench wait under way.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "EmulatorProgramKit.h"
#include "bench/BenchDevices.h"
#include "bench/CUState.h"
#include "platform/Clock.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"
#include "support/WindowInput.h"

namespace cu6804mendtoendtest {

namespace {

constexpr int Com = 43;

class CU6804MEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEmulatorProgram(QStringLiteral(ZOV_BENCH_EMULATOR), Com, {"--cu6804m"}));
  }

  /// The key codes the bench has recorded, as it prints them on "keys".
  QList<int> BenchKeys() {
    emulator_.write("keys\n");
    const QStringList words = ReadLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<int> keys;
    if (words.size() < 2 || words[0] != QLatin1String("keys")) return {-1};
    for (qsizetype i = 2; i < words.size(); ++i) keys << words[i].toInt();
    return keys;
  }

  /// The files below the program folder, with their paths relative to it.
  QStringList LogFiles() const {
    QStringList names;
    QDirIterator it(home_.Path() + QStringLiteral("/Log"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) names << it.next().mid(home_.Path().size() + 1);
    return names;
  }
};

TEST_F(CU6804MEndToEnd, TheProgramsBenchObjectBringsTheBenchOnLineWithItsLogs) {
  const int code = RunAndClose([&](TMainForm& form) {
    auto* bench = BenchAs<TCUState>(form.ChannelList.SelectBenchDevice(0));
    ASSERT_NE(bench, nullptr) << "the ЦУ6804М object is not the program's driver";
    bench->Com.SetPortNumber(Com);
    bench->Log.SetActive(true);
    QString error;
    QString noError;
    EXPECT_TRUE(bench->Prepare(noError));
    ASSERT_TRUE(bench->Activate(error)) << error.toStdString();
    EXPECT_FALSE(bench->ResetPending);
    // Сброс (62), then ВВ (61): nothing else reached the bench.
    EXPECT_EQ(BenchKeys(), QList<int>({TCUState::KeyReset, TCUState::KeyEnter}));
    EXPECT_FALSE(bench->IsError());
    QString closeError;
    EXPECT_TRUE(bench->Deactivate(closeError));
    EXPECT_FALSE(bench->Com.Active());
    bench->Log.SetActive(false);
    bench->Com.Log().SetActive(false);
  });
  EXPECT_EQ(code, 0);

  // Log/<yyyy mm>/<dd>/ holds one driver log and one port log, each with the exchange in it.
  const QStringList names = LogFiles();
  const QRegularExpression dated(QStringLiteral("^Log/\\d{4} \\d{2}/\\d{2}/"));
  for (const QString& kind : {QStringLiteral("CU6804M"), QStringLiteral("CommCh")}) {
    const QStringList found = names.filter(kind);
    ASSERT_EQ(found.size(), 1) << kind.toStdString() << ": " << names.join(' ').toStdString();
    EXPECT_TRUE(dated.match(found[0]).hasMatch()) << found[0].toStdString();
    QFile file(home_.File(found[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << found[0].toStdString();
    EXPECT_GT(file.size(), 0) << found[0].toStdString();
  }
  QFile driverLog(home_.File(names.filter(QStringLiteral("CU6804M"))[0]));
  ASSERT_TRUE(driverLog.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(driverLog.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("--> Send"))) << text.toStdString();
  // The bench answered the reset with its state, and the driver decoded it.
  EXPECT_TRUE(text.contains(QStringLiteral("<-- Receive"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Информационный экран"))) << text.toStdString();
}

TEST_F(CU6804MEndToEnd, TheProgressWindowsCancelEndsTheActiveBenchsWait) {
  const int code = RunAndClose([&](TMainForm& form) {
    TAllChannelsZovSc& list = form.ChannelList;
    auto* bench = BenchAs<TCUState>(list.SelectBenchDevice(1));
    ASSERT_NE(bench, nullptr);
    auto* progress = dynamic_cast<TProgressForm*>(list.Progress);
    ASSERT_NE(progress, nullptr);
    list.BeginProgress(QStringLiteral("Установка"), QStringLiteral("Ожидание"), 1);
    // The user presses Cancel while the bench waits (the first events the wait handles); the wait
    // would otherwise last 13 s.
    QTimer::singleShot(0, progress, [progress] { zovtest::ClickThroughWindow(*progress->CancelButton); });
    QString error;
    EXPECT_FALSE(bench->DelayOrCancel(13000, error));
    EXPECT_EQ(error, QStringLiteral("Операция отменена пользователем"));
    EXPECT_FALSE(bench->IsBusy());
    list.EndProgress();
    // The cancel had no lasting effect: the next wait runs its full time.
    QString later;
    EXPECT_TRUE(bench->DelayOrCancel(50, later));
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace cu6804mendtoendtest
