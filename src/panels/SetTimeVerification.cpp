// The bench's time dialog: its fields, the enabling rules and the OK check.

#include "panels/SetTimeVerification.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/HandlerGuard.h"

TSetTimeVerificationForm* SetTimeVerificationForm = nullptr;

TSetTimeVerificationForm::TSetTimeVerificationForm(QWidget* parent) : TScrollWindow(parent, QSize(460, 440)) {
  setObjectName(QStringLiteral("SetTimeVerificationForm"));
  setWindowTitle(QStringLiteral("Работа со временем"));
  QWidget* c = Client();
  auto* column = new QVBoxLayout(c);

  TimeChange = new QCheckBox(QStringLiteral("Устанавливать заданное время в счетчик перед поверкой"), c);
  TimeChange->setObjectName(QStringLiteral("TimeChange"));
  column->addWidget(TimeChange);
  SetDatePicker = NewSetDateField(c);
  SetTimePicker = NewTimeField(c, "SetTimePicker");
  auto* instant = new QGridLayout;
  instant->addWidget(new QLabel(QStringLiteral("Дата"), c), 0, 0);
  instant->addWidget(new QLabel(QStringLiteral("Время"), c), 0, 1);
  instant->addWidget(SetDatePicker, 1, 0);
  instant->addWidget(SetTimePicker, 1, 1);
  column->addLayout(instant);

  Season.Build(c, *column);

  TZComboBox = NewZoneList(c);
  column->addWidget(TZComboBox);

  OkButton = new QPushButton(QStringLiteral("Ok"), c);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  column->addLayout(buttons);
  column->addStretch();
  SetEscapeCancels(false);

  for (QCheckBox* box : {TimeChange, Season.EnabledSezonCheckBox})
    GuardedConnect(box, &QCheckBox::toggled, this, &TSetTimeVerificationForm::SetTimeCheckBox1Click);
  GuardedConnect(OkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  UpdateControls();
}

void TSetTimeVerificationForm::FormShow(QObject* /*sender*/) {
  SetDateAndTime(*SetDatePicker, *SetTimePicker, Clock().Now());
  TimeChange->setChecked(false);
  UpdateControls();
}

void TSetTimeVerificationForm::SetTimeCheckBox1Click() {
  UpdateControls();
}

void TSetTimeVerificationForm::UpdateControls() {
  Season.UpdateControls();
  SetDatePicker->setEnabled(TimeChange->isChecked());
  SetTimePicker->setEnabled(TimeChange->isChecked());
}

bool TSetTimeVerificationForm::ModalCloseQuery() {
  return TimeDialogCloseQuery(Season, *SetDatePicker, *SetTimePicker, TZComboBox, this);
}
