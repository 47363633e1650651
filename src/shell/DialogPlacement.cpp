#include "shell/DialogPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMargins>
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
/// The frame margins the dialog had when the rule placed it: none before a window manager framed it.
const char* const PlacedFrame = "zovPlacedFrame";

/// How far the frame reaches beyond the window's client area on each side, as the window system has
/// it now. The widget keeps a copy of its own that it renews only when the window moves or changes
/// size: a window manager that frames a window where it stands leaves that copy without a frame.
QMargins FrameMargins(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle()) return handle->frameMargins();
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

/// The window's frame on the screen, by the margins the window system has now.
QRect FrameGeometry(const QWidget* window) {
  return window->geometry().marginsAdded(FrameMargins(window));
}

/// Moves the window so that its frame's top left corner stands at `at`. The toolkit's move places
/// the client area by the widget's own copy of the margins; the place is corrected by the difference.
void MoveFrameTo(QWidget* window, QPoint at) {
  const QMargins margins = FrameMargins(window);
  const QPoint client = at + QPoint(margins.left(), margins.top());
  const QPoint widgetsMargin = window->geometry().topLeft() - window->pos();
  window->move(client - widgetsMargin);
}

/// Centres the dialog on its opener and keeps where it stands now and with which frame.
void PlaceAndKeep(QWidget* dialog) {
  CentreOnOpener(dialog);
  dialog->setProperty(PlacedAt, dialog->pos());
  dialog->setProperty(PlacedFrame, QVariant::fromValue(FrameMargins(dialog)));
}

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
  QRect frame = FrameGeometry(dialog);
  frame.moveCenter(centre);
  if (!area.isEmpty()) {
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
  }
  MoveFrameTo(dialog, frame.topLeft());
}

}  // namespace

void CentreOnOpener(QWidget* dialog) {
  const QWidget* opener = OpenerOf(dialog);
  if (opener == nullptr) return;
  PlaceCentred(dialog, FrameGeometry(opener).center(), WorkAreaOf(dialog, opener));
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
  if (!watched->isWidgetType()) return false;
  if (type == QEvent::Paint) {
    // A window manager frames a dialog after its showing, and the frame's centre then stands off the
    // opener's by the difference of its top and bottom: once drawn in its frame, the dialog is placed
    // again by the frame. The frame comes once; a move by the user changes no margins.
    auto* dialog = static_cast<QWidget*>(watched);
    if (!dialog->isWindow() || dialog->windowType() != Qt::Dialog || !dialog->property(PlacedAt).isValid())
      return false;
    if (dialog->property(PlacedFrame).value<QMargins>() != FrameMargins(dialog)) PlaceAndKeep(dialog);
    return false;
  }
  if (event->spontaneous()) return false;
  if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::ShowToParent && type != QEvent::Hide)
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
      dialog->setProperty(PlacedFrame, QVariant::fromValue(FrameMargins(dialog)));
      dialog->setProperty(Showing, true);
      return false;
    case QEvent::Resize:
      // The dialog's own show handler may fill it and change its size before it reaches the screen;
      // it opens centred at the size it opens with, unless the handler moved it itself.
      if (dialog->property(Showing).toBool() && placedAt == QVariant(dialog->pos())) PlaceAndKeep(dialog);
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
        dialog->setProperty(PlacedFrame, QVariant());
        dialog->setAttribute(Qt::WA_Moved, false);
      }
      return false;
  }
}
