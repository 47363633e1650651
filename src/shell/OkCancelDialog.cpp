#include "shell/OkCancelDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/HandlerGuard.h"

void LayOutOkCancelDialog(QDialog* dialog, std::initializer_list<TDialogPart> parts, QPushButton* ok,
                          QPushButton* cancel) {
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  cancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(dialog);
  for (const TDialogPart& part : parts) {
    if (part.Control != nullptr) layout->addWidget(part.Control);
    if (part.Layout != nullptr) layout->addLayout(part.Layout);
  }
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  GuardedConnect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  GuardedConnect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
