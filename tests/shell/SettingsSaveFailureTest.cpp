// A close whose final write fails: in a child process that may not write files beyond a few
// hundred bytes (SIGXFSZ ignored, so the write itself reports the failure), the window still
// closes and warns, and the settings file left from before stays byte for byte.

#include <sys/resource.h>

#include <QDir>
#include <csignal>
#include <cstdio>
#include <string>

#include "SettingsKit.h"
#include "support/PrintingPrompt.h"

namespace settingstest {
namespace settingssavefailuretest {

namespace {

using zovtest::Literal;

constexpr const char* TargetVariable = "ZOV_SETTINGS_SAVE_FAILURE_TARGET";

class SettingsSaveFailureDeathTest : public TSettingsWindowTest {
 protected:
  /// In the child: starts on the file, forbids large files, closes, reports what the user saw and
  /// ends the process as the program ends after its window closed.
  [[noreturn]] void CloseWithSmallFileLimit(const QString& target) {
    form_->SettingsFileName = target;
    Start();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    const rlimit small{256, limit.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    CloseWindow();
    // The report goes to a captured file too: back to the limit it had.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    for (const zovtest::TPromptRecord& box : zovtest::Prompts().Boxes())
      std::fprintf(stderr, "BOX %s %s\n", zovtest::ToText(box.icon).toUtf8().constData(),
                   box.text.toUtf8().constData());
    std::fprintf(stderr, "END visible=%d\n", int(form_->isVisible()));
    std::fflush(stderr);
    std::_Exit(0);
  }
};

TEST_F(SettingsSaveFailureDeathTest, TheOldFileStaysAndTheWarningIsShown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its start: it takes the parent's file from the environment.
  if (!qEnvironmentVariableIsSet(TargetVariable)) qputenv(TargetVariable, IniPath().toLocal8Bit());
  const QString target = qEnvironmentVariable(TargetVariable);
  // An old file with a channel the new one would not have, so that a write would show.
  const QByteArray old =
      Cp1251({"[MainPar]", "WindowState=0", "0ChComPort=7", "0SchAdr0=3", "", "[Keep]", "Me=1", ""});
  WriteBytes(target, old);

  const std::string pattern =
      Literal("BOX warning Не удалось сохранить файл настроек " + target.toStdString() + ": ") + "[^\n]+\n" +
      Literal("END visible=0");
  EXPECT_EXIT(CloseWithSmallFileLimit(target), ::testing::ExitedWithCode(0), pattern);
  qunsetenv(TargetVariable);
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(target).fileName()})
      << "no temporary file is left";
}

}  // namespace

}  // namespace settingssavefailuretest
}  // namespace settingstest
