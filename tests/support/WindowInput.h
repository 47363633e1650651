#pragma once
// Input as the window system delivers it: a click, a key or a close request goes to the top-level
// window that holds a widget, and from there through Qt's own dispatch. A window blocked by a modal
// one, a disabled window or a disabled control never gets it, as a user's input would not; QTest on
// the widget itself goes around all three.

#include <QPoint>
#include <QString>
#include <Qt>
#include <cstdint>

class QWidget;
class QWindow;

namespace zovtest {

/// The window-system window of the widget's top-level window; a widget never shown fails the test
/// and gives null.
QWindow* TopWindowOf(const QWidget& widget);

/// Lets the layouts still pending settle, so that a control is where the window will draw it: a
/// point worked out inside a control (a tab's rectangle) is taken after this.
void SettleLayouts();

/// Presses and releases `button` at `at` (the widget's centre by default) on the widget's top-level
/// window, after the scroll areas around the widget have brought it into view as a user scrolls to
/// it. Returns when the click's handlers return: a click that opens a modal dialog returns once the
/// dialog is closed.
void ClickThroughWindow(const QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});

/// A double click with `button` at `at` (the widget's centre by default) on the widget's top-level
/// window, as the window system reports two quick clicks.
void DoubleClickThroughWindow(const QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});
/// A quick click on a button: the press and the release reach the program back to back, as the
/// window system hands over a click it already holds whole. Under a bare X server (no window
/// manager) a focus change of a window the program has just hidden can arrive between the two and
/// take the focus from the pressed button, which then lets go without a click.
void QuickClickThroughWindow(const QWidget& widget);

/// Presses and releases `key` with `modifiers` on the widget's top-level window, where it reaches
/// the window's focus widget, its shortcuts and its default button.
void KeyThroughWindow(const QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

/// Types `text` into the widget's top-level window, one key per character, to its focus widget.
void TypeThroughWindow(const QWidget& widget, const QString& text);

/// Asks the widget's top-level window to close as the window manager's close button does. Returns
/// whether the window is closed: a refused close, or one a modal window blocks, gives false.
bool CloseThroughWindow(const QWidget& widget);

/// How another program hands a key to a window through the X server (the xcb platform only).
enum class TXKeyPath {
  /// An event sent to the window itself, with the event's "sent" flag and no time.
  SendEvent,
  /// Pressed and released on the server's test keyboard (XTEST), as a typed key goes to the focus.
  TestKeyboard,
  /// Each of the two events as "xdotool key --window" chooses it: the test keyboard while the
  /// window has the server's focus, else an event sent to it. A press that closes the window leaves
  /// the key down in the server, repeating into whatever window has the focus next; the server drops
  /// the next press of that key on the test keyboard, and the release after it lets the key go.
  AsXdotool,
};

/// Presses and releases the key `keysym` (an X key symbol) for the widget's top-level window from a
/// client of its own, along `path`. Between the two the program gets about the time such a tool
/// leaves it to act on the press.
void KeyThroughXServer(const QWidget& widget, std::uint32_t keysym, TXKeyPath path);

}  // namespace zovtest
