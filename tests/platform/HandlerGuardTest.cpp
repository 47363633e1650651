#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/ApplicationTitle.h"
#include "platform/HandlerGuard.h"
#include "support/PromptDouble.h"

namespace handlerguardtest {

namespace {

using zovtest::Prompts;

TEST(ExceptionMessageTest, AppendsAFullStopOnlyWhenMissing) {
  const struct {
    std::exception_ptr error;
    const char* expected;
  } cases[] = {
      {std::make_exception_ptr(std::runtime_error("x")), "x."},
      {std::make_exception_ptr(std::runtime_error("y.")), "y."},
      {std::make_exception_ptr(std::runtime_error("Нет связи со счетчиком")), "Нет связи со счетчиком."},
      {std::make_exception_ptr(std::runtime_error("Нет информации!")), "Нет информации!."},
      {std::make_exception_ptr(std::out_of_range("List index out of bounds (3)")),
       "List index out of bounds (3)."},
      {std::make_exception_ptr(std::runtime_error("")), ""},
      {std::make_exception_ptr(42), "Неизвестная ошибка."},
      {std::make_exception_ptr(QString("not a std::exception")), "Неизвестная ошибка."},
  };
  for (const auto& c : cases) EXPECT_EQ(ExceptionMessage(c.error).toStdString(), std::string(c.expected));
}

// The one error box of the application, as the double recorded it.
void ExpectErrorBox(const char* text) {
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Error);
  EXPECT_EQ(boxes[0].buttons, TPromptButtons::Ok);
  EXPECT_EQ(boxes[0].caption, ApplicationTitle());
  EXPECT_EQ(boxes[0].text.toStdString(), std::string(text));
}

class TThrowingReceiver : public QObject {
 public:
  void Handle() {
    ++calls;
    throw std::runtime_error("x");
  }
  void HandleText(const QString& text) {
    last = text;
    throw std::runtime_error("y.");
  }
  int calls = 0;
  QString last;
};

TEST(GuardedConnectTest, AThrowingMemberSlotIsShownAndTheSignalReturns) {
  QAction action;
  TThrowingReceiver receiver;
  GuardedConnect(&action, &QAction::triggered, &receiver, &TThrowingReceiver::Handle);  // drops the bool
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  action.trigger();
  EXPECT_EQ(receiver.calls, 1);
  ExpectErrorBox("x.");
}

TEST(GuardedConnectTest, ASlotGetsTheSignalsArguments) {
  QLineEdit edit;
  TThrowingReceiver receiver;
  GuardedConnect(&edit, &QLineEdit::textChanged, &receiver, &TThrowingReceiver::HandleText);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  edit.setText(QStringLiteral("abc"));
  EXPECT_EQ(receiver.last, QStringLiteral("abc"));
  ExpectErrorBox("y.");
}

TEST(GuardedConnectTest, ALambdaThrowingAnythingIsShownAsAnUnknownError) {
  QAction action;
  action.setCheckable(true);
  bool seen = false;
  GuardedConnect(&action, &QAction::toggled, &action, [&](bool checked) {
    seen = checked;
    throw 7;
  });
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  action.setChecked(true);
  EXPECT_TRUE(seen);
  ExpectErrorBox("Неизвестная ошибка.");
}

TEST(GuardedConnectTest, TheConnectionEndsWithTheReceiver) {
  QAction action;
  auto receiver = std::make_unique<TThrowingReceiver>();
  GuardedConnect(&action, &QAction::triggered, receiver.get(), &TThrowingReceiver::Handle);
  receiver.reset();
  action.trigger();  // no call into the destroyed receiver, no box
  EXPECT_TRUE(Prompts().Records().empty());
}

TEST(GuardedTest, AGuardedCallableReturnsItsResultOrAValueInitialisedOne) {
  auto parse = Guarded([](int x) {
    if (x < 0) throw std::invalid_argument("Отрицательное значение");
    return x * 2;
  });
  EXPECT_EQ(parse(21), 42);
  EXPECT_TRUE(Prompts().Records().empty());
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_EQ(parse(-1), 0);
  ExpectErrorBox("Отрицательное значение.");
}

TEST(ShowExceptionTest, FromAWorkerThreadTheBoxIsShownOnTheUserInterfaceThread) {
  std::thread worker([] {
    try {
      throw std::runtime_error("Ошибка потока");
    } catch (...) {
      ShowException(std::current_exception());
    }
  });
  worker.join();
  EXPECT_TRUE(Prompts().Records().empty());  // queued, not shown from the worker
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  QCoreApplication::processEvents();
  ExpectErrorBox("Ошибка потока.");
}

class TThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Ошибка в обработчике");
    return QObject::event(e);
  }
};

class TThrowingWidget : public QWidget {
 public:
  int handled = 0;

 protected:
  void customEvent(QEvent*) override {
    if (++handled == 1) throw std::logic_error("Первое событие");
  }
};

TEST(GuardedApplicationTest, AnExceptionLeavingAnEventHandlerIsShownByNotify) {
  ASSERT_NE(dynamic_cast<TGuardedApplication*>(QCoreApplication::instance()), nullptr);
  TThrowingObject object;
  QEvent sent(QEvent::User);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &sent));
  ExpectErrorBox("Ошибка в обработчике.");

  Prompts().Clear();
  QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  QCoreApplication::processEvents();
  ExpectErrorBox("Ошибка в обработчике.");
}

// Only an event Qt hands straight to the widget: Qt Widgets is built without exception cleanups,
// so an exception crossing its own input-event dispatch (key, mouse) would leave Qt's locals
// behind. Handlers of such events guard themselves (RunGuarded); notify is the last net.
TEST(GuardedApplicationTest, AWidgetsHandlerMayThrowAndTheWidgetStaysUsable) {
  TThrowingWidget widget;
  widget.show();
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&widget);
  EXPECT_EQ(widget.handled, 2);
  ExpectErrorBox("Первое событие.");
}

/// Counts the input events an event filter sees on its widget.
class TInputCounter : public QObject {
 public:
  int seen = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::ContextMenu:
        ++seen;
        break;
      default:
        break;
    }
    return false;
  }
};

// A greyed window takes no input: a filter (or a view's viewport handler, which Qt calls through a
// filter) never sees a press, a wheel turn or a key aimed at a widget that is not enabled, while
// the same input reaches it once the widget is enabled again.
TEST(GuardedApplicationTest, InputAimedAtADisabledWidgetReachesNoFilter) {
  const QPoint at(5, 5);
  const struct {
    const char* name;
    std::function<QEvent*()> make;
  } cases[] = {
      {"LeftPress",
       [at] {
         return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
       }},
      {"RightRelease",
       [at] {
         return new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
       }},
      {"DoubleClick",
       [at] {
         return new QMouseEvent(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
       }},
      {"Wheel",
       [at] {
         return new QWheelEvent(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                false);
       }},
      {"Key", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier); }},
      {"ContextMenu", [at] { return new QContextMenuEvent(QContextMenuEvent::Mouse, at, at, Qt::NoModifier); }},
  };
  QWidget window;
  auto* child = new QLineEdit(&window);
  TInputCounter counter;
  child->installEventFilter(&counter);
  window.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool enabled : {false, true}) {
      // The window greyed as a run greys it: the child is disabled through its parent.
      window.setEnabled(enabled);
      counter.seen = 0;
      std::unique_ptr<QEvent> event(c.make());
      QCoreApplication::sendEvent(child, event.get());
      EXPECT_EQ(counter.seen, enabled ? 1 : 0) << (enabled ? "enabled" : "disabled");
    }
  }
}

}  // namespace

}  // namespace handlerguardtest
