// The service modes through the program's entry: an execution-code file whose flag is no decimal
// integer stops the start with one error box and status 1, before the window is shown.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "app/ProgramStart.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"
#include "shell/MainWForm.h"
#include "shell/ServiceModeKeys.h"
#include "shell/SettingsFile.h"
#include "support/PrintingPrompt.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace servicemodestarttest {

namespace {

// The test's own code; the built-in one never appears in a test.
const QByteArray TestReprogrammingCode = "{5E4D3C2B-1234-4567-89AB-CDEF01234567}";

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::_Exit(3);
}

[[noreturn]] void StartWithABadFlagAndExit() {
  zovtest::TFreshHome home;
  Write(TSettingsFile::DefaultPath(),
        EncodeWin1251(QStringLiteral("[ServiceAccess]\r\nReprogrammingCode=") + TestReprogrammingCode +
                      QStringLiteral("\r\n")));
  Write(ReprogrammingKeyFileName(), TestReprogrammingCode);
  Write(home.File(QStringLiteral("Implementation/implementation_Q92.csv")),
        EncodeWin1251(QStringLiteral("C00001;1;0;0;1;0;0;1;X\r\nC00002;0;0;1a;0;0;0;1;Y\r\n")));
  zovtest::TPrintingPrompt prompt([](const TPromptBox& box) { return zovtest::ToText(box.icon).toStdString(); });
  SetPrompt(&prompt);
  TStartHooks hooks;
  int loops = 0;
  hooks.RunLoop = [&](TMainForm&) { return ++loops, 0; };
  const int code = RunProgram(hooks);
  std::fprintf(stderr, "END boxes=%d loops=%d\n", prompt.Boxes, loops);
  std::fflush(stderr);
  std::_Exit(code);
}

TEST(ServiceModeStartDeathTest, AFlagThatIsNoDecimalIntegerStopsTheStartWithOneBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithABadFlagAndExit(), ::testing::ExitedWithCode(1), "BOX error\nEND boxes=1 loops=0");
}

}  // namespace

}  // namespace servicemodestarttest
