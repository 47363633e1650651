#pragma once
// Registered messages posted from any thread to an object of the user-interface thread: what the
// system did with hidden windows, RegisterWindowMessage and PostMessage.

#include <QEvent>
#include <QObject>
#include <QString>
#include <functional>

/// The event type of a message name: registered once per name for the whole process, so that
/// every caller asking for the same name gets the same type. Callable from any thread.
QEvent::Type RegisterMessage(const QString& name);

/// The event that carries a posted message's two parameters.
class TPostedMessage final : public QEvent {
 public:
  TPostedMessage(QEvent::Type type, quintptr wParam, quintptr lParam)
      : QEvent(type), wParam_(wParam), lParam_(lParam) {}
  quintptr WParam() const { return wParam_; }
  quintptr LParam() const { return lParam_; }

 private:
  quintptr wParam_;
  quintptr lParam_;
};

/// Receives posted messages on the user-interface thread and hands them to its handler.
/// Messages still queued when the poster is destroyed are dropped; the handler is never
/// called after destruction. The owner must stop every thread that may post before destroying it.
class TMessagePoster final : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<void(QEvent::Type type, quintptr wParam, quintptr lParam)>;

  /// Lives on the user-interface thread even when made on another one (then without a parent).
  explicit TMessagePoster(QObject* parent = nullptr);
  explicit TMessagePoster(THandler handler, QObject* parent = nullptr);
  ~TMessagePoster() override;

  /// Sets the handler; call on the user-interface thread.
  void SetHandler(THandler handler);
  /// Queues a message; callable from any thread, returns at once. Messages from one thread
  /// arrive in the order they were posted.
  void Post(QEvent::Type type, quintptr wParam = 0, quintptr lParam = 0);

 protected:
  bool event(QEvent* e) override;

 private:
  THandler handler_;
};
