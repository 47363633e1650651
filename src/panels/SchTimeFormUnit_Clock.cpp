// The meter time panel's clock actions: setting the clock (also for the verification run), the two
// corrections, the default time settings and the settings chosen in the time parameters dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <memory>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/SetTimeSeason.h"
#include "panels/SetTimeUnit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/KeptValue.h"
#include "platform/Prompt.h"
#include "protocol/IecTime.h"

namespace {

const QString ClockQueryCaption = QStringLiteral("Подождите идёт опрос счетчика");
const QString ClockExchangeText = QStringLiteral("Обмен со счетчиком");
const QString CorrectionCaption = QStringLiteral("Коррекция времени");
constexpr int FamilyPauseMs = 2000;

/// The deviation byte the dialog sends: the meter's own while the box keeps it.
std::uint8_t DeviationByte(const TSeasonGroup& season) {
  return static_cast<std::uint8_t>(TKeptValue::Written(*season.DSTDeviation, season.DSTDeviation->value()));
}

}  // namespace

/// One handler's run: the channel list, the meter and the driver taken at its start, its message
/// text and the building blocks the handlers share. The panel's exchange buttons stay disabled
/// while it lives.
class TSchTimeForm::TClockRun {
 public:
  TClockRun(TSchTimeForm& form, TAllChannelsZovSc& channels, TSchZovSc& meter, TDrvZOVSC& driver)
      : form(form), channels(channels), meter(meter), driver(driver) {
    form.HoldExchangeButtons();
  }
  ~TClockRun() { form.ReleaseExchangeButtons(); }
  TClockRun(const TClockRun&) = delete;
  TClockRun& operator=(const TClockRun&) = delete;

  /// The handler's question; anything but OK ends the handler.
  bool Confirmed(const QString& text, const QString& caption) {
    return Prompt().AskOkCancel(caption, text, &form) == TPromptAnswer::Ok;
  }
  void Warn() { Prompt().Warn(WarningCaption, M, &form); }
  /// Ends the progress run and shows M; the handler ends.
  void Stop() {
    channels.EndProgress();
    Warn();
  }
  /// True (after the box) when the meter reported its clock fault: the handler ends.
  bool ClockFault() {
    if (!M.contains(TSchZovSc::ClockChipErrorText())) return false;
    Stop();
    return true;
  }
  /// A settings write: 0 goes on; 4 is the clock fault; any other result stops with the driver's
  /// text.
  bool Written(int result) {
    if (result == 0) return true;
    if (result == 4) M = TSchZovSc::ClockChipErrorText();
    Stop();
    return false;
  }
  /// The progress run of `steps` and the session; a failed opening has shown its own box.
  bool Begin(int steps) {
    channels.BeginProgress(ClockQueryCaption, ClockExchangeText, steps);
    if (meter.OpenSession(M, true) == 0) return true;
    channels.EndProgress();
    return false;
  }
  bool Close() {
    if (meter.CloseSession(M, true) == 0) return true;
    channels.EndProgress();
    return false;
  }
  /// Family-7 meters need a while after a clock change before they answer its read sensibly. The
  /// wait pumps events, so the panel repaints and its clock keeps ticking.
  bool FamilyPause() {
    if (meter.DevInfo.GetFamily() != 7) return false;
    driver.Delay(FamilyPauseMs);
    return true;
  }
  std::uint8_t Address() const { return meter.Address; }

  TSchTimeForm& form;
  TAllChannelsZovSc& channels;
  TSchZovSc& meter;
  TDrvZOVSC& driver;
  QString M;
};

namespace {

/// The run for the selected meter, or none when nothing to talk to is selected.
template <class TRun, class TForm>
std::unique_ptr<TRun> StartRun(TForm& form, TAllChannelsZovSc* channels) {
  if (channels == nullptr || channels->CurrentMeter == nullptr) return nullptr;
  TDrvZOVSC* driver = channels->GetCurrentDriver();
  if (driver == nullptr) return nullptr;
  return std::make_unique<TRun>(form, *channels, *channels->CurrentMeter, *driver);
}

}  // namespace

void TSchTimeForm::SetTimeButtonClick() {
  auto run = StartRun<TClockRun>(*this, GetChannels());
  if (!run || !run->channels.EnsureAccessLevel(1)) return;
  if (!run->Confirmed(QStringLiteral("Сейчас будет произведена установка времени.\r\nВы действительно хотите "
                                     "произвести установку?"),
                      QStringLiteral("Установка времени")))
    return;
  if (!QueryTimeData()) return;
  if (!run->channels.OpenCurrentChannel() || !run->Begin(1)) return;
  WriteBackSeasonAndSetClock(*run, false);
}

void TSchTimeForm::SetTimeInPoverka() {
  auto run = StartRun<TClockRun>(*this, GetChannels());
  if (!run || !run->channels.EnsureAccessLevel(1)) return;
  QueryTimeData();
  if (!run->channels.OpenCurrentChannel() || !run->Begin(11)) return;
  run->channels.SetProgress(ClockExchangeText, 1);
  WriteBackSeasonAndSetClock(*run, true);
}

