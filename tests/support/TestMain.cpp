// The main of every test executable: an offscreen application, the doubles, a fresh program folder.
#include "platform/HandlerGuard.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Leaks inside system libraries that the program cannot free; never our own code. The sanitizer
// asks for this list at start-up, so it applies however the test is started (ctest, by hand, as a
// death-test child). tests/lsan.supp keeps the same list for programs started without this main.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  ::testing::InitGoogleTest(&argc, argv);
  TGuardedApplication app(argc, argv);
  zovtest::InstallDoubles();
  return RUN_ALL_TESTS();
}
