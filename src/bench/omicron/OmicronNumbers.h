#pragma once
// Numbers in script lines, table lines and the test set's replies, read as the C library's decimal
// conversion reads them: leading white space (blank, tab, LF, VT, FF, CR) skipped, an optional '+'
// or '-', then the decimal digits up to the first other character; no digits give 0. The value is
// kept in 32-bit two's-complement arithmetic, so a number with too many digits wraps around instead
// of overflowing.

#include <QString>

#include <cstdint>

std::int32_t AsciiToLong(const QString& text);

// ---- Decimal numbers of instrument replies and script arguments ----------------------------------

/// 1 to 9 for the characters '1' to '9', 0 for every other character ('0' included).
int DigitValue(QChar c);

/// One decimal number read from a text at a position: an optional sign, digits with at most one '.' or
/// ',' as the decimal point, and an optional exponent ('E' or 'e', an optional sign, digits). The number
/// ends at the first character that cannot continue it; an 'E' not followed by an exponent is not part
/// of it.
struct TNumberScan {
  /// Index behind the number; -1 when no digit stands at the position (after the sign).
  qsizetype End = -1;
  /// False when there is no number or it lies beyond the range of a double.
  bool Valid = false;
  double Value = 0.0;
};
TNumberScan ScanNumber(const QString& text, qsizetype from);

/// True when the text is exactly one such number with only blanks and line ends around it, and the
/// number is within the range of a double; value is set only then.
bool TryParseNumber(const QString& text, double& value);

// ---- Status words and number texts of the scripts ------------------------------------------------

#include <array>

/// The 32 flags of a status word: entry n is bit n for n 0..30 of a value of 0 or above; entry 31 is
/// always clear and a negative value gives no flag at all.
std::array<bool, 32> IntToBitArray(std::int32_t value);

/// Removes the blanks at the start of a number text (changed in place); other white space stays.
void TrimLeadingBlanks(QString& text);
