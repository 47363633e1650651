#pragma once
// Small prepared reports the report-layer tests share: texts in several fonts and frames, a hidden
// text, a picture and a line, on two A4 pages.

#include <QImage>

#include "platform/Report.h"

namespace zovtest {

inline TReportObject SampleMemo(const QString& name, double left, double top, const QString& text) {
  TReportObject memo;
  memo.Kind = TReportObjectKind::Memo;
  memo.Name = name;
  memo.Left = left;
  memo.Top = top;
  memo.Width = 260;
  memo.Height = 22;
  memo.Text = text;
  return memo;
}

inline QImage SolidImage(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

/// Two A4 pages: page 1 has a framed text, a bold multi-line text, a hidden text and a picture;
/// page 2 a centred text, a coloured text and a line.
inline TPreparedReport SampleReport() {
  TPreparedReport report;
  TPreparedPage first;
  first.Width = 210 * ReportUnitsPerMm;
  first.Height = 297 * ReportUnitsPerMm;
  TPreparedPage second = first;

  TReportObject doer = SampleMemo("DoerFRLabel", 60, 60, "ООО «Наладка» & <сыновья>");
  doer.Frame = FrameBottom;
  first.Objects.push_back(doer);
  TReportObject title = SampleMemo("Memo12", 60, 100, "Протокол\nпроверки узла учета");
  title.Height = 40;
  title.Font.Bold = true;
  first.Objects.push_back(title);
  TReportObject hidden = SampleMemo("Memo85", 60, 160, "СкрытыйТекст");
  hidden.Visible = false;
  first.Objects.push_back(hidden);
  TReportObject picture;
  picture.Kind = TReportObjectKind::Picture;
  picture.Name = "ShemVklPicture";
  picture.Left = 60;
  picture.Top = 300;
  picture.Width = 400;
  picture.Height = 200;
  picture.Center = true;
  picture.TransparentWhite = true;
  picture.HighQuality = true;
  picture.Picture = SolidImage(100, 60, Qt::red);
  first.Objects.push_back(picture);

  TReportObject voltage = SampleMemo("UAFRLabel", 300, 120, "381.05");
  voltage.Align = Qt::AlignHCenter | Qt::AlignVCenter;
  voltage.Frame = FrameAll;
  second.Objects.push_back(voltage);
  TReportObject phase = SampleMemo("UaDrawFRLabel", 60, 200, "Ua\tфаза");
  phase.Font.Color = QColor(0, 128, 0);
  phase.Font.Italic = true;
  phase.Font.Underline = true;
  phase.Font.Size = 11;
  second.Objects.push_back(phase);
  TReportObject line;
  line.Kind = TReportObjectKind::Line;
  line.Name = "Line1";
  line.Left = 141;
  line.Top = 60;
  line.Height = 150;
  second.Objects.push_back(line);

  report.Pages = {first, second};
  return report;
}

}  // namespace zovtest
