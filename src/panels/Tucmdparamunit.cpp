#include "panels/Tucmdparamunit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "shell/OkCancelDialog.h"

TTUCmdParamForm* TUCmdParamForm = nullptr;

TTUCmdParamForm::TTUCmdParamForm(QWidget* parent)
    : QDialog(parent),
      NTULabel(Named(new QLabel(QStringLiteral("Номер выхода ТУ :"), this), "NTULabel")),
      NomTUComboBox(Named(new QComboBox(this), "NomTUComboBox")),
      Label2(Named(new QLabel(QStringLiteral("Команда телеуправления:"), this), "Label2")),
      TypeCmdComboBox(Named(new QComboBox(this), "TypeCmdComboBox")),
      TimeTUCheckBox(
          Named(new QCheckBox(QStringLiteral("Использовать время выдержки сигнала ТУ (мс):"), this),
                "TimeTUCheckBox")),
      TimeTUCSE(NamedSpin(this, "TimeTUCSE", 100, 2540, 200)),
      TimeAfterTUCheckBox(
          Named(new QCheckBox(QStringLiteral("Использовать время задержки ответа на команду ТУ (мс):"), this),
                "TimeAfterTUCheckBox")),
      TimeAfterTUCSE(NamedSpin(this, "TimeAfterTUCSE", 200, 2400, 400)),
      OkButton(Named(new QPushButton(QStringLiteral("Ok"), this), "OkButton")),
      CancelButton(Named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton")) {
  setObjectName(QStringLiteral("TUCmdParamForm"));
  setWindowTitle(QStringLiteral("Параметры команды телеуправления"));
  NTULabel->setTextFormat(Qt::PlainText);
  TimeTUCheckBox->setChecked(true);
  TimeAfterTUCheckBox->setChecked(true);
  GuardedConnect(TimeTUCheckBox, &QCheckBox::toggled, this, &TTUCmdParamForm::TimeTUCheckBoxClick);
  GuardedConnect(TimeAfterTUCheckBox, &QCheckBox::toggled, this, &TTUCmdParamForm::TimeAfterTUCheckBoxClick);

  auto* grid = new QGridLayout;
  grid->addWidget(NTULabel, 0, 0);
  grid->addWidget(NomTUComboBox, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(TypeCmdComboBox, 1, 1);
  grid->addWidget(TimeTUCheckBox, 2, 0);
  grid->addWidget(TimeTUCSE, 2, 1);
  grid->addWidget(TimeAfterTUCheckBox, 3, 0);
  grid->addWidget(TimeAfterTUCSE, 3, 1);
  LayOutOkCancelDialog(this, {grid}, OkButton, CancelButton);
}

bool TTUCmdParamForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

void TTUCmdParamForm::FormShow() {
  const int mode = ObjectMode ? 1 : 0;
  // The same mode (and object) as last time: the user's last choices stay.
  if (mode == ShownMode &&
      (mode == 0 || (NomTUComboBox->count() == 1 && NomTUComboBox->itemText(0) == ObjectName)))
    return;
  NomTUComboBox->clear();
  TypeCmdComboBox->clear();
  if (mode == 1) {
    TypeCmdComboBox->addItems({QStringLiteral("отключить"), QStringLiteral("включить")});
    NTULabel->setText(QStringLiteral("Объект ТУ:"));
    NomTUComboBox->addItem(ObjectName);
  } else {
    TypeCmdComboBox->addItems({QStringLiteral("снять сигнал"), QStringLiteral("установить сигнал")});
    NomTUComboBox->addItems({QStringLiteral("ТУ 1"), QStringLiteral("ТУ 2")});
    NTULabel->setText(QStringLiteral("Номер выхода ТУ :"));
  }
  ShowTimeRows(mode == 0);
  NomTUComboBox->setCurrentIndex(0);
  TypeCmdComboBox->setCurrentIndex(0);
  ShownMode = mode;
}

void TTUCmdParamForm::ShowTimeRows(bool visible) {
  for (QWidget* widget : {static_cast<QWidget*>(TimeTUCheckBox), static_cast<QWidget*>(TimeTUCSE),
                          static_cast<QWidget*>(TimeAfterTUCheckBox), static_cast<QWidget*>(TimeAfterTUCSE)})
    widget->setVisible(visible);
  adjustSize();
}

void TTUCmdParamForm::TimeTUCheckBoxClick() {
  TimeTUCSE->setEnabled(TimeTUCheckBox->isChecked());
}

void TTUCmdParamForm::TimeAfterTUCheckBoxClick() {
  TimeAfterTUCSE->setEnabled(TimeAfterTUCheckBox->isChecked());
}

std::uint32_t TTUCmdParamForm::HoldTimeMs() const {
  return TimeTUCheckBox->isChecked() ? static_cast<std::uint32_t>(TimeTUCSE->value()) : 0;
}

std::uint32_t TTUCmdParamForm::AnswerDelayMs() const {
  return TimeAfterTUCheckBox->isChecked() ? static_cast<std::uint32_t>(TimeAfterTUCSE->value()) : 0;
}

void TTUCmdParamForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  auto handler = [this] { FormShow(); };
  RunGuarded(handler);
}
