// The meters' clocks before a verification run (and on the OMICRON bench after it): the time zone,
// the season settings and the clock of every bound meter, from the computer or from the time dialog
// "Работа со временем". The run's start time is the instant the clocks were set.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QSpinBox>
#include <QTimeZone>

#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/MeterSelection.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/SetTimeVerification.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace {

/// A meter's answer to a clock request when the exchange with its clock chip failed.
constexpr int ClockChipFault = 4;
/// A family-7 meter needs this long after its session before the next meter is talked to.
constexpr int Family7PauseMs = 2000;

/// The computer's standard-time offset from UTC in minutes east, without its daylight part.
int ComputerStandardOffsetMinutes() {
  return QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60;
}

}  // namespace

bool TCntTestNSetupForm::SetBoundMetersTime(bool logIt, bool atEnd) {
  TAllChannelsZovSc* channels = GetChannels();
  const TCUManage* bench = ActiveBench();
  if (channels == nullptr || bench == nullptr) return false;
  const std::size_t count = bench->BoundMeters.size();
  if (count == 0 || count > std::size_t(TVerificationRunState::MaxMeters)) return false;
  if (logIt) AddLog(QStringLiteral("Установка времени для счетчиков..."), false, clWindowText);
  for (unsigned i = 0; i < count; ++i) {
    TSchZovSc* meter = GetBoundMeter(i);
    AddLog(QStringLiteral("Установка времени для счетчика ") + QString::number(i), false, clWindowText);
    const bool fromDialog = SetTimeVerificationForm != nullptr && SetTimeVerificationForm->TimeChange->isChecked();
    if (meter == nullptr || !SetMeterTimeForRun(meter, fromDialog, atEnd)) return false;
  }
  return true;
}

bool TCntTestNSetupForm::ReadMeterTimeSettings(TSchZovSc* meter) {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || meter == nullptr) return false;
  TStepReporter steps = channels->StepReporter();
  return meter->ReadTimeSettings(RunErrorText, &steps) && !RunErrorText.contains(TSchZovSc::ClockChipErrorText());
}

bool TCntTestNSetupForm::SetMeterTimeForRun(TSchZovSc* meter, bool fromDialog, bool atEnd) {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || meter == nullptr || meter->Driver == nullptr) return false;
  // The level check and its dialog work on the channel list's current meter: this one.
  verification::MakeMeterCurrent(*channels, meter);
  if (!channels->EnsureAccessLevel(1)) return false;
  if (!channels->OpenChannel(meter->Driver)) return false;
  QString& message = RunErrorText;
  if (meter->OpenSession(message, true) != 0) return false;

  TSetTimeVerificationForm* dialog = SetTimeVerificationForm;
  const bool automatic = !fromDialog || atEnd || dialog == nullptr;
  const bool set = automatic ? SetClockFromComputer(*meter, atEnd) : SetClockFromDialog(*meter, *dialog);
  if (!set) return false;

  if (meter->CloseSession(message, true) != 0) {
    channels->EndProgress();
    return false;
  }
  // A plain pause: nothing else may reach the meter while it settles.
  if (meter->DevInfo.GetFamily() == 7) Clock().Sleep(Family7PauseMs);
  return true;
}

