// The meter clock of the meter object: reading it, measuring its difference from the computer's
// clock, setting it, correcting it (by milliseconds at the meter's next chance, or by whole seconds
// now) and reading its season and time-zone settings.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

using meter_steps::Say;
using meter_steps::Step;

namespace {

/// Meter answers: "Неизвестная команда или параметр" and "Счетчик неисправен".
constexpr int UnknownCommandCode = 1;
constexpr int MeterFaultCode = 4;

constexpr int IecKind = 1;
constexpr int PlainKind = 2;

constexpr std::int32_t MsPerSecond = 1000;
constexpr std::int32_t MsPerMinute = 60000;
constexpr std::int32_t MsPerHour = 3600000;
/// Below this the IEC-form corrections leave the clock alone.
constexpr std::int32_t NegligibleMs = 100;
/// The largest shift the meter's delayed correction takes.
constexpr std::int32_t DelayedLimitMs = 57000;
/// The immediate correction refuses shifts of more than this many whole seconds.
constexpr std::int32_t ImmediateLimitSeconds = 57000;

const QString OverLimitText = QStringLiteral("Разница во времени больше допустимой.");

/// 0 true; 4 true with the clock text; anything else false with the driver's text.
bool FinishClockResult(int result, QString& error) {
  if (result == 0) return true;
  if (result != MeterFaultCode) return false;
  error = TSchZovSc::ClockChipErrorText();
  return true;
}

/// The time read in the form the meter answers, as the driver's result code; sets TimeRequestKind.
int ReadMeterTimeCode(TSchZovSc& meter, TDateTime& meterTime, bool& summer, QString& error) {
  if (meter.ChannelMissing(error)) return TBaseSchZovSc::NoChannelResult;
  if (meter.TimeRequestKind != PlainKind) {
    const int result = meter.Driver->ReadCurrentTimeIec(meter.Address, error, meterTime, summer);
    if (result != UnknownCommandCode) {
      meter.TimeRequestKind = IecKind;
      return result;
    }
  }
  meter.TimeRequestKind = PlainKind;
  return meter.Driver->ReadCurrentTime(meter.Address, error, meterTime, summer);
}

/// The correction in milliseconds that brings the meter's time of day to the computer's: whole
/// days of the difference are dropped, the sign is kept, positive when the meter is behind, the
/// rest of a millisecond is truncated toward zero. The difference of two dates some 45000 days
/// from the origin carries noise of about a microsecond; it is rounded away first, so that a
/// difference of exactly 99 ms never truncates to 98.
std::int32_t CorrectionMs(TDateTime clockDifference) {
  const double dayFraction = clockDifference - std::trunc(clockDifference);
  const double ms = std::round(-dayFraction * double(MsPerDay) * 1000.0) / 1000.0;
  return static_cast<std::int32_t>(std::trunc(ms));
}

/// The common start of both corrections: a session of the meter's own and a fresh measurement. A
/// failure is shown in a warning box (after the session opening's own box).
bool StartCorrection(TSchZovSc& meter, QString& error) {
  if (meter.OpenSession(error, true) == 0 && meter.MeasureTimeDifference(error)) return true;
  Prompt().Warn(WarningCaption, error);
  return false;
}

/// After a correction went through: the new difference for the panels. Its outcome does not
/// change the correction's.
void RemeasureQuietly(TSchZovSc& meter) {
  QString ignored;
  meter.MeasureTimeDifference(ignored);
}

/// Asks in a warning box whether to correct by the largest shift instead; true on OK.
bool AcceptLimitedShift(const QString& question) {
  const TPromptBox box{TPromptIcon::Warning, TPromptButtons::OkCancel, WarningCaption,
                       OverLimitText + question};
  return Prompt().Box(box) == TPromptAnswer::Ok;
}

std::int32_t LimitedShift(std::int32_t ms) {
  return ms > 0 ? DelayedLimitMs : -DelayedLimitMs;
}

/// What a delayed correction by `ms` reports: from a second on the whole seconds and the
/// milliseconds, else the milliseconds. The two request forms end the text each its own way.
QString CorrectionDoneText(std::int32_t ms, const QString& afterSeconds, const QString& msOnly) {
  const QString done = QStringLiteral("Проведена коррекция на ");
  if (ms < MsPerSecond) return done + QString::number(ms) + msOnly;
  return done + QString::number(ms / MsPerSecond) + QStringLiteral("c ") + QString::number(ms % MsPerSecond) +
         afterSeconds;
}

/// The delayed correction in the plain form: every difference is sent, however small.
bool CorrectTimeDelayedPlain(TSchZovSc& meter, std::int32_t ms, QString& error) {
  meter.TimeRequestKind = PlainKind;
  if (std::abs(ms) > DelayedLimitMs) {
    // The plain-form question differs from the IEC-form one by its two blanks before "или".
    if (!AcceptLimitedShift(QStringLiteral(" Произвести корректировку на 57 c.  или отменить операцию?")))
      return false;
    ms = LimitedShift(ms);
  }
  const int result = meter.Driver->CorrectTimeDelayedMs(meter.Address, ms, error);
  if (result != 0) return FinishClockResult(result, error);
  RemeasureQuietly(meter);
  error = CorrectionDoneText(ms, QStringLiteral("мс"), QStringLiteral(" мс"));
  return true;
}

/// One read of the season settings: 0 and 4 go on with a bar step, anything else ends the read.
/// `fault` remembers an answer 4.
bool SettingStepDone(TStepReporter* steps, int result, bool& fault, QString& error) {
  if (!FinishClockResult(result, error)) return false;
  fault = fault || result == MeterFaultCode;
  Step(steps);
  return true;
}

}  // namespace

