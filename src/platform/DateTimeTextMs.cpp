#include "platform/DateTimeTextMs.h"

#include <cstdint>
#include <limits>

#include "platform/DateTime.h"

QString DateTimeToTextMs(const QString& format, bool withMs, TDateTime value) {
  try {
    const TDateTime rounded = RoundToMs(value);
    QString text = FormatDateTime(format, rounded);
    if (withMs) {
      int hour, min, sec, msec;
      DecodeTime(rounded, hour, min, sec, msec);
      text += QLatin1Char('.') + NumberToPaddedText(unsigned(msec), QStringLiteral("0"), 2);
    }
    return text;
  } catch (const EConvertError&) {
    return QString();  // a time stamp in a log line must not end the operation that writes it
  }
}

QString NumberToPaddedText(unsigned value, const QString& pad, int n) {
  QString text;
  std::uint64_t multiplier = 10;
  for (int k = 1; k <= n; ++k) {
    if (value < multiplier) text += pad;
    // Past the range of unsigned every value is below the multiplier; stop growing before it overflows.
    if (multiplier <= std::numeric_limits<std::uint64_t>::max() / 10) multiplier *= 10;
  }
  if (value >= multiplier) return pad + pad + pad;
  return text + QString::number(value);
}