bool TCntTestNSetupForm::SetClockFromComputer(TSchZovSc& meter, bool atEnd) {
  QString& message = RunErrorText;
  if (!ReadMeterTimeSettings(&meter)) return false;
  TDrvZOVSC& driver = *meter.Driver;
  const std::uint8_t address = meter.SessionAddress;

  // The meter's own season settings go back unchanged. A value whose read failed is not known, so
  // it is not written: writing a default in its place would change the meter.
  struct TSwitch {
    TDateTime when = 0;
    std::int32_t code = 0;
    bool read = false;
  } summer, winter;
  std::int8_t deviation = 0;
  std::uint8_t flag = 0;
  const auto readOk = [&](int result) {
    if (result == 0) return true;
    LogError(message, false);
    return false;
  };
  summer.read = readOk(driver.ReadSummerSwitchTime(address, message, summer.when, summer.code));
  winter.read = readOk(driver.ReadWinterSwitchTime(address, message, winter.when, winter.code));
  const bool flagRead = readOk(driver.ReadSeasonSwitchFlag(address, message, flag));
  const bool deviationRead = readOk(driver.ReadDaylightDev(address, message, deviation));

  // Only a failed exchange with the clock chip stops the set-up; other refusals are left alone.
  const auto write = [](bool wanted, const std::function<int()>& request) {
    return !wanted || request() != ClockChipFault;
  };
  if (!write(summer.read, [&] {
        return driver.WriteSummerSwitchTime(address, std::uint8_t(summer.code), summer.when, message);
      }) ||
      !write(winter.read, [&] {
        return driver.WriteWinterSwitchTime(address, std::uint8_t(winter.code), winter.when, message);
      }) ||
      !write(deviationRead, [&] { return driver.WriteDaylightDev(address, deviation, message); }) ||
      !write(flagRead, [&] { return driver.WriteSeasonSwitchFlag(address, flag, message); }))
    return false;

  TimeZoneOffset = ComputerStandardOffsetMinutes();
  if (!ClockWriteDone(driver.WriteTimeZone(address, std::int16_t(TimeZoneOffset), message))) return false;

  const TDateTime now = Clock().Now();
  if (!atEnd) VerificationStartTime = now;
  if (!meter.SetMeterTime(atEnd ? now : VerificationStartTime, message)) return false;
  return !message.contains(TSchZovSc::ClockChipErrorText());
}

bool TCntTestNSetupForm::SetClockFromDialog(TSchZovSc& meter, TSetTimeVerificationForm& dialog) {
  QString& message = RunErrorText;
  TDrvZOVSC& driver = *meter.Driver;
  const std::uint8_t address = meter.SessionAddress;
  const TSeasonGroup& season = dialog.Season;
  const auto code = std::uint8_t(season.TypeDateSezonComboBox->currentIndex());
  if (!ClockWriteDone(driver.WriteSummerSwitchTime(address, code, FromQDateTime(season.DownDatePicker->dateTime()),
                                                   message)) ||
      !ClockWriteDone(
          driver.WriteWinterSwitchTime(address, code, FromQDateTime(season.UpDatePicker->dateTime()), message)) ||
      !ClockWriteDone(driver.WriteDaylightDev(address, std::int8_t(season.DSTDeviation->value()), message)))
    return false;
  const std::uint8_t wanted = season.EnabledSezonCheckBox->isChecked() ? 1 : 0;
  if ((meter.SeasonSwitchEnabled != 0 ? 1 : 0) != wanted &&
      !ClockWriteDone(driver.WriteSeasonSwitchFlag(address, wanted, message)))
    return false;
  TimeZoneOffset = (dialog.TZComboBox->currentIndex() - 12) * 60;
  if (!ClockWriteDone(driver.WriteTimeZone(address, std::int16_t(TimeZoneOffset), message))) return false;

  VerificationStartTime = FromQDateTime(dialog.SetDatePicker->dateTime());
  if (!meter.SetMeterTimeAuto(VerificationStartTime, message) ||
      message.contains(TSchZovSc::ClockChipErrorText())) {
    ShowClockFailure();
    return false;
  }
  return true;
}

bool TCntTestNSetupForm::ClockWriteDone(int result) {
  if (result == 0) return true;
  if (result == ClockChipFault) RunErrorText = TSchZovSc::ClockChipErrorText();
  ShowClockFailure();
  return false;
}

void TCntTestNSetupForm::ShowClockFailure() {
  if (TAllChannelsZovSc* channels = GetChannels()) channels->EndProgress();
  Prompt().Warn(QStringLiteral("Предупреждение!"), RunErrorText, this);
}
