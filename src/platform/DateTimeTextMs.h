#pragma once
// Date-time texts with milliseconds, as the driver logs and the panels show time stamps.

#include <QString>

#include "platform/Clock.h"

/// The value formatted with FormatDateTime and, when withMs is set, "." and its milliseconds as three
/// digits. The value is rounded to whole milliseconds once, so the date, the time and the milliseconds
/// agree (23:59:59.9996 reads as the next day's 00:00:00.000). A value that is not a date gives "".
QString DateTimeToTextMs(const QString& format, bool withMs, TDateTime value);
/// The decimal text of value after one copy of pad for each k = 1..n with value < 10^k, so values below
/// 10^(n+1) get at least n+1 characters ("0", 2: 5 -> "005"); a value of 10^(n+1) or more gives the pad
/// three times instead of its digits ("0", 2: 1000 -> "000").
QString NumberToPaddedText(unsigned value, const QString& pad, int n);
