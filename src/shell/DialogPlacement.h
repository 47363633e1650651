#pragma once
// Where a small dialog of the shell opens: over the middle of the window that opened it.

class QWidget;

/// Moves the dialog so that its frame is centred on its parent's window, or, without a parent, on
/// the window that is active while the dialog is being shown (the one with the keyboard focus, or the
/// program's main window, when none is active). Nothing moves when there is no such visible window.
void CentreOnOpener(QWidget* dialog);
