#include "platform/HandlerGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "platform/ApplicationTitle.h"
#include "platform/Prompt.h"

QString ExceptionMessage(const std::exception_ptr& error) {
  QString message;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Неизвестная ошибка");
  }
  if (!message.isEmpty() && !message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
  return message;
}

namespace {

std::function<void()>& AfterExceptionHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetAfterExceptionHook(std::function<void()> hook) { AfterExceptionHook() = std::move(hook); }

void ShowException(const std::exception_ptr& error) {
  if (!error) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() == app->thread() && AfterExceptionHook()) {
    try {
      AfterExceptionHook()();
    } catch (...) {
      // The hook only tidies up; the original error is what the user must see.
    }
  }
  ShowExceptionMessage(ExceptionMessage(error));
}

void ShowExceptionMessage(const QString& message) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  auto show = [message] {
    try {
      Prompt().Error(ApplicationTitle(), message);
    } catch (...) {
      // The box itself failed (out of memory): the message still goes somewhere.
      std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
  };
  if (QThread::currentThread() == app->thread())
    show();
  else
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {

bool GuardedApplicationIsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
  // Keys come to the focused window first, which hands them on to its widgets.
  if (receiver != nullptr && receiver->isWindowType()) {
    auto* window = static_cast<QWindow*>(receiver);
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        !heldKeys_.Pass(window, *static_cast<QKeyEvent*>(event)))
      return true;
    if (event->type() == QEvent::Hide) heldKeys_.WindowHidden(window);
  }
  if (receiver != nullptr && receiver->isWidgetType() && GuardedApplicationIsUserInput(event->type()) &&
      !static_cast<QWidget*>(receiver)->isEnabled())
    return false;
  std::exception_ptr error;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    error = std::current_exception();
  }
  ShowException(error);
  return false;
}
