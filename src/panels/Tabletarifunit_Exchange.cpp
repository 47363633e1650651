// The tariff schedule panel's exchanges: the parameter read it may need first, the query of the whole
// schedule and the write of the edited one.

#include <QRadioButton>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "panels/Tabletarifunit.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"

namespace {

const QString UnsupportedText = QStringLiteral("Тарифное расписание не поддерживается счетчиком!");
const QString QueryCaption = QStringLiteral("Запрос тарифного расписания");
const QString WriteCaption = QStringLiteral("Запись тарифов");
// A write before the table was ever filled would send no day and delete every holiday in the meter.
const QString NotFilledText =
    QStringLiteral("Сначала запросите тарифное расписание счетчика или загрузите его из файла.");
constexpr int MonthAndFirstHolidaySteps = 85;
constexpr std::uint8_t AllHolidays = 255;
constexpr int AdministratorLevel = 1;

/// A meter copy that no edited day can equal (tariff bytes are below 16): the driver then sends the day.
const TTariffBytes UnknownMeterDay = [] {
  TTariffBytes bytes;
  bytes.fill(0xFF);
  return bytes;
}();

/// How a query's read in its own session ended.
enum class TSessionRead {
  NotRun,  // no channel or no session: those routines have shown their own boxes
  Failed,  // the read failed (reported unless cancelled) or the session did not close
  Done,
};

/// One read of the selected meter in a session of its own under a progress run of its own.
TSessionRead ReadInSession(TAllChannelsZovSc& channels, TMeterExchange exchange,
                           const QString& failureCaption, QWidget* parent) {
  bool ran = false;
  bool readFailed = false;
  const TMeterRead read = std::move(exchange.Read);
  exchange.Read = [&](TSchZovSc& meter, QString& error, TStepReporter& steps) {
    ran = true;
    readFailed = !read(meter, error, steps);
    return !readFailed;
  };
  QString error;
  const bool done = RunMeterExchange(channels, exchange, error);
  // Only a failed read is reported here: the session routines report their own failures.
  if (readFailed && !IsCancelledText(error)) Prompt().Warn(failureCaption, error, parent);
  if (!ran) return TSessionRead::NotRun;
  return done ? TSessionRead::Done : TSessionRead::Failed;
}

}  // namespace

bool TTableTarifForm::QueryMeterParameters() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || Meter() == nullptr) return false;
  const bool done = ReadInSession(*channels,
                                  {QStringLiteral("Подождите идёт опрос счетчика"),
                                   QStringLiteral("Открытие сеанса обмена"), 19,
                                   [](TSchZovSc& meter, QString& error, TStepReporter& steps) {
                                     return meter.ReadParameters(error, &steps);
                                   }},
                                  QStringLiteral("Запрос параметров счетчика"), this) == TSessionRead::Done;
  if (done) ShowSchedule();
  return done;
}

bool TTableTarifForm::QueryTariffSchedule() {
  TAllChannelsZovSc* channels = GetChannels();
  TSchZovSc* meter = Meter();
  if (channels == nullptr || meter == nullptr) return false;
  if (meter->ParamsReadTime == 0) QueryMeterParameters();
  if (meter->DevInfo.GetFamily() == 7) {
    Prompt().Warn(QueryCaption, UnsupportedText, this);
    return false;
  }
  const TSessionRead read = ReadInSession(*channels,
                                          {QStringLiteral("Запрос тарифного расписания на месяц"),
                                           QStringLiteral("Открытие сеанса"), MonthAndFirstHolidaySteps,
                                           [](TSchZovSc& meter, QString& error, TStepReporter& steps) {
                                             return meter.ReadTariffSchedule(error, &steps);
                                           }},
                                          EnergyRequestText, this);
  // Without a session nothing was read and the views stay as they were.
  if (read == TSessionRead::NotRun) return false;
  FillHolidayList();
  ShowSchedule();
  return read == TSessionRead::Done;
}

