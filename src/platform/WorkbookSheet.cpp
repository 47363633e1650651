// The first sheet of a workbook edited cell by cell: the package read within the layer's bounds,
// the sheet, its book and its styles kept as TinyXML documents and changed in place.

#include "platform/WorkbookSheet.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/WorkbookParts.h"
#include "platform/WorkbookSheetData.h"
#include "platform/WorkbookXml.h"

namespace {

constexpr int MaxCellText = 32767;  // what a cell holds at most

/// An integer attribute (blanks around it allowed); `fallback` when absent or not a number. Read
/// without allocating: rows are looked up by it on every cell written.
int IntAttribute(const TiXmlElement* e, const char* name, int fallback) {
  const char* text = e->Attribute(name);
  if (text == nullptr) return fallback;
  std::string_view digits(text);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  int value = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && !digits.empty() ? value : fallback;
}

void SetIntAttribute(TiXmlElement* e, const char* name, long long value) { e->SetAttribute(name, std::to_string(value)); }

std::string CellReference(int row, int column) { return ColumnLetters(column - 1) + std::to_string(row); }

/// The element's namespace prefix with its colon ("" when it has none).
std::string PrefixOf(const TiXmlElement* e) {
  const std::string_view name = e->Value();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

/// A part name with "." and ".." resolved; empty when it would leave the package.
QString NormalizedPart(const QString& name) {
  QStringList kept;
  for (const QString& segment : name.split(QLatin1Char('/'))) {
    if (segment.isEmpty() || segment == QLatin1String(".")) continue;
    if (segment == QLatin1String("..")) {
      if (kept.isEmpty()) return {};
      kept.removeLast();
    } else {
      kept.append(segment);
    }
  }
  return kept.join(QLatin1Char('/'));
}

/// The part that the rels part `relsPart` belongs to, or nothing when the name is not a rels part.
std::optional<QString> OwnerOfRelations(const QString& relsPart) {
  const qsizetype slash = relsPart.lastIndexOf(QLatin1Char('/'));
  const QString folder = relsPart.left(slash + 1);
  const QString name = relsPart.mid(slash + 1);
  if (!folder.endsWith(QLatin1String("_rels/")) || !name.endsWith(QLatin1String(".rels"))) return std::nullopt;
  if (folder.size() > 6 && folder[folder.size() - 7] != QLatin1Char('/')) return std::nullopt;
  return folder.left(folder.size() - 6) + name.left(name.size() - 5);
}

std::vector<TPackageRelation> ReadRelations(const TTemplatePart& part, const QString& owner, const QString& fileName) {
  TiXmlDocument doc;
  ParseWorkbookXml(doc, part.Bytes, fileName, part.Name);
  std::vector<TPackageRelation> relations;
  for (TiXmlElement* r = doc.RootElement()->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
    if (XmlLocalName(r) != "Relationship") continue;
    const char* id = r->Attribute("Id");
    const char* type = r->Attribute("Type");
    const char* target = r->Attribute("Target");
    const char* mode = r->Attribute("TargetMode");
    if (id == nullptr || type == nullptr || target == nullptr) WorkbookDamaged(fileName, part.Name + QStringLiteral(": неполная связь"));
    TPackageRelation relation{id, type, {}};
    if (mode == nullptr || std::string_view(mode) != "External") {
      const QString t = QString::fromUtf8(target);
      relation.Target = NormalizedPart(t.startsWith(QLatin1Char('/')) ? t : PartFolder(owner) + t);
    }
    relations.push_back(std::move(relation));
  }
  return relations;
}

const TTemplatePart* FindPart(const std::vector<TTemplatePart>& parts, const QString& name) {
  for (const TTemplatePart& part : parts)
    if (part.Name == name) return &part;
  return nullptr;
}

const TPackageRelation* RelationOfType(const std::vector<TPackageRelation>& relations, std::string_view typeEnd) {
  for (const TPackageRelation& relation : relations)
    if (std::string_view(relation.Type).ends_with(typeEnd) && !relation.Target.isEmpty()) return &relation;
  return nullptr;
}

/// The value of an attribute in the relationships namespace (r:id, whatever the prefix).
const char* RelationAttribute(const TiXmlElement* e) {
  for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
    const std::string_view name = a->Name();
    if (name.ends_with(":id")) return a->Value();
  }
  return nullptr;
}

/// Checks the sheet's rows and cells and gives each its reference, so that every later step can
/// rely on ordered, numbered rows and cells.
void NumberRowsAndCells(TSheetWorkbookData& d) {
  int lastRow = 0;
  for (TiXmlElement* r = d.SheetData->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
    if (XmlLocalName(r) != "row") continue;
    const int number = IntAttribute(r, "r", r->Attribute("r") == nullptr ? lastRow + 1 : 0);
    if (number <= lastRow || number > TWorkbookLimits::MaxRow)
      WorkbookDamaged(d.FileName, d.SheetPart + QStringLiteral(": неверный номер строки"));
    lastRow = number;
    SetIntAttribute(r, "r", number);
    int lastColumn = 0;
    for (TiXmlElement* c = r->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
      if (XmlLocalName(c) != "c") continue;
      int column = lastColumn + 1, cellRow = number;
      if (const char* ref = c->Attribute("r")) {
        int zeroBased = 0;
        column = ParseCellReference(ref, zeroBased, cellRow) && cellRow == number ? zeroBased + 1 : 0;
      }
      if (column <= lastColumn || column > TWorkbookLimits::MaxColumn)
        WorkbookDamaged(d.FileName, d.SheetPart + QStringLiteral(": неверная ссылка ячейки"));
      lastColumn = column;
      c->SetAttribute("r", CellReference(number, column));
      const char* type = c->Attribute("t");
      if (type != nullptr && std::string_view(type) == "s") {
        TiXmlElement* v = XmlChild(c, "v");
        bool ok = false;
        const qulonglong index = v != nullptr && v->GetText() != nullptr ? QByteArray(v->GetText()).trimmed().toULongLong(&ok) : 0;
        if (!ok || index >= d.Shared.size()) WorkbookDamaged(d.FileName, d.SheetPart + QStringLiteral(": нет строки ячейки"));
      }
    }
  }
}

/// The cell's text as Find sees it: a string's text, a number as its shortest decimal with a point,
/// any other value as stored.
QString CellText(const TSheetWorkbookData& d, TiXmlElement* c) {
  const char* typeText = c->Attribute("t");
  const std::string_view type = typeText != nullptr ? typeText : "";
  if (type == "inlineStr") {
    TiXmlElement* is = XmlChild(c, "is");
    return is != nullptr ? WorkbookItemText(is) : QString();
  }
  TiXmlElement* v = XmlChild(c, "v");
  const char* value = v != nullptr ? v->GetText() : nullptr;
  if (value == nullptr) return {};
  if (type == "s") return d.Shared[std::size_t(QByteArray(value).trimmed().toULongLong())];
  if (type.empty() || type == "n") {
    const std::string_view digits(value);
    double number = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size()) {
      std::string shortest;
      AppendNumber(shortest, number);
      return QString::fromStdString(shortest);
    }
  }
  return QString::fromUtf8(value);
}

