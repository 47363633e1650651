#include "panels/SetTarifUnit.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include "model/TarifTbl.h"  // AddOneDay
#include "platform/DateTime.h"
#include "platform/IntSpinBox.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "shell/OkCancelDialog.h"

TSetTarifForm* SetTarifForm = nullptr;

namespace {

const QString RoundingCaption = QStringLiteral("Некорректный ввод времени тарифа");

/// The picker's time in whole minutes as a fraction of the day: 07:30 is exactly 30/48, never a hair
/// below it, so the slot arithmetic of the tariff table cannot split it as 07:29.
TDateTime DayFraction(const QTimeEdit& picker) {
  const QTime t = picker.time();
  return static_cast<double>(t.hour() * 60 + t.minute()) / (24.0 * 60.0);
}

TDateTime FromMinutes(int minutes) {
  return static_cast<double>(minutes) / (24.0 * 60.0);
}

/// The minutes of a time of day, 0..1440 (24:00 for 1.0).
int MinutesOf(TDateTime time) {
  int h = 0, m = 0, s = 0, ms = 0;
  if (time >= 1.0) return 24 * 60;
  DecodeTime(time, h, m, s, ms);
  return h * 60 + m;
}

bool AskRounding(QWidget* parent, const QString& lead, TDateTime rounded) {
  const QString text = lead + TimeToStr(rounded) + QStringLiteral("\r\nПродолжить?");
  TPromptBox box;
  box.icon = TPromptIcon::Information;
  box.buttons = TPromptButtons::OkCancel;
  box.caption = RoundingCaption;
  box.text = text;
  box.parent = parent;
  return Prompt().Box(box) == TPromptAnswer::Ok;
}

QTimeEdit* Picker(const char* name, QTime time, QWidget* parent) {
  auto* picker = new QTimeEdit(time, parent);
  picker->setObjectName(QLatin1String(name));
  picker->setDisplayFormat(QStringLiteral("HH:mm"));
  return picker;
}

}  // namespace

TSetTarifForm::TSetTarifForm(QWidget* parent)
    : QDialog(parent),
      MonLabel(NamedLabel(QStringLiteral("MonLabel"), "MonLabel", this)),
      Label2(NamedLabel(QStringLiteral("Номер тарифа :"), "Label2", this)),
      TarifCSpinEdit(new TIntSpinBox(this)),
      Label5(NamedLabel(QStringLiteral("Время действия тарифа :"), "Label5", this)),
      Label1(NamedLabel(QStringLiteral("От :"), "Label1", this)),
      BegTimePicker(Picker("BegTimePicker", QTime(0, 0), this)),
      Label3(NamedLabel(QStringLiteral("До :"), "Label3", this)),
      EndTimePicker(Picker("EndTimePicker", QTime(12, 0), this)),
      OkButton(new QPushButton(QStringLiteral("Ok"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("SetTarifForm"));
  setWindowTitle(QStringLiteral("Установка тарифа"));
  setProperty("HelpContext", HelpContext);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  TarifCSpinEdit->setObjectName(QStringLiteral("TarifCSpinEdit"));
  TarifCSpinEdit->setRange(1, 8);
  TarifCSpinEdit->setValue(1);
  QFont bold = MonLabel->font();
  bold.setBold(true);
  MonLabel->setFont(bold);
  MonLabel->setWordWrap(true);
  MonLabel->setMinimumWidth(260);

  auto* tariff = new QFormLayout;
  tariff->addRow(Label2, TarifCSpinEdit);
  auto* span = new QFormLayout;
  span->addRow(Label1, BegTimePicker);
  span->addRow(Label3, EndTimePicker);
  LayOutOkCancelDialog(this, {MonLabel, tariff, Label5, span}, OkButton, CancelButton);
}

bool TSetTarifForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

bool TSetTarifForm::FormCloseQuery(int result) {
  if (result != QDialog::Accepted) return true;
  BegTime = DayFraction(*BegTimePicker);
  EndTime = DayFraction(*EndTimePicker);
  if (EndTime == 0) AddOneDay(EndTime);  // an end at midnight is the end of the day
  if (BegTime >= EndTime) {
    TPromptBox box;
    box.icon = TPromptIcon::Warning;
    box.caption = QStringLiteral("Ошибка ввода тарифа");
    box.text = QStringLiteral("Время начала тарифа больше или равно чем время окончания");
    box.parent = this;
    Prompt().Box(box);
    return false;
  }
  const int begin = MinutesOf(BegTime);
  if (begin % 30 != 0) {
    BegTime = FromMinutes(begin - begin % 30);
    if (!AskRounding(
            this, QStringLiteral("Значение времени начала тарифа будет изменено до кратного 30 минутам : "),
            BegTime))
      return false;
  }
  const int end = MinutesOf(EndTime);
  if (end % 30 != 0) {
    EndTime = FromMinutes(end - end % 30 + 30);
    if (!AskRounding(
            this,
            QStringLiteral("Значение времени окончания тарифа будет изменено до кратного 30 минутам : "),
            EndTime))
      return false;
  }
  return true;
}

void TSetTarifForm::done(int result) {
  if (FormCloseQuery(result)) QDialog::done(result);
}
