// The summer-time group and the OK check shared by the two time parameters dialogs.

#include "panels/SetTimeSeason.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

#include "model/CaptionTables.h"
#include "platform/Clock.h"
#include "platform/IntSpinBox.h"
#include "platform/Prompt.h"
#include "protocol/IecTime.h"

namespace {

const QString ParametersErrorCaption = QStringLiteral("Ошибка установки параметров");

}  // namespace

QDateTime ToQDateTime(TDateTime value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TDateTime FromQDateTime(const QDateTime& value) {
  const QDate date = value.date();
  const QTime time = value.time();
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                        time.msec());
}

QDateTimeEdit* NewDateField(QWidget* parent, const char* name) {
  auto* field = new QDateTimeEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setTimeSpec(Qt::UTC);
  field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  field->setCalendarPopup(true);
  return field;
}

QTimeEdit* NewTimeField(QWidget* parent, const char* name) {
  auto* field = new QTimeEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setTimeSpec(Qt::UTC);
  field->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  return field;
}

void SetDateAndTime(QDateTimeEdit& date, QTimeEdit& time, TDateTime instant) {
  const QDateTime value = ToQDateTime(instant);
  date.setDateTime(value);
  time.setTime(value.time());
}

void JoinDateAndTime(QDateTimeEdit& date, const QTimeEdit& time) {
  date.setDateTime(QDateTime(date.date(), time.time(), Qt::UTC));
}

void SetListIndex(QComboBox& list, int index) {
  list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
}

QDateTimeEdit* NewSetDateField(QWidget* parent) {
  QDateTimeEdit* field = NewDateField(parent, "SetDatePicker");
  field->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
  return field;
}

QComboBox* NewZoneList(QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QStringLiteral("TZComboBox"));
  for (const QString& name : TimeZoneNames) list->addItem(name);
  list->setCurrentIndex(0);
  return list;
}

void TSeasonGroup::Build(QWidget* parent, QVBoxLayout& column) {
  EnabledSezonCheckBox =
      new QCheckBox(QStringLiteral("Автоматический переход на летнее время и обратно"), parent);
  EnabledSezonCheckBox->setObjectName(QStringLiteral("EnabledSezonCheckBox"));
  column.addWidget(EnabledSezonCheckBox);
  gbSeasonChange = new QGroupBox(parent);
  gbSeasonChange->setObjectName(QStringLiteral("gbSeasonChange"));
  auto* grid = new QGridLayout(gbSeasonChange);
  DownDatePicker = NewDateField(gbSeasonChange, "DownDatePicker");
  DownTimePicker = NewTimeField(gbSeasonChange, "DownTimePicker");
  UpDatePicker = NewDateField(gbSeasonChange, "UpDatePicker");
  UpTimePicker = NewTimeField(gbSeasonChange, "UpTimePicker");
  TypeDateSezonComboBox = new QComboBox(gbSeasonChange);
  TypeDateSezonComboBox->setObjectName(QStringLiteral("TypeDateSezonComboBox"));
  for (const QString& mode : SeasonChangeModes) TypeDateSezonComboBox->addItem(mode);
  TypeDateSezonComboBox->setCurrentIndex(0);
  DSTDeviation = new TIntSpinBox(gbSeasonChange);
  DSTDeviation->setObjectName(QStringLiteral("DSTDeviation"));
  DSTDeviation->setRange(0, 240);
  DSTDeviation->setValue(60);
  grid->addWidget(new QLabel(QStringLiteral("Дата и время начала летнего времени:"), gbSeasonChange), 0, 0, 1,
                  2);
  grid->addWidget(DownDatePicker, 1, 0);
  grid->addWidget(DownTimePicker, 1, 1);
  grid->addWidget(
      new QLabel(QStringLiteral("Дата и время окончания периода летнего времени:"), gbSeasonChange), 2, 0, 1,
      2);
  grid->addWidget(UpDatePicker, 3, 0);
  grid->addWidget(UpTimePicker, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Тип перехода :"), gbSeasonChange), 4, 0);
  grid->addWidget(TypeDateSezonComboBox, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("Величина отклонения летнего времени (мин):"), gbSeasonChange), 5,
                  0);
  grid->addWidget(DSTDeviation, 5, 1);
  column.addWidget(gbSeasonChange);
}

void TSeasonGroup::Preset(bool enabled, TDateTime spring, TDateTime autumn, int type) {
  EnabledSezonCheckBox->setChecked(enabled);
  SetDateAndTime(*DownDatePicker, *DownTimePicker, spring);
  SetDateAndTime(*UpDatePicker, *UpTimePicker, autumn);
  SetListIndex(*TypeDateSezonComboBox, type);
  UpdateControls();
}

void TSeasonGroup::UpdateControls() {
  const bool on = EnabledSezonCheckBox->isChecked();
  gbSeasonChange->setEnabled(on);
  for (QWidget* field : std::initializer_list<QWidget*>{DownTimePicker, DownDatePicker, UpTimePicker,
                                                        UpDatePicker, TypeDateSezonComboBox, DSTDeviation})
    field->setEnabled(on);
}

void TSeasonGroup::JoinPairs() {
  JoinDateAndTime(*DownDatePicker, *DownTimePicker);
  JoinDateAndTime(*UpDatePicker, *UpTimePicker);
}

bool TSeasonGroup::ConfirmTransitions(QWidget* parent) const {
  if (!EnabledSezonCheckBox->isChecked()) return true;
  const TDateTime now = Clock().Now();
  const TDateTime spring = SummerTimeStart(now);
  const TDateTime autumn = WinterTimeStart(now);
  const auto differs = [](const QDateTimeEdit& field, TDateTime computed) {
    return std::llround(std::fabs(FromQDateTime(field.dateTime()) - computed) * 86400000.0) >= 1;
  };
  const auto question = [](TDateTime computed) {
    return QStringLiteral("Устанавливаемая вами дата перехода отличается от вычисленной программой (") +
           FormatDateTime(ShortDateFormat() + QLatin1Char(' ') + LongTimeFormat(), computed) +
           QStringLiteral("). Всё равно продолжить?");
  };
  QString text;
  if (differs(*DownDatePicker, spring)) text = question(spring);
  // The autumn question replaces the spring one: one question at most.
  if (differs(*UpDatePicker, autumn)) text = question(autumn);
  if (text.isEmpty()) return true;
  return Prompt().Box({TPromptIcon::Warning, TPromptButtons::YesNo, WarningCaption, text, TPromptAnswer::Yes,
                       parent}) == TPromptAnswer::Yes;
}

bool TimeDialogCloseQuery(TSeasonGroup& season, QDateTimeEdit& setDate, const QTimeEdit& setTime,
                          const QComboBox* zone, QWidget* parent) {
  // Joined whatever is ticked, and left joined when a later step keeps the dialog open.
  JoinDateAndTime(setDate, setTime);
  season.JoinPairs();
  if (!season.ConfirmTransitions(parent)) return false;
  if (zone != nullptr && zone->currentIndex() < 0) {
    Prompt().Warn(ParametersErrorCaption, QStringLiteral("Неверно задан часовой пояс!"), parent);
    return false;
  }
  if (season.EnabledSezonCheckBox->isChecked() && season.TypeDateSezonComboBox->currentIndex() < 0) {
    Prompt().Warn(ParametersErrorCaption, QStringLiteral("Неверно задан тип перехода!"), parent);
    return false;
  }
  return true;
}
