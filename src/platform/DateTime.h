#pragma once
// Calendar dates and times as TDateTime: days since 30 December 1899 with the time of day as the
// fraction, valid from 1.1.100 to 31.12.9999. Decoding rounds to whole milliseconds once, so that a
// stored value never shows as ...999 ms through float error. Negative values keep the date in the
// integer part (towards zero) and the time in the absolute fraction, as the Windows class library does.
// Decoding a value that is not finite or lies millions of years away throws EConvertError.

#include <QString>

#include "platform/Clock.h"
#include "platform/ConvertError.h"

/// Builds a date; false when the parts do not form a date between 1.1.100 and 31.12.9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
/// Builds a date; throws EConvertError when the parts do not form a date.
TDateTime EncodeDate(int year, int month, int day);
/// Builds a time of day (0..23, 0..59, 0..59, 0..999); false for values outside those ranges.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
/// Builds a time of day; throws EConvertError for values outside the ranges.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
/// Builds date and time together; false when either part is invalid.
bool TryEncodeDateTime(int y, int mo, int d, int h, int mi, int s, int ms, TDateTime& out);
/// Builds date and time together; throws EConvertError when either part is invalid.
TDateTime EncodeDateTime(int y, int mo, int d, int h, int mi, int s, int ms);
/// Splits the date part (after rounding to whole milliseconds).
void DecodeDate(TDateTime v, int& year, int& month, int& day);
/// Splits the time part (after rounding to whole milliseconds).
void DecodeTime(TDateTime v, int& hour, int& min, int& sec, int& msec);
/// Splits date and time from one rounding, so both parts agree.
void DecodeDateTime(TDateTime v, int& y, int& mo, int& d, int& h, int& mi, int& s, int& ms);
/// Day of the week, 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime v);
/// The value rounded to the nearest whole millisecond (the rounding every decoder applies once).
TDateTime RoundToMs(TDateTime v);

/// Current local date and time from the injectable clock.
TDateTime Now();
/// Today's date (no time part) from the injectable clock.
TDateTime Date();
/// The current time of day (no date part) from the injectable clock.
TDateTime Time();

/// The program-wide short date format (default "dd.mm.yyyy").
QString ShortDateFormat();
/// Replaces the program-wide short date format.
void SetShortDateFormat(const QString& format);
/// The program-wide long time format (default "h:nn:ss").
QString LongTimeFormat();
/// Replaces the program-wide long time format.
void SetLongTimeFormat(const QString& format);

/// Formats with the letters d dd m mm yy yyyy h hh n nn s ss z zzz (any case); text in '...' or "..." is
/// copied without quotes, other characters as they are; m/mm after h/hh (literals between do not count)
/// means minutes. Day and month names (ddd, mmm and longer runs) are not supported and stay as written.
QString FormatDateTime(const QString& format, TDateTime v);
/// Date in the short date format, a blank, and the time in the long time format (time left out at midnight).
QString DateTimeToStr(TDateTime v);
/// Date in the short date format.
QString DateToStr(TDateTime v);
/// Time in the long time format.
QString TimeToStr(TDateTime v);

/// Reads a date in the order and with the separator of the short date format, optionally followed by
/// blanks and a time, or a time alone; a one- or two-digit year lies within 50 years of today, a missing
/// year is the current one. False if invalid; out is set only on success.
bool TryStrToDateTime(const QString& text, TDateTime& out);
/// Reads a date in the order of the short date format; false if invalid.
bool TryStrToDate(const QString& text, TDateTime& out);
/// Reads a time "h:n[:s[.z]]" (the fraction of a second after "." or ",", up to three digits); false if
/// invalid.
bool TryStrToTime(const QString& text, TDateTime& out);
