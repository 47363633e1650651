#include "shell/AddSchByAdrUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "platform/HandlerGuard.h"
#include "platform/IntSpinBox.h"
#include "shell/OkCancelDialog.h"

TAddSchByAdrForm* AddSchByAdrForm = nullptr;

TAddSchByAdrForm::TAddSchByAdrForm(QWidget* parent)
    : QDialog(parent),
      Label3(new QLabel(QStringLiteral("Введите сетевой адрес:"), this)),
      cxSpinEdit1(new TIntSpinBox(this)),
      OkButton(new QPushButton(QStringLiteral("Ок"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("AddSchByAdrForm"));
  setWindowTitle(QStringLiteral("Сетевой адрес счетчика"));
  setProperty("HelpContext", HelpContext);

  Label3->setObjectName(QStringLiteral("Label3"));
  cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  cxSpinEdit1->setRange(0, 254);
  cxSpinEdit1->setValue(1);
  cxSpinEdit1->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  Label3->setBuddy(cxSpinEdit1);

  LayOutOkCancelDialog(this, {Label3, cxSpinEdit1}, OkButton, CancelButton);

  GuardedConnect(cxSpinEdit1, &QSpinBox::editingFinished, this,
                 &TAddSchByAdrForm::cxSpinEdit1PropertiesValidate);
}

bool TAddSchByAdrForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

void TAddSchByAdrForm::FormShow() {
  cxSpinEdit1->setValue(Adr);
  cxSpinEdit1->selectAll();
  cxSpinEdit1->setFocus();
}

void TAddSchByAdrForm::cxSpinEdit1PropertiesValidate() {
  // The editor turns an acceptable text into its value and puts the last value back otherwise.
  cxSpinEdit1->interpretText();
}

void TAddSchByAdrForm::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  cxSpinEdit1PropertiesValidate();
  Adr = cxSpinEdit1->value();
}

void TAddSchByAdrForm::done(int result) {
  bool canClose = true;
  auto query = [&] { FormCloseQuery(canClose); };
  RunGuarded(query);
  if (canClose) QDialog::done(result);
}

void TAddSchByAdrForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    auto handler = [this] { FormShow(); };
    RunGuarded(handler);
  }
  QDialog::showEvent(event);
}
