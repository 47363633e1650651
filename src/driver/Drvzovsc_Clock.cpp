// The meter's clock and daylight-saving settings (class 5 CLOCK, object 1).

#include "driver/ClockAnswers.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/RequestDecode.h"
#include "driver/WireLe.h"
#include "platform/DateTime.h"
#include "protocol/IecTime.h"
#include "protocol/MeterFrame.h"

namespace {

constexpr std::uint8_t OpReadSetting = 1, OpWriteSetting = 2, OpSetTime = 6, OpCorrect = 7, OpReadIec = 8,
                       OpSetIec = 9, OpCorrectDelayedMs = 11;
constexpr std::uint8_t SelCurrentTime = 1, SelTimeZone = 2, SelWinter = 3, SelSummer = 4, SelDaylightDev = 5,
                       SelSwitchFlag = 6, SelTimeType = 7;
constexpr int SeasonFlagSettleMs = 1000;

int YearOf(TDateTime t) {
  int y = 0, m = 0, d = 0;
  DecodeDate(t, y, m, d);
  return y;
}

}  // namespace

int TDrvZOVSC::ClockWrite(std::uint8_t address, std::uint8_t operation, const std::uint8_t* data, int length,
                          const QString& caption, const QString& name, QString& message) {
  QByteArray answer;
  const int result =
      Transact(address, AREQUEST, meter_class::Clock, 1, operation, data, length, caption, message, answer);
  if (result != 0) return result;
  message = name;
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ReadCurrentTime(std::uint8_t address, QString& message, TDateTime& dateTime, bool& /*summer*/) {
  // The request leaves right after a second begins, so that the meter's answer can be compared with
  // the computer clock to the second.
  if (const int wait = WholeSecondWaitMs(Clock().Now()); wait > 0) Clock().Sleep(wait);
  const std::uint8_t selector = SelCurrentTime;
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Clock, 1, OpReadSetting, &selector, 1,
                              QStringLiteral("Запрос Текущее время"), message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Текущее время счетчика");
  TDateTime value = 0;
  const int code = DecodeTime6Field(message, answer, value, static_cast<int>(answer.size()));
  if (code == 0) dateTime = value;
  return code;
}

int TDrvZOVSC::ReadCurrentTimeIec(std::uint8_t address, QString& message, TDateTime& dateTime, bool& summer) {
  const std::uint8_t data[8] = {};
  return request_decode::ReadAndDecode(*this, address, meter_class::Clock, 1, OpReadIec, data, 8,
                                       QStringLiteral("Запрос Текущее время IEC"), message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeCurrentTimeIec(answerData, dateTime, summer, text, log);
                                       });
}

int TDrvZOVSC::SetTime(std::uint8_t address, QString& message, TDateTime dateTime) {
  const TDateTime now = Clock().Now();
  const TDateTime t = AdjustedSetTime(dateTime, now);
  if (!YearFitsTwoDigits(t)) return RefuseOutOfRange(*this, message, QStringLiteral("год"), YearOf(t));
  if (const int wait = WholeSecondWaitMs(now); wait > 0) Clock().Sleep(wait);
  const TTime6 time = Time6Encode(t);
  return ClockWrite(address, OpSetTime, time.data(), static_cast<int>(time.size()),
                    QStringLiteral("Установка времени ") + DateTimeToStr(t), QStringLiteral("Установка времени"),
                    message);
}

int TDrvZOVSC::SetTimeIec(std::uint8_t address, QString& message, TDateTime dateTime) {
  if (!YearFitsTwoDigits(dateTime))
    return RefuseOutOfRange(*this, message, QStringLiteral("год"), YearOf(dateTime));
  TIecTime time;
  Cp56Time2aEncode(dateTime, time);
  std::uint8_t data[8] = {};
  for (std::size_t i = 0; i < TIecTime::Size; ++i) data[i] = time.Bytes[i];
  return ClockWrite(address, OpSetIec, data, 8, QStringLiteral("Установка времени IEC ") + Cp56Time2aToText(time),
                    QStringLiteral("Установка времени IEC"), message);
}

