#pragma once
// The report layer: a report is pages of named objects (text memos, pictures, lines) placed in
// units of 1/96 inch. A page holds bands from top to bottom; a fixed band prints once, a master
// band once per row of a user data set (a row count and a callback giving a field's text, which
// replaces "[Field]" in the band's memos). Every change a caller makes to an object (text,
// visibility, position, size, font, picture) stays in the report until changed again, so a report
// built once and filled on every run keeps what the last run set.
//
// Preparing copies the report into prepared pages: each band's rows go below each other and a row
// that does not fit the rest of the page opens a new page of the same paper. The prepared pages
// are what the preview shows, prints, exports and saves; editing them leaves the report alone.

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

/// A failure of the report layer, with the text shown to the user (UTF-8 in what()).
class EReportError : public std::runtime_error {
 public:
  explicit EReportError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString Text() const { return QString::fromUtf8(what()); }
};

/// Report units per millimetre (96 units per inch).
constexpr double ReportUnitsPerMm = 96.0 / 25.4;

enum class TReportObjectKind { Memo, Picture, Line };

/// Which sides of a memo carry a frame line.
enum TReportFrame : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct TReportFont {
  QString Family = QStringLiteral("DejaVu Sans");
  int Size = 13;  ///< height in report units (pixels at 96 dpi)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  QColor Color = Qt::black;
  /// The style alone, as a caller sets it: every flag replaced.
  void SetStyle(bool bold, bool italic, bool underline) {
    Bold = bold;
    Italic = italic;
    Underline = underline;
  }
};

struct TReportObject {
  TReportObjectKind Kind = TReportObjectKind::Memo;
  QString Name;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;

  // Memo.
  QString Text;
  TReportFont Font;
  Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
  int Frame = FrameNone;
  bool WordWrap = true;

  // Picture.
  QImage Picture;
  bool Center = false;            ///< drawn at its own size, centred in the frame
  bool Stretch = false;           ///< drawn scaled to the frame
  bool TransparentWhite = false;  ///< white pixels let the page show through
  bool HighQuality = false;       ///< smooth scaling

  double Bottom() const { return Top + Height; }
};

enum class TReportBandKind { Fixed, Master };

struct TReportBand {
  QString Name;
  TReportBandKind Kind = TReportBandKind::Fixed;
  QString DataSet;  ///< a master band's data set
  double Height = 0;
  bool Visible = true;
  std::vector<std::unique_ptr<TReportObject>> Objects;  ///< positions relative to the band
};

struct TReportPage {
  QString Name;
  double PaperWidth = 210 * ReportUnitsPerMm, PaperHeight = 297 * ReportUnitsPerMm;
  double MarginLeft = 10 * ReportUnitsPerMm, MarginTop = 10 * ReportUnitsPerMm;
  double MarginRight = 10 * ReportUnitsPerMm, MarginBottom = 10 * ReportUnitsPerMm;
  std::vector<std::unique_ptr<TReportBand>> Bands;

  double PrintableHeight() const { return PaperHeight - MarginTop - MarginBottom; }
  double PrintableWidth() const { return PaperWidth - MarginLeft - MarginRight; }
};

/// A data set a master band runs over: its rows are 0 .. Count-1, a field's text comes from Value.
struct TReportDataSet {
  QString Name;
  int Count = 0;
  std::function<QString(int row, const QString& field)> Value;
};

/// One page of a prepared report: copies of the objects at their places on the paper.
struct TPreparedPage {
  double Width = 0, Height = 0;
  std::vector<TReportObject> Objects;
  bool Modified = false;  ///< changed in the preview; kept and redrawn as it is now
};

struct TPreparedReport {
  std::vector<TPreparedPage> Pages;
};

/// Where Find met a text: a page and an object of it.
struct TReportFindHit {
  int Page = -1;
  int Object = -1;
  bool Found() const { return Page >= 0 && Object >= 0; }
};

/// The first visible memo after (page, object) whose text holds `text` (without case), searching
/// forward over the following pages; start with {0, -1} to search from the beginning.
TReportFindHit FindReportText(const TPreparedReport& report, const QString& text, TReportFindHit after = {0, -1});

class TReport {
 public:
  QString Name;
  QString Description;
  std::vector<std::unique_ptr<TReportPage>> Pages;

  /// Every object of the report, page by page and band by band.
  std::vector<TReportObject*> AllObjects() const;
  /// The first object of that name compared without case, or nullptr.
  TReportObject* FindObject(const QString& name) const;
  /// The band of that name compared without case, or nullptr.
  TReportBand* FindBand(const QString& name) const;

  /// Binds a data set by its name; one of the same name is replaced.
  void SetDataSet(TReportDataSet dataSet);

  /// Prepares the report anew into Prepared(), the previous preparation cleared. False, with
  /// ErrorText(), when an object is taller than the printable part of its page.
  bool Prepare();
  const TPreparedReport& Prepared() const { return prepared_; }
  TPreparedReport& Prepared() { return prepared_; }
  QString ErrorText() const { return error_; }

 private:
  const TReportDataSet* DataSet(const QString& name) const;

  std::vector<TReportDataSet> dataSets_;
  TPreparedReport prepared_;
  QString error_;
};
