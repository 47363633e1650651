#pragma once
// Drives modal dialogs from a test: each dialog that comes up as the application's modal widget is
// handed to the next step the test queued for it. Forms shown modally without being a QDialog (the
// base panel's ShowModal) are handed to steps queued with ThenForm. A dialog that nobody expected fails the test and
// is closed with Cancel, so that a test never waits for a user who is not there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

#include "support/FormControl.h"

namespace zovtest {

class TModalHand {
 public:
  using TStep = std::function<void(QDialog&)>;
  using TFormStep = std::function<void(QWidget&)>;

  TModalHand() {
    // A window that is shown is looked at from the next turn of the event loop, so that a test
    // clock cannot move on while a dialog waits for its answer; the timer is the fallback for a
    // window that becomes modal some other way.
    QApplication::instance()->installEventFilter(&shown_);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~TModalHand() { QApplication::instance()->removeEventFilter(&shown_); }
  TModalHand(const TModalHand&) = delete;
  TModalHand& operator=(const TModalHand&) = delete;

  /// The next dialog that comes up runs `step`, which normally closes it.
  void Then(TStep step) {
    steps_.push_back([step = std::move(step)](QWidget& window) {
      auto* dialog = qobject_cast<QDialog*>(&window);
      if (dialog != nullptr) return step(*dialog);
      ADD_FAILURE() << "expected a dialog, got " << window.objectName().toStdString();
      window.close();
    });
  }
  /// The next modal window that comes up, whatever its class, runs `step`.
  void ThenForm(TFormStep step) { steps_.push_back(std::move(step)); }
  /// A window that comes up while no step is queued runs `step` (an operator answering a long
  /// run's dialogs from what the bench shows); an empty step takes that back.
  void Always(TFormStep step) { always_ = std::move(step); }
  /// The object names of the dialogs that came up, oldest first.
  const QStringList& Seen() const { return seen_; }
  std::size_t Pending() const { return steps_.size(); }
  void Clear() {
    seen_.clear();
    steps_.clear();
  }

 private:
  void Poll() {
    // A step that runs the message loop itself (a search) must not be handed the same dialog again.
    if (busy_) return;
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || !window->isVisible()) return;
    busy_ = true;
    seen_ << window->objectName();
    if (steps_.empty() && always_) {
      always_(*window);
    } else if (steps_.empty()) {
      ADD_FAILURE() << "unexpected dialog " << window->objectName().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
      else
        window->close();
    } else {
      const TFormStep step = std::move(steps_.front());
      steps_.pop_front();
      step(*window);
    }
    busy_ = false;
  }

  /// Queues a look for every window shown.
  class TShown final : public QObject {
   public:
    explicit TShown(TModalHand& hand) : hand_(hand) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        QMetaObject::invokeMethod(this, [this] { hand_.Poll(); }, Qt::QueuedConnection);
      return false;
    }

   private:
    TModalHand& hand_;
  };

  QTimer timer_;
  TShown shown_{*this};
  std::deque<TFormStep> steps_;
  TFormStep always_;
  QStringList seen_;
  bool busy_ = false;
};

/// The form's child control of that name and type; a missing one fails the test.
template <class T>
T* Child(QWidget& form, const char* name) {
  return Control<T>(form, name);
}

}  // namespace zovtest
