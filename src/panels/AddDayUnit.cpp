#include "panels/AddDayUnit.h"

#include <QCalendarWidget>
#include <QPushButton>

#include "platform/DateTime.h"
#include "shell/OkCancelDialog.h"

TAddDayForm* AddDayForm = nullptr;

TAddDayForm::TAddDayForm(QWidget* parent)
    : QDialog(parent),
      MonthCalendar1(new QCalendarWidget(this)),
      OkButton(new QPushButton(QStringLiteral("Ok"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("AddDayForm"));
  setWindowTitle(QStringLiteral("Выбор праздничного дня"));
  MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  int year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  MonthCalendar1->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
  MonthCalendar1->setSelectedDate(QDate(year, month, day));
  LayOutOkCancelDialog(this, {MonthCalendar1}, OkButton, CancelButton);
}

bool TAddDayForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

TDateTime TAddDayForm::Date() const {
  const QDate date = MonthCalendar1->selectedDate();
  return EncodeDate(date.year(), date.month(), date.day());
}