int TDrvZOVSC::CorrectTime(std::uint8_t address, int seconds, QString& message) {
  // The meter takes the shift as one signed byte; a wider value would arrive cut to another amount
  // and possibly another sign.
  if (seconds < -128 || seconds > 127)
    return RefuseOutOfRange(*this, message, QStringLiteral("интервал корректировки времени"), seconds);
  const std::uint8_t data = static_cast<std::uint8_t>(static_cast<std::int8_t>(seconds));
  return ClockWrite(address, OpCorrect, &data, 1,
                    QStringLiteral("Корректировка времени интервал ") + QString::number(seconds) +
                        QStringLiteral(" сек"),
                    QStringLiteral("Корректировка времени"), message);
}

int TDrvZOVSC::CorrectTimeDelayedMs(std::uint8_t address, std::int32_t milliseconds, QString& message) {
  std::uint8_t data[8] = {};
  wirele::PutU32(data, static_cast<std::uint32_t>(milliseconds));
  return ClockWrite(address, OpCorrectDelayedMs, data, 8,
                    QStringLiteral("Отложенная корректировка времени мс интервал ") + QString::number(milliseconds) +
                        QStringLiteral(" мсек"),
                    QStringLiteral("Отложенная корректировка времени мс"), message);
}

int TDrvZOVSC::ReadTimeZone(std::uint8_t address, QString& message, std::int16_t& minutes) {
  const std::uint8_t selector = SelTimeZone;
  return request_decode::ReadAndDecode(*this, address, meter_class::Clock, 1, OpReadSetting, &selector, 1,
                                       QStringLiteral("Запрос Часовой пояс "), message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeTimeZone(answerData, minutes, text, log);
                                       });
}

int TDrvZOVSC::WriteTimeZone(std::uint8_t address, std::int16_t minutes, QString& message) {
  std::uint8_t data[3] = {SelTimeZone, 0, 0};
  wirele::PutU16(data + 1, static_cast<std::uint16_t>(minutes));
  return ClockWrite(address, OpWriteSetting, data, 3,
                    QStringLiteral("Установка часового пояса ") + QString::number(minutes) + QStringLiteral(" мин"),
                    QStringLiteral("Установка часового пояса"), message);
}

int TDrvZOVSC::ReadSwitchTime(std::uint8_t address, std::uint8_t selector, const QString& name, QString& message,
                              TDateTime& dateTime, std::int32_t& dateType) {
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Clock, 1, OpReadSetting, &selector, 1,
                              QStringLiteral("Запрос ") + name, message, answer);
  if (result != 0) return result;
  message = name;
  TDateTime checked = 0;
  const int code = DecodeTime6Field(message, answer, checked, static_cast<int>(answer.size()));
  if (code != 0) return code;
  DecodeSwitchTime(AnswerDataOf(answer).data, dateTime, dateType);
  return 0;
}

int TDrvZOVSC::ReadWinterSwitchTime(std::uint8_t address, QString& message, TDateTime& dateTime,
                                    std::int32_t& dateType) {
  return ReadSwitchTime(address, SelWinter, QStringLiteral("Дата/Время перехода на зимнее время"), message, dateTime,
                        dateType);
}

int TDrvZOVSC::ReadSummerSwitchTime(std::uint8_t address, QString& message, TDateTime& dateTime,
                                    std::int32_t& dateType) {
  return ReadSwitchTime(address, SelSummer, QStringLiteral("Дата/Время перехода на летнее время"), message, dateTime,
                        dateType);
}