const QString& TSchZovSc::ClockChipErrorText() {
  static const QString text = QStringLiteral("Ошибка обмена с микросхемой часов реального времени");
  return text;
}

bool TSchZovSc::ReadMeterTime(TDateTime& meterTime, bool& summer, QString& error) {
  return FinishClockResult(ReadMeterTimeCode(*this, meterTime, summer, error), error);
}

bool TSchZovSc::MeasureTimeDifference(QString& error) {
  const TDateTime started = Clock().Now();
  TDateTime meterTime = 0;
  bool summer = false;
  const int result = ReadMeterTimeCode(*this, meterTime, summer, error);
  if (result == MeterFaultCode) {
    // The meter's clock chip failed: no time came, and a difference made from it would be corrected.
    error = ClockChipErrorText();
    return false;
  }
  if (result != 0) return false;
  const TDateTime now = Clock().Now();
  ClockDifference = meterTime - now + (now - started) / 2;
  ClockDifferenceTime = now;
  return true;
}

bool TSchZovSc::SetMeterTimeAuto(TDateTime dateTime, QString& error) {
  if (ChannelMissing(error)) return false;
  if (TimeRequestKind != PlainKind) {
    const int result = Driver->SetTimeIec(Address, error, dateTime);
    if (result != UnknownCommandCode) {
      TimeRequestKind = IecKind;
      return FinishClockResult(result, error);
    }
  }
  TimeRequestKind = PlainKind;
  return FinishClockResult(Driver->SetTime(Address, error, dateTime), error);
}

bool TSchZovSc::SetMeterTime(TDateTime dateTime, QString& error) {
  if (ChannelMissing(error)) return false;
  return FinishClockResult(Driver->SetTime(Address, error, dateTime), error);
}

bool TSchZovSc::CorrectTimeDelayed(QString& error) {
  if (!StartCorrection(*this, error)) return false;
  std::int32_t ms = CorrectionMs(ClockDifference);
  if (TimeRequestKind >= PlainKind) return CorrectTimeDelayedPlain(*this, ms, error);

  if (std::abs(ms) < NegligibleMs) {
    error = QStringLiteral("Коррекция не требуется! Разница ") + QString::number(ms) + QStringLiteral("мc.");
    return true;
  }
  if (std::abs(ms) > DelayedLimitMs) {
    if (!AcceptLimitedShift(QStringLiteral(" Произвести корректировку на 57 c. или отменить операцию?")))
      return false;
    ms = LimitedShift(ms);
  }
  const int result = Driver->CorrectTimeDelayedMs(Address, ms, error);
  // A meter that does not know the request in this form gets it once more in the plain form.
  if (result == UnknownCommandCode) return CorrectTimeDelayedPlain(*this, ms, error);
  TimeRequestKind = IecKind;
  if (result != 0) return FinishClockResult(result, error);
  RemeasureQuietly(*this);
  error = CorrectionDoneText(ms, QStringLiteral("мс."), QStringLiteral("мc."));
  return true;
}

