#include "platform/DateTime.h"

#include <cmath>
#include <cstdint>
#include <mutex>

#include <QLatin1Char>
#include <QString>
#include <QStringView>

#include "platform/ProcessRecords.h"

namespace {

// Beyond this many days from 1899 the calendar arithmetic below would leave the range of int years;
// no date the program handles comes near it.
constexpr double maxAbsDays = 1.0e9;
constexpr int minYear = 100;
constexpr int maxYear = 9999;

// Days since 1.1.1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// constexpr: other files' static constants may encode dates before this file's globals are set.
constexpr std::int64_t epochDays = DaysFromCivil(1899, 12, 30);

bool IsLeapYear(int y) {
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// A value taken apart by one rounding to whole milliseconds: the serial day (towards zero, as the
// integer part of the value) and the milliseconds of the day from the absolute fraction.
struct TSplit {
  std::int64_t day;
  std::int64_t ms;
};

TSplit Split(TDateTime v) {
  if (!std::isfinite(v) || std::fabs(v) > maxAbsDays) throw EConvertError("Invalid date-time value");
  const double whole = std::trunc(v);
  TSplit s{std::int64_t(whole), std::llround(std::fabs(v - whole) * double(MsPerDay))};
  if (s.ms >= MsPerDay) {  // 23:59:59.9996 is already the next day
    s.ms -= MsPerDay;
    s.day += v < 0 ? -1 : 1;
  }
  return s;
}

TDateTime Join(std::int64_t day, std::int64_t ms) {
  const double time = double(ms) / double(MsPerDay);
  return day < 0 ? double(day) - time : double(day) + time;
}

struct TParts {
  int year, month, day, hour, min, sec, ms;
};

TParts PartsOf(TDateTime v) {
  const TSplit s = Split(v);
  TParts p{};
  CivilFromDays(s.day + epochDays, p.year, p.month, p.day);
  p.hour = int(s.ms / 3600000);
  p.min = int(s.ms / 60000 % 60);
  p.sec = int(s.ms / 1000 % 60);
  p.ms = int(s.ms % 1000);
  return p;
}

// Program-wide formats; read by driver threads while the user interface may change them.
std::mutex formatGuard;
const QString DefaultShortDateFormat = QStringLiteral("dd.mm.yyyy");
const QString DefaultLongTimeFormat = QStringLiteral("h:nn:ss");
QString shortDateFormat = DefaultShortDateFormat;
QString longTimeFormat = DefaultLongTimeFormat;

/// `value` in decimal, zeros in front up to `width` digits. Formatting a date runs this for each
/// of its parts: the digits are written straight, without a format string to read.
QString Number(int value, int width) {
  if (value < 0) return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
  const QString digits = QString::number(value);
  return digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char('0')) + digits;
}

bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

char16_t UpperAscii(QChar c) {
  const char16_t u = c.unicode();
  return u >= 'a' && u <= 'z' ? char16_t(u - 'a' + 'A') : u;
}

QString FormatParts(const QString& format, const TParts& p) {
  QString out;
  out.reserve(format.size() + 8);
  char16_t last = 0;  // the previous format letter; literals and separators leave it alone
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype end = format.indexOf(c, i + 1);
      if (end < 0) end = format.size();
      out += format.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    char16_t letter = UpperAscii(c);
    qsizetype count = 1;
    while (i + count < format.size() && UpperAscii(format[i + count]) == letter) ++count;
    const QStringView run = QStringView(format).mid(i, count);
    i += count;
    if (letter == 'M' && last == 'H') letter = 'N';
    last = letter;
    switch (letter) {
      case 'Y':
        out += count <= 2 ? Number(p.year % 100, 2) : Number(p.year, 4);
        break;
      case 'M':  // month names (mmm, mmmm) are not used by the program: such runs stay as written
        out += count <= 2 ? Number(p.month, int(count)) : run;
        break;
      case 'D':  // the same for day names (ddd, dddd)
        out += count <= 2 ? Number(p.day, int(count)) : run;
        break;
      case 'H':
        out += Number(p.hour, count == 1 ? 1 : 2);
        break;
      case 'N':
        out += Number(p.min, count == 1 ? 1 : 2);
        break;
      case 'S':
        out += Number(p.sec, count == 1 ? 1 : 2);
        break;
      case 'Z':
        out += Number(p.ms, count == 1 ? 1 : 3);
        break;
      default:
        out += run;
        break;
    }
  }
  return out;
}

// ---- reading texts -------------------------------------------------------------------------

