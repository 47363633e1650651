// Window keys of a hand-edited settings file at their integer limits: the program, started through
// its entry in a child process, still starts, shows its window and closes normally. Each case once
// took a sum or difference of two stored values past the integer range, which the sanitizer build
// stops at.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/ProgramStart.h"
#include "platform/ComPortMap.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/SettingsKit.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace windowgeometrystarttest {

namespace {

struct TGeometryCase {
  const char* name;
  QStringList keys;
};

void PrintTo(const TGeometryCase& c, std::ostream* out) { *out << c.name; }

/// Starts the program on the keys, shows and closes the window, and exits with the entry's status.
[[noreturn]] void StartOnKeysAndExit(const QStringList& keys) {
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  ClearComPortOverrides();
  QStringList lines{"[MainPar]"};
  lines << keys;
  settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingstest::Cp1251(lines));
  TStartHooks hooks;
  bool shown = false;
  hooks.RunLoop = [&](TMainForm& form) {
    form.show();
    shown = form.isVisible();
    form.close();
    return 0;
  };
  const int code = RunProgram(hooks);
  std::fprintf(stderr, "END shown=%d boxes=%d\n", int(shown), int(zovtest::Prompts().Records().size()));
  std::fflush(stderr);
  std::_Exit(code);
}

class WindowGeometryStartDeathTest : public ::testing::TestWithParam<TGeometryCase> {};

TEST_P(WindowGeometryStartDeathTest, TheProgramStartsShowsItsWindowAndClosesNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartOnKeysAndExit(GetParam().keys), ::testing::ExitedWithCode(0), "END shown=1 boxes=0\n");
}

INSTANTIATE_TEST_SUITE_P(
    HostileKeys, WindowGeometryStartDeathTest,
    ::testing::Values(
        TGeometryCase{"WidestWindowNarrowestTree", {"WindowState=0", "Width=2147483647", "TreeViewWidth=-2147483648"}},
        TGeometryCase{"LeftmostEdgeZeroWidth", {"WindowState=0", "Left=-2147483648", "Width=0"}},
        TGeometryCase{"LowestEdgeTallest", {"WindowState=0", "Top=2147483647", "Height=2147483647"}},
        TGeometryCase{"RightmostEdgeWidest", {"WindowState=0", "Left=2147483647", "Width=2147483647"}},
        TGeometryCase{"TopmostEdgeMostNegativeHeight", {"WindowState=0", "Top=-2147483648", "Height=-2147483648"}},
        TGeometryCase{"WidestTreeNegativeWindow", {"WindowState=2", "TreeViewWidth=2147483647", "Width=-2"}}),
    [](const ::testing::TestParamInfo<TGeometryCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace windowgeometrystarttest