int RowNumber(const TiXmlElement* row) { return IntAttribute(row, "r", 0); }

int CellColumn(const TiXmlElement* c) {
  int column = 0, row = 0;
  const char* ref = c->Attribute("r");
  return ref != nullptr && ParseCellReference(ref, column, row) ? column + 1 : 0;
}

std::map<int, TiXmlElement*>& RowIndex(TSheetWorkbookData& d) {
  if (!d.RowIndexBuilt) {
    d.RowIndex.clear();
    for (TiXmlElement* r = d.SheetData->FirstChildElement(); r != nullptr; r = r->NextSiblingElement())
      if (XmlLocalName(r) == "row") d.RowIndex.emplace_hint(d.RowIndex.end(), RowNumber(r), r);
    d.RowIndexBuilt = true;
  }
  return d.RowIndex;
}

TiXmlElement* FindRow(TSheetWorkbookData& d, int number) {
  const std::map<int, TiXmlElement*>& rows = RowIndex(d);
  const auto found = rows.find(number);
  return found == rows.end() ? nullptr : found->second;
}

TiXmlElement* FindCell(TiXmlElement* row, int column) {
  for (TiXmlElement* c = row->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
    if (XmlLocalName(c) == "c") {
      const int n = CellColumn(c);
      if (n == column) return c;
      if (n > column) return nullptr;
    }
  return nullptr;
}

void CheckCell(TSheetCell cell) {
  if (cell.Row < 1 || cell.Row > TWorkbookLimits::MaxRow || cell.Column < 1 || cell.Column > TWorkbookLimits::MaxColumn)
    ThrowWorkbookWriteError(QStringLiteral("нет ячейки (%1, %2)").arg(cell.Row).arg(cell.Column));
}

/// Applies `change` to each range of a blank-separated list (a sqref) or a single range.
template <typename TChange>
void ChangeRanges(TiXmlElement* e, const char* attribute, TChange change) {
  const char* text = e->Attribute(attribute);
  if (text == nullptr) return;
  std::string out;
  for (const QByteArray& piece : QByteArray(text).split(' ')) {
    if (piece.isEmpty()) continue;
    TTemplateRange range;
    std::string item = piece.toStdString();
    if (ParseWorkbookRange(piece.toStdString(), range)) {
      change(range);
      item = RangeReference(range);
    }
    if (!out.empty()) out += ' ';
    out += item;
  }
  e->SetAttribute(attribute, out);
}

/// Every element of that local name under `parent`, at any depth below it (a sheet is shallow).
void ElementsNamed(TiXmlElement* parent, std::string_view name, std::vector<TiXmlElement*>& found) {
  for (TiXmlElement* e = parent->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (XmlLocalName(e) == name) found.push_back(e);
    ElementsNamed(e, name, found);
  }
}

/// Gives a row and its cells a new number.
void Renumber(TiXmlElement* row, int number) {
  SetIntAttribute(row, "r", number);
  for (TiXmlElement* c = row->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
    if (XmlLocalName(c) == "c") c->SetAttribute("r", CellReference(number, CellColumn(c)));
}

/// The style a new cell takes: its row's when the row has one of its own, else its column's.
const char* NewCellStyle(TSheetWorkbookData& d, const TiXmlElement* row, int column) {
  if (const char* custom = row->Attribute("customFormat"); custom != nullptr && std::string_view(custom) == "1")
    if (const char* s = row->Attribute("s")) return s;
  if (TiXmlElement* cols = XmlChild(d.Sheet.RootElement(), "cols"))
    for (TiXmlElement* col = cols->FirstChildElement(); col != nullptr; col = col->NextSiblingElement())
      if (XmlLocalName(col) == "col" && IntAttribute(col, "min", 0) <= column && column <= IntAttribute(col, "max", 0))
        return col->Attribute("style");
  return nullptr;
}

void GrowDimension(TSheetWorkbookData& d, TSheetCell cell) {
  TiXmlElement* dimension = XmlChild(d.Sheet.RootElement(), "dimension");
  if (dimension == nullptr) return;
  ChangeRanges(dimension, "ref", [&](TTemplateRange& range) {
    range.FirstRow = std::min(range.FirstRow, cell.Row);
    range.LastRow = std::max(range.LastRow, cell.Row);
    range.FirstColumn = std::min(range.FirstColumn, cell.Column - 1);
    range.LastColumn = std::max(range.LastColumn, cell.Column - 1);
  });
}

/// The cell's element, made (with its row) when the sheet has none there yet.
TiXmlElement* CellElement(TSheetWorkbookData& d, TSheetCell cell) {
  CheckCell(cell);
  std::map<int, TiXmlElement*>& rows = RowIndex(d);
  const auto at = rows.lower_bound(cell.Row);
  TiXmlElement* row = at != rows.end() && at->first == cell.Row ? at->second : nullptr;
  if (row == nullptr) {
    TiXmlElement made((d.Prefix + "row").c_str());
    SetIntAttribute(&made, "r", cell.Row);
    TiXmlNode* inserted = at != rows.end() ? d.SheetData->InsertBeforeChild(at->second, made) : d.SheetData->InsertEndChild(made);
    row = inserted->ToElement();
    rows.emplace_hint(at, cell.Row, row);
  }
  TiXmlElement* cellAfter = nullptr;
  for (TiXmlElement* c = row->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
    if (XmlLocalName(c) == "c") {
      const int n = CellColumn(c);
      if (n == cell.Column) return c;
      if (n > cell.Column) {
        cellAfter = c;
        break;
      }
    }
  TiXmlElement made((d.Prefix + "c").c_str());
  made.SetAttribute("r", CellReference(cell.Row, cell.Column));
  if (const char* style = NewCellStyle(d, row, cell.Column)) made.SetAttribute("s", style);
  row->RemoveAttribute("spans");  // a hint of the row's columns, which may no longer hold
  TiXmlNode* inserted = cellAfter != nullptr ? row->InsertBeforeChild(cellAfter, made) : row->InsertEndChild(made);
  GrowDimension(d, cell);
  return inserted->ToElement();
}

/// Empties a cell of its value and formula, keeping its reference and style.
void ClearContent(TiXmlElement* c) {
  c->Clear();
  c->RemoveAttribute("t");
  c->RemoveAttribute("cm");
  c->RemoveAttribute("vm");
  c->RemoveAttribute("ph");
}

// Styles ---------------------------------------------------------------------------------------

constexpr const char* MinimalStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "</styleSheet>";

/// The child of the style sheet of that name, made before the first of `before` present (the
/// schema's order) or at the end.
TiXmlElement* StyleSection(TSheetWorkbookData& d, const char* name, std::initializer_list<const char*> before) {
  TiXmlElement* root = d.Styles.RootElement();
  if (TiXmlElement* found = XmlChild(root, name)) return found;
  const std::string prefix = PrefixOf(root);
  TiXmlElement made((prefix + name).c_str());
  for (const char* next : before)
    if (TiXmlElement* at = XmlChild(root, next)) return root->InsertBeforeChild(at, made)->ToElement();
  return root->InsertEndChild(made)->ToElement();
}

std::vector<TiXmlElement*> ChildrenNamed(TiXmlElement* parent, std::string_view name) {
  std::vector<TiXmlElement*> children;
  for (TiXmlElement* e = parent->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    if (XmlLocalName(e) == name) children.push_back(e);
  return children;
}

int AddFill(TSheetWorkbookData& d, std::uint32_t bgr) {
  if (const auto known = d.Fills.find(bgr); known != d.Fills.end()) return known->second;
  TiXmlElement* fills = StyleSection(d, "fills", {"borders", "cellStyleXfs", "cellXfs"});
  const std::string prefix = PrefixOf(d.Styles.RootElement());
  if (ChildrenNamed(fills, "fill").empty()) {
    // A spreadsheet program reserves the first two fills; a sheet without them gets them first.
    for (const char* pattern : {"none", "gray125"}) {
      TiXmlElement fill((prefix + "fill").c_str());
      TiXmlElement patternFill((prefix + "patternFill").c_str());
      patternFill.SetAttribute("patternType", pattern);
      fill.InsertEndChild(patternFill);
      fills->InsertEndChild(fill);
    }
  }
  char rgb[9];
  std::snprintf(rgb, sizeof rgb, "FF%02X%02X%02X", unsigned(bgr & 0xFF), unsigned((bgr >> 8) & 0xFF),
                unsigned((bgr >> 16) & 0xFF));
  TiXmlElement fill((prefix + "fill").c_str());
  TiXmlElement patternFill((prefix + "patternFill").c_str());
  patternFill.SetAttribute("patternType", "solid");
  TiXmlElement fg((prefix + "fgColor").c_str());
  fg.SetAttribute("rgb", rgb);
  TiXmlElement bg((prefix + "bgColor").c_str());
  bg.SetAttribute("indexed", "64");
  patternFill.InsertEndChild(fg);
  patternFill.InsertEndChild(bg);
  fill.InsertEndChild(patternFill);
  fills->InsertEndChild(fill);
  const int index = int(ChildrenNamed(fills, "fill").size()) - 1;
  SetIntAttribute(fills, "count", index + 1);
  d.Fills[bgr] = index;
  return index;
}

int FilledStyle(TSheetWorkbookData& d, int style, std::uint32_t bgr) {
  if (const auto known = d.FilledStyles.find({style, bgr}); known != d.FilledStyles.end()) return known->second;
  const int fill = AddFill(d, bgr);
  TiXmlElement* xfs = StyleSection(d, "cellXfs", {"cellStyles", "dxfs", "tableStyles", "colors", "extLst"});
  const std::vector<TiXmlElement*> existing = ChildrenNamed(xfs, "xf");
  const std::string prefix = PrefixOf(d.Styles.RootElement());
  TiXmlElement copy((prefix + "xf").c_str());
  if (style >= 0 && std::size_t(style) < existing.size()) {
    copy = *existing[std::size_t(style)];
  } else {
    for (const char* id : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) copy.SetAttribute(id, "0");
  }
  SetIntAttribute(&copy, "fillId", fill);
  copy.SetAttribute("applyFill", "1");
  xfs->InsertEndChild(copy);
  const int index = int(existing.size());
  SetIntAttribute(xfs, "count", index + 1);
  d.FilledStyles[{style, bgr}] = index;
  return index;
}

// Moving rows ----------------------------------------------------------------------------------

/// Moves a range's rows for `added` rows inserted below row `row`: a range below moves down, one
/// that spans the row and more grows; a range of that row alone stays (its copies are made apart).
void MoveRange(TTemplateRange& range, int row, int added) {
  if (range.FirstRow > row) {
    range.FirstRow += added;
    range.LastRow += added;
  } else if (range.LastRow > row || (range.LastRow == row && range.FirstRow < row)) {
    range.LastRow += added;
  }
}

/// The last row that a row, a merged range or the dimension of the sheet reaches.
int LastRowNumber(TSheetWorkbookData& d) {
  int last = 0;
  for (TiXmlElement* r = d.SheetData->FirstChildElement(); r != nullptr; r = r->NextSiblingElement())
    if (XmlLocalName(r) == "row") last = RowNumber(r);
  TiXmlElement* root = d.Sheet.RootElement();
  std::vector<TiXmlElement*> ranged;
  if (TiXmlElement* merges = XmlChild(root, "mergeCells")) ranged = ChildrenNamed(merges, "mergeCell");
  if (TiXmlElement* dimension = XmlChild(root, "dimension")) ranged.push_back(dimension);
  for (TiXmlElement* e : ranged) {
    TTemplateRange range;
    const char* ref = e->Attribute("ref");
    if (ref != nullptr && ParseWorkbookRange(ref, range)) last = std::max(last, range.LastRow);
  }
  return last;
}

/// A range of a formula's text ("$A$1:$G$11", "B2") for `added` rows inserted below row `row`: one
/// that holds the row takes the copies in, one below moves down; '$' kept as it was.
QString MovedFormulaRange(const QString& text, int row, int added) {
  TTemplateRange range;
  if (!ParseWorkbookRange(text.toStdString(), range)) return text;
  if (range.FirstRow <= row && row <= range.LastRow)
    range.LastRow += added;
  else
    MoveRange(range, row, added);
  const QString dollar = text.contains(QLatin1Char('$')) ? QStringLiteral("$") : QString();
  auto corner = [&](int column, int r) {
    return dollar + QString::fromStdString(ColumnLetters(column)) + dollar + QString::number(r);
  };
  QString moved = corner(range.FirstColumn, range.FirstRow);
  if (text.contains(QLatin1Char(':'))) moved += QLatin1Char(':') + corner(range.LastColumn, range.LastRow);
  return moved;
}

/// The book's names that refer to the sheet (its print area, for one) follow its rows.
void MoveNamedRanges(TSheetWorkbookData& d, int row, int added) {
  TiXmlElement* names = XmlChild(d.Book.RootElement(), "definedNames");
  if (names == nullptr) return;
  for (TiXmlElement* n : ChildrenNamed(names, "definedName")) {
    if (n->GetText() == nullptr) continue;
    const QString text = QString::fromUtf8(n->GetText());
    const auto mentions = SheetMentions(text, d.SheetName);
    if (mentions.empty()) continue;
    QString moved;
    qsizetype from = 0;
    for (const auto& [start, length] : mentions) {
      if (start < from) continue;
      const qsizetype at = start + length;
      qsizetype end = at;
      while (end < text.size() && (text[end].isDigit() || (text[end] >= QLatin1Char('A') && text[end] <= QLatin1Char('Z')) ||
                                   text[end] == QLatin1Char('$') || text[end] == QLatin1Char(':')))
        ++end;
      moved += text.mid(from, at - from) + MovedFormulaRange(text.mid(at, end - at), row, added);
      from = end;
    }
    moved += text.mid(from);
    n->Clear();
    n->InsertEndChild(TiXmlText(moved.toStdString()));
  }
}

/// Makes the row a copy of the key row numbered `number`, without what would clash in a copy: a
/// shared formula's master stays one.
void MakeRowCopy(TiXmlElement* copy, int number) {
  Renumber(copy, number);
  for (TiXmlElement* c = copy->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
    if (XmlLocalName(c) != "c") continue;
    TiXmlElement* f = XmlChild(c, "f");
    const char* type = f != nullptr ? f->Attribute("t") : nullptr;
    if (type != nullptr && std::string_view(type) == "shared") c->RemoveChild(f);
  }
}

}  // namespace

QString PartFolder(const QString& part) { return part.left(part.lastIndexOf(QLatin1Char('/')) + 1); }

QString RelationsPart(const QString& part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

TSheetWorkbook::TSheetWorkbook(std::unique_ptr<TData> data) : data_(std::move(data)) {}
TSheetWorkbook::TSheetWorkbook(TSheetWorkbook&&) noexcept = default;
TSheetWorkbook& TSheetWorkbook::operator=(TSheetWorkbook&&) noexcept = default;
TSheetWorkbook::~TSheetWorkbook() = default;

namespace {

/// Reads the package and its first sheet; `name` names the file in the messages.
std::unique_ptr<TSheetWorkbookData> ReadSheetData(const QByteArray& bytes, const QString& fileName) {
  const TKeepXmlWhiteSpace keep;
  auto d = std::make_unique<TSheetWorkbookData>();
  d->FileName = fileName;
  const QString& name = d->FileName;
  bool hadCalcChain = false;
  d->Parts = ReadWorkbookParts(bytes, name, hadCalcChain);
  if (FindPart(d->Parts, QStringLiteral("[Content_Types].xml")) == nullptr)
    WorkbookDamaged(name, QStringLiteral("нет [Content_Types].xml"));
  for (const TTemplatePart& part : d->Parts)
    if (const std::optional<QString> owner = OwnerOfRelations(part.Name))
      d->Relations[*owner] = ReadRelations(part, *owner, name);

  const TPackageRelation* book = RelationOfType(d->Relations[QString()], "/officeDocument");
  const TTemplatePart* bookPart = book != nullptr ? FindPart(d->Parts, book->Target) : nullptr;
  if (bookPart == nullptr) WorkbookDamaged(name, QStringLiteral("нет книги"));
  d->BookPart = bookPart->Name;
  ParseWorkbookXml(d->Book, bookPart->Bytes, name, d->BookPart);
  const std::vector<TPackageRelation>& bookRelations = d->Relations[d->BookPart];

  TiXmlElement* sheets = XmlChild(d->Book.RootElement(), "sheets");
  const TTemplatePart* sheetPart = nullptr;
  bool taken = false;
  for (TiXmlElement* s = sheets != nullptr ? sheets->FirstChildElement() : nullptr; s != nullptr; s = s->NextSiblingElement()) {
    if (XmlLocalName(s) != "sheet") continue;
    const char* sheetName = s->Attribute("name");
    const char* id = RelationAttribute(s);
    // The first worksheet is the one taken; chart sheets and the sheets after it are left out.
    if (sheetPart == nullptr && sheetName != nullptr && id != nullptr)
      for (const TPackageRelation& relation : bookRelations)
        if (relation.Id == id && std::string_view(relation.Type).ends_with("/worksheet"))
          sheetPart = FindPart(d->Parts, relation.Target);
    if (sheetPart != nullptr && !taken) {
      taken = true;
      d->SheetRelationId = id;
      d->SheetName = QString::fromUtf8(sheetName);
    } else if (sheetName != nullptr) {
      d->OtherSheets.push_back(QString::fromUtf8(sheetName));
    }
  }
  if (sheetPart == nullptr) WorkbookDamaged(name, QStringLiteral("нет листа"));
  d->SheetPart = sheetPart->Name;

  if (const TPackageRelation* strings = RelationOfType(bookRelations, "/sharedStrings"))
    if (const TTemplatePart* part = FindPart(d->Parts, strings->Target))
      d->Shared = WorkbookSharedStrings(part->Bytes, name);
  if (const TPackageRelation* styles = RelationOfType(bookRelations, "/styles"))
    if (const TTemplatePart* part = FindPart(d->Parts, styles->Target)) {
      d->StylesPart = part->Name;
      ParseWorkbookXml(d->Styles, part->Bytes, name, d->StylesPart);
    }

  ParseWorkbookXml(d->Sheet, sheetPart->Bytes, name, d->SheetPart);
  TiXmlElement* root = d->Sheet.RootElement();
  d->SheetData = XmlChild(root, "sheetData");
  if (XmlLocalName(root) != "worksheet" || d->SheetData == nullptr)
    WorkbookDamaged(name, d->SheetPart + QStringLiteral(": нет данных листа"));
  d->Prefix = PrefixOf(d->SheetData);
  NumberRowsAndCells(*d);
  return d;
}

}  // namespace

TSheetWorkbook TSheetWorkbook::Open(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile()) throw EWorkbookError(QStringLiteral("Не найден шаблон отчета: ") + path);
  if (!file.open(QIODevice::ReadOnly))
    throw EWorkbookError(QStringLiteral("Не найден шаблон отчета: ") + path + QStringLiteral(" (") +
                         file.errorString() + QLatin1Char(')'));
  if (file.size() > TWorkbookLimits::MaxPackageBytes) WorkbookDamaged(path, QStringLiteral("слишком большой файл"));
  return TSheetWorkbook(ReadSheetData(file.read(TWorkbookLimits::MaxPackageBytes + 1), path));
}

TSheetWorkbook TSheetWorkbook::FromBytes(const QByteArray& bytes) {
  return TSheetWorkbook(ReadSheetData(bytes, QStringLiteral("книга")));
}

std::optional<TSheetCell> TSheetWorkbook::Find(const QString& key) const {
  if (key.isEmpty()) return std::nullopt;
  bool a1Holds = false;
  for (TiXmlElement* r = data_->SheetData->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
    if (XmlLocalName(r) != "row") continue;
    const int row = RowNumber(r);
    for (TiXmlElement* c = r->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
      if (XmlLocalName(c) != "c" || !CellText(*data_, c).contains(key, Qt::CaseInsensitive)) continue;
      const int column = CellColumn(c);
      if (row == 1 && column == 1) {
        a1Holds = true;  // the search starts after A1 and comes back to it last
        continue;
      }
      return TSheetCell{row, column};
    }
  }
  if (a1Holds) return TSheetCell{1, 1};
  return std::nullopt;
}

void TSheetWorkbook::SetText(TSheetCell cell, const QString& text) {
  TiXmlElement* c = CellElement(*data_, cell);
  ClearContent(c);
  c->SetAttribute("t", "inlineStr");
  const std::string& prefix = data_->Prefix;
  TiXmlElement is((prefix + "is").c_str());
  TiXmlElement t((prefix + "t").c_str());
  t.SetAttribute("xml:space", "preserve");
  const QString safe = XmlSafeText(text);
  t.InsertEndChild(TiXmlText((safe.size() > MaxCellText ? safe.left(MaxCellText) : safe).toStdString()));
  is.InsertEndChild(t);
  c->InsertEndChild(is);
}

void TSheetWorkbook::SetNumber(TSheetCell cell, double value) {
  TiXmlElement* c = CellElement(*data_, cell);
  ClearContent(c);
  if (!std::isfinite(value)) return;  // a cell cannot hold one: it stays empty
  std::string digits;
  AppendNumber(digits, value);
  TiXmlElement v((data_->Prefix + "v").c_str());
  v.InsertEndChild(TiXmlText(digits));
  c->InsertEndChild(v);
}

QString TSheetWorkbook::Text(TSheetCell cell) const {
  if (cell.Row < 1 || cell.Column < 1) return {};
  TiXmlElement* row = FindRow(*data_, cell.Row);
  TiXmlElement* c = row != nullptr ? FindCell(row, cell.Column) : nullptr;
  return c != nullptr ? CellText(*data_, c) : QString();
}

void TSheetWorkbook::SetFillColor(TSheetCell cell, std::uint32_t bgr) {
  TData& d = *data_;
  TiXmlElement* c = CellElement(d, cell);
  if (d.StylesPart.isEmpty()) {
    const TKeepXmlWhiteSpace keep;
    d.StylesPart = PartFolder(d.BookPart) + QStringLiteral("styles.xml");
    for (int n = 2; FindPart(d.Parts, d.StylesPart) != nullptr; ++n)
      d.StylesPart = PartFolder(d.BookPart) + QStringLiteral("styles%1.xml").arg(n);
    d.Styles.Parse(MinimalStyles, nullptr, TIXML_ENCODING_UTF8);
    d.StylesMade = true;
  }
  const int style = IntAttribute(c, "s", 0);
  SetIntAttribute(c, "s", FilledStyle(d, style, bgr & 0xFFFFFFu));
}

void TSheetWorkbook::RepeatRow(int row, int count) {
  if (count < 2) return;
  TData& d = *data_;
  CheckCell({row, 1});
  const int added = count - 1;
  d.RowIndexBuilt = false;
  if (count > TWorkbookLimits::MaxRow || std::max(LastRowNumber(d), row) > TWorkbookLimits::MaxRow - added)
    ThrowWorkbookWriteError(QStringLiteral("строк больше, чем ") + QString::number(TWorkbookLimits::MaxRow));

  TiXmlElement* key = nullptr;
  for (TiXmlElement* r = d.SheetData->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
    if (XmlLocalName(r) != "row") continue;
    const int n = RowNumber(r);
    if (n == row) key = r;
    if (n > row) Renumber(r, n + added);
  }
  if (key != nullptr) {
    TiXmlNode* after = key;
    // Each copy is made in place (TinyXML copies what it inserts) and then numbered.
    for (int i = 1; i <= added && after != nullptr; ++i) {
      after = d.SheetData->InsertAfterChild(after, *key);
      if (after != nullptr) MakeRowCopy(after->ToElement(), row + i);
    }
  }

  TiXmlElement* root = d.Sheet.RootElement();
  if (TiXmlElement* merges = XmlChild(root, "mergeCells")) {
    std::vector<TiXmlElement> copies;
    for (TiXmlElement* m = merges->FirstChildElement(); m != nullptr; m = m->NextSiblingElement()) {
      if (XmlLocalName(m) != "mergeCell") continue;
      TTemplateRange range;
      const char* ref = m->Attribute("ref");
      if (ref == nullptr || !ParseWorkbookRange(ref, range)) continue;
      if (range.FirstRow == row && range.LastRow == row) {
        for (int i = 1; i <= added; ++i) {
          TiXmlElement copy(*m);
          copy.SetAttribute("ref", RangeReference({range.FirstColumn, row + i, range.LastColumn, row + i}));
          copies.push_back(std::move(copy));
        }
      } else {
        ChangeRanges(m, "ref", [&](TTemplateRange& r) { MoveRange(r, row, added); });
      }
    }
    for (const TiXmlElement& copy : copies) merges->InsertEndChild(copy);
    SetIntAttribute(merges, "count", static_cast<long long>(ChildrenNamed(merges, "mergeCell").size()));
  }
  if (TiXmlElement* dimension = XmlChild(root, "dimension"))
    ChangeRanges(dimension, "ref", [&](TTemplateRange& r) {
      if (r.FirstRow > row) r.FirstRow += added;
      if (r.LastRow >= row) r.LastRow += added;
    });
  // Formats and checks over ranges take the copies in; links and shared formulas below move.
  std::vector<TiXmlElement*> found;
  for (const char* name : {"conditionalFormatting", "dataValidation", "protectedRange"}) ElementsNamed(root, name, found);
  for (TiXmlElement* e : found)
    ChangeRanges(e, "sqref", [&](TTemplateRange& r) {
      if (r.FirstRow <= row && row <= r.LastRow)
        r.LastRow += added;
      else
        MoveRange(r, row, added);
    });
  found.clear();
  ElementsNamed(root, "hyperlink", found);
  for (TiXmlElement* e : found) ChangeRanges(e, "ref", [&](TTemplateRange& r) { MoveRange(r, row, added); });
  found.clear();
  ElementsNamed(d.SheetData, "f", found);
  for (TiXmlElement* e : found) ChangeRanges(e, "ref", [&](TTemplateRange& r) { MoveRange(r, row, added); });
  found.clear();
  MoveNamedRanges(d, row, added);
  if (TiXmlElement* breaks = XmlChild(root, "rowBreaks"))
    for (TiXmlElement* brk : ChildrenNamed(breaks, "brk"))
      if (const int id = IntAttribute(brk, "id", 0); id >= row) SetIntAttribute(brk, "id", id + added);
}
