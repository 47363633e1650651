#pragma once
// Prepared reports saved to a file and read back: our own versioned XML (root ZovPreparedReport,
// version 1), one Page element per prepared page with its objects, pictures as base64 PNG. The
// files keep the ".fp3" extension of the program's file dialogs. A file that is not ours, or ours
// but damaged or beyond the reader's bounds, is refused with "Неизвестный формат файла отчета".

#include <QByteArray>
#include <QString>

#include "platform/Report.h"

/// The refusal text for a file the reader cannot take.
QString UnknownReportFormatText();

QByteArray SavedReportBytes(const TPreparedReport& report);
/// EReportError(UnknownReportFormatText()) for anything but a sound file of ours.
TPreparedReport ParseSavedReport(const QByteArray& bytes);

/// Writes the file whole (temporary file, renamed); EReportError with the reason on failure.
void SaveReportFile(const TPreparedReport& report, const QString& path);
/// Reads a file; EReportError with the reason when it cannot be read or is not ours.
TPreparedReport LoadReportFile(const QString& path);
