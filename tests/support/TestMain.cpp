// The main of every test executable: an offscreen application, the doubles, a fresh program folder.
#include "platform/HandlerGuard.h"
#include "support/ProcessRecordCheck.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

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

namespace {

int ThreadCount() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ++count;
  return count;
}

// On X, Qt's accessibility bridge talks to the session bus from a thread of Qt's own, which Qt
// ends while the process exits; its last reference to the thread's data goes only as the thread
// itself ends. The leak check runs after the exit handlers and, finding the thread half gone,
// called that data leaked now and then. This handler, registered before Qt makes the thread and so
// run after Qt has stopped it, lets the process's other threads end first (a thread that stays is
// waited for a short while only).
void LetEndingThreadsEnd() {
  using namespace std::chrono_literals;
  const auto limit = std::chrono::steady_clock::now() + 2s;
  auto lastChange = std::chrono::steady_clock::now();
  int last = ThreadCount();
  while (last > 1 && std::chrono::steady_clock::now() < limit &&
         std::chrono::steady_clock::now() - lastChange < 200ms) {
    std::this_thread::sleep_for(5ms);
    const int now = ThreadCount();
    if (now != last) lastChange = std::chrono::steady_clock::now();
    last = now;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") std::atexit(LetEndingThreadsEnd);
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  ::testing::InitGoogleTest(&argc, argv);
  TGuardedApplication app(argc, argv);
  zovtest::InstallDoubles();
  zovtest::InstallProcessRecordCheck();
  return RUN_ALL_TESTS();
}