class TScanner {
 public:
  explicit TScanner(const QString& text) : text_(text) {}
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' ')) ++pos_;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool Char(QChar c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Up to maxDigits decimal digits; digits gets how many were read.
  bool Number(int& value, int& digits, int maxDigits = 4) {
    value = 0;
    digits = 0;
    while (!AtEnd() && digits < maxDigits && text_[pos_] >= QLatin1Char('0') &&
           text_[pos_] <= QLatin1Char('9')) {
      value = value * 10 + (text_[pos_].unicode() - '0');
      ++digits;
      ++pos_;
    }
    return digits > 0 && (AtEnd() || !text_[pos_].isDigit());
  }
  qsizetype Pos() const { return pos_; }
  void SetPos(qsizetype pos) { pos_ = pos; }

 private:
  const QString& text_;
  qsizetype pos_ = 0;
};

// Order of day, month and year and the separator, taken from the short date format.
struct TDateOrder {
  char16_t order[3];
  QChar separator;
};

TDateOrder DateOrder() {
  const QString format = ShortDateFormat();
  TDateOrder result{{'D', 'M', 'Y'}, QLatin1Char('.')};
  int found = 0;
  bool taken[3] = {false, false, false};  // day, month, year already placed
  bool separatorFound = false;
  for (QChar c : format) {
    const char16_t u = UpperAscii(c);
    if (u == 'D' || u == 'M' || u == 'Y') {
      const int part = u == 'D' ? 0 : u == 'M' ? 1 : 2;
      if (!taken[part] && found < 3) {
        taken[part] = true;
        result.order[found++] = u;
      }
    } else if (!separatorFound && !IsAsciiLetter(c) && c != QLatin1Char('\'') && c != QLatin1Char('"')) {
      result.separator = c;
      separatorFound = true;
    }
  }
  if (found != 3) {
    // A format naming fewer than all three parts keeps the usual order with its own separator.
    result.order[0] = 'D';
    result.order[1] = 'M';
    result.order[2] = 'Y';
  }
  return result;
}

// A year written with one or two digits lies within 50 years of the current one.
int ExpandYear(int year) {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  const int low = y - 50;
  int full = low - low % 100 + year;
  if (full < low) full += 100;
  return full;
}

bool ScanDate(TScanner& s, TDateTime& out) {
  const TDateOrder order = DateOrder();
  int values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  s.SkipBlanks();
  for (; count < 3; ++count) {
    if (count > 0) {
      const qsizetype before = s.Pos();
      if (!s.Char(order.separator)) break;
      if (!s.Number(values[count], digits[count])) {
        s.SetPos(before);
        if (count < 2) return false;
        break;
      }
    } else if (!s.Number(values[0], digits[0])) {
      return false;
    }
  }
  if (count < 2) return false;
  int year = 0, month = 0, day = 0;
  bool yearGiven = false;
  int yearDigits = 0;
  // With two numbers the year is left out: day and month keep their order.
  int index = 0;
  for (char16_t part : order.order) {
    if (part == 'Y' && count == 2) continue;
    if (part == 'D') day = values[index];
    if (part == 'M') month = values[index];
    if (part == 'Y') {
      year = values[index];
      yearDigits = digits[index];
      yearGiven = true;
    }
    ++index;
  }
  if (!yearGiven) {
    int m, d;
    DecodeDate(Date(), year, m, d);
  } else if (yearDigits <= 2) {
    year = ExpandYear(year);
  }
  return TryEncodeDate(year, month, day, out);
}

bool ScanTime(TScanner& s, TDateTime& out) {
  int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
  s.SkipBlanks();
  if (!s.Number(hour, digits, 2) || !s.Char(QLatin1Char(':')) || !s.Number(min, digits, 2)) return false;
  if (s.Char(QLatin1Char(':'))) {
    if (!s.Number(sec, digits, 2)) return false;
    if (s.Char(QLatin1Char('.')) || s.Char(QLatin1Char(','))) {
      // The digits after the separator are a fraction of a second: ".5" is 500 ms.
      if (!s.Number(msec, digits, 3)) return false;
      for (; digits < 3; ++digits) msec *= 10;
    }
  }
  s.SkipBlanks();
  return TryEncodeTime(hour, min, sec, msec, out);
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < minYear || year > maxYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  out = double(DaysFromCivil(year, month, day) - epochDays);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime v;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  out = double(((std::int64_t(hour) * 60 + min) * 60 + sec) * 1000 + msec) / double(MsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime v;
  if (!TryEncodeTime(hour, min, sec, msec, v)) throw EConvertError("Invalid argument to time encode");
  return v;
}

bool TryEncodeDateTime(int y, int mo, int d, int h, int mi, int s, int ms, TDateTime& out) {
  TDateTime date, time;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, ms, time)) return false;
  out = date < 0 ? date - time : date + time;
  return true;
}

