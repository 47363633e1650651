#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>

#include "platform/ProcessLaunch.h"
#include "support/TestEnvironment.h"

namespace crashhandlertest {

namespace {

constexpr int Patience = 60000;  // ms; only a failing test waits this long

struct TCrashCase {
  const char* option;
  int signal;
  const char* signalName;
};

class CrashHandler : public ::testing::TestWithParam<TCrashCase> {};

// The child installs the handler and then dies; the log it leaves behind is what a user sends in.
TEST_P(CrashHandler, WritesALogWithSignalAndBacktraceAndStillDies) {
  const TCrashCase& c = GetParam();
  zovtest::TFreshHome home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZOVCONF_HOME"), home.Path());
  // Let our handler, not the address sanitizer's, take these signals.
  environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:handle_abort=0"));

  TProcessLauncher launcher;
  TProcessRequest request;
  request.Program = QStringLiteral(ZOV_TEST_CHILD);
  request.Arguments = {QString::fromLatin1(c.option)};
  request.Environment = environment;
  ASSERT_TRUE(launcher.Start(request));
  const std::optional<TProcessResult> result = launcher.WaitForFinished(Patience);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->Crashed);
  EXPECT_EQ(result->ExitCode, c.signal);

  const QDir log(home.File(QStringLiteral("Log")));
  const QStringList logs = log.entryList({QStringLiteral("crash_*.txt")}, QDir::Files);
  ASSERT_EQ(logs.size(), 1) << logs.join(' ').toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^crash_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$"))
                  .match(logs[0])
                  .hasMatch())
      << logs[0].toStdString();

  QFile file(log.filePath(logs[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Signal: %1 (%2)").arg(c.signal).arg(QLatin1String(c.signalName))))
      << text.toStdString();
  const qsizetype backtrace = text.indexOf(QStringLiteral("Backtrace:\n"));
  ASSERT_GE(backtrace, 0) << text.toStdString();
  // Frames of the child itself, as backtrace_symbols_fd writes them: "<file>(+offset)[address]", or
  // "<file>[address]" for a program linked at a fixed address (the sanitizer builds).
  const QRegularExpression frame(QStringLiteral("zov-test-child(\\(.*\\))?\\[0x[0-9a-f]+\\]"));
  EXPECT_TRUE(frame.match(text.mid(backtrace)).hasMatch()) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashHandler,
                         ::testing::Values(TCrashCase{"--crash", SIGSEGV, "SIGSEGV"},
                                           TCrashCase{"--abort", SIGABRT, "SIGABRT"},
                                           // Only an alternate signal stack lets this one be logged.
                                           TCrashCase{"--overflow", SIGSEGV, "SIGSEGV"}),
                         [](const ::testing::TestParamInfo<TCrashCase>& info) {
                           return std::string(info.param.option + 2);
                         });

}  // namespace

}  // namespace crashhandlertest
