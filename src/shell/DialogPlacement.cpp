#include "shell/DialogPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

/// The window that opened the dialog: its parent's window, else the active window, else the window
/// with the keyboard focus, else the program's main window (a desktop without a window manager
/// activates none).
QWidget* OpenerOf(const QWidget* dialog) {
  if (dialog->parentWidget() != nullptr) return dialog->parentWidget()->window();
  QWidget* focused = nullptr;
  if (const QWindow* window = QGuiApplication::focusWindow())
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == window) focused = top;
  QWidget* main = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(top) != nullptr && top->isVisible()) main = top;
  for (QWidget* candidate : {QApplication::activeWindow(), focused, main})
    if (candidate != nullptr && candidate != dialog && candidate->isVisible()) return candidate;
  return nullptr;
}

/// The work area of the screen the dialog opens on (its opener's, else its own, else the primary).
QRect WorkAreaOf(const QWidget* dialog, const QWidget* opener) {
  const QScreen* screen = opener != nullptr ? opener->screen() : dialog->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

/// Moves the dialog's frame to be centred on `centre`, kept inside `area` (its top left corner
/// first where the frame is larger than the area). The frame margins are those the window system
/// gave it, none before its first showing.
void PlaceCentred(QWidget* dialog, QPoint centre, const QRect& area) {
  QRect frame = dialog->frameGeometry();
  frame.moveCenter(centre);
  if (!area.isEmpty()) {
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
  }
  dialog->move(frame.topLeft());
}

}  // namespace

void CentreOnOpener(QWidget* dialog) {
  const QWidget* opener = OpenerOf(dialog);
  if (opener == nullptr) return;
  PlaceCentred(dialog, opener->frameGeometry().center(), WorkAreaOf(dialog, opener));
}

void CentreOnScreen(QWidget* dialog) {
  const QRect area = WorkAreaOf(dialog, nullptr);
  if (!area.isEmpty()) PlaceCentred(dialog, area.center(), area);
}
