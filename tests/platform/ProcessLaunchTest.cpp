#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>
#include <csignal>

#include "platform/ProcessLaunch.h"
#include "support/TestEnvironment.h"

namespace processlaunchtest {

namespace {

constexpr int Patience = 30000;  // ms; only a failing test waits this long
constexpr int Forever = 600000;  // ms the child sleeps when it is meant to be stopped

class ProcessLauncher : public ::testing::Test {
 protected:
  // Starts the child helper and waits for its one report.
  TProcessResult run(const QStringList& arguments, int timeoutMs = -1, bool capture = false) {
    TProcessRequest request;
    request.Program = QStringLiteral(ZOV_TEST_CHILD);
    request.Arguments = arguments;
    request.TimeoutMs = timeoutMs;
    request.CaptureOutput = capture;
    EXPECT_TRUE(launcher.Start(request));
    const std::optional<TProcessResult> result = launcher.WaitForFinished(Patience);
    EXPECT_TRUE(result) << "no report";
    return result.value_or(TProcessResult{});
  }

  zovtest::TFreshHome home;
  TProcessLauncher launcher;
};

TEST_F(ProcessLauncher, ArgumentsArriveWholeWithoutAShell) {
  const QString record = home.File(QStringLiteral("argv.json"));
  const QStringList texts = {QStringLiteral("two words"), QStringLiteral("a \"quoted\" text"),
                             QStringLiteral("it's"),      QString(),
                             QStringLiteral("$HOME *"),   QStringLiteral("; echo x | cat > y"),
                             QStringLiteral("Счётчик"),   QStringLiteral("back\\slash")};
  const TProcessResult result = run(QStringList{QStringLiteral("--record"), record} + texts);
  ASSERT_TRUE(result.Succeeded());

  QFile file(record);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray argv = QJsonDocument::fromJson(file.readAll()).array();
  ASSERT_EQ(argv.size(), texts.size() + 3);
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(argv[i + 3].toString(), texts[i]) << i;
}

TEST_F(ProcessLauncher, ExitCodePassesThrough) {
  for (const int code : {0, 3, 255}) {
    const TProcessResult result = run({QStringLiteral("--exit"), QString::number(code)});
    EXPECT_EQ(result.ExitCode, code);
    EXPECT_FALSE(result.Crashed || result.TimedOut || result.Cancelled || result.FailedToStart);
    EXPECT_EQ(result.Succeeded(), code == 0);
  }
}

TEST_F(ProcessLauncher, CapturesOutputOnlyWhenAsked) {
  const QStringList arguments = {QStringLiteral("--print"), QStringLiteral("out text"),
                                 QStringLiteral("--print-err"), QStringLiteral("err text")};
  const TProcessResult captured = run(arguments, -1, true);
  EXPECT_EQ(captured.StdOut, QByteArray("out text\n"));
  EXPECT_EQ(captured.StdErr, QByteArray("err text\n"));
  const TProcessResult discarded = run(arguments, -1, false);
  EXPECT_TRUE(discarded.StdOut.isEmpty());
  EXPECT_TRUE(discarded.StdErr.isEmpty());
}

TEST_F(ProcessLauncher, TimeOutKillsTheProgram) {
  const TProcessResult result = run({QStringLiteral("--sleep"), QString::number(Forever)}, 100);
  EXPECT_TRUE(result.TimedOut);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_FALSE(result.Crashed);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_FALSE(launcher.IsRunning());
}

TEST_F(ProcessLauncher, CancelKillsTheProgramAndReportsOnce) {
  QSignalSpy reports(&launcher, &TProcessLauncher::finished);
  QObject::connect(&launcher, &TProcessLauncher::started, &launcher, &TProcessLauncher::Cancel);
  const TProcessResult result = run({QStringLiteral("--sleep"), QString::number(Forever)});
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_FALSE(result.Crashed);
  // Nothing left to cancel: no second report.
  launcher.Cancel();
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.count(), 1);
}

TEST_F(ProcessLauncher, CancelRightAfterStartStillKills) {
  TProcessRequest request;
  request.Program = QStringLiteral(ZOV_TEST_CHILD);
  request.Arguments = {QStringLiteral("--sleep"), QString::number(Forever)};
  ASSERT_TRUE(launcher.Start(request));
  EXPECT_FALSE(launcher.Start(request)) << "a second start while one runs";
  launcher.Cancel();
  const std::optional<TProcessResult> result = launcher.WaitForFinished(Patience);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->Cancelled);
}

