#pragma once
// Decimal numbers typed by the user and measured values shown as short texts: "." and "," are both
// taken as the decimal separator, whatever the program-wide separator is, and values print without
// trailing zeros.

#include <QString>

#include "platform/ConvertError.h"

/// A copy of the text with every "." and "," replaced by the program-wide decimal separator.
QString NormalizeDecimalSeparator(const QString& text);
/// True when the normalised text is a number within the range of a double; *value gets it only then
/// (a null pointer just asks the question).
bool TryStrToFloatAnySeparator(const QString& text, double* value);
/// The value of the normalised text in extended precision; throws EConvertError for a text that is no number.
long double StrToFloatAnySeparator(const QString& text);
/// The value in fixed notation with `digits` decimals, then trailing zeros and a bare separator removed
/// ("12.500" -> "12.5", "3.00" -> "3"). Not-a-number and infinities give "NAN", "INF" and "-INF".
QString FloatToTrimmedText(int digits, double value);
