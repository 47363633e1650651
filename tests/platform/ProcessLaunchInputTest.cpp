// What a started program reads on its standard input, and how Cancel and the time-out end a program
// that is given time to tidy up. The children are small shell programs: what is under test is the
// launcher, not the child.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "platform/ProcessLaunch.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

namespace processlaunchinputtest {

namespace {

constexpr int Patience = 30000;  // ms; only a failing test waits this long

using zovtest::ReadFileBytes;

class ProcessLaunchInput : public ::testing::Test {
 protected:
  /// A request that runs `script` by /bin/sh with the fresh folder as $1.
  TProcessRequest ShellRequest(const char* script) const {
    TProcessRequest request;
    request.Program = QStringLiteral("/bin/sh");
    request.Arguments = {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("sh"),
                         home.Path()};
    return request;
  }

  TProcessResult Finish() {
    const std::optional<TProcessResult> result = launcher.WaitForFinished(Patience);
    EXPECT_TRUE(result) << "no report";
    return result.value_or(TProcessResult{});
  }

  zovtest::TFreshHome home;
  TProcessLauncher launcher;
};

TEST_F(ProcessLaunchInput, TheProgramReadsTheGivenInputAndThenItsEnd) {
  const struct {
    std::optional<QByteArray> input;
    QByteArray read;
  } cases[] = {
      {std::nullopt, QByteArray()},
      {QByteArray(), QByteArray()},
      {QByteArray("first line\nвторая строка \"x\" $HOME\n"),
       QByteArray("first line\nвторая строка \"x\" $HOME\n")},
      {QByteArray(200000, 'z'), QByteArray(200000, 'z')},  // more than a pipe holds at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input ? c.input->size() : -1);
    // cat ends only when the input is closed: a launcher that forgot to close it would hang here.
    TProcessRequest request = ShellRequest("cat > \"$1/read\"");
    request.StandardInput = c.input;
    ASSERT_TRUE(launcher.Start(request));
    EXPECT_TRUE(Finish().Succeeded());
    EXPECT_EQ(ReadFileBytes(home.File(QStringLiteral("read")), "<missing>"), c.read);
  }
}

TEST_F(ProcessLaunchInput, AProgramThatReadsNothingStillEndsNormally) {
  TProcessRequest request = ShellRequest("exit 3");
  request.StandardInput = QByteArray(200000, 'z');
  ASSERT_TRUE(launcher.Start(request));
  const TProcessResult result = Finish();
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_FALSE(result.Crashed || result.Cancelled || result.TimedOut || result.FailedToStart);
}

TEST_F(ProcessLaunchInput, WithAGraceTheProgramIsAskedToEndAndCanTidyUp) {
  // The trap runs once the current short sleep is over; the program then ends by itself with 0,
  // which is still a cancelled run.
  TProcessRequest request = ShellRequest(
      "trap 'echo tidied > \"$1/tidy\"; exit 0' TERM; : > \"$1/ready\"; while :; do sleep 0.05; done");
  request.TerminateGraceMs = Patience;
  ASSERT_TRUE(launcher.Start(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.File(QStringLiteral("ready"))); }, Patience));
  launcher.Cancel();
  const TProcessResult result = Finish();
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(ReadFileBytes(home.File(QStringLiteral("tidy")), "<missing>"), QByteArray("tidied\n"));
}

TEST_F(ProcessLaunchInput, AProgramThatIgnoresTheRequestIsKilledAfterTheGrace) {
  for (const bool byTimeOut : {false, true}) {
    SCOPED_TRACE(byTimeOut ? "time-out" : "cancel");
    QFile::remove(home.File(QStringLiteral("ready")));
    TProcessRequest request = ShellRequest("trap '' TERM; : > \"$1/ready\"; while :; do sleep 0.05; done");
    request.TerminateGraceMs = 200;
    if (byTimeOut) request.TimeoutMs = 100;
    ASSERT_TRUE(launcher.Start(request));
    if (!byTimeOut) {
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return QFile::exists(home.File(QStringLiteral("ready"))); }, Patience));
      launcher.Cancel();
      launcher.Cancel();  // a second press while it is being stopped changes nothing
    }
    const TProcessResult result = Finish();
    EXPECT_EQ(result.Cancelled, !byTimeOut);
    EXPECT_EQ(result.TimedOut, byTimeOut);
    EXPECT_FALSE(result.Crashed);
    EXPECT_FALSE(launcher.IsRunning());
  }
}

}  // namespace

}  // namespace processlaunchinputtest
