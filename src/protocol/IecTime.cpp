#include "protocol/IecTime.h"

#include <algorithm>
#include <ostream>

#include "platform/DateTime.h"

TIecTime::TIecTime(std::span<const std::uint8_t, Size> bytes) {
  std::copy(bytes.begin(), bytes.end(), Bytes.begin());
}

int TIecTime::Year() const {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Clock().Now(), year, month, day);
  const int twoDigitYear = Bytes[6] & 0x7F;
  return year + twoDigitYear - year % 100;
}

TDateTime TIecTime::ToDateTime() const {
  TDateTime result = 0;
  if (TryEncodeDateTime(Year(), Month(), Day(), Hour(), Minute(), Second(), Millisecond(), result))
    return result;
  // The class library's smallest date stands for a record that is not a date.
  return EncodeDate(100, 1, 1);
}

bool Cp56Time2aDecode(const TIecTime& time, TDateTime& dateTime, bool& summer) {
  summer = time.IsSummer();
  const int year = (time.Bytes[6] & 0x7F) + 2000;
  TDateTime decoded = 0;
  if (!TryEncodeDateTime(year, time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second(),
                         time.Millisecond(), decoded))
    return false;
  dateTime = decoded;
  return true;
}

void Cp56Time2aEncode(TDateTime dateTime, TIecTime& time) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(dateTime, year, month, day, hour, minute, second, ms);
  const int word = second * 1000 + ms;
  auto& b = time.Bytes;
  b[0] = static_cast<std::uint8_t>(word & 0xFF);
  b[1] = static_cast<std::uint8_t>(word >> 8);
  b[2] = static_cast<std::uint8_t>((b[2] & 0xC0) | minute);
  b[3] = static_cast<std::uint8_t>((b[3] & 0xE0) | hour);
  b[4] = static_cast<std::uint8_t>((DayOfWeek(dateTime) << 5) | day);
  b[5] = static_cast<std::uint8_t>((b[5] & 0xF0) | month);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x80) | (year % 100));
}

QString Cp56Time2aToText(const TIecTime& time) {
  return QStringLiteral("%1.%2.%3 %4:%5:%6.%7")
      .arg((time.Bytes[6] & 0x7F) + 2000)
      .arg(time.Month())
      .arg(time.Day())
      .arg(time.Hour())
      .arg(time.Minute())
      .arg(time.Second())
      .arg(time.Millisecond());
}

QString Cp56Time2aToSeasonText(const TIecTime& time) {
  return Cp56Time2aToText(time) + (time.IsSummer() ? QStringLiteral(" лето") : QStringLiteral(" зима"));
}

QString Time6ToText(const TTime6& time) {
  return QStringLiteral("%1.%2.%3 %4:%5:%6")
      .arg(time[5])
      .arg(time[4])
      .arg(time[3])
      .arg(time[2])
      .arg(time[1])
      .arg(time[0]);
}

bool Time6Decode(const TTime6& time, TDateTime& dateTime) {
  TDateTime decoded = 0;
  if (!TryEncodeDateTime(time[5] + 2000, time[4], time[3], time[2], time[1], time[0], 0, decoded))
    return false;
  dateTime = decoded;
  return true;
}

TTime6 Time6Encode(TDateTime dateTime) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(dateTime, year, month, day, hour, minute, second, ms);
  return {static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(minute),
          static_cast<std::uint8_t>(hour),   static_cast<std::uint8_t>(day),
          static_cast<std::uint8_t>(month),  static_cast<std::uint8_t>(year % 100)};
}

namespace {

// The last Sunday of the month whose 31st is given, at the given hour.
TDateTime LastSundayAt(int year, int month, int hour) {
  const TDateTime lastDay = EncodeDate(year, month, 31);
  return lastDay - (DayOfWeek(lastDay) - 1) + EncodeTime(hour, 0, 0, 0);
}

int YearOf(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return year;
}

}  // namespace

TDateTime SummerTimeStart(TDateTime date) {
  return LastSundayAt(YearOf(date), 3, 2);
}

TDateTime WinterTimeStart(TDateTime date) {
  return LastSundayAt(YearOf(date), 10, 3);
}

std::uint8_t& IncChannelCode(std::uint8_t& code) {
  constexpr std::uint8_t LastChannelCode = 4;
  if (code < LastChannelCode) ++code;
  return code;
}

void IecTimeToStream(std::ostream& stream, const TIecTime& time) {
  const TDateTime dateTime = time.ToDateTime();
  QString text = DateTimeToStr(dateTime);
  int hour = 0, minute = 0, second = 0, ms = 0;
  DecodeTime(dateTime, hour, minute, second, ms);
  if (ms != 0) text += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
  text += time.IsSummer() ? QStringLiteral(" (л)") : QStringLiteral(" (з)");
  stream << text.toStdString();
}
