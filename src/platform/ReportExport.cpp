// Spreadsheet and RTF exports of prepared reports.

#include "platform/ReportExport.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

#include "platform/ReportPainter.h"
#include "platform/SafeFile.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookTemplate.h"

namespace {

/// Edges closer than this are one edge: layouts place cells of a row at the same top give or take
/// rounding.
constexpr double EdgeTolerance = 0.5;

bool Exported(const TReportObject& object) {
  return object.Visible && object.Kind == TReportObjectKind::Memo && !object.Text.isEmpty();
}

/// The rank (from 1) of each value among the distinct values.
std::vector<int> Ranks(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> distinct;
  for (double v : sorted)
    if (distinct.empty() || v - distinct.back() > EdgeTolerance) distinct.push_back(v);
  std::vector<int> ranks;
  for (double v : values) {
    const auto it = std::lower_bound(distinct.begin(), distinct.end(), v - EdgeTolerance);
    ranks.push_back(int(it - distinct.begin()) + 1);
  }
  return ranks;
}

// --- RTF ---------------------------------------------------------------------------------------

/// Twips per report unit (1/96 inch; 1440 twips per inch).
constexpr double Twips = 15;

std::string Tw(double units) { return std::to_string(std::lround(units * Twips)); }

void AppendRtfText(std::string& out, const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == '\r') {
    } else if (u < 0x20) {
    } else if (u < 0x80) {
      out += char(u);
    } else {
      out += "\\u" + std::to_string(int(std::int16_t(u))) + '?';
    }
  }
}

class TRtfWriter {
 public:
  explicit TRtfWriter(const TPreparedReport& report) {
    for (const TPreparedPage& page : report.Pages)
      for (const TReportObject& object : page.Objects)
        if (Exported(object)) {
          FontIndex(object.Font.Family);
          ColorIndex(object.Font.Color);
        }
  }

  std::string Write(const TPreparedReport& report) {
    std::string body;
    for (std::size_t p = 0; p < report.Pages.size(); ++p) {
      const TPreparedPage& page = report.Pages[p];
      if (p > 0) body += "\\sect";
      body += "\\sectd\\pgwsxn" + Tw(page.Width) + "\\pghsxn" + Tw(page.Height) +
              "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
      for (const TReportObject& object : page.Objects) {
        if (Exported(object)) Memo(body, object);
        else if (object.Visible && object.Kind == TReportObjectKind::Picture && !object.Picture.isNull())
          Picture(body, object);
      }
      // A section needs a paragraph of its own after the frames.
      body += "\\pard\\plain\\fs2\\par\n";
    }
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset204 ";
      AppendRtfText(out, fonts_[i]);
      out += ";}";
    }
    out += "}{\\colortbl;";
    for (const QColor& c : colors_)
      out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
             std::to_string(c.blue()) + ';';
    out += "}\n";
    if (!report.Pages.empty())
      out += "\\paperw" + Tw(report.Pages.front().Width) + "\\paperh" + Tw(report.Pages.front().Height) +
             "\\margl0\\margr0\\margt0\\margb0\n";
    return out + body + "}\n";
  }

 private:
  int FontIndex(const QString& family) {
    const auto it = std::find(fonts_.begin(), fonts_.end(), family);
    if (it != fonts_.end()) return int(it - fonts_.begin());
    fonts_.push_back(family);
    return int(fonts_.size()) - 1;
  }
  int ColorIndex(const QColor& color) {
    const auto it = std::find(colors_.begin(), colors_.end(), color);
    if (it != colors_.end()) return int(it - colors_.begin()) + 1;
    colors_.push_back(color);
    return int(colors_.size());
  }

  static std::string Frame(double left, double top, double width, double height) {
    return "\\pard\\plain\\pvpg\\phpg\\posx" + Tw(left) + "\\posy" + Tw(top) + "\\absw" + Tw(std::max(width, 1.0)) +
           "\\absh-" + Tw(std::max(height, 1.0)) + "\\nowrap";
  }

  void Memo(std::string& out, const TReportObject& memo) {
    out += '{';
    out += Frame(memo.Left, memo.Top, memo.Width, memo.Height);
    static const std::pair<int, const char*> sides[] = {
        {FrameTop, "\\brdrt"}, {FrameLeft, "\\brdrl"}, {FrameBottom, "\\brdrb"}, {FrameRight, "\\brdrr"}};
    for (const auto& [flag, word] : sides)
      if (memo.Frame & flag) out += std::string(word) + "\\brdrs\\brdrw10";
    if (memo.Align & Qt::AlignHCenter) out += "\\qc";
    else if (memo.Align & Qt::AlignRight) out += "\\qr";
    out += "\\f" + std::to_string(FontIndex(memo.Font.Family));
    // Font sizes in half points: a unit is 3/4 of a point.
    out += "\\fs" + std::to_string(std::lround(memo.Font.Size * 1.5));
    out += "\\cf" + std::to_string(ColorIndex(memo.Font.Color));
    if (memo.Font.Bold) out += "\\b";
    if (memo.Font.Italic) out += "\\i";
    if (memo.Font.Underline) out += "\\ul";
    out += ' ';
    AppendRtfText(out, memo.Text);
    out += "\\par}\n";
  }

  static void Picture(std::string& out, const TReportObject& picture) {
    const QImage image = ReportPictureImage(picture);
    const QRectF target = ReportPictureTarget(picture, image.size());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    out += '{';
    out += Frame(target.left(), target.top(), target.width(), target.height());
    out += " {\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" + std::to_string(image.height()) +
           "\\picwgoal" + Tw(target.width()) + "\\pichgoal" + Tw(target.height()) + '\n';
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
      out.append(hex.constData() + i, std::size_t(std::min<qsizetype>(128, hex.size() - i)));
      out += '\n';
    }
    out += "}\\par}\n";
  }

  std::vector<QString> fonts_;
  std::vector<QColor> colors_;
};

}  // namespace

void FillReportWorkbook(const TPreparedReport& report, TCellWorkbook& workbook) {
  workbook.NewWorkbook();
  for (std::size_t p = 0; p < report.Pages.size(); ++p) {
    const int sheet = workbook.AddSheet(QStringLiteral("Страница ") + QString::number(p + 1));
    std::vector<const TReportObject*> texts;
    std::vector<double> tops, lefts;
    for (const TReportObject& object : report.Pages[p].Objects)
      if (Exported(object)) {
        texts.push_back(&object);
        tops.push_back(object.Top);
        lefts.push_back(object.Left);
      }
    const std::vector<int> rows = Ranks(tops), columns = Ranks(lefts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Two texts at the same corner share the cell, one line each.
      const QString held = workbook.Text(sheet, rows[i], columns[i]);
      workbook.SetText(sheet, rows[i], columns[i], held.isEmpty() ? texts[i]->Text : held + QLatin1Char('\n') + texts[i]->Text);
    }
  }
}

void ExportReportSpreadsheet(const TPreparedReport& report, const QString& path) {
  try {
    TCellWorkbook workbook;
    FillReportWorkbook(report, workbook);
    workbook.Save(path);
  } catch (const EWorkbookError& error) {
    throw EReportError(QString::fromUtf8(error.what()));
  }
}

QByteArray ReportRtfBytes(const TPreparedReport& report) {
  TRtfWriter writer(report);
  const std::string text = writer.Write(report);
  return QByteArray(text.data(), qsizetype(text.size()));
}

void ExportReportRtf(const TPreparedReport& report, const QString& path) {
  QString error;
  if (!TSafeFile::WriteWhole(path, ReportRtfBytes(report), &error)) throw EReportError(error);
}
