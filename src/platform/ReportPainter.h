#pragma once
// One painter for every output of a prepared report: the preview, a printer and a PDF file draw a
// page the same way, the painter scaled so that one report unit is 1/96 inch on the device. Texts
// are drawn as text, so a PDF keeps them searchable.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include "platform/Report.h"

class QPainter;
class QPrinter;

/// Report units between a memo's frame and its text, on the left and on the right.
inline constexpr double ReportTextPadding = 2;
/// The font a memo's text is drawn with: its size in pixels, so one report unit is one pixel.
QFont ReportObjectFont(const TReportFont& font);

/// A picture object's image as drawn: white made transparent when the object asks for it.
QImage ReportPictureImage(const TReportObject& picture);
/// Where a picture object's image lands on the page: its frame when stretched, else the image's
/// own size, centred in the frame or at its top left corner.
QRectF ReportPictureTarget(const TReportObject& picture, QSize imageSize);

/// Draws a prepared page on a painter whose coordinates are report units.
void DrawReportPage(QPainter& painter, const TPreparedPage& page);
/// The page as an image on white, `scale` device pixels per report unit.
QImage RenderReportPage(const TPreparedPage& page, double scale);
/// The index of the topmost visible object under a point of the page (report units), or -1.
int ReportObjectAt(const TPreparedPage& page, double x, double y);

/// Prints every page on the printer (its own paper; our margins are in the page). False when the
/// printer cannot be started.
bool PrintReport(const TPreparedReport& report, QPrinter& printer);
/// The report as PDF bytes, one PDF page per prepared page at its own paper size.
QByteArray ReportPdfBytes(const TPreparedReport& report);
/// Writes the PDF whole (temporary file, then renamed); EReportError with the reason on failure.
void ExportReportPdf(const TPreparedReport& report, const QString& path);
