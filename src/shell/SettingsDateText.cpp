#include "shell/SettingsDateText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include "platform/DateTime.h"

namespace {

bool FromQt(const QDate& date, const QTime& time, TDateTime& out) {
  if (!date.isValid() || !time.isValid()) return false;
  return TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                           time.msec(), out);
}

bool ParseFixedForm(const QString& text, TDateTime& out) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2}):(\d{2}))?$)"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  auto number = [&](int group) { return match.captured(group).toInt(); };
  const bool timed = match.capturedLength(4) > 0;
  return TryEncodeDateTime(number(3), number(2), number(1), timed ? number(4) : 0, timed ? number(5) : 0,
                           timed ? number(6) : 0, 0, out);
}

bool ParseLocaleForm(const QString& text, TDateTime& out) {
  const QLocale locale = QLocale::system();
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  const QDate alone = locale.toDate(text, date);
  if (alone.isValid()) return FromQt(alone, QTime(0, 0), out);
  for (const QLocale::FormatType time : {QLocale::LongFormat, QLocale::ShortFormat}) {
    const QDateTime both = locale.toDateTime(text, date + u' ' + locale.timeFormat(time));
    if (both.isValid()) return FromQt(both.date(), both.time(), out);
  }
  return false;
}

}  // namespace

QString SettingsDateText(TDateTime value) {
  try {
    int hour, minute, second, msec;
    DecodeTime(value, hour, minute, second, msec);
    const bool timed = hour != 0 || minute != 0 || second != 0 || msec != 0;
    return FormatDateTime(timed ? QStringLiteral("dd.mm.yyyy h:nn:ss") : QStringLiteral("dd.mm.yyyy"), value);
  } catch (const EConvertError&) {
    return QString();
  }
}

bool ParseSettingsDate(const QString& text, TDateTime& out) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  return ParseFixedForm(trimmed, out) || ParseLocaleForm(trimmed, out);
}
