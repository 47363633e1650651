#pragma once
// A workbook template read into what the workbook layer fills: the parts of the .xlsx package, and
// for each worksheet its rows with the cells that take named values ("{{Name}}") or fields of a
// table ("{{Table.Field}}", which makes the row a band). Templates are files a user may edit, so
// reading is bounded: the package's size, its number of parts, each part's size and the nesting of
// every part parsed are limited, and anything beyond them or malformed is a damaged template.

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

/// A failure of the workbook layer, with the text shown to the user (UTF-8 in what()).
class EWorkbookError : public std::runtime_error {
 public:
  explicit EWorkbookError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

/// Raises EWorkbookError "Не удалось записать файл отчета: " + reason.
[[noreturn]] void ThrowWorkbookWriteError(const QString& reason);

struct TWorkbookLimits {
  static constexpr qint64 MaxPackageBytes = 64 << 20;
  static constexpr int MaxParts = 1000;
  static constexpr qint64 MaxPartBytes = 32 << 20;
  static constexpr qint64 MaxTotalBytes = 128 << 20;
  static constexpr int MaxRow = 1048576;
  static constexpr int MaxColumn = 16384;
};

struct TTemplateCell {
  enum class TKind {
    Static,  ///< written as it stands in the template (RawTail)
    Value,   ///< the whole text is {{Name}}: the named value, typed
    Text,    ///< {{Name}} inside other text: replaced as text
    Field,   ///< {{Table.Field}} of the row's band
  };
  int Column = 0;  ///< 0-based
  TKind Kind = TKind::Static;
  std::string Style;    ///< the s attribute, empty when none
  std::string RawTail;  ///< Static: the element as printed after "<c" without its r attribute
  QString Name;         ///< Value: the name; Field: the field
  QString Table;        ///< Field: the table
  QString Text;         ///< Text: the text with its tags
};

struct TTemplateRow {
  int Number = 0;          ///< 1-based, in the template
  std::string Attributes;  ///< printed attributes other than r and spans, each with a leading blank
  std::vector<TTemplateCell> Cells;
  QString Band;  ///< the table a band row repeats; empty for an ordinary row
};

struct TTemplateRange {
  int FirstColumn = 0, FirstRow = 0, LastColumn = 0, LastRow = 0;
};

/// The reference of the range's columns over rows firstRow..lastRow: "B3", or "B3:D7".
std::string RangeReference(const TTemplateRange& range, long long firstRow, long long lastRow);
/// The reference of the whole range.
inline std::string RangeReference(const TTemplateRange& range) {
  return RangeReference(range, range.FirstRow, range.LastRow);
}

struct TTemplateSheet {
  QString Part;  ///< name of the package part
  /// The printed sheet cut where the dimension, the rows and the merged ranges go; Slots[i] says
  /// what follows Segments[i] (Segments has one more element).
  enum class TSlot { Dimension, Rows, Merges };
  std::vector<std::string> Segments;
  std::vector<TSlot> Slots;
  bool HasDimension = false;
  TTemplateRange DimensionRange;
  std::vector<TTemplateRow> Rows;
  std::vector<TTemplateRange> Merges;
};

struct TTemplatePart {
  QString Name;
  QByteArray Bytes;
};

struct TWorkbookTemplate {
  /// Every part in package order, calcChain.xml left out; worksheets keep their template bytes.
  std::vector<TTemplatePart> Parts;
  std::vector<TTemplateSheet> Sheets;
};

/// Reads a template from the bytes of an .xlsx package. Raises EWorkbookError "Шаблон отчета
/// поврежден: " + `fileName` (and what is wrong) for a package it cannot take.
TWorkbookTemplate ParseWorkbookTemplate(const QByteArray& package, const QString& fileName);
/// Reads the template file; "Не найден шаблон отчета: " + path when it does not exist.
TWorkbookTemplate ReadWorkbookTemplate(const QString& path);
