// Writing the edited sheet as a workbook of that sheet alone: the book names one sheet, the parts
// that only the other sheets reached are left out with their relationships and content types, and
// the file is written whole through TSafeFile.

#include <QSet>
#include <algorithm>
#include <deque>
#include <set>

#include "platform/SafeFile.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookParts.h"
#include "platform/WorkbookSheetData.h"
#include "platform/WorkbookXml.h"
#include "platform/WorkbookZip.h"

namespace {

constexpr const char* StylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* StylesContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

bool IsSheetType(std::string_view type) {
  for (const char* end : {"/worksheet", "/chartsheet", "/dialogsheet", "/xlMacrosheet", "/xlIntlMacrosheet"})
    if (type.ends_with(end)) return true;
  return false;
}

bool HasPart(const TSheetWorkbookData& d, const QString& name) {
  for (const TTemplatePart& part : d.Parts)
    if (part.Name == name) return true;
  return false;
}

QByteArray PartBytes(const TSheetWorkbookData& d, const QString& name) {
  for (const TTemplatePart& part : d.Parts)
    if (part.Name == name) return part.Bytes;
  return {};
}

/// The relationships of the book that the written package keeps: the first sheet's among the
/// sheets, and none to a part the package lacks (the dropped calculation chain, for one).
bool KeepsBookRelation(const TSheetWorkbookData& d, const TPackageRelation& relation) {
  if (IsSheetType(relation.Type) && relation.Id != d.SheetRelationId) return false;
  return relation.Target.isEmpty() || HasPart(d, relation.Target);
}

std::vector<TPackageRelation> KeptRelations(const TSheetWorkbookData& d, const QString& owner) {
  const auto found = d.Relations.find(owner);
  if (found == d.Relations.end()) return {};
  if (owner != d.BookPart) return found->second;
  std::vector<TPackageRelation> kept;
  for (const TPackageRelation& relation : found->second)
    if (KeepsBookRelation(d, relation)) kept.push_back(relation);
  return kept;
}

/// The parts the written package holds: those reached from the package's root through kept
/// relationships, with their own relationship parts.
QSet<QString> ReachedParts(const TSheetWorkbookData& d) {
  QSet<QString> kept{QStringLiteral("[Content_Types].xml")};
  std::deque<QString> owners{QString()};
  while (!owners.empty()) {
    const QString owner = owners.front();
    owners.pop_front();
    const QString rels = RelationsPart(owner);  // "_rels/.rels" for the root
    if (HasPart(d, rels)) kept.insert(rels);
    for (const TPackageRelation& relation : KeptRelations(d, owner))
      if (!relation.Target.isEmpty() && HasPart(d, relation.Target) && !kept.contains(relation.Target)) {
        kept.insert(relation.Target);
        owners.push_back(relation.Target);
      }
  }
  if (d.StylesMade) kept.insert(d.StylesPart);
  return kept;
}

/// The book's defined names for the written package: a name of another sheet or referring to one
/// is dropped, and references to the sheet take its new name.
void KeepDefinedNames(const TSheetWorkbookData& d, TiXmlElement* book, int sheetIndex, const QString& newName) {
  TiXmlElement* names = XmlChild(book, "definedNames");
  if (names == nullptr) return;
  for (TiXmlElement* n = names->FirstChildElement(); n != nullptr;) {
    TiXmlElement* next = n->NextSiblingElement();
    const char* local = n->Attribute("localSheetId");
    const QString formula = n->GetText() != nullptr ? QString::fromUtf8(n->GetText()) : QString();
    bool drop = local != nullptr && QByteArray(local).trimmed().toInt() != sheetIndex;
    for (const QString& other : d.OtherSheets) drop = drop || !SheetMentions(formula, other).empty();
    if (drop) {
      names->RemoveChild(n);
    } else {
      if (local != nullptr) n->SetAttribute("localSheetId", "0");
      QString renamed = formula;
      const auto mentions = SheetMentions(formula, d.SheetName);
      for (auto it = mentions.rbegin(); it != mentions.rend(); ++it) renamed.replace(it->first, it->second, QuotedSheet(newName));
      if (renamed != formula) {
        n->Clear();
        n->InsertEndChild(TiXmlText(renamed.toStdString()));
      }
    }
    n = next;
  }
  if (names->FirstChildElement() == nullptr) book->RemoveChild(names);
}

std::string BookText(const TSheetWorkbookData& d, const QString& newName) {
  TiXmlDocument doc(d.Book);
  TiXmlElement* root = doc.RootElement();
  int sheetIndex = -1, index = 0;
  if (TiXmlElement* sheets = XmlChild(root, "sheets"))
    for (TiXmlElement* s = sheets->FirstChildElement(); s != nullptr;) {
      TiXmlElement* next = s->NextSiblingElement();
      const char* id = nullptr;
      for (const TiXmlAttribute* a = s->FirstAttribute(); a != nullptr; a = a->Next())
        if (std::string_view(a->Name()).ends_with(":id")) id = a->Value();
      if (sheetIndex < 0 && id != nullptr && d.SheetRelationId == id) {
        sheetIndex = index;
        s->SetAttribute("name", newName.toStdString());
        s->RemoveAttribute("state");  // the one sheet left must show
      } else {
        sheets->RemoveChild(s);
      }
      ++index;
      s = next;
    }
  if (TiXmlElement* views = XmlChild(root, "bookViews"))
    for (TiXmlElement* v = views->FirstChildElement(); v != nullptr; v = v->NextSiblingElement()) {
      v->RemoveAttribute("activeTab");
      v->RemoveAttribute("firstSheet");
    }
  KeepDefinedNames(d, root, sheetIndex, newName);
  return PrintWorkbookXml(doc);
}

std::string BookRelationsText(const TSheetWorkbookData& d, const QString& part) {
  TiXmlDocument doc;
  ParseWorkbookXml(doc, PartBytes(d, part), d.FileName, part);
  TiXmlElement* root = doc.RootElement();
  std::set<std::string> kept, ids;
  for (const TPackageRelation& relation : KeptRelations(d, d.BookPart)) kept.insert(relation.Id);
  for (TiXmlElement* r = root->FirstChildElement(); r != nullptr;) {
    TiXmlElement* next = r->NextSiblingElement();
    const char* id = r->Attribute("Id");
    if (id == nullptr || kept.count(id) == 0)
      root->RemoveChild(r);
    else
      ids.insert(id);
    r = next;
  }
  if (d.StylesMade) {
    std::string id = "rIdStyles";
    while (ids.count(id) != 0) id += '1';
    const std::string_view rootName = root->Value();
    const std::size_t colon = rootName.find(':');
    TiXmlElement relation(
        (std::string(colon == std::string_view::npos ? std::string_view() : rootName.substr(0, colon + 1)) + "Relationship").c_str());
    relation.SetAttribute("Id", id);
    relation.SetAttribute("Type", StylesType);
    relation.SetAttribute("Target", d.StylesPart.mid(PartFolder(d.BookPart).size()).toStdString());
    root->InsertEndChild(relation);
  }
  return PrintWorkbookXml(doc);
}

std::string ContentTypesText(const TSheetWorkbookData& d, const QSet<QString>& kept) {
  const QString part = QStringLiteral("[Content_Types].xml");
  TiXmlDocument doc;
  ParseWorkbookXml(doc, PartBytes(d, part), d.FileName, part);
  TiXmlElement* root = doc.RootElement();
  for (TiXmlElement* e = root->FirstChildElement(); e != nullptr;) {
    TiXmlElement* next = e->NextSiblingElement();
    const char* name = e->Attribute("PartName");
    if (XmlLocalName(e) == "Override" && name != nullptr) {
      const QString target = QString::fromUtf8(name);
      if (!kept.contains(target.startsWith(QLatin1Char('/')) ? target.mid(1) : target)) root->RemoveChild(e);
    }
    e = next;
  }
  if (d.StylesMade) {
    TiXmlElement over("Override");
    over.SetAttribute("PartName", ('/' + d.StylesPart).toStdString());
    over.SetAttribute("ContentType", StylesContentType);
    root->InsertEndChild(over);
  }
  return PrintWorkbookXml(doc);
}

/// The document properties' list of sheets, when the package has one: the one sheet.
std::string AppText(const TSheetWorkbookData& d, const QString& part, const QString& newName) {
  TiXmlDocument doc;
  ParseWorkbookXml(doc, PartBytes(d, part), d.FileName, part);
  TiXmlElement* root = doc.RootElement();
  TiXmlElement* headings = XmlChild(root, "HeadingPairs");
  TiXmlElement* titles = XmlChild(root, "TitlesOfParts");
  const TiXmlElement* sample = titles != nullptr ? titles->FirstChildElement() : nullptr;
  std::string vt = "vt:";
  if (sample != nullptr) {
    const std::string_view name = sample->Value();
    vt = std::string(name.substr(0, name.find(':') == std::string_view::npos ? 0 : name.find(':') + 1));
  }
  auto element = [&](const char* name, const std::string& text) {
    TiXmlElement e((vt + name).c_str());
    e.InsertEndChild(TiXmlText(text));
    return e;
  };
  if (headings != nullptr) {
    headings->Clear();
    TiXmlElement vector((vt + "vector").c_str());
    vector.SetAttribute("size", "2");
    vector.SetAttribute("baseType", "variant");
    TiXmlElement first((vt + "variant").c_str());
    first.InsertEndChild(element("lpstr", "Листы"));
    TiXmlElement second((vt + "variant").c_str());
    second.InsertEndChild(element("i4", "1"));
    vector.InsertEndChild(first);
    vector.InsertEndChild(second);
    headings->InsertEndChild(vector);
  }
  if (titles != nullptr) {
    titles->Clear();
    TiXmlElement vector((vt + "vector").c_str());
    vector.SetAttribute("size", "1");
    vector.SetAttribute("baseType", "lpstr");
    vector.InsertEndChild(element("lpstr", newName.toStdString()));
    titles->InsertEndChild(vector);
  }
  return PrintWorkbookXml(doc);
}

}  // namespace

