#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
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

}  // namespace

}  // namespace handlerguardtest
