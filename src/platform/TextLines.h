#pragma once
// Text files read as a list of lines, the way the class library's string list loads them: a line
// ends at CR LF, at a lone LF or at a lone CR; a break at the very end of the text makes no further
// empty line, while an empty line inside the text is a line of its own.

#include <QString>
#include <QStringList>

QStringList SplitTextLines(const QString& text);
