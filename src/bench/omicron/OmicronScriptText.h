#pragma once
// Small text steps shared by the script commands that take their values from the line.

#include <QString>
#include <optional>
#include <vector>

namespace omicronscript {

/// True when the text holds nothing but blanks and tabs (or nothing).
bool IsBlank(const QString& text);

/// The text without the blanks and tabs at its end.
QString TrimTrailingBlanks(const QString& text);

/// How a value of a script line is kept: a double, a single-precision table entry, or a whole
/// number (truncated toward zero) that must fit an int32.
enum class TValueKind { Double, Single, Int32 };

/// The first `count` values of a text of values separated by ','. A blank or absent value stays
/// unset; any other must be one number (TryParseNumber) that the kind can hold. Returns the reason
/// for the first value that is not, else an empty text.
QString ReadValues(const QString& text, int count, TValueKind kind,
                   std::vector<std::optional<double>>& values);

}  // namespace omicronscript
