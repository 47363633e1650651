#include "bench/Correctuiunit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"

TCorrectUIForm* CorrectUIForm = nullptr;

TCorrectUIForm::TCorrectUIForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CorrectUIForm"));
  setWindowTitle(QStringLiteral("CorrectUIForm"));
  setProperty("HelpContext", HelpContext);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  Label1 = Named(new QLabel(QStringLiteral("Откорректируйте значение"), this), "Label1");
  ParamTxtLabel = Named(new QLabel(QStringLiteral("напряжения до"), this), "ParamTxtLabel");
  ParamTxtLabel->setAlignment(Qt::AlignCenter);
  ValLabel = Named(new QLabel(QStringLiteral("220,0 В"), this), "ValLabel");
  ValLabel->setAlignment(Qt::AlignCenter);
  QFont bold = ValLabel->font();
  bold.setBold(true);
  ValLabel->setFont(bold);
  Label7 = Named(new QLabel(QStringLiteral("или вручную введите значения"), this), "Label7");
  Label2 = Named(new QLabel(QStringLiteral("Фаза А"), this), "Label2");
  Label3 = Named(new QLabel(QStringLiteral("Фаза В"), this), "Label3");
  Label4 = Named(new QLabel(QStringLiteral("Фаза С"), this), "Label4");
  FAEdit = Named(new QLineEdit(this), "FAEdit");
  FBEdit = Named(new QLineEdit(this), "FBEdit");
  FCEdit = Named(new QLineEdit(this), "FCEdit");
  OneFazeCheckBox = Named(new QCheckBox(QStringLiteral("Однофазный сигнал"), this), "OneFazeCheckBox");
  OkButton = Named(new QPushButton(QStringLiteral("Ok"), this), "OkButton");
  OkButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");

  auto* phases = new QGridLayout;
  QLabel* labels[] = {Label2, Label3, Label4};
  QLineEdit* edits[] = {FAEdit, FBEdit, FCEdit};
  for (int i = 0; i < 3; ++i) {
    phases->addWidget(labels[i], 0, i);
    phases->addWidget(edits[i], 1, i);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ParamTxtLabel);
  layout->addWidget(ValLabel);
  layout->addWidget(Label7);
  layout->addLayout(phases);
  layout->addWidget(OneFazeCheckBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(FAEdit, FBEdit);
  setTabOrder(FBEdit, FCEdit);
  setTabOrder(FCEdit, OneFazeCheckBox);
  setTabOrder(OneFazeCheckBox, OkButton);
  setTabOrder(OkButton, CancelButton);

  GuardedConnect(OneFazeCheckBox, &QCheckBox::toggled, this, &TCorrectUIForm::OneFazeCheckBoxClick);
  GuardedConnect(OkButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  GuardedConnect(CancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TCorrectUIForm::Prepare(bool voltage, double* values, double setValue) {
  ValLabel->setText(FloatToStr(setValue));
  FAEdit->setText(FloatToStr(values[0]));
  FBEdit->setText(FloatToStr(values[1]));
  FCEdit->setText(FloatToStr(values[2]));
  if (voltage) {
    ParamTxtLabel->setText(QStringLiteral("напряжения до"));
    setWindowTitle(QStringLiteral("Ввод напряжения"));
    ValLabel->setText(ValLabel->text() + QStringLiteral(" В"));
  } else {
    ParamTxtLabel->setText(QStringLiteral("тока до"));
    setWindowTitle(QStringLiteral("Ввод тока"));
    ValLabel->setText(ValLabel->text() + QStringLiteral(" A"));
  }
  if (exec() == QDialog::Accepted)
    for (int i = 0; i < 3; ++i) values[i] = phaseValues_[i];
}

void TCorrectUIForm::done(int result) {
  // Only OK reads the texts; Cancel, Esc and the window's close button always close.
  if (result == QDialog::Accepted && !ReadPhaseValues()) return;
  QDialog::done(result);
}

bool TCorrectUIForm::ReadPhaseValues() {
  struct TPhase {
    QLineEdit* edit;
    const char* text;
  };
  // A Cyrillic А in the first text, a Latin B and C in the others.
  const TPhase phases[] = {{FAEdit, "Неверно задано число для фазы А : "},
                           {FBEdit, "Неверно задано число для фазы B : "},
                           {FCEdit, "Неверно задано число для фазы C : "}};
  const int count = OneFazeCheckBox->isChecked() ? 1 : 3;
  double read[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    if (!TryStrToFloatAnySeparator(phases[i].edit->text(), &read[i])) {
      Prompt().Warn(QStringLiteral("Ошибка перевода формата данных"),
                    QString::fromUtf8(phases[i].text) + phases[i].edit->text(), this);
      return false;
    }
  }
  if (count == 1) read[1] = read[2] = read[0];
  for (int i = 0; i < 3; ++i) phaseValues_[i] = read[i];
  return true;
}

void TCorrectUIForm::OneFazeCheckBoxClick() {
  const bool many = !OneFazeCheckBox->isChecked();
  FBEdit->setEnabled(many);
  FCEdit->setEnabled(many);
}
