#pragma once
// Numbers as text the way the Windows class library wrote and read them, with one program-wide decimal
// separator. Values are rounded from their shortest exact decimal text (the digits a person typed),
// half away from zero, so 2.675 with two digits gives 2.68 and -2.5 with none gives -3. A value that
// rounds to zero never carries a minus sign. Parsing takes only plain decimal text: no group separators,
// no "inf" or "nan", nothing outside the range of a double.

#include <QChar>
#include <QString>
#include <cstdint>

#include "platform/ConvertError.h"

/// Layouts of FloatToStrF.
enum TFloatFormat {
  ffGeneral,   ///< shortest of fixed and exponent text, trailing zeros removed
  ffExponent,  ///< d.ddd…E+xx with precision digits and at least `digits` exponent digits (0..4)
  ffFixed,     ///< fixed notation with `digits` decimals (never exponent notation)
  ffNumber     ///< as ffFixed with thousands groups in the integer part
};

/// The program-wide decimal separator; by default the system locale's when that is "," or ".", else ".".
QChar DecimalSeparator();
/// Replaces the program-wide decimal separator (tests set it).
void SetDecimalSeparator(QChar separator);
/// The thousands separator of ffNumber: as set, or "," beside a "." decimal separator and a no-break space
/// beside a "," one.
QChar ThousandSeparator();
/// Sets the thousands separator; QChar() returns to the automatic choice.
void SetThousandSeparator(QChar separator);

/// General format with 15 significant digits (FloatToStrF(value, ffGeneral, 15, 0)).
QString FloatToStr(double value);
/// Fixed notation with `decimals` decimals (FloatToStrF(value, ffFixed, 18, decimals)).
QString FloatToFixed(double value, int decimals);
/// Formats a value; precision is the number of significant digits (1..18), digits as the layout says.
/// Not-a-number and infinities give "NAN", "INF" and "-INF".
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
/// Formats by a pattern of digit placeholders: "0" always printed, "#" printed when not a leading or
/// trailing zero, at most one "." (printed as the decimal separator), e.g. "0.##", "0.000", "#0.0#".
/// The empty pattern is FloatToStr. Any other pattern character throws EConvertError.
QString FormatFloat(const QString& pattern, double value);

/// Reads blanks, an optional sign, digits with at most one `separator`, an optional exponent, blanks;
/// false for anything else or a value beyond the range of a double. out is set only on success.
bool TryTextToFloat(const QString& text, QChar separator, long double& out);
/// TryTextToFloat with the program-wide separator, stored as a double.
bool TryStrToFloat(const QString& text, double& out);
/// TryTextToFloat with the program-wide separator, in extended precision.
bool TryStrToFloat(const QString& text, long double& out);
/// As TryStrToFloat; throws EConvertError for a text that is not a number.
double StrToFloat(const QString& text);

/// Reads a decimal integer or a hexadecimal one after "$", "0x" or "0X", with optional sign and blanks
/// around. Hexadecimal text may fill all 32 bits ("$FFFFFFFF" is -1); a value that does not fit fails.
bool TryStrToInt(const QString& text, int& out);
/// As TryStrToInt; throws EConvertError for a text that is not an integer.
int StrToInt(const QString& text);
/// As TryStrToInt; returns def for a text that is not an integer.
int StrToIntDef(const QString& text, int def);
/// The 64-bit form of TryStrToInt.
bool TryStrToInt64(const QString& text, std::int64_t& out);
/// As TryStrToInt64; throws EConvertError for a text that is not an integer.
std::int64_t StrToInt64(const QString& text);
/// As TryStrToInt64; returns def for a text that is not an integer.
std::int64_t StrToInt64Def(const QString& text, std::int64_t def);
