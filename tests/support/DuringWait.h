#pragma once
// Acting from inside a wait: the program waits for a meter's answer in a nested event loop, and
// what a test queues here runs in that loop, as the user's click on Cancel or a quit request would.

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <functional>

namespace zovtest {

/// Runs fn on the user-interface thread once it gets there: inside a waiting request.
inline void DuringWait(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

/// Asks the application to quit from inside the wait that runs now, as a quit request does: every
/// event loop of the thread ends, and until ClearQuit every loop started ends at once.
inline void QuitDuringWait() {
  DuringWait([] { QCoreApplication::exit(0); });
}

/// Lets a pending quit go: the application's own loop runs and ends once, which clears it.
inline void ClearQuit() {
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

}  // namespace zovtest
