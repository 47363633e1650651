#pragma once
// Input as the window system delivers it: a click, a key or a close request goes to the top-level
// window that holds a widget, and from there through Qt's own dispatch. A window blocked by a modal
// one, a disabled window or a disabled control never gets it, as a user's input would not; QTest on
// the widget itself goes around all three.

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

namespace zovtest {

/// The window-system window of the widget's top-level window; a widget never shown fails the test
/// and gives null.
QWindow* TopWindowOf(const QWidget& widget);

/// Presses and releases `button` at `at` (the widget's centre by default) on the widget's top-level
/// window, after the scroll areas around the widget have brought it into view as a user scrolls to
/// it. Returns when the click's handlers return: a click that opens a modal dialog returns once the
/// dialog is closed.
void ClickThroughWindow(const QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});

/// A double click with `button` at `at` (the widget's centre by default) on the widget's top-level
/// window, as the window system reports two quick clicks.
void DoubleClickThroughWindow(const QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});

/// Presses and releases `key` with `modifiers` on the widget's top-level window, where it reaches
/// the window's focus widget, its shortcuts and its default button.
void KeyThroughWindow(const QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

/// Types `text` into the widget's top-level window, one key per character, to its focus widget.
void TypeThroughWindow(const QWidget& widget, const QString& text);

/// Asks the widget's top-level window to close as the window manager's close button does. Returns
/// whether the window is closed: a refused close, or one a modal window blocks, gives false.
bool CloseThroughWindow(const QWidget& widget);

}  // namespace zovtest