void TTableTarifForm::GetMonTarifButtonClick() {
  QueryTariffSchedule();
}

void TTableTarifForm::FailWrite(const QString& message) {
  GetChannels()->EndProgress();
  Prompt().Warn(WarningCaption, message, this);
}

void TTableTarifForm::WriteMonTarifButtonClick() {
  TAllChannelsZovSc* channels = GetChannels();
  TSchZovSc* meter = Meter();
  if (channels == nullptr || meter == nullptr) return;
  if (!meter->Tariffs.ScheduleFilled) {
    Prompt().Warn(WriteCaption, NotFilledText, this);
    return;
  }
  if ((meter->ParamsReadTime == 0 || meter->NeedsParameterReread()) && !QueryMeterParameters()) return;
  if (meter->DevInfo.GetFamily() == 7) {
    Prompt().Warn(QueryCaption, UnsupportedText, this);
    return;
  }
  if (TSchZovSc::RequiresAccessLevelForSettings(meter) && !channels->EnsureAccessLevel(AdministratorLevel))
    return;
  if (Prompt().AskOkCancel(
          WriteCaption,
          QStringLiteral("Сейчас будет произведена замена тарифного расписания на счетчике! Продолжить?"),
          this) != TPromptAnswer::Ok)
    return;
  if (!channels->OpenCurrentChannel()) return;
  TTarifTbl& table = meter->Tariffs;
  channels->BeginProgress(QStringLiteral("Запись тарифного расписания"), QStringLiteral("Открытие сеанса"),
                          int(table.EditedHolidays.size()) + MonthAndFirstHolidaySteps);
  int step = 0;
  QString message;
  if (meter->OpenSession(message, true) != 0 || !channels->EnsureAccessLevel(AdministratorLevel)) {
    channels->EndProgress();
    return;
  }
  // The meter's own line: the selection may have moved while the session opened.
  TDrvZOVSC* driver = meter->Driver;
  if (MonTarifRadioButton->isChecked()) {
    for (int month = 1; month <= 12; ++month)
      for (int dayType = 0; dayType < 7; ++dayType) {
        channels->SetProgress(QStringLiteral("Запись тарифного расписания на ") +
                                  WeekdayNames[std::size_t(dayType)] + QStringLiteral(" месяц ") +
                                  MonthNames[std::size_t(month - 1)],
                              step++);
        const TTariffBytes* edited = table.GetEditedDaySchedule(month, dayType);
        if (edited == nullptr) continue;
        // A day the meter's copy does not hold (a query that failed before it) is sent all the same.
        const TTariffBytes* inMeter = table.GetMeterDaySchedule(month, dayType);
        if (inMeter == nullptr) inMeter = &UnknownMeterDay;
        if (driver->WriteMonthTariffSchedule(meter->Address, month, dayType + 1, edited->data(),
                                             inMeter->data(), TariffSlotCount, message) != 0)
          return FailWrite(message);
      }
  }
  if (!channels->EnsureAccessLevel(AdministratorLevel)) return channels->EndProgress();
  channels->SetProgress(QStringLiteral("Удаление тарифного расписания на праздничные дни"), step++);
  std::uint32_t left = 0;
  if (driver->DeleteHolidayTariffSchedule(meter->Address, AllHolidays, message, left) != 0)
    return FailWrite(message);
  if (!channels->EnsureAccessLevel(AdministratorLevel)) return channels->EndProgress();
  THolidayRecord record{};
  for (int k = 0; table.GetHolidayRecord(k, record); ++k) {
    channels->SetProgress(QStringLiteral("Запись тарифного расписания на праздничные дни"), step++);
    std::uint8_t index = 0;
    std::uint32_t count = 0;
    if (driver->AddHolidayTariffSchedule(meter->Address, record, message, index, count) != 0)
      return FailWrite(message);
  }
  if (meter->CloseSession(message, true) != 0) return channels->EndProgress();
  channels->EndProgress();
  QueryTariffSchedule();
}
