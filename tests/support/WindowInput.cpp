#include "support/WindowInput.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace zovtest {

QWindow* TopWindowOf(const QWidget& widget) {
  QWindow* window = widget.window()->windowHandle();
  if (window == nullptr)
    ADD_FAILURE() << "no window holds " << widget.objectName().toStdString() << ": it was never shown";
  return window;
}

namespace {

/// Where `at` in the widget (its centre by default) is in its top-level window, once every scroll
/// area around the widget has scrolled it into view as a user scrolls to a control before clicking
/// it; a point still outside the window fails the test.
QPoint PointInWindow(const QWidget& widget, QPoint at) {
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

/// The pointer moves over the point, then presses and releases `button` there once, or twice as a
/// double click.
void MouseThroughWindow(const QWidget& widget, Qt::MouseButton button, QPoint at, bool twice) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return;
  const QPoint inWindow = PointInWindow(widget, at);
  // A pointer reaches a control by moving over it first; some controls (menus, tool buttons) track
  // the hovered one and act on the release over it.
  QTest::mouseMove(window, inWindow);
  if (twice) {
    QTest::mouseDClick(window, button, Qt::NoModifier, inWindow);
    return;
  }
  QTest::mousePress(window, button, Qt::NoModifier, inWindow);
  QTest::mouseRelease(window, button, Qt::NoModifier, inWindow);
}

}  // namespace

void ClickThroughWindow(const QWidget& widget, Qt::MouseButton button, QPoint at) {
  MouseThroughWindow(widget, button, at, false);
}

void DoubleClickThroughWindow(const QWidget& widget, Qt::MouseButton button, QPoint at) {
  MouseThroughWindow(widget, button, at, true);
}

void KeyThroughWindow(const QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (QWindow* window = TopWindowOf(widget)) QTest::keyClick(window, key, modifiers);
}

void TypeThroughWindow(const QWidget& widget, const QString& text) {
  QWindow* window = TopWindowOf(widget);
  if (window == nullptr) return;
  for (const QChar c : text) {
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

}  // namespace zovtest
