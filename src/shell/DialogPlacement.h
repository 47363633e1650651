#pragma once
// Where a dialog opens: over the middle of the window that opened it, or of the screen, and in
// either case inside the area the desktop leaves for windows.

#include <QObject>

class QEvent;
class QWidget;

/// Moves the dialog so that its frame is centred on its parent's window, or, without a parent, on
/// the window that is active while the dialog is being shown (the one with the keyboard focus, or the
/// program's main window, when none is active). Nothing moves when there is no such visible window.
/// A dialog that would stand partly off the screen's work area is moved inside it (its top left
/// corner first, where it is larger than the area).
void CentreOnOpener(QWidget* dialog);
/// Moves the dialog so that its frame is centred on the work area of the screen it opens on, its top
/// left corner inside that area where it is larger than the area.
void CentreOnScreen(QWidget* dialog);

/// While it lives, every dialog window of the application opens centred on the window that opened it,
/// inside the work area (as CentreOnOpener), each time it is shown, unless it has a place already: one
/// it was moved to before its showing (its saved or fixed place) is kept, and one it takes in its own
/// show handler, which runs after this rule, wins. Left to the toolkit, a dialog without a parent
/// would open in the middle of the screen, or where the window manager puts it. The program holds
/// one for its run.
class TDialogPlacementRule final : public QObject {
 public:
  TDialogPlacementRule();
  ~TDialogPlacementRule() override;
  TDialogPlacementRule(const TDialogPlacementRule&) = delete;
  TDialogPlacementRule& operator=(const TDialogPlacementRule&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;
};
