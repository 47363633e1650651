#include "driver/ClockAnswers.h"

#include "driver/WireLe.h"
#include "platform/DateTime.h"
#include "protocol/IecTime.h"

namespace {
constexpr TDateTime OneSecond = 1.0 / 86400.0;
}

int DecodeTimeZone(const TAnswerData& answer, std::int16_t& minutes, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 2, QStringLiteral("Длина поля часового пояса не равна 2"), message, log))
    return 19;
  minutes = wirele::I16(answer.data);
  message = QStringLiteral("Часовой пояс на счетчике ") + QString::number(minutes);
  log.Text(message);
  return 0;
}

int DecodeDaylightDev(const TAnswerData& answer, std::int8_t& value, QString& message, TDecodeLog& log) {
  int v = 0;
  const int code = DecodeByteAnswer(
      answer, QStringLiteral("Длина поля корректировка перехода на летнее время/зимнее время не равна 1"),
      QStringLiteral("Корректировка перехода на летнее время/зимнее время "), true, v, message, log);
  if (code == 0) value = static_cast<std::int8_t>(v);
  return code;
}

int DecodeSeasonSwitchFlag(const TAnswerData& answer, std::uint8_t& flag, QString& message, TDecodeLog& log) {
  int v = 0;
  const int code = DecodeByteAnswer(answer, QStringLiteral("Длина поля признака перехода зима/лето не равна 1"),
                                    QStringLiteral("Признак перехода зима/лето "), false, v, message, log);
  if (code == 0) flag = static_cast<std::uint8_t>(v);
  return code;
}

int DecodeCurrentTimeType(const TAnswerData& answer, std::uint8_t& type, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 1,
                        QStringLiteral("Длина поля текущий тип времени (летнее или зимнее) не равна 1"), message,
                        log))
    return 19;
  type = answer.data[0];
  message = QStringLiteral("Текущий тип времени : ") + (type != 0 ? QStringLiteral("лето") : QStringLiteral("зима"));
  log.Text(message);
  return 0;
}

int DecodeCurrentTimeIec(const TAnswerData& answer, TDateTime& dateTime, bool& summer, QString& message,
                         TDecodeLog& log) {
  if (!CheckExactLength(answer, 7, QStringLiteral("Длина поля Текущее время IEC не равна ") + QString::number(7),
                        message, log))
    return 19;
  TIecTime time;
  for (std::size_t i = 0; i < TIecTime::Size; ++i) time.Bytes[i] = answer.data[i];
  message = QStringLiteral("Текущее время счетчика");
  TDateTime value = 0;
  bool isSummer = false;
  if (!Cp56Time2aDecode(time, value, isSummer)) {
    message += QStringLiteral(" Ошибка в поле времени ") + Cp56Time2aToText(time);
    log.Error(message);
    return 19;
  }
  message += QStringLiteral(" ") + Cp56Time2aToSeasonText(time);
  log.Text(message);
  dateTime = value;
  summer = isSummer;
  return 0;
}

void DecodeSwitchTime(const std::uint8_t* time6, TDateTime& dateTime, std::int32_t& dateType) {
  dateType = time6[0];
  TDateTime value = 0;
  if (TryEncodeDateTime(2000 + time6[5], time6[4], time6[3], time6[2], time6[1], 0, 0, value)) dateTime = value;
}

int WholeSecondWaitMs(TDateTime now) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(now, h, m, s, ms);
  return ms > 5 ? 1000 - ms : 0;
}

TDateTime AdjustedSetTime(TDateTime t, TDateTime now) {
  if (WholeSecondWaitMs(now) > 0) t += OneSecond;
  return t + OneSecond;
}

bool YearFitsTwoDigits(TDateTime dateTime) {
  int y = 0, mo = 0, d = 0;
  DecodeDate(dateTime, y, mo, d);
  return y >= 2000 && y <= 2099;
}