void TSchTimeForm::WriteBackSeasonAndSetClock(TClockRun& run, bool positions) {
  const auto step = [&](int position) {
    if (positions) run.channels.SetProgress(ClockExchangeText, position);
  };
  TDrvZOVSC& driver = run.driver;
  const std::uint8_t address = run.Address();
  // Only what the meter gave back goes back: a value whose read failed was never known, and
  // writing its stand-in would change the meter's settings.
  TDateTime spring = 0, autumn = 0;
  std::int32_t springType = 0, autumnType = 0;
  std::uint8_t flag = 0;
  std::int8_t deviation = 0;
  const bool springRead = driver.ReadSummerSwitchTime(address, run.M, spring, springType) == 0;
  step(2);
  const bool autumnRead = driver.ReadWinterSwitchTime(address, run.M, autumn, autumnType) == 0;
  step(3);
  const bool flagRead = driver.ReadSeasonSwitchFlag(address, run.M, flag) == 0;
  step(4);
  const bool deviationRead = driver.ReadDaylightDev(address, run.M, deviation) == 0;
  step(5);
  const std::pair<bool, std::function<int()>> writes[] = {
      {springRead,
       [&] {
         return driver.WriteSummerSwitchTime(address, static_cast<std::uint8_t>(springType), spring, run.M);
       }},
      {autumnRead,
       [&] {
         return driver.WriteWinterSwitchTime(address, static_cast<std::uint8_t>(autumnType), autumn, run.M);
       }},
      {deviationRead, [&] { return driver.WriteDaylightDev(address, deviation, run.M); }},
      {flagRead, [&] { return driver.WriteSeasonSwitchFlag(address, flag, run.M); }},
  };
  int position = 6;
  for (const auto& [read, write] : writes) {
    // Any answer but 4 lets the sequence go on; a skipped write still steps the bar.
    if (read && write() == 4) return run.Stop();
    step(position++);
  }
  if (!run.meter.SetMeterTime(Clock().Now(), run.M)) return run.Stop();
  step(10);
  if (run.ClockFault()) return;
  run.FamilyPause();
  step(11);
  run.channels.EndProgress();
  QueryTimeData();
}

void TSchTimeForm::CorrTimeButtonClick() {
  RunCorrection(QStringLiteral("Сейчас будет произведена корректировка времени.\r\nВы действительно хотите "
                               "произвести корректировку?"),
                false, false);
}

void TSchTimeForm::Button1Click() {
  RunCorrection(
      QStringLiteral("Сейчас будет произведена отложенная корректировка времени.\r\nВы действительно "
                     "хотите произвести отложенную корректировку?"),
      true, false);
}

void TSchTimeForm::CorrTime() {
  RunCorrection(QString(), false, true);
}

void TSchTimeForm::RunCorrection(const QString& question, bool delayed, bool quiet) {
  auto run = StartRun<TClockRun>(*this, GetChannels());
  if (!run) return;
  if (!quiet && !run->Confirmed(question, QStringLiteral("Корректировка времени"))) return;
  if (!run->channels.OpenCurrentChannel()) return;
  if (!quiet && run->meter.NeedsParameterReread()) return;
  const bool done = delayed ? run->meter.CorrectTimeDelayed(run->M) : run->meter.CorrectTimeImmediate(run->M);
  if (run->ClockFault()) return;
  if (run->FamilyPause()) QueryTimeData();
  if (!quiet) ShowTimeData();
  if (done) {
    if (!quiet) Prompt().Info(CorrectionCaption, run->M, this);
    return;
  }
  Prompt().Warn(CorrectionCaption,
                QStringLiteral("Коррекция времени не удалась <") + run->M + QStringLiteral(">. "), this);
}

void TSchTimeForm::SetTimeParButtonClick() {
  auto run = StartRun<TClockRun>(*this, GetChannels());
  if (!run || !run->channels.EnsureAccessLevel(1)) return;
  if (!run->Confirmed(
          QStringLiteral("Сейчас будет произведена установка параметров.\r\nВы действительно хотите "
                         "произвести установку параметров?"),
          QStringLiteral("Установка параметров")))
    return;
  if (!run->channels.OpenCurrentChannel() || run->meter.NeedsParameterReread()) return;
  if (!run->Begin(1)) return;
  const std::uint8_t address = run->Address();
  if (!run->Written(run->driver.WriteSeasonSwitchFlag(address, 0, run->M))) return;
  // The computer's whole-hour zone; the meter clock is not shifted with it.
  const auto zone = static_cast<std::int16_t>((PcZoneIndex - 12) * 60);
  if (!run->Written(run->driver.WriteTimeZone(address, zone, run->M))) return;
  if (!run->Close()) return;
  run->channels.EndProgress();
  QueryTimeData();
}

