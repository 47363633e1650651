// The meter time panel: controls, the ticking clocks, the redraw and the query.

#include "panels/SchTimeFormUnit.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimeZone>
#include <QVBoxLayout>

#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc_ClockHook.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"

TSchTimeForm* SchTimeForm = nullptr;

namespace {

const QString Unknown = QStringLiteral("Неизвестно");
const QString NotRead = QStringLiteral("Не читалось");
const QString StampFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

/// A row of a caption table, or "Неизвестно" for an index the table has no row for.
template <std::size_t N>
const QString& RowOr(const std::array<QString, N>& table, long long index) {
  return index >= 0 && index < static_cast<long long>(N) ? table[static_cast<std::size_t>(index)] : Unknown;
}

QLabel* BoldValue(QWidget* parent, const char* name, const QString& text = Unknown) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QPushButton* TimeDotsButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(QStringLiteral("..."), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

int ComputePcZoneIndex(TDateTime now) {
  // Standard time only: the computer's daylight saving does not move its zone.
  const QDateTime instant =
      QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(static_cast<qint64>(now * 86400000.0));
  const int bias = -QTimeZone::systemTimeZone().standardTimeOffset(instant) / 60;
  return -bias / 60 + 12;
}

TSchTimeForm::TSchTimeForm(QWidget* parent) : TScrollWindow(parent) {
  setObjectName(QStringLiteral("SchTimeForm"));
  setWindowTitle(QStringLiteral("Время"));
  BuildControls();
  ClockJob.SetInterval(1000);
  ClockJob.SetCallback<&TSchTimeForm::OnClockTimer>(this);
  for (const QString& name : TimeZoneNames) TZComboBox->addItem(name);
  PcZoneIndex = ComputePcZoneIndex(Clock().Now());
  TZComboBox->setCurrentIndex(PcZoneIndex >= 0 && PcZoneIndex < TZComboBox->count() ? PcZoneIndex : -1);
  GuardedConnect(QTimeButton, &QPushButton::clicked, this, &TSchTimeForm::QTimeButtonClick);
  GuardedConnect(SetTimeButton, &QPushButton::clicked, this, &TSchTimeForm::SetTimeButtonClick);
  GuardedConnect(CorrTimeButton, &QPushButton::clicked, this, &TSchTimeForm::CorrTimeButtonClick);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TSchTimeForm::Button1Click);
  GuardedConnect(SetUserPrmButton, &QPushButton::clicked, this, &TSchTimeForm::SetUserPrmButtonClick);
  GuardedConnect(SetTimeParButton, &QPushButton::clicked, this, &TSchTimeForm::SetTimeParButtonClick);
  // The verification run reaches the clock setting through the hook; nothing of it may leave
  // the routine as an exception.
  RegisterSetTimeInPoverka([this] {
    auto routine = [this] { SetTimeInPoverka(); };
    RunGuarded(routine);
  });
}

TSchTimeForm::~TSchTimeForm() {
  RegisterSetTimeInPoverka({});
  ClockJob.SetEnabled(false);
}

void TSchTimeForm::BuildControls() {
  QWidget* c = Client();
  auto* column = new QVBoxLayout(c);
  auto* heading = new QLabel(QStringLiteral("Дата и время"), c);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  column->addWidget(heading);

  TimeCompLabel = BoldValue(c, "TimeCompLabel");
  TimeSchLabel = BoldValue(c, "TimeSchLabel");
  LastReadTimeLabel = BoldValue(c, "LastReadTimeLabel", NotRead);
  DaySpringLabel = BoldValue(c, "DaySpringLabel");
  DayWinterLabel = BoldValue(c, "DayWinterLabel");
  DSTDeviation = BoldValue(c, "DSTDeviation");
  TZLabel = BoldValue(c, "TZLabel");
  ChangeSezonEnLabel = BoldValue(c, "ChangeSezonEnLabel");
  TekSezonLabel = BoldValue(c, "TekSezonLabel");
  const std::pair<QString, QLabel*> rows[] = {
      {QStringLiteral("Время на компьютере:"), TimeCompLabel},
      {QStringLiteral("Время на счетчике:"), TimeSchLabel},
      {QStringLiteral("Время со счетчика было считано: "), LastReadTimeLabel},
      {QStringLiteral("Переход на летнее время:"), DaySpringLabel},
      {QStringLiteral("Переход на зимнее время:"), DayWinterLabel},
      {QStringLiteral("Величина отклонения летнего времени (мин):"), DSTDeviation},
      {QStringLiteral("Часовой пояс:"), TZLabel},
      {QStringLiteral("Признак разрешения смены сезонного времени:"), ChangeSezonEnLabel},
      {QStringLiteral("Сезон:"), TekSezonLabel}};
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& [caption, value] : rows) {
    grid->addWidget(new QLabel(caption, c), row, 0);
    grid->addWidget(value, row++, 1);
  }
  column->addLayout(grid);

