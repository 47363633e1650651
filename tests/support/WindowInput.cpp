#include "support/WindowInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace zovtest {

QWindow* TopWindowOf(const QWidget& widget) {
  QWindow* window = widget.window()->windowHandle();
  if (window == nullptr)
    ADD_FAILURE() << "no window holds " << widget.objectName().toStdString() << ": it was never shown";
  return window;
}

void SettleLayouts() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

namespace {

/// Where `at` in the widget (its centre by default) is in its top-level window, once every scroll
/// area around the widget has scrolled it into view as a user scrolls to a control before clicking
/// it; a point still outside the window fails the test.
QPoint PointInWindow(const QWidget& widget, QPoint at) {
  // The user aims at the control where the window draws it: the layouts still pending (a tool bar
  // that shows a new action, a column fitted once the current event is done) settle first, else the
  // press lands where the control was and the layout moves it away before the release.
  SettleLayouts();
  const QPoint inWidget = at.isNull() ? widget.rect().center() : at;
  auto* target = const_cast<QWidget*>(&widget);
  for (QWidget* parent = target->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(parent);
    if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(target)) continue;
    const QPoint inArea = target->mapTo(area->widget(), inWidget);
    area->ensureVisible(inArea.x(), inArea.y(), 4, 4);
  }
  const QPoint inWindow = widget.mapTo(widget.window(), inWidget);
  if (!widget.window()->rect().contains(inWindow))
    ADD_FAILURE() << widget.objectName().toStdString() << " lies outside its window";
  return inWindow;
}

}  // namespace

namespace {

/// How the pointer's button goes down and up over a control.
enum class TClick {
  /// A press and a release, each handed over on its own.
  Single,
  /// A press and a release handed over back to back, as one click the window system holds whole.
  Quick,
  /// Two quick clicks, as a double click.
  Double,
};

/// The pointer moves over the point, then clicks `button` there as `click` says.
void MouseThroughWindow(const QWidget& widget, Qt::MouseButton button, QPoint at, TClick click) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return;
  const QPoint inWindow = PointInWindow(widget, at);
  // A pointer reaches a control by moving over it first; some controls (menus, tool buttons) track
  // the hovered one and act on the release over it.
  QTest::mouseMove(window, inWindow);
  switch (click) {
    case TClick::Double:
      QTest::mouseDClick(window, button, Qt::NoModifier, inWindow);
      return;
    case TClick::Quick:
      QTest::mouseClick(window, button, Qt::NoModifier, inWindow);
      return;
    case TClick::Single:
      QTest::mousePress(window, button, Qt::NoModifier, inWindow);
      QTest::mouseRelease(window, button, Qt::NoModifier, inWindow);
      return;
  }
}

}  // namespace

void ClickThroughWindow(const QWidget& widget, Qt::MouseButton button, QPoint at) {
  MouseThroughWindow(widget, button, at, TClick::Single);
}

void DoubleClickThroughWindow(const QWidget& widget, Qt::MouseButton button, QPoint at) {
  MouseThroughWindow(widget, button, at, TClick::Double);
}

void QuickClickThroughWindow(const QWidget& widget) {
  MouseThroughWindow(widget, Qt::LeftButton, {}, TClick::Quick);
}

namespace {

/// One key sent, a millisecond after the last one at least, as a typist's keys come. The window
/// system gives a key's press the very time of the release before it only when it repeats a key
/// held down, and the program takes such a press for a repeat, which acts only in the window that
/// got the key's own press: on a fast machine, keys sent back to back would share a millisecond, and
/// the first key typed into a new window would be dropped as the repeat of the same key typed into
/// the last one.
class TPacedKey {
 public:
  TPacedKey() {
    constexpr qint64 Gap = 1'100'000;  // nanoseconds: more than one tick of the events' clock
    if (!last_.isValid()) return;
    const qint64 left = Gap - last_.nsecsElapsed();
    if (left > 0) QThread::usleep(static_cast<unsigned long>(left / 1000 + 1));
  }
  ~TPacedKey() { last_.start(); }
  TPacedKey(const TPacedKey&) = delete;
  TPacedKey& operator=(const TPacedKey&) = delete;

