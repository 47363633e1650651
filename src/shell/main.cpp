#include "platform/CrashHandler.h"
#include "platform/HandlerGuard.h"
#include "shell/ProgramEntry.h"

int main(int argc, char** argv) {
  // First, so that a crash anywhere in start-up still leaves a log.
  InstallCrashHandler();
  TGuardedApplication app(argc, argv);
  auto window = CreateMainWindow();
  return RunMainLoop(*window);
}