void TSchTimeForm::SetUserPrmButtonClick() {
  auto run = StartRun<TClockRun>(*this, GetChannels());
  if (!run || SetTimeForm == nullptr) return;
  if (run->meter.TimeSettingsReadTime == 0) QueryTimeData();
  if (run->meter.NeedsParameterReread()) return;
  const TSchZovSc& meter = run->meter;
  TSetTimeForm& dialog = *SetTimeForm;
  if (meter.TimeSettingsReadTime != 0) {
    dialog.Season.Preset(meter.SeasonSwitchEnabled != 0, meter.SummerSwitchTime, meter.WinterSwitchTime,
                         meter.SeasonSwitchKind);
    // One byte of minutes on the wire, never read as a negative value; a byte beyond the dialog's
    // 0..240 goes back as the meter holds it until the user changes the box.
    const auto deviation = static_cast<std::uint8_t>(meter.DaylightDev);
    TKeptValue::Fill(*dialog.Season.DSTDeviation, deviation, deviation);
    SetListIndex(*dialog.TZComboBox, meter.TimeZone / 60 + 12);
  } else {
    const TDateTime now = Clock().Now();
    dialog.Season.Preset(false, SummerTimeStart(now), WinterTimeStart(now), 0);
    TKeptValue::Release(*dialog.Season.DSTDeviation);
    SetListIndex(*dialog.TZComboBox, PcZoneIndex);
  }
  if (dialog.ShowModal() != mrOk) return;
  WriteDialogChoice(*run);
}

void TSchTimeForm::WriteDialogChoice(TClockRun& run) {
  const TSetTimeForm& dialog = *SetTimeForm;
  const TSeasonGroup& season = dialog.Season;
  const bool seasonOn = season.EnabledSezonCheckBox->isChecked();
  const bool flagChanged = seasonOn != (run.meter.SeasonSwitchEnabled != 0);
  const bool zoneOn = dialog.EnabledTZCheckBox->isChecked();
  const bool setClock = dialog.SetTimeCheckBox->isChecked();
  const bool shift = dialog.ShiftHourOfTime->isChecked();
  const bool correct = dialog.CorrTimeCheckBox->isChecked();
  // A correction by seconds alone needs no level.
  if ((zoneOn || flagChanged || seasonOn || setClock || shift) && !run.channels.EnsureAccessLevel(1)) return;
  if (!run.channels.OpenCurrentChannel() || !run.Begin(1)) return;
  TDrvZOVSC& driver = run.driver;
  const std::uint8_t address = run.Address();
  if (seasonOn) {
    const auto type = static_cast<std::uint8_t>(season.TypeDateSezonComboBox->currentIndex());
    if (!run.Written(driver.WriteSummerSwitchTime(address, type,
                                                  FromQDateTime(season.DownDatePicker->dateTime()), run.M)) ||
        !run.Written(driver.WriteWinterSwitchTime(address, type,
                                                  FromQDateTime(season.UpDatePicker->dateTime()), run.M)) ||
        !run.Written(
            driver.WriteDaylightDev(address, static_cast<std::int8_t>(DeviationByte(season)), run.M)))
      return;
  }
  if (flagChanged && !run.Written(driver.WriteSeasonSwitchFlag(address, seasonOn ? 1 : 0, run.M))) return;
  if (zoneOn) {
    const auto zone = static_cast<std::int16_t>(dialog.TZComboBox->currentIndex() * 60 - 720);
    QString zoneMessage;
    std::int16_t oldZone = 0;
    if (driver.ReadTimeZone(address, zoneMessage, oldZone) != 0) {
      run.channels.EndProgress();
      Prompt().Warn(WarningCaption, zoneMessage, this);
      return;
    }
    const int shiftMinutes = zone - oldZone;
    if (!run.Written(driver.WriteTimeZone(address, zone, run.M))) return;
    if (!run.meter.MeasureTimeDifference(run.M)) return run.Stop();
    if (run.ClockFault()) return;
    // The meter's local clock follows its new zone.
    if (!run.meter.SetMeterTimeAuto(Clock().Now() + run.meter.ClockDifference + shiftMinutes / 1440.0, run.M))
      return run.Stop();
  }
  if (setClock && !run.meter.SetMeterTimeAuto(FromQDateTime(dialog.SetDatePicker->dateTime()), run.M))
    return run.Stop();
  if (run.ClockFault()) return;
  if (shift) {
    if (!run.meter.MeasureTimeDifference(run.M)) return run.Stop();
    if (run.ClockFault()) return;
    const double hours = dialog.ShiftHourValue->value();
    if (!run.meter.SetMeterTimeAuto(Clock().Now() + run.meter.ClockDifference + hours / 24.0, run.M))
      return run.Stop();
    if (run.ClockFault()) return;
  }
  if (correct && driver.CorrectTime(address, dialog.CorrTimeCSpinEdit->value(), run.M) != 0)
    return run.Stop();
  if (run.ClockFault()) return;
  if (!run.Close()) return;
  run.FamilyPause();
  run.channels.EndProgress();
  QueryTimeData();
}
