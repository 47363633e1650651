#include "app/ProgramStart.h"
#include "comm/TimerProc.h"
#include "platform/CrashHandler.h"
#include "platform/HandlerGuard.h"

int main(int argc, char** argv) {
  // First, so that a crash anywhere in start-up still leaves a log.
  InstallCrashHandler();
  TGuardedApplication app(argc, argv);
  const int code = RunProgram();
  // The scheduler's callbacks run on the application's thread: stop it while the application exists.
  timer_proc::ShutdownTimerProc();
  return code;
}
