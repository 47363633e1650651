// "Отключение автоматического перехода": every meter of every channel, one after the other, gets
// its automatic summer/winter switch turned off where its software allows it, and the workbook of
// what was found and done opens at the end. A meter's session, once opened, is always closed again
// before the next meter, so that no meter is left waiting for its own session time-out.

#include <QDir>
#include <vector>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/ReportDataSets.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/Verproginfounit.h"
#include "platform/Workbook.h"
#include "shell/MainWForm.h"
#include "shell/MeterTimePanel.h"
#include "shell/Progressunit.h"
#include "shell/TreeViewMain.h"

namespace {

const QString TimeReadFailed = QStringLiteral("Не удалось прочитать информацию о времени и настройках перехода счетчика");
constexpr int ProgressStepsPerChannel = 10;

/// One meter's row of the result table while it is filled.
class TDstRow {
 public:
  TDstRow(TMemTable& table, QWidget* parent) : table_(table), parent_(parent) {}

  void Set(const char* field, const QString& value) { table_.SetField(QLatin1String(field), value); }
  void Set(const char* field, double value) { table_.SetField(QLatin1String(field), value); }
  /// The operation's error text in a warning box.
  void Warn(const QString& text) const { Prompt().Warn(WarningCaption, text, parent_); }
  void TimeSettings(const TSchZovSc& meter) {
    Set("DateTime", Clock().Now() + meter.ClockDifference);
    Set("Season", meter.SummerTimeNow != 0 ? QStringLiteral("Лето") : QStringLiteral("Зима"));
    Set("GMT", static_cast<double>(meter.TimeZone / 60));  // truncated toward zero: -90 gives -1
  }

