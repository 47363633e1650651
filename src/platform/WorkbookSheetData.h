#pragma once
// What TSheetWorkbook holds: the package's parts, its first sheet, its book and styles parsed, and
// the relationships of every part. Private to the sheet editor's two source files.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "platform/WorkbookSheet.h"

struct TPackageRelation {
  std::string Id;
  std::string Type;
  QString Target;  ///< the part it names, resolved from the package's root; empty when external
};

struct TSheetWorkbookData {
  QString FileName;
  std::vector<TTemplatePart> Parts;  ///< package order; the parsed ones below are printed anew
  std::map<QString, std::vector<TPackageRelation>> Relations;  ///< by the part they belong to ("" = root)

  QString BookPart;
  TiXmlDocument Book;
  QString SheetPart;
  std::string SheetRelationId;
  QString SheetName;                 ///< the first sheet's name in the source
  std::vector<QString> OtherSheets;  ///< the names of the sheets left out
  TiXmlDocument Sheet;
  TiXmlElement* SheetData = nullptr;
  std::string Prefix;  ///< the namespace prefix of the sheet's elements, with its colon; usually empty
  /// The sheet's rows by number, built when first needed and dropped when rows move: a protocol
  /// writes thousands of cells into a sheet of hundreds of rows.
  std::map<int, TiXmlElement*> RowIndex;
  bool RowIndexBuilt = false;

  std::vector<QString> Shared;

  QString StylesPart;  ///< empty when the package has no styles; made on the first fill
  TiXmlDocument Styles;
  bool StylesMade = false;
  std::map<std::pair<int, std::uint32_t>, int> FilledStyles;  ///< (style, colour) → its filled copy
  std::map<std::uint32_t, int> Fills;                          ///< colour → the fill added for it
};

/// The sheet's name as a formula writes it before '!', quoted.
QString QuotedSheet(const QString& name);
/// Each place where a formula names the sheet (quoted, or bare after a character that cannot be
/// part of a name), with the '!': its start and length, in order.
std::vector<std::pair<qsizetype, qsizetype>> SheetMentions(const QString& formula, const QString& sheet);

/// The folder part of a part name, with its trailing '/' ("" for the root).
QString PartFolder(const QString& part);
/// The rels part of a part ("xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for "").
QString RelationsPart(const QString& part);
