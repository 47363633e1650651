#include "platform/MessagePoster.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>
#include <mutex>

#include "platform/HandlerGuard.h"

QEvent::Type RegisterMessage(const QString& name) {
  static std::mutex lock;
  static QHash<QString, int> types;
  std::lock_guard guard(lock);
  auto found = types.constFind(name);
  if (found != types.constEnd()) return static_cast<QEvent::Type>(*found);
  const int type = QEvent::registerEventType();
  types.insert(name, type);
  return static_cast<QEvent::Type>(type);
}

TMessagePoster::TMessagePoster(QObject* parent) : QObject(parent) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && !parent && thread() != app->thread()) moveToThread(app->thread());
}

TMessagePoster::TMessagePoster(THandler handler, QObject* parent) : TMessagePoster(parent) {
  handler_ = std::move(handler);
}

TMessagePoster::~TMessagePoster() {
  // QObject's destructor drops the events still queued for this object; nothing pending runs.
  handler_ = nullptr;
}

void TMessagePoster::SetHandler(THandler handler) {
  handler_ = std::move(handler);
}

void TMessagePoster::Post(QEvent::Type type, quintptr wParam, quintptr lParam) {
  QCoreApplication::postEvent(this, new TPostedMessage(type, wParam, lParam));
}

bool TMessagePoster::event(QEvent* e) {
  if (auto* message = dynamic_cast<TPostedMessage*>(e)) {
    if (handler_) {
      // A copy: the handler may replace itself or destroy its owner's state while it runs.
      THandler handler = handler_;
      RunGuarded(handler, message->type(), message->WParam(), message->LParam());
    }
    return true;
  }
  return QObject::event(e);
}
