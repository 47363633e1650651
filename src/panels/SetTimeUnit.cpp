// The time parameters dialog: its fields, the enabling rules and the OK check.

#include "panels/SetTimeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"

TSetTimeForm* SetTimeForm = nullptr;

namespace {

QRadioButton* Mode(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

/// Clears a mode: radio buttons of one group cannot all be cleared while they exclude each other.
void Uncheck(QRadioButton& mode) {
  if (!mode.isChecked()) return;
  const QSignalBlocker quiet(mode);
  mode.setAutoExclusive(false);
  mode.setChecked(false);
  mode.setAutoExclusive(true);
}

}  // namespace

TSetTimeForm::TSetTimeForm(QWidget* parent) : TScrollWindow(parent, QSize(460, 520)) {
  setObjectName(QStringLiteral("SetTimeForm"));
  setWindowTitle(QStringLiteral("Временные параметры"));
  QWidget* c = Client();
  auto* column = new QVBoxLayout(c);

  TimeChange = new QCheckBox(QStringLiteral("Изменение времени счетчика"), c);
  TimeChange->setObjectName(QStringLiteral("TimeChange"));
  column->addWidget(TimeChange);
  gbTimeChange = new QGroupBox(c);
  gbTimeChange->setObjectName(QStringLiteral("gbTimeChange"));
  auto* modes = new QGridLayout(gbTimeChange);
  SetTimeCheckBox = Mode(gbTimeChange, "SetTimeCheckBox", QStringLiteral("Установить время:"));
  SetDatePicker = NewSetDateField(gbTimeChange);
  SetTimePicker = NewTimeField(gbTimeChange, "SetTimePicker");
  ShiftHourOfTime = Mode(gbTimeChange, "ShiftHourOfTime", QStringLiteral("Сдвиг времени вперед (час): "));
  ShiftHourValue = NamedSpin(gbTimeChange, "ShiftHourValue", 1, 11, 1);
  CorrTimeCheckBox = Mode(gbTimeChange, "CorrTimeCheckBox", QStringLiteral("Корректировка времени (сек):"));
  CorrTimeCSpinEdit = NamedSpin(gbTimeChange, "CorrTimeCSpinEdit", -90, 90, 0);
  modes->addWidget(new QLabel(QStringLiteral("Дата"), gbTimeChange), 0, 1);
  modes->addWidget(new QLabel(QStringLiteral("Время"), gbTimeChange), 0, 2);
  modes->addWidget(SetTimeCheckBox, 1, 0);
  modes->addWidget(SetDatePicker, 1, 1);
  modes->addWidget(SetTimePicker, 1, 2);
  modes->addWidget(ShiftHourOfTime, 2, 0);
  modes->addWidget(ShiftHourValue, 2, 1);
  modes->addWidget(CorrTimeCheckBox, 3, 0);
  modes->addWidget(CorrTimeCSpinEdit, 3, 1);
  column->addWidget(gbTimeChange);

  Season.Build(c, *column);

  EnabledTZCheckBox = new QCheckBox(QStringLiteral("Изменить часовой пояс на счетчике"), c);
  EnabledTZCheckBox->setObjectName(QStringLiteral("EnabledTZCheckBox"));
  column->addWidget(EnabledTZCheckBox);
  TZComboBox = NewZoneList(c);
  column->addWidget(TZComboBox);

  OkButton = new QPushButton(QStringLiteral("Ok"), c);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton = new QPushButton(QStringLiteral("Отмена"), c);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Enter with no other button focused closes with Cancel, as Esc does.
  CancelButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  column->addLayout(buttons);
  column->addStretch();

  for (QCheckBox* box : {TimeChange, Season.EnabledSezonCheckBox, EnabledTZCheckBox})
    GuardedConnect(box, &QCheckBox::toggled, this, &TSetTimeForm::SetTimeCheckBox1Click);
  for (QRadioButton* mode : {SetTimeCheckBox, ShiftHourOfTime, CorrTimeCheckBox})
    GuardedConnect(mode, &QRadioButton::toggled, this, &TSetTimeForm::SetTimeCheckBox1Click);
  GuardedConnect(OkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  GuardedConnect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  UpdateControls();
}

void TSetTimeForm::FormShow(QObject* /*sender*/) {
  SetDateAndTime(*SetDatePicker, *SetTimePicker, Clock().Now());
  for (QRadioButton* mode : {SetTimeCheckBox, CorrTimeCheckBox, ShiftHourOfTime}) Uncheck(*mode);
  EnabledTZCheckBox->setChecked(false);
  TimeChange->setChecked(false);
  UpdateControls();
}

void TSetTimeForm::SetTimeCheckBox1Click() {
  UpdateControls();
}

void TSetTimeForm::UpdateControls() {
  Season.UpdateControls();
  const bool change = TimeChange->isChecked();
  gbTimeChange->setEnabled(change);
  // Unticking the change forgets the chosen mode.
  if (!change)
    for (QRadioButton* mode : {SetTimeCheckBox, CorrTimeCheckBox, ShiftHourOfTime}) Uncheck(*mode);
  SetDatePicker->setEnabled(change && SetTimeCheckBox->isChecked());
  SetTimePicker->setEnabled(change && SetTimeCheckBox->isChecked());
  CorrTimeCSpinEdit->setEnabled(change && CorrTimeCheckBox->isChecked());
  ShiftHourValue->setEnabled(change && ShiftHourOfTime->isChecked());
  TZComboBox->setEnabled(EnabledTZCheckBox->isChecked());
}

bool TSetTimeForm::ModalCloseQuery() {
  return TimeDialogCloseQuery(Season, *SetDatePicker, *SetTimePicker,
                              EnabledTZCheckBox->isChecked() ? TZComboBox : nullptr, this);
}
