#include "shell/ViewSchFormUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/HandlerGuard.h"
#include "shell/OkCancelDialog.h"

TViewSchForm* ViewSchForm = nullptr;

namespace {

constexpr const char* BlockSizes[] = {"16", "32", "64", "128", "256", "512", "1024"};
constexpr int InitialBlockSizeIndex = 5;  // "512"

}  // namespace

TViewSchForm::TViewSchForm(QWidget* parent)
    : QDialog(parent),
      SendBlockLabel(new QLabel(QStringLiteral("Размер блока для передачи (байт) :"), this)),
      SendBlockComboBox(new QComboBox(this)),
      OkButton(new QPushButton(QStringLiteral("Ok"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("ViewSchForm"));
  setWindowTitle(QStringLiteral("Выбор размера блока для передачи"));
  SendBlockLabel->setObjectName(QStringLiteral("SendBlockLabel"));
  SendBlockComboBox->setObjectName(QStringLiteral("SendBlockComboBox"));
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  SendBlockComboBox->setEditable(false);
  for (const char* size : BlockSizes) SendBlockComboBox->addItem(QLatin1String(size));
  SendBlockComboBox->setCurrentIndex(InitialBlockSizeIndex);
  SendBlockLabel->setBuddy(SendBlockComboBox);

  auto* choice = new QHBoxLayout;
  choice->addWidget(SendBlockLabel);
  choice->addWidget(SendBlockComboBox);
  LayOutOkCancelDialog(this, {choice}, OkButton, CancelButton);
}

int TViewSchForm::SelectedBlockSize() const {
  return SendBlockComboBox->currentText().toInt();
}

void TViewSchForm::FormShow() {
  SendBlockLabel->setVisible(ShowBlockSize);
  SendBlockComboBox->setVisible(ShowBlockSize);
}

void TViewSchForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window manager restoring the window is no new showing.
  if (event->spontaneous()) return;
  auto handler = [this] { FormShow(); };
  RunGuarded(handler);
}

int ChooseFirmwareBlock() {
  if (ViewSchForm == nullptr) return 0;
  ViewSchForm->ShowBlockSize = true;
  if (ViewSchForm->exec() != QDialog::Accepted) return 0;
  return ViewSchForm->SelectedBlockSize();
}