TEST_F(ProcessLauncher, DestroyingTheLauncherStopsTheProgramWithoutAReport) {
  bool reported = false;
  {
    TProcessLauncher running;
    QObject::connect(&running, &TProcessLauncher::finished, [&reported] { reported = true; });
    TProcessRequest request;
    request.Program = QStringLiteral(ZOV_TEST_CHILD);
    request.Arguments = {QStringLiteral("--sleep"), QString::number(Forever)};
    ASSERT_TRUE(running.Start(request));
    ASSERT_TRUE(running.IsRunning());
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(reported);
}

TEST_F(ProcessLauncher, MissingProgramReportsFailureToStart) {
  QSignalSpy reports(&launcher, &TProcessLauncher::finished);
  TProcessRequest request;
  request.Program = home.File(QStringLiteral("no-such-program"));
  ASSERT_TRUE(launcher.Start(request));
  const std::optional<TProcessResult> result = launcher.WaitForFinished(Patience);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->FailedToStart);
  EXPECT_FALSE(result->ErrorText.isEmpty());
  EXPECT_FALSE(result->Succeeded());
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.count(), 1);
}

TEST_F(ProcessLauncher, ADeathBySignalIsACrash) {
  const TProcessResult result = run({QStringLiteral("--abort")});
  EXPECT_TRUE(result.Crashed);
  EXPECT_EQ(result.ExitCode, SIGABRT);
  EXPECT_FALSE(result.Cancelled || result.TimedOut);
}

// --- OpenDocument -------------------------------------------------------------------------

class OpenDocumentTest : public ::testing::Test {
 protected:
  OpenDocumentTest() {
    SetDocumentOpener([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
    QFile file(home.File(QStringLiteral("report #1.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ~OpenDocumentTest() override { SetDocumentOpener({}); }

  zovtest::TFreshHome home;
  QList<QUrl> opened;
};

TEST_F(OpenDocumentTest, OpensExistingFilesAndWebLinks) {
  const QString file = home.File(QStringLiteral("report #1.pdf"));
  const struct {
    QString target;
    QUrl expected;
  } cases[] = {
      {file, QUrl::fromLocalFile(file)},
      {QUrl::fromLocalFile(file).toString(), QUrl::fromLocalFile(file)},
      {home.Path(), QUrl::fromLocalFile(home.Path())},
      {QStringLiteral("https://example.org/help?a=1#x"),
       QUrl(QStringLiteral("https://example.org/help?a=1#x"))},
      {QStringLiteral("HTTP://example.org"), QUrl(QStringLiteral("http://example.org"))},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_TRUE(OpenDocument(c.target)) << c.target.toStdString();
    ASSERT_EQ(opened.size(), 1) << c.target.toStdString();
    EXPECT_EQ(opened[0], c.expected) << c.target.toStdString();
  }
}

TEST_F(OpenDocumentTest, RefusesEverythingElseWithoutOpening) {
  const QStringList targets = {
      QString(),
      home.File(QStringLiteral("missing.pdf")),
      QUrl::fromLocalFile(home.File(QStringLiteral("missing.pdf"))).toString(),
      QStringLiteral("report #1.pdf"),
      QStringLiteral("../etc/passwd"),
      QStringLiteral("javascript:alert(1)"),
      QStringLiteral("ftp://example.org/file"),
      QStringLiteral("mailto:someone@example.org"),
      QStringLiteral("smb://server/share"),
      QStringLiteral("http://"),
      QStringLiteral("http:relative"),
      QStringLiteral("file:relative.txt"),
  };
  for (const QString& target : targets) EXPECT_FALSE(OpenDocument(target)) << target.toStdString();
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace

}  // namespace processlaunchtest
