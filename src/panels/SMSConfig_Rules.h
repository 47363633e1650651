#pragma once
// What the SMS notification editor checks in its texts, without widgets: which characters a meter's
// SMS can carry, which of them are Cyrillic letters, the limits of a cell and of the whole list.
// Texts are judged by their Windows-1251 bytes; a character without such a byte is invalid.

#include <QString>

namespace sms_rules {

/// Characters of the whole list: 3 per row for its two numbers plus the lengths of its texts.
inline constexpr int TotalBudget = 963;
inline constexpr int NumbersCharCount = 3;
inline constexpr int EventTextLimit = 39;
inline constexpr int WordLimit = 9;
inline constexpr int ModuleNumberMax = 65535;
inline constexpr int TsIndexMax = 255;

/// The longest text a cell of the column holds: 39 for the event, 9 for the two words, 0 for numbers.
int CellLimit(int column);
/// True when every character of the text can go in an SMS.
bool AllCharsValid(const QString& text);
/// True when the text holds a Cyrillic letter А..я (Ё and ё are not counted).
bool HasCyrillic(const QString& text);
/// The integer value of a number cell: 0 for an empty text or one that is no number.
long long CellNumber(const QString& text);

}  // namespace sms_rules