 private:
  static inline QElapsedTimer last_;
};

}  // namespace

void KeyThroughWindow(const QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return;
  const TPacedKey paced;
  QTest::keyClick(window, key, modifiers);
}

void TypeThroughWindow(const QWidget& widget, const QString& text) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return;
  for (const QChar c : text) {
    const TPacedKey paced;
    if (c.unicode() > 0x20 && c.unicode() < 0x7f) {
      QTest::keyClick(window, c.toLatin1());
      continue;
    }
    // QTest's QWindow overloads take a Latin-1 character or a key code; any other letter goes as
    // its text with no key code, as a layout the key map does not know delivers it.
    const QString one(c);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, QEvent::KeyPress, 0, Qt::NoModifier, one);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, QEvent::KeyRelease, 0, Qt::NoModifier, one);
  }
}

bool CloseThroughWindow(const QWidget& widget) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return false;
  // Qt reports a close that a modal window blocked as accepted, so what counts is the window itself.
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
  return !widget.window()->isVisible();
}

namespace {

/// The first key code whose symbols hold `keysym`; 0 when the keyboard has none.
xcb_keycode_t KeyCodeOf(xcb_connection_t* x, std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(x);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
      xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, std::uint8_t(count)),
                                     nullptr),
      &std::free);
  if (map == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  for (int code = 0; code < count; ++code)
    for (int i = 0; i < map->keysyms_per_keycode; ++i)
      if (syms[code * map->keysyms_per_keycode + i] == keysym) return xcb_keycode_t(setup->min_keycode + code);
  return 0;
}

xcb_window_t FocusOf(xcb_connection_t* x) {
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
      xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr), &std::free);
  return focus != nullptr ? focus->focus : XCB_NONE;
}

}  // namespace

void KeyThroughXServer(const QWidget& widget, std::uint32_t keysym, TXKeyPath path) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
  if (xcb_connection_has_error(x.get()) != 0) {
    ADD_FAILURE() << "no X server to send a key through";
    return;
  }
  const xcb_keycode_t code = KeyCodeOf(x.get(), keysym);
  if (code == 0) {
    ADD_FAILURE() << "no key for key symbol " << keysym;
    return;
  }
  const auto target = xcb_window_t(window->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  const auto send = [&](std::uint8_t type) {
    const bool testKeyboard =
        path == TXKeyPath::TestKeyboard || (path == TXKeyPath::AsXdotool && FocusOf(x.get()) == target);
    if (testKeyboard) {
      xcb_test_fake_input(x.get(), type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    } else {
      xcb_key_press_event_t event{};  // a release has the same layout
      event.response_type = type;
      event.detail = code;
      event.time = XCB_CURRENT_TIME;
      event.root = root;
      event.event = target;
      event.child = XCB_NONE;
      event.event_x = event.event_y = event.root_x = event.root_y = 1;
      event.same_screen = 1;
      const std::uint32_t mask = type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
      xcb_send_event(x.get(), 0, target, mask, reinterpret_cast<const char*>(&event));
    }
    // A round trip: the server has dealt with the event when its answer comes.
    FocusOf(x.get());
  };
  const TPacedKey paced;
  send(XCB_KEY_PRESS);
  // Such a tool waits a few milliseconds between the two; the program acts on the press meanwhile
  // (a dialog the key answers goes away with its focus).
  // The window may go with the press (a box deleted on close): it is watched through a guarded pointer.
  const QPointer<QWindow> watched(window);
  static_cast<void>(QTest::qWaitFor([watched] { return watched == nullptr || !watched->isActive(); }, 100));
  send(XCB_KEY_RELEASE);
}

}  // namespace zovtest
