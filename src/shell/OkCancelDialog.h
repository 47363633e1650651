#pragma once
// The frame the shell's small dialogs share: fixed size, a title bar with only the close box, their
// fields top to bottom and a row of OK and Cancel at the bottom right.

#include <initializer_list>

class QDialog;
class QLayout;
class QPushButton;
class QWidget;

/// One part of a small dialog above its buttons: a control, or a layout of controls.
struct TDialogPart {
  // Implicit, so that a list of parts reads as the controls and layouts themselves.
  TDialogPart(QWidget* control) : Control(control) {}
  TDialogPart(QLayout* layout) : Layout(layout) {}
  QWidget* Control = nullptr;
  QLayout* Layout = nullptr;
};

/// Lays out `dialog`: `parts` top to bottom above a row of `ok` and `cancel` at the right, the
/// dialog kept at its content's size. `ok` is the default button (Enter presses it) and `cancel`
/// never is; OK accepts and Cancel rejects, both through the handler guard, so a dialog that checks
/// its fields on closing does so in its done().
void LayOutOkCancelDialog(QDialog* dialog, std::initializer_list<TDialogPart> parts, QPushButton* ok,
                          QPushButton* cancel);
