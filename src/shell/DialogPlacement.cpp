#include "shell/DialogPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>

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

}  // namespace

void CentreOnOpener(QWidget* dialog) {
  const QWidget* opener = OpenerOf(dialog);
  if (opener == nullptr) return;
  QRect frame = dialog->frameGeometry();
  frame.moveCenter(opener->frameGeometry().center());
  dialog->move(frame.topLeft());
}
