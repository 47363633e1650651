#include "shell/DialogPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

/// Where the rule put a dialog for its present showing; none when it did not place it.
const char* const PlacedAt = "zovPlacedAt";
/// Set on a dialog the rule placed while it is being shown, up to its reaching the screen.
const char* const Showing = "zovPlacedShowing";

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

TDialogPlacementRule::TDialogPlacementRule() {
  qApp->installEventFilter(this);
}

TDialogPlacementRule::~TDialogPlacementRule() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool TDialogPlacementRule::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Show && type != QEvent::Resize && type != QEvent::ShowToParent &&
       type != QEvent::Hide) ||
      event->spontaneous() || !watched->isWidgetType())
    return false;
  auto* dialog = static_cast<QWidget*>(watched);
  if (!dialog->isWindow() || dialog->windowType() != Qt::Dialog) return false;
  const QVariant placedAt = dialog->property(PlacedAt);
  switch (type) {
    case QEvent::Show:
      // A dialog moved before its showing was given its place by the program.
      if (dialog->testAttribute(Qt::WA_Moved)) return false;
      CentreOnOpener(dialog);
      // Moved, it also keeps the toolkit from centring it on the screen after this.
      if (!dialog->testAttribute(Qt::WA_Moved)) return false;
      dialog->setProperty(PlacedAt, dialog->pos());
      dialog->setProperty(Showing, true);
      return false;
    case QEvent::Resize:
      // The dialog's own show handler may fill it and change its size before it reaches the screen;
      // it opens centred at the size it opens with, unless the handler moved it itself.
      if (dialog->property(Showing).toBool() && placedAt == QVariant(dialog->pos())) {
        CentreOnOpener(dialog);
        dialog->setProperty(PlacedAt, dialog->pos());
      }
      return false;
    case QEvent::ShowToParent:
      dialog->setProperty(Showing, QVariant());
      return false;
    default:
      // The place the rule gave was for that showing: the next one opens over its opener again, as
      // it would had nobody moved it.
      dialog->setProperty(Showing, QVariant());
      if (placedAt.isValid()) {
        dialog->setProperty(PlacedAt, QVariant());
        dialog->setAttribute(Qt::WA_Moved, false);
      }
      return false;
  }
}