  Memo1 = new QPlainTextEdit(c);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  column->addWidget(Memo1, 1);
  TZComboBox = new QComboBox(c);
  TZComboBox->setObjectName(QStringLiteral("TZComboBox"));
  TZComboBox->hide();

  QTimeButton = new QPushButton(QStringLiteral("З&апросить"), c);
  QTimeButton->setObjectName(QStringLiteral("QTimeButton"));
  QTimeButton->setDefault(true);
  SetTimeButton = TimeDotsButton(c, "SetTimeButton");
  CorrTimeButton = TimeDotsButton(c, "CorrTimeButton");
  Button1 = TimeDotsButton(c, "Button1");
  SetUserPrmButton = TimeDotsButton(c, "SetUserPrmButton");
  SetTimeParButton = TimeDotsButton(c, "SetTimeParButton");
  const std::pair<QString, QPushButton*> actions[] = {
      {QStringLiteral("Установить текущее время"), SetTimeButton},
      {QStringLiteral("Корректировать  время"), CorrTimeButton},
      {QStringLiteral("Отложенная корректировка"), Button1},
      {QStringLiteral("Установить параметры времени"), SetUserPrmButton},
      {QStringLiteral("Установить параметры по умолчанию"), SetTimeParButton}};
  auto* buttons = new QGridLayout;
  row = 0;
  for (const auto& [caption, button] : actions) {
    buttons->addWidget(new QLabel(caption, c), row, 0);
    buttons->addWidget(button, row++, 1);
  }
  buttons->addWidget(QTimeButton, row, 0);
  column->addLayout(buttons);
}

TSchZovSc* TSchTimeForm::Meter() const {
  const TAllChannelsZovSc* channels = GetChannels();
  return channels == nullptr ? nullptr : channels->CurrentMeter;
}

void TSchTimeForm::FormShow(QObject* /*sender*/) {
  PcZoneIndex = ComputePcZoneIndex(Clock().Now());
  Memo1->setPlainText(QStringLiteral("Для установки временных параметров ПО-УМОЛЧАНИЮ \n"
                                     "будут использованы следующие значения:\n"
                                     "Часовой пояс на компьютере :") +
                      RowOr(TimeZoneNames, PcZoneIndex) + QStringLiteral("\nПереход на летнее время запрещен"));
  ShowTimeData();
  ClockJob.SetEnabled(true);
}

void TSchTimeForm::FormHide(QObject* /*sender*/) {
  ClockJob.SetEnabled(false);
}

void TSchTimeForm::CurrentObjectChanged() {
  ShowTimeData();
}

void TSchTimeForm::OnClockTimer(timer_proc::TTimerJob& /*job*/) {
  ShowClocks(Meter());
}

