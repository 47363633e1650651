#pragma once
// Documents read by real tools, as a user's programs would read them: PDF text through poppler's
// pdftotext, PDF pages as images through pdftoppm, and RTF turned into PDF by LibreOffice. Each
// returns an empty result with the reason in *error when its tool is missing or fails, so that a
// test can skip with that reason.

#include <QImage>
#include <QString>

namespace zovtest {

/// Whether the program exists (an absolute path).
bool ToolInstalled(const QString& program);
/// The text of every page of a PDF file, pages separated by form feeds.
QString PdfText(const QString& pdf, QString* error = nullptr);
/// One page (from 1) of a PDF file at `dpi`.
QImage PdfPageImage(const QString& pdf, int page, int dpi, QString* error = nullptr);
/// Converts a document (RTF, for instance) to PDF into `folder`; the PDF's path, empty on failure.
QString ConvertToPdf(const QString& document, const QString& folder, QString* error = nullptr);
/// Converts a workbook's first sheet to CSV (comma, quoted texts, UTF-8) into `folder`; the CSV's
/// path, empty on failure.
QString ConvertToCsv(const QString& document, const QString& folder, QString* error = nullptr);

}  // namespace zovtest
