#pragma once
// The text files of an OMICRON run (bench configuration, script list, scripts): Windows-1251, split
// into lines at CR LF, LF or CR. They come from outside the program, so a file too large for a
// script is refused instead of being read into memory.

#include <QString>
#include <QStringList>

/// Files above this size are not read.
inline constexpr qint64 MaxOmicronTextFileSize = 1024 * 1024;

/// The file's lines; false with the reason in `reason` when the path is empty, the file cannot be
/// read or is too large (`lines` is then empty).
bool LoadOmicronTextFile(const QString& path, QStringList& lines, QString& reason);