 private:
  TMemTable& table_;
  QWidget* parent_;
};

enum class TDstEnd {
  Close,       ///< the Part's closing step: the session is closed with its own box
  CloseQuiet,  ///< a failure after the session opened: the session is closed without a box
  NoSession,   ///< the session never opened
};

/// Steps 4 to 13 on one meter whose channel is open; the row is appended and not yet posted.
TDstEnd DisableOnMeter(TAllChannelsZovSc& list, TSchZovSc& meter, const QString& meterText, TDstRow& row) {
  TDrvZOVSC& driver = *meter.Driver;
  QString text;
  list.StepProgress(QStringLiteral("Открытие сеанса обмена: ") + meterText);
  if (meter.OpenSession(text, true) != 0) {
    row.Warn(text);
    row.Set("State", QStringLiteral("Не удалось открыть сеанс обмена"));
    return TDstEnd::NoSession;
  }
  list.StepProgress(QStringLiteral("Чтение разрешения перехода: ") + meterText);
  std::uint8_t switchFlag = 0;
  if (driver.ReadSeasonSwitchFlag(meter.Address, text, switchFlag) != 0) {
    row.Warn(text);
    row.Set("State", QStringLiteral("Не удалось считать информацию о настройке перехода"));
    return TDstEnd::CloseQuiet;
  }
  TStepReporter steps = list.StepReporter();
  if (!meter.ReadTimeSettings(text, &steps)) {
    row.Warn(text);
    row.Set("State", TimeReadFailed);
    return TDstEnd::CloseQuiet;
  }
  row.TimeSettings(meter);
  list.StepProgress(QStringLiteral("Чтение исполнения..."));
  if (!meter.EnsureIdentified(text, false, true)) {
    row.Warn(text);
    row.Set("State", QStringLiteral("Не удалось прочитать информацию о типе счетчика"));
    return TDstEnd::CloseQuiet;
  }
  row.Set("TypeCounter", meter.DevInfo.GetModelName());
  row.Set("SerNum", meter.DevInfo.GetFactoryNumber());
  list.StepProgress(QStringLiteral("Чтение версии ПО..."));
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  if (driver.ReadSoftwareVersion(meter.Address, text, major, minor) != 0) {
    row.Warn(text);
    row.Set("State", QStringLiteral("Не удалось прочитать информацию о версии ПО счетчика"));
    return TDstEnd::CloseQuiet;
  }
  meter.FirmwareMajor = major;
  meter.FirmwareMinor = minor;
  row.Set("VerSoftware", QString::number(major) + QLatin1Char('.') + QString::number(minor));
  if (switchFlag == 0) {
    row.Set("DST", QStringLiteral("Нет"));
    row.Set("State", QStringLiteral("Переход был отключен ранее"));
    return TDstEnd::Close;
  }
  row.Set("DST", QStringLiteral("Да"));
  if (meter.DevInfo.GetFamily() == 0 && !IsVersionAtLeast(major, minor, 0, 15)) {
    row.Set("NeedActions", QStringLiteral("Необходимо обновить версию ПО счетчика"));
    return TDstEnd::CloseQuiet;
  }
  if (!list.EnsureAccessLevel(TBaseSchZovSc::SellerLevel)) {
    row.Set("State", QStringLiteral("Процедура отключения перехода не была произведена"));
    row.Set("NeedActions", QStringLiteral("Подключитесь ко счетчику с уровнем доступа - Администратор"));
    return TDstEnd::Close;
  }
  list.StepProgress(QStringLiteral("Отключение перехода: ") + meterText);
  if (driver.WriteSeasonSwitchFlag(meter.Address, 0, text) != 0) {
    row.Set("State", QStringLiteral("Процедура отключения перехода завершилась с ошибкой"));
    row.Warn(text);
    return TDstEnd::Close;
  }
  if (!meter.ReadTimeSettings(text, &steps)) {
    row.Warn(text);
    row.Set("State", TimeReadFailed);
    return TDstEnd::CloseQuiet;
  }
  row.TimeSettings(meter);
  row.Set("DST", meter.SeasonSwitchEnabled != 0 ? QStringLiteral("Да") : QStringLiteral("Нет"));
  row.Set("State", QStringLiteral("Процедура отключения перехода завершилась успешно"));
  return TDstEnd::Close;
}

/// Keeps the result table open for the command and closes it however the command ends.
class TOpenTable {
 public:
  explicit TOpenTable(TMemTable& table) : table_(table) {
    table_.Open();
    table_.EmptyDataSet();
    table_.SetLogChanges(false);
  }
  ~TOpenTable() { table_.Close(); }
  TOpenTable(const TOpenTable&) = delete;
  TOpenTable& operator=(const TOpenTable&) = delete;

 private:
  TMemTable& table_;
};

}  // namespace

