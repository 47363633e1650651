#pragma once
// Acting from inside a wait: the program waits for a meter's answer in a nested event loop, and
// what a test queues here runs in that loop, as the user's click on Cancel would.

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

namespace zovtest {

/// Runs fn on the user-interface thread once it gets there: inside a waiting request.
inline void DuringWait(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

}  // namespace zovtest
