#include "shell/DialogPlacement.h"

#include <QApplication>
#include <QWidget>

void CentreOnOpener(QWidget* dialog) {
  QWidget* opener =
      dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : QApplication::activeWindow();
  if (opener == nullptr || opener == dialog || !opener->isVisible()) return;
  QRect frame = dialog->frameGeometry();
  frame.moveCenter(opener->frameGeometry().center());
  dialog->move(frame.topLeft());
}