TDateTime EncodeDateTime(int y, int mo, int d, int h, int mi, int s, int ms) {
  TDateTime v;
  if (!TryEncodeDateTime(y, mo, d, h, mi, s, ms, v))
    throw EConvertError("Invalid argument to date-time encode");
  return v;
}

void DecodeDate(TDateTime v, int& year, int& month, int& day) {
  const TParts p = PartsOf(v);
  year = p.year;
  month = p.month;
  day = p.day;
}

void DecodeTime(TDateTime v, int& hour, int& min, int& sec, int& msec) {
  const TParts p = PartsOf(v);
  hour = p.hour;
  min = p.min;
  sec = p.sec;
  msec = p.ms;
}

void DecodeDateTime(TDateTime v, int& y, int& mo, int& d, int& h, int& mi, int& s, int& ms) {
  const TParts p = PartsOf(v);
  y = p.year;
  mo = p.month;
  d = p.day;
  h = p.hour;
  mi = p.min;
  s = p.sec;
  ms = p.ms;
}

int DayOfWeek(TDateTime v) {
  // Day 0 (30.12.1899) was a Saturday.
  const std::int64_t r = (Split(v).day + 6) % 7;
  return int(r < 0 ? r + 7 : r) + 1;
}

TDateTime RoundToMs(TDateTime v) {
  const TSplit s = Split(v);
  return Join(s.day, s.ms);
}

TDateTime Now() {
  return Clock().Now();
}

TDateTime Date() {
  return std::trunc(Clock().Now());
}

TDateTime Time() {
  const TDateTime now = Clock().Now();
  return std::fabs(now - std::trunc(now));
}

QString ShortDateFormat() {
  std::lock_guard lock(formatGuard);
  return shortDateFormat;
}

void SetShortDateFormat(const QString& format) {
  std::lock_guard lock(formatGuard);
  shortDateFormat = format;
}

QString LongTimeFormat() {
  std::lock_guard lock(formatGuard);
  return longTimeFormat;
}

void SetLongTimeFormat(const QString& format) {
  std::lock_guard lock(formatGuard);
  longTimeFormat = format;
}

QString FormatDateTime(const QString& format, TDateTime v) {
  return FormatParts(format, PartsOf(v));
}

QString DateTimeToStr(TDateTime v) {
  const TParts p = PartsOf(v);
  QString text = FormatParts(ShortDateFormat(), p);
  if (p.hour != 0 || p.min != 0 || p.sec != 0 || p.ms != 0)
    text += QLatin1Char(' ') + FormatParts(LongTimeFormat(), p);
  return text;
}

QString DateToStr(TDateTime v) {
  return FormatDateTime(ShortDateFormat(), v);
}

QString TimeToStr(TDateTime v) {
  return FormatDateTime(LongTimeFormat(), v);
}

bool TryStrToDate(const QString& text, TDateTime& out) {
  TScanner s(text);
  TDateTime date;
  if (!ScanDate(s, date)) return false;
  s.SkipBlanks();
  if (!s.AtEnd()) return false;
  out = date;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& out) {
  TScanner s(text);
  TDateTime time;
  if (!ScanTime(s, time) || !s.AtEnd()) return false;
  out = time;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& out) {
  TScanner s(text);
  TDateTime date, time = 0;
  if (!ScanDate(s, date)) return TryStrToTime(text, out);
  s.SkipBlanks();
  if (!s.AtEnd() && (!ScanTime(s, time) || !s.AtEnd())) return false;
  out = date < 0 ? date - time : date + time;
  return true;
}

namespace {

[[maybe_unused]] const bool dateTimeFormatsRecord = RegisterProcessRecord({
    "the date and time formats",
    TRecordSetter::System,
    [] {
      std::lock_guard lock(formatGuard);
      return shortDateFormat == DefaultShortDateFormat && longTimeFormat == DefaultLongTimeFormat;
    },
    [] {
      std::lock_guard lock(formatGuard);
      shortDateFormat = DefaultShortDateFormat;
      longTimeFormat = DefaultLongTimeFormat;
    }});

}  // namespace
