#pragma once
// The date a program file carries: its last write in local time, and the current difference between
// UTC and local time. Local time always follows the system time zone (TZ), and a file's date is
// converted with the offset in force at that date, so a file written in summer keeps its summer
// date when viewed in winter.

#include <QString>

#include "platform/Clock.h"

/// The file's last-write time as local date and time (milliseconds dropped); 0 when the file cannot
/// be opened for reading (a folder, a missing file) or its time cannot be read or converted.
TDateTime GetFileLocalWriteTime(const QString& fileName);

/// Minutes of UTC minus local time now (east of Greenwich negative: -180 in Moscow).
int GetCurrentTimeZoneBias();