bool TSchTimeForm::ShowClocks(const TSchZovSc* meter) {
  const TDateTime difference = meter == nullptr ? TBaseSchZovSc::NotMeasuredClockDifference() : meter->ClockDifference;
  const TDateTime meterTime = Clock().Now() + difference;
  TimeCompLabel->setText(FormatDateTime(StampFormat, Clock().Now()));
  static const TDateTime limit = EncodeDate(3999, 1, 1);
  static const TDateTime earliest = EncodeDate(1900, 12, 30);
  const bool shown = difference < limit && meterTime > earliest;
  TimeSchLabel->setText(shown ? FormatDateTime(StampFormat, meterTime) : Unknown);
  return shown;
}

void TSchTimeForm::ShowTimeData() {
  const TSchZovSc* meter = Meter();
  const bool measured = ShowClocks(meter);
  LastReadTimeLabel->setText(measured ? FormatDateTime(StampFormat, meter->ClockDifferenceTime) : NotRead);
  QLabel* const settings[] = {DayWinterLabel, DaySpringLabel, DSTDeviation, TZLabel, ChangeSezonEnLabel, TekSezonLabel};
  if (meter == nullptr || meter->TimeSettingsReadTime == 0) {
    for (QLabel* label : settings) label->setText(Unknown);
    return;
  }
  DayWinterLabel->setText(FormatDateTime(StampFormat, meter->WinterSwitchTime));
  DaySpringLabel->setText(FormatDateTime(StampFormat, meter->SummerSwitchTime));
  // The meter keeps the deviation in one byte of minutes, 0..240 as the dialog offers it.
  DSTDeviation->setText(QString::number(static_cast<std::uint8_t>(meter->DaylightDev)));
  TZLabel->setText(RowOr(TimeZoneNames, meter->TimeZone / 60 + 12));
  ChangeSezonEnLabel->setText(meter->SeasonSwitchEnabled != 0
                                  ? QStringLiteral("Разрешено (") + RowOr(SeasonChangeModes, meter->SeasonSwitchKind) +
                                        QStringLiteral(")")
                                  : QStringLiteral("Запрещено"));
  TekSezonLabel->setText(meter->SummerTimeNow != 0 ? QStringLiteral("лето") : QStringLiteral("зима"));
}

void TSchTimeForm::QTimeButtonClick() {
  QueryTimeData();
}

void TSchTimeForm::HoldExchangeButtons() {
  if (ExchangeDepth++ != 0) return;
  for (QPushButton* button : {QTimeButton, SetTimeButton, CorrTimeButton, Button1, SetUserPrmButton, SetTimeParButton})
    button->setEnabled(false);
}

void TSchTimeForm::ReleaseExchangeButtons() {
  if (--ExchangeDepth != 0) return;
  for (QPushButton* button : {QTimeButton, SetTimeButton, CorrTimeButton, Button1, SetUserPrmButton, SetTimeParButton})
    button->setEnabled(true);
}

bool TSchTimeForm::QueryTimeData() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return false;
  // Which box follows the run: the read's own outcome decides it.
  enum class TFailure { None, Parameters, Time } failure = TFailure::None;
  TMeterExchange exchange{
      QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Обмен со счетчиком"), 6,
      [&failure](TSchZovSc& meter, QString& error, TStepReporter& steps) {
        if (meter.NeedsParameterReread() && !meter.ReadParameters(error, &steps)) {
          failure = TFailure::Parameters;
          return false;
        }
        const bool ok = meter.ReadTimeSettings(error, &steps);
        if (ok && !error.contains(TSchZovSc::ClockChipErrorText())) return true;
        failure = TFailure::Time;
        return false;
      }};
  QString error;
  // No second exchange of the panel from inside this one's waits.
  HoldExchangeButtons();
  const bool done = [&] {
    const auto enable = qScopeGuard([this] { ReleaseExchangeButtons(); });
    return RunMeterExchange(*channels, exchange, error);
  }();
  if (failure == TFailure::Parameters) {
    Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), error, this);
  } else if (failure == TFailure::Time && (error.contains(TSchZovSc::ClockChipErrorText()) || !IsCancelledText(error))) {
    Prompt().Warn(WarningCaption, error, this);
  }
  if (done) ShowTimeData();
  return done;
}
