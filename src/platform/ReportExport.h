#pragma once
// Exports of a prepared report besides PDF: a spreadsheet with one sheet per page, where each text
// goes into the cell whose row and column are the ranks of the text's top and left edges among the
// page's distinct edges; and RTF, each text a frame placed on its page, pictures as PNG.

#include <QByteArray>
#include <QString>

#include "platform/Report.h"

class TCellWorkbook;

/// Fills a new workbook from the report: sheet "Страница N" for page N.
void FillReportWorkbook(const TPreparedReport& report, TCellWorkbook& workbook);
/// Writes the spreadsheet whole; EReportError with the reason on failure.
void ExportReportSpreadsheet(const TPreparedReport& report, const QString& path);

QByteArray ReportRtfBytes(const TPreparedReport& report);
/// Writes the RTF whole; EReportError with the reason on failure.
void ExportReportRtf(const TPreparedReport& report, const QString& path);
