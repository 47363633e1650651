#pragma once
// What the identification of a verification run derives from a meter without asking it: its
// caption in the run's log and, for the newest series, the release date its factory number
// carries.

#include <QString>

#include "platform/DateTime.h"

class TSchZovSc;

namespace verification {

/// "Счетчик <address> на канале <COM port of the meter's channel>".
QString MeterCaption(const TSchZovSc& meter);

/// What a family-7 factory number says of the meter's release.
struct TFactoryRelease {
  enum TKind { MonthAndYear, YearOnly, NotANumber };
  TKind Kind = NotANumber;
  /// MonthAndYear: the first day of the month; YearOnly and NotANumber: 1 January 2000.
  TDateTime Date = 0;
  /// YearOnly: 2000 + the two digits.
  int Year = 0;
};

/// Characters 7-8 of the factory number are the year within 2000; below `monthLessYear` characters
/// 9-10 are the month, from it on the number carries the year only. Two characters that are not
/// both digits, a month outside 1..12 or a number too short for what it must carry are NotANumber.
TFactoryRelease ReleaseFromFactoryNumber(const QString& number, int monthLessYear);

}  // namespace verification
