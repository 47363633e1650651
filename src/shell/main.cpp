#include "comm/TimerProc.h"
#include "driver/DeviceCatalogueFile.h"
#include "platform/CrashHandler.h"
#include "platform/HandlerGuard.h"
#include "shell/ProgramEntry.h"

int main(int argc, char** argv) {
  // First, so that a crash anywhere in start-up still leaves a log.
  InstallCrashHandler();
  TGuardedApplication app(argc, argv);
  // Before the first window: a broken catalogue file shows its warning here.
  LoadDeviceCatalogue();
  auto window = CreateMainWindow();
  const int code = RunMainLoop(*window);
  window.reset();
  // The scheduler's callbacks run on the application's thread: stop it while the application exists.
  timer_proc::ShutdownTimerProc();
  return code;
}
