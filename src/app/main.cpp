#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "app/ProgramStart.h"
#include "comm/TimerProc.h"
#include "platform/CrashHandler.h"
#include "platform/HandlerGuard.h"

namespace {

/// With a picture asked for in ZOVCONF_GRAB (the screen test, the start benchmark), the time the
/// forms took to create is written into "<picture>.forms" as "forms_ms N" once the last is made, so
/// that a start can be weighed without its forms. Otherwise the start is watched by nothing.
TStartHooks StartWatch(QElapsedTimer& forms) {
  TStartHooks hooks;
  const QString picture = qEnvironmentVariable("ZOVCONF_GRAB");
  if (picture.isEmpty()) return hooks;
  hooks.BeforeStep = [&forms, picture](TStartStep step, int row) {
    if (step == TStartStep::CreateForm && row == 0) forms.start();
    if (step != TStartStep::HandOver || !forms.isValid()) return;
    const double ms = double(forms.nsecsElapsed()) / 1e6;
    QFile file(picture + QStringLiteral(".forms"));
    if (file.open(QIODevice::WriteOnly)) file.write("forms_ms " + QByteArray::number(ms, 'f', 3) + '\n');
  };
  return hooks;
}

}  // namespace

int main(int argc, char** argv) {
  // First, so that a crash anywhere in start-up still leaves a log.
  InstallCrashHandler();
  TGuardedApplication app(argc, argv);
  QElapsedTimer forms;
  const int code = RunProgram(StartWatch(forms));
  // The scheduler's callbacks run on the application's thread: stop it while the application exists.
  timer_proc::ShutdownTimerProc();
  return code;
}
