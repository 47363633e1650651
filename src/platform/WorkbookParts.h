#pragma once
// The workbook layer's reading of a package: its parts unzipped within the layer's bounds, and a
// part parsed by TinyXML after the checks that keep TinyXML safe on a user's file. Shared by the
// template reader and the sheet editor.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WorkbookTemplate.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

/// Raises "Шаблон отчета поврежден: " + fileName + " (" + what + ")".
[[noreturn]] void WorkbookDamaged(const QString& fileName, const QString& what);

/// Every part of the package in package order, calcChain.xml left out (`hadCalcChain` says whether
/// it was there). Folder entries are skipped; too many parts, a part or a package too large, a
/// repeated name or an unreadable part make the package damaged.
std::vector<TTemplatePart> ReadWorkbookParts(const QByteArray& package, const QString& fileName, bool& hadCalcChain);

/// TinyXML's white-space condensing is a global switch; a workbook's texts keep their blanks, and
/// the switch is put back for the program's other XML files.
class TKeepXmlWhiteSpace {
 public:
  TKeepXmlWhiteSpace();
  ~TKeepXmlWhiteSpace();
  TKeepXmlWhiteSpace(const TKeepXmlWhiteSpace&) = delete;
  TKeepXmlWhiteSpace& operator=(const TKeepXmlWhiteSpace&) = delete;

 private:
  bool saved_;
};

/// Parses a part after checking its nesting depth and its UTF-8; a damaged package otherwise.
void ParseWorkbookXml(TiXmlDocument& doc, const QByteArray& bytes, const QString& fileName, const QString& part);
/// The node printed back as XML text.
std::string PrintWorkbookXml(const TiXmlNode& node);
/// The element's name without a namespace prefix.
std::string_view XmlLocalName(const TiXmlNode* node);
/// The first child element of that local name, or null.
TiXmlElement* XmlChild(TiXmlNode* parent, std::string_view name);
/// The text of an <si> or <is> item: its <t>, or the <t> of each rich-text run (phonetic runs left out).
QString WorkbookItemText(TiXmlElement* item);
/// The texts of xl/sharedStrings.xml in order; none when the bytes are null.
std::vector<QString> WorkbookSharedStrings(const QByteArray& bytes, const QString& fileName);
/// Reads "A1" or "A1:C4" (also with '$'); false for anything else or a reversed range.
bool ParseWorkbookRange(std::string_view text, TTemplateRange& range);