bool TSchZovSc::CorrectTimeImmediate(QString& error) {
  if (!StartCorrection(*this, error)) return false;
  const std::int32_t ms = CorrectionMs(ClockDifference);
  const QString useDelayed =
      OverLimitText + QStringLiteral(" Воспользуйтесь отложенной корректировкой времени!");
  if (TimeRequestKind < PlainKind) {
    if (std::abs(ms) < NegligibleMs) {
      error =
          QStringLiteral("Коррекция не требуется! Разница ") + QString::number(ms) + QStringLiteral(" мс.");
      return true;
    }
    if (std::abs(ms) > DelayedLimitMs) {
      Prompt().Warn(WarningCaption, useDelayed);
      return false;
    }
  }
  TimeRequestKind = PlainKind;
  const std::int32_t seconds = ms / MsPerSecond;
  if (std::abs(seconds) > ImmediateLimitSeconds) {
    Prompt().Warn(WarningCaption, useDelayed);
    return false;
  }
  // The plain correction shifts by at most 1 minute 59 seconds.
  if (std::abs(ms / MsPerHour) > 0 || std::abs(ms / MsPerMinute) > 1) {
    Prompt().Warn(WarningCaption,
                  QStringLiteral("Разница во времени во много раз превышает допустимый предел.") +
                      QStringLiteral(" Попробуйте установить текущее системное время на счетчик!"));
    return false;
  }
  const int result = Driver->CorrectTime(Address, static_cast<std::int16_t>(seconds), error);
  if (result != 0) return FinishClockResult(result, error);
  RemeasureQuietly(*this);
  error = QStringLiteral("Проведена коррекция на ") + QString::number(seconds) + QStringLiteral(" с ") +
          QString::number(ms % MsPerSecond) + QStringLiteral(" мс");
  return true;
}

bool TSchZovSc::ReadTimeSettings(QString& error, TStepReporter* steps) {
  bool fault = false;
  Say(steps, QStringLiteral("Запрос текущего времени счетчика"));
  TDateTime meterTime = 0;
  bool summer = false;
  const int timeResult = ReadMeterTimeCode(*this, meterTime, summer, error);
  if (!SettingStepDone(steps, timeResult, fault, error)) return false;
  // An answer 4 delivered no time: the last measured difference stays.
  if (timeResult == 0) {
    const TDateTime now = Clock().Now();
    ClockDifference = meterTime - now;
    ClockDifferenceTime = now;
  }

  TDateTime winter = 0, summerSwitch = 0;
  std::int32_t winterKind = 0, summerKind = 0;
  std::int16_t zone = 0;
  std::uint8_t switchFlag = 0, season = 0;
  Say(steps, QStringLiteral("Запрос осенней даты смены сезонов"));
  if (!SettingStepDone(steps, Driver->ReadWinterSwitchTime(Address, error, winter, winterKind), fault, error))
    return false;
  Say(steps, QStringLiteral("Запрос весенней даты смены сезонов"));
  if (!SettingStepDone(steps, Driver->ReadSummerSwitchTime(Address, error, summerSwitch, summerKind), fault,
                       error))
    return false;
  Say(steps, QStringLiteral("Запрос величины отклонения летнего времени"));
  if (!SettingStepDone(steps, Driver->ReadDaylightDev(Address, error, DaylightDev), fault, error))
    return false;
  Say(steps, QStringLiteral("Запрос часового пояса"));
  if (!SettingStepDone(steps, Driver->ReadTimeZone(Address, error, zone), fault, error)) return false;
  Say(steps, QStringLiteral("Запрос признака разрешения смены сезонов"));
  if (!SettingStepDone(steps, Driver->ReadSeasonSwitchFlag(Address, error, switchFlag), fault, error))
    return false;
  Say(steps, QStringLiteral("Запрос текущего сезона"));
  if (!SettingStepDone(steps, Driver->ReadCurrentTimeType(Address, error, season), fault, error))
    return false;

  if (switchFlag != 0 && winterKind != summerKind) {
    error = QStringLiteral("Неверно заданы типы смены сезонов!");
    return false;
  }
  WinterSwitchTime = winter;
  SummerSwitchTime = summerSwitch;
  SeasonSwitchKind = summerKind;
  TimeZone = zone;
  SeasonSwitchEnabled = switchFlag != 0 ? 1 : 0;
  SummerTimeNow = season != 0 ? 1 : 0;
  TimeSettingsReadTime = Clock().Now();
  // The later reads replaced the text of an answer 4; callers look for it to tell a faulty clock.
  if (fault) error = ClockChipErrorText();
  return true;
}
