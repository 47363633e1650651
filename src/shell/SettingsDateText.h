#pragma once
// Dates in the settings file. One fixed form is written whatever the locale, so that a change of
// locale, or a locale with a two-digit year, never loses or corrupts a stored date.

#include <QString>

#include "platform/Clock.h"

/// "dd.MM.yyyy", then " H:mm:ss" when the time of day (rounded to whole milliseconds) is not 0.
/// Date 0 is "30.12.1899". A value that is no calendar date gives the empty text.
QString SettingsDateText(TDateTime value);

/// Reads "d.M.yyyy" with an optional " H:mm:ss" (one- or two-digit hour) first, then the system
/// locale's short date, alone or with the locale's long or short time. False for anything else;
/// `out` is set only on success.
bool ParseSettingsDate(const QString& text, TDateTime& out);