int TDrvZOVSC::WriteSwitchTime(std::uint8_t address, std::uint8_t selector, std::uint8_t dateType,
                               TDateTime dateTime, const QString& caption, const QString& name, QString& message) {
  if (!YearFitsTwoDigits(dateTime))
    return RefuseOutOfRange(*this, message, QStringLiteral("год"), YearOf(dateTime));
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(dateTime, y, mo, d, h, mi, s, ms);
  const std::uint8_t data[7] = {selector,
                                dateType,
                                static_cast<std::uint8_t>(mi),
                                static_cast<std::uint8_t>(h),
                                static_cast<std::uint8_t>(d),
                                static_cast<std::uint8_t>(mo),
                                static_cast<std::uint8_t>(y % 100)};
  return ClockWrite(address, OpWriteSetting, data, 7, caption + DateTimeToStr(dateTime), name, message);
}

int TDrvZOVSC::WriteWinterSwitchTime(std::uint8_t address, std::uint8_t dateType, TDateTime dateTime,
                                     QString& message) {
  return WriteSwitchTime(address, SelWinter, dateType, dateTime,
                         QStringLiteral("Установка даты/времени перехода на зимнее время) "),
                         QStringLiteral("Установка даты/времени перехода на зимнее время"), message);
}

int TDrvZOVSC::WriteSummerSwitchTime(std::uint8_t address, std::uint8_t dateType, TDateTime dateTime,
                                     QString& message) {
  return WriteSwitchTime(address, SelSummer, dateType, dateTime,
                         QStringLiteral("Установка даты/времени перехода на летнее время "),
                         QStringLiteral("Установка даты/времени перехода на летнее время"), message);
}

int TDrvZOVSC::ReadDaylightDev(std::uint8_t address, QString& message, std::int8_t& value) {
  const std::uint8_t selector = SelDaylightDev;
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Clock, 1, OpReadSetting, &selector, 1,
                              QStringLiteral("Запрос Корректировка перехода на летнее время/зимнее время "),
                              message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  const int code = DecodeDaylightDev(AnswerDataOf(answer), value, message, log);
  log.ReplayTo(Log());
  return code;
}

int TDrvZOVSC::WriteDaylightDev(std::uint8_t address, std::int8_t value, QString& message) {
  const std::uint8_t data[2] = {SelDaylightDev, static_cast<std::uint8_t>(value)};
  return ClockWrite(address, OpWriteSetting, data, 2,
                    QStringLiteral("Установка DaylightDev ") + QString::number(value) + QStringLiteral(" мин"),
                    QStringLiteral("Установка DaylightDev"), message);
}

int TDrvZOVSC::ReadSeasonSwitchFlag(std::uint8_t address, QString& message, std::uint8_t& flag) {
  const std::uint8_t selector = SelSwitchFlag;
  return request_decode::ReadAndDecode(*this, address, meter_class::Clock, 1, OpReadSetting, &selector, 1,
                                       QStringLiteral("Запрос Признак перехода зима/лето"), message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeSeasonSwitchFlag(answerData, flag, text, log);
                                       });
}

int TDrvZOVSC::WriteSeasonSwitchFlag(std::uint8_t address, std::uint8_t flag, QString& message) {
  const std::uint8_t data[2] = {SelSwitchFlag, flag};
  QByteArray answer;
  const int result = Transact(
      address, AREQUEST, meter_class::Clock, 1, OpWriteSetting, data, 2,
      QStringLiteral("Установка признака перехода зима/лето ") + QString::number(flag), message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Установка признака перехода зима/лето");
  const int code = CheckWriteResult(message, answer, static_cast<int>(answer.size()));
  // The meter recomputes its clock after the flag changes; the next request must not come sooner.
  Clock().Sleep(SeasonFlagSettleMs);
  return code;
}

int TDrvZOVSC::ReadCurrentTimeType(std::uint8_t address, QString& message, std::uint8_t& type) {
  const std::uint8_t selector = SelTimeType;
  return request_decode::ReadAndDecode(*this, address, meter_class::Clock, 1, OpReadSetting, &selector, 1,
                                       QStringLiteral("Запрос Текущий тип времени"), message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeCurrentTimeType(answerData, type, text, log);
                                       });
}