void TMainForm::actDisableDaylightSavingTimeExecute(QObject* /*sender*/) {
  TMemTable& table = ReportDataSets().CancelDTS_CDS;
  const TOpenTable open(table);
  TChannelZovSc* const keptChannel = ChannelList.CurrentChannel;
  TMeterReference keptMeter;
  keptMeter = ChannelList.CurrentMeter;
  // The meters of the channel being worked on, as they were when the walk came to it: each exchange
  // runs events, and a meter deleted meanwhile is skipped.
  std::vector<TSchZovSc*> channelMeters;
  const int watch = ChannelList.AddMeterDestroyingListener([&](const TSchZovSc* gone) {
    keptMeter.Forget(gone);
    for (TSchZovSc*& meter : channelMeters)
      if (meter == gone) meter = nullptr;
  });
  // The command walks the channel list: the tree stays out of reach until it is done, and the walk
  // holds every channel as a group operation does, so that a close never cuts a meter's change short.
  const std::vector<TChannelZovSc*> walked = ChannelList.ChannelSnapshot();
  const TAllChannelsZovSc::TGroupRunScope hold(ChannelList, {walked.begin(), walked.end()});
  TreeViewMain->setEnabled(false);
  const auto restore = [&] {
    ChannelList.RemoveMeterDestroyingListener(watch);
    TreeViewMain->setEnabled(true);
  };
  try {
    ChannelList.SetProgressOwner(AsProgressOwner(this), fsNormal);
    ChannelList.BeginProgress(QStringLiteral("Отмена перехода"), QStringLiteral("Начало процедуры отмены перехода..."),
                              ChannelList.GetChannelCount() * ProgressStepsPerChannel);
    int number = 0;
    for (TChannelZovSc* channel : walked) {
      if (!ChannelList.IsListed(channel)) continue;
      const QString channelNumber = QString::number(channel->Driver.GetComPort());
      ChannelList.BeginProgress(QStringLiteral("Канал ") + channelNumber, QStringLiteral("Открытие канала..."),
                                static_cast<int>(channel->Meters.size()));
      channelMeters.clear();
      for (const auto& meterHolder : channel->Meters) channelMeters.push_back(meterHolder.get());
      for (std::size_t m = 0; m < channelMeters.size(); ++m) {
        if (channelMeters[m] == nullptr) continue;
        TSchZovSc& meter = *channelMeters[m];
        ChannelList.CurrentChannel = channel;
        ChannelList.CurrentMeter = &meter;
        UpdateStatusBar();
        table.Append();
        TDstRow row(table, this);
        row.Set("Num", ++number);
        row.Set("Channel", QStringLiteral("Канал ") + channelNumber);
        row.Set("NetAdr", meter.Address);
        const QString meterText =
            QStringLiteral("Счетчик ") + QString::number(meter.Address) + QStringLiteral(" на канале ") + channelNumber;
        ChannelList.StepProgress(QStringLiteral("Открытие канала: ") + meterText);
        if (!ChannelList.OpenChannel(&channel->Driver)) {
          Prompt().Warn(WarningCaption, QStringLiteral("Не удалось открыть канал связи со счетчиком: ") + meterText, this);
          row.Set("State", QStringLiteral("Не удалось открыть канал связи"));
          table.Post();
          break;
        }
        const TDstEnd end = DisableOnMeter(ChannelList, meter, meterText, row);
        table.Post();
        if (channelMeters[m] == nullptr) continue;
        QString text;
        if (end == TDstEnd::Close) {
          ChannelList.StepProgress(QStringLiteral("Закрытие сеанса обмена: ") + meterText);
          if (meter.CloseSession(text, true) != 0) Prompt().Warn(WarningCaption, text, this);
        } else if (end == TDstEnd::CloseQuiet) {
          meter.CloseSessionQuiet(text);
        }
      }
    }
    const bool channelKept = ChannelList.IsListed(keptChannel);
    ChannelList.CurrentChannel = channelKept ? keptChannel : nullptr;
    ChannelList.CurrentMeter = channelKept ? keptMeter.get() : nullptr;
    UpdateStatusBar();
    if (Hosted.MeterTime != nullptr) Hosted.MeterTime->ShowTimeData();
    ChannelList.EndProgress();
  } catch (...) {
    restore();
    throw;
  }
  restore();

  const TDateTime now = Clock().Now();
  const QString folder = QDir(ProgramPath(QStringLiteral("Отмена перехода")))
                             .filePath(FormatDateTime(QStringLiteral("yyyy mm"), now) + QLatin1Char('/') +
                                       FormatDateTime(QStringLiteral("dd"), now));
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("Отмена перехода ") +
                                             FormatDateTime(QStringLiteral("(yyyy.mm.dd hh.nn.ss)"), now) +
                                             QStringLiteral(".xlsx"));
  TWorkbookReport report;
  report.SetTemplate(ReportTemplatePath(QStringLiteral("TemplateCancelDTS.xlsx")));
  report.SetOutput(path);
  TVerProgInf program;
  program.ReadVersionInfo();
  report.SetValue(QStringLiteral("ConfVersion"), TWorkbookValue::FromText(program.VersionText));
  report.AddTable(&table);
  report.Run();
  OpenDocument(path);
}