/// The sheet's name as a formula writes it before '!', quoted.
QString QuotedSheet(const QString& name) {
  return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("'!");
}

static bool IsNameCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

/// Each place where the formula names the sheet (quoted, or bare after a non-name character): its
/// start and length.
std::vector<std::pair<qsizetype, qsizetype>> SheetMentions(const QString& formula, const QString& sheet) {
  std::vector<std::pair<qsizetype, qsizetype>> found;
  const QString quoted = QuotedSheet(sheet);
  for (qsizetype at = formula.indexOf(quoted, 0, Qt::CaseInsensitive); at >= 0;
       at = formula.indexOf(quoted, at + quoted.size(), Qt::CaseInsensitive))
    found.emplace_back(at, quoted.size());
  const QString bare = sheet + QLatin1Char('!');
  for (qsizetype at = formula.indexOf(bare, 0, Qt::CaseInsensitive); at >= 0;
       at = formula.indexOf(bare, at + bare.size(), Qt::CaseInsensitive))
    if (at == 0 || (!IsNameCharacter(formula[at - 1]) && formula[at - 1] != QLatin1Char('\'')))
      found.emplace_back(at, bare.size());
  std::sort(found.begin(), found.end());
  return found;
}

QByteArray TSheetWorkbook::Bytes(const QString& sheetName) const {
  const TData& d = *data_;
  const TKeepXmlWhiteSpace keep;
  const QString newName = WorkbookSheetName(sheetName, 1);
  const QSet<QString> kept = ReachedParts(d);
  QString appPart;
  for (const TPackageRelation& relation : KeptRelations(d, QString()))
    if (std::string_view(relation.Type).ends_with("/extended-properties")) appPart = relation.Target;

  std::deque<std::string> printed;  // a deque: the views below stay valid as it grows
  std::vector<std::pair<QString, std::string_view>> parts;
  auto add = [&](const QString& name, std::string text) {
    printed.push_back(std::move(text));
    parts.emplace_back(name, printed.back());
  };
  for (const TTemplatePart& part : d.Parts) {
    if (!kept.contains(part.Name)) continue;
    if (part.Name == d.SheetPart) {
      add(part.Name, PrintWorkbookXml(d.Sheet));
    } else if (part.Name == d.BookPart) {
      add(part.Name, BookText(d, newName));
    } else if (part.Name == RelationsPart(d.BookPart)) {
      add(part.Name, BookRelationsText(d, part.Name));
    } else if (part.Name == QLatin1String("[Content_Types].xml")) {
      add(part.Name, ContentTypesText(d, kept));
    } else if (part.Name == d.StylesPart) {
      add(part.Name, PrintWorkbookXml(d.Styles));
    } else if (!appPart.isEmpty() && part.Name == appPart) {
      add(part.Name, AppText(d, part.Name, newName));
    } else {
      parts.emplace_back(part.Name, std::string_view(part.Bytes.constData(), std::size_t(part.Bytes.size())));
    }
  }
  if (d.StylesMade) add(d.StylesPart, PrintWorkbookXml(d.Styles));
  return ZipWorkbookParts(parts);
}

void TSheetWorkbook::Save(const QString& path, const QString& sheetName) const {
  const QByteArray bytes = Bytes(sheetName);
  QString error;
  if (!TSafeFile::WriteWhole(path, bytes, &error))
    ThrowWorkbookWriteError(error);
}
