// Drawing report objects: memos with their frame lines, font and alignment; pictures centred at
// their own size or stretched, white optionally transparent; lines.

#include "platform/ReportPainter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/SafeFile.h"

namespace {

}  // namespace

QFont ReportObjectFont(const TReportFont& font) {
  QFont qfont(font.Family);
  qfont.setPixelSize(std::max(font.Size, 1));
  qfont.setBold(font.Bold);
  qfont.setItalic(font.Italic);
  qfont.setUnderline(font.Underline);
  // Metrics must not follow a device's hinting, or the preview and the PDF would break lines apart.
  qfont.setHintingPreference(QFont::PreferNoHinting);
  return qfont;
}

namespace {

void DrawMemo(QPainter& painter, const TReportObject& memo) {
  const QRectF rect(memo.Left, memo.Top, memo.Width, memo.Height);
  painter.setPen(QPen(Qt::black, 1));
  if (memo.Frame & FrameLeft) painter.drawLine(rect.topLeft(), rect.bottomLeft());
  if (memo.Frame & FrameTop) painter.drawLine(rect.topLeft(), rect.topRight());
  if (memo.Frame & FrameRight) painter.drawLine(rect.topRight(), rect.bottomRight());
  if (memo.Frame & FrameBottom) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  if (memo.Text.isEmpty()) return;
  painter.save();
  painter.setClipRect(rect);
  painter.setFont(ReportObjectFont(memo.Font));
  painter.setPen(memo.Font.Color);
  int flags = int(memo.Align);
  if (memo.WordWrap) flags |= Qt::TextWordWrap;
  painter.drawText(rect.adjusted(ReportTextPadding, 0, -ReportTextPadding, 0), flags, memo.Text);
  painter.restore();
}

void DrawPicture(QPainter& painter, const TReportObject& picture) {
  if (picture.Picture.isNull()) return;
  const QImage image = ReportPictureImage(picture);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.HighQuality);
  painter.drawImage(ReportPictureTarget(picture, image.size()), image);
  painter.restore();
}

}  // namespace

QImage ReportPictureImage(const TReportObject& picture) {
  if (!picture.TransparentWhite || picture.Picture.isNull()) return picture.Picture;
  QImage image = picture.Picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu) line[x] = 0;
  }
  return image;
}

QRectF ReportPictureTarget(const TReportObject& picture, QSize imageSize) {
  const QRectF frame(picture.Left, picture.Top, picture.Width, picture.Height);
  if (picture.Stretch) return frame;
  QRectF target(frame.topLeft(), QSizeF(imageSize));
  if (picture.Center) target.moveCenter(frame.center());
  return target;
}

void DrawReportPage(QPainter& painter, const TPreparedPage& page) {
  painter.save();
  for (const TReportObject& object : page.Objects) {
    if (!object.Visible) continue;
    switch (object.Kind) {
      case TReportObjectKind::Memo:
        DrawMemo(painter, object);
        break;
      case TReportObjectKind::Picture:
        DrawPicture(painter, object);
        break;
      case TReportObjectKind::Line:
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(object.Left, object.Top), QPointF(object.Left + object.Width, object.Top + object.Height));
        break;
    }
  }
  painter.restore();
}

QImage RenderReportPage(const TPreparedPage& page, double scale) {
  QImage image(QSize(int(page.Width * scale + 0.5), int(page.Height * scale + 0.5)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  DrawReportPage(painter, page);
  return image;
}

int ReportObjectAt(const TPreparedPage& page, double x, double y) {
  for (int i = int(page.Objects.size()) - 1; i >= 0; --i) {
    const TReportObject& object = page.Objects[std::size_t(i)];
    if (!object.Visible || object.Kind == TReportObjectKind::Line) continue;
    if (x >= object.Left && x <= object.Left + object.Width && y >= object.Top && y <= object.Bottom()) return i;
  }
  return -1;
}

namespace {

QPageLayout PaperLayout(const TPreparedPage& page) {
  const QPageSize size(QSizeF(page.Width / ReportUnitsPerMm, page.Height / ReportUnitsPerMm), QPageSize::Millimeter,
                       QString(), QPageSize::ExactMatch);
  return QPageLayout(size, page.Width > page.Height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                     QPageLayout::Millimeter);
}

/// Draws every page on a paged device. With `ownPaper` each page sets the device's paper to its
/// own size; otherwise the device keeps the paper the user chose and a page larger than it is
/// scaled down to fit.
template <typename TDevice>
bool PaintPages(const TPreparedReport& report, TDevice& device, double resolution, bool ownPaper) {
  if (report.Pages.empty()) return true;
  if (ownPaper) device.setPageLayout(PaperLayout(report.Pages.front()));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (std::size_t i = 0; i < report.Pages.size(); ++i) {
    const TPreparedPage& page = report.Pages[i];
    if (i > 0) {
      if (ownPaper) device.setPageLayout(PaperLayout(page));
      device.newPage();
    }
    double scale = resolution / 96.0;
    if (!ownPaper) {
      const QRectF paper = device.pageLayout().fullRectPixels(int(resolution));
      scale *= std::min({1.0, paper.width() / (page.Width * scale), paper.height() / (page.Height * scale)});
    }
    painter.save();
    painter.scale(scale, scale);
    DrawReportPage(painter, page);
    painter.restore();
  }
  return painter.end();
}

}  // namespace

bool PrintReport(const TPreparedReport& report, QPrinter& printer) {
  printer.setFullPage(true);
  return PaintPages(report, printer, printer.resolution(), false);
}

QByteArray ReportPdfBytes(const TPreparedReport& report) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("zovconf"));
    if (!PaintPages(report, writer, writer.resolution(), true)) throw EReportError(QStringLiteral("Не удалось построить PDF"));
  }
  return bytes;
}

void ExportReportPdf(const TPreparedReport& report, const QString& path) {
  QString error;
  if (!TSafeFile::WriteWhole(path, ReportPdfBytes(report), &error)) throw EReportError(error);
}
