// Reading a workbook template: the package's parts read within bounds, the worksheets
// through TinyXML after a depth check.

#include "platform/WorkbookTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <map>
#include <tinyxml.h>

#include "platform/WorkbookParts.h"
#include "platform/WorkbookXml.h"

namespace {

constexpr const char* DimensionMark = "ZOV-DIMENSION";
constexpr const char* RowsMark = "ZOV-ROWS";
constexpr const char* MergesMark = "ZOV-MERGES";

[[noreturn]] void Damaged(const QString& fileName, const QString& what) { WorkbookDamaged(fileName, what); }

/// Decides what a text cell does: a whole {{Name}} or {{Table.Field}}, or tags inside text.
void ClassifyText(TTemplateCell& cell, const QString& text) {
  const bool whole = text.startsWith(QLatin1String("{{")) && text.endsWith(QLatin1String("}}")) &&
                     text.size() > 4 && text.indexOf(QLatin1String("{{"), 2) < 0 &&
                     text.indexOf(QLatin1String("}}")) == text.size() - 2;
  if (whole) {
    const QString inner = text.mid(2, text.size() - 4).trimmed();
    const qsizetype dot = inner.indexOf(QLatin1Char('.'));
    if (dot > 0 && dot < inner.size() - 1) {
      cell.Kind = TTemplateCell::TKind::Field;
      cell.Table = inner.left(dot);
      cell.Name = inner.mid(dot + 1);
    } else {
      cell.Kind = TTemplateCell::TKind::Value;
      cell.Name = inner;
    }
    return;
  }
  if (text.contains(QLatin1String("{{"))) {
    cell.Kind = TTemplateCell::TKind::Text;
    cell.Text = text;
  }
}

TTemplateCell ReadCell(TiXmlElement* c, int column, const std::vector<QString>& strings, const QString& fileName,
                       const QString& part) {
  TTemplateCell cell;
  cell.Column = column;
  if (const char* s = c->Attribute("s")) cell.Style = s;
  const char* type = c->Attribute("t");
  const std::string_view t = type != nullptr ? type : "";
  QString text;
  bool isText = false;
  if (t == "s") {
    TiXmlElement* v = XmlChild(c, "v");
    bool ok = false;
    const qulonglong index = v != nullptr && v->GetText() != nullptr ? QByteArray(v->GetText()).trimmed().toULongLong(&ok) : 0;
    if (!ok || index >= strings.size()) Damaged(fileName, part + QStringLiteral(": нет строки ячейки"));
    text = strings[std::size_t(index)];
    isText = true;
  } else if (t == "inlineStr") {
    if (TiXmlElement* is = XmlChild(c, "is")) text = WorkbookItemText(is);
    isText = true;
  }
  if (isText && XmlChild(c, "f") == nullptr) ClassifyText(cell, text);
  if (cell.Kind == TTemplateCell::TKind::Static) {
    c->RemoveAttribute("r");
    const std::string printed = PrintWorkbookXml(*c);
    cell.RawTail = printed.substr(1 + std::strlen(c->Value()));
  }
  return cell;
}

std::string RowAttributes(const TiXmlElement* row) {
  std::string out;
  for (const TiXmlAttribute* a = row->FirstAttribute(); a != nullptr; a = a->Next()) {
    const std::string_view name = a->Name();
    if (name == "r" || name == "spans") continue;
    out += ' ';
    out += name;
    out += "=\"";
    AppendXmlText(out, std::string_view(a->Value()));
    out += '"';
  }
  return out;
}

void ReadRows(TTemplateSheet& sheet, TiXmlElement* sheetData, const std::vector<QString>& strings,
              const QString& fileName) {
  int lastRow = 0;
  for (TiXmlElement* r = sheetData->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
    if (XmlLocalName(r) != "row") continue;
    TTemplateRow row;
    int number = lastRow + 1;
    if (const char* attr = r->Attribute("r")) {
      bool ok = false;
      number = QByteArray(attr).trimmed().toInt(&ok);
      if (!ok) number = 0;
    }
    if (number <= lastRow || number > TWorkbookLimits::MaxRow)
      Damaged(fileName, sheet.Part + QStringLiteral(": неверный номер строки"));
    lastRow = row.Number = number;
    row.Attributes = RowAttributes(r);
    int lastColumn = -1;
    for (TiXmlElement* c = r->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
      if (XmlLocalName(c) != "c") continue;
      int column = lastColumn + 1, cellRow = number;
      if (const char* ref = c->Attribute("r"))
        if (!ParseCellReference(ref, column, cellRow) || cellRow != number) column = -1;
      if (column <= lastColumn || column >= TWorkbookLimits::MaxColumn)
        Damaged(fileName, sheet.Part + QStringLiteral(": неверная ссылка ячейки"));
      lastColumn = column;
      TTemplateCell cell = ReadCell(c, column, strings, fileName, sheet.Part);
      if (cell.Kind == TTemplateCell::TKind::Field && row.Band.isEmpty()) row.Band = cell.Table;
      row.Cells.push_back(std::move(cell));
    }
    sheet.Rows.push_back(std::move(row));
  }
}

/// Cuts the printed sheet at the marks put in place of the dimension, the rows and the merged ranges.
void CutAtMarks(TTemplateSheet& sheet, const std::string& printed, const QString& fileName, bool hasMerges) {
  struct Mark {
    std::string text;
    TTemplateSheet::TSlot slot;
    bool expected;
  };
  const Mark marks[] = {{std::string("<!--") + DimensionMark + "-->", TTemplateSheet::TSlot::Dimension, sheet.HasDimension},
                        {std::string("<!--") + RowsMark + "-->", TTemplateSheet::TSlot::Rows, true},
                        {std::string("<!--") + MergesMark + "-->", TTemplateSheet::TSlot::Merges, hasMerges}};
  std::vector<std::pair<std::size_t, const Mark*>> found;
  for (const Mark& mark : marks) {
    const std::size_t at = printed.find(mark.text);
    const bool once = at != std::string::npos && printed.find(mark.text, at + 1) == std::string::npos;
    if (mark.expected != once) Damaged(fileName, sheet.Part + QStringLiteral(": неожиданный комментарий"));
    if (once) found.emplace_back(at, &mark);
  }
  std::sort(found.begin(), found.end());
  std::size_t from = 0;
  for (const auto& [at, mark] : found) {
    sheet.Segments.push_back(printed.substr(from, at - from));
    sheet.Slots.push_back(mark->slot);
    from = at + mark->text.size();
  }
  sheet.Segments.push_back(printed.substr(from));
}

TTemplateSheet ReadSheet(const TTemplatePart& part, const std::vector<QString>& strings, const QString& fileName) {
  TTemplateSheet sheet;
  sheet.Part = part.Name;
  TiXmlDocument doc;
  ParseWorkbookXml(doc, part.Bytes, fileName, part.Name);
  TiXmlElement* root = doc.RootElement();
  TiXmlElement* sheetData = XmlChild(root, "sheetData");
  if (XmlLocalName(root) != "worksheet" || sheetData == nullptr)
    Damaged(fileName, part.Name + QStringLiteral(": нет данных листа"));
  ReadRows(sheet, sheetData, strings, fileName);
  sheetData->Clear();
  sheetData->InsertEndChild(TiXmlComment(RowsMark));

  if (TiXmlElement* dimension = XmlChild(root, "dimension")) {
    const char* ref = dimension->Attribute("ref");
    sheet.HasDimension = ref != nullptr && ParseWorkbookRange(ref, sheet.DimensionRange);
    if (sheet.HasDimension)
      root->ReplaceChild(dimension, TiXmlComment(DimensionMark));
    else
      root->RemoveChild(dimension);
  }
  TiXmlElement* merges = XmlChild(root, "mergeCells");
  if (merges != nullptr) {
    for (TiXmlElement* m = merges->FirstChildElement(); m != nullptr; m = m->NextSiblingElement()) {
      TTemplateRange range;
      const char* ref = m->Attribute("ref");
      if (XmlLocalName(m) != "mergeCell" || ref == nullptr || !ParseWorkbookRange(ref, range))
        Damaged(fileName, part.Name + QStringLiteral(": неверная объединенная область"));
      sheet.Merges.push_back(range);
    }
    root->ReplaceChild(merges, TiXmlComment(MergesMark));
  }
  CutAtMarks(sheet, PrintWorkbookXml(doc), fileName, merges != nullptr);
  return sheet;
}

/// The part without the elements that name calcChain.xml in the attribute `attribute`.
QByteArray WithoutCalcChain(const TTemplatePart& part, const char* attribute, const QString& fileName) {
  TiXmlDocument doc;
  ParseWorkbookXml(doc, part.Bytes, fileName, part.Name);
  TiXmlElement* root = doc.RootElement();
  for (TiXmlElement* e = root->FirstChildElement(); e != nullptr;) {
    TiXmlElement* next = e->NextSiblingElement();
    const char* value = e->Attribute(attribute);
    if (value != nullptr && std::string_view(value).ends_with("calcChain.xml")) root->RemoveChild(e);
    e = next;
  }
  const std::string printed = PrintWorkbookXml(doc);
  return QByteArray(printed.data(), qsizetype(printed.size()));
}

bool IsSheetPart(const QString& name) {
  static const QString prefix = QStringLiteral("xl/worksheets/");
  return name.startsWith(prefix) && name.endsWith(QLatin1String(".xml")) && name.indexOf(QLatin1Char('/'), prefix.size()) < 0;
}

}  // namespace

std::string RangeReference(const TTemplateRange& range, long long firstRow, long long lastRow) {
  std::string text = ColumnLetters(range.FirstColumn) + std::to_string(firstRow);
  if (range.FirstColumn != range.LastColumn || firstRow != lastRow)
    text += ':' + ColumnLetters(range.LastColumn) + std::to_string(lastRow);
  return text;
}

void ThrowWorkbookWriteError(const QString& reason) {
  throw EWorkbookError(QStringLiteral("Не удалось записать файл отчета: ") + reason);
}

TWorkbookTemplate ParseWorkbookTemplate(const QByteArray& package, const QString& fileName) {
  const TKeepXmlWhiteSpace keep;
  TWorkbookTemplate result;
  bool hadCalcChain = false;
  result.Parts = ReadWorkbookParts(package, fileName, hadCalcChain);
  const TTemplatePart* strings = nullptr;
  bool hasContentTypes = false;
  for (TTemplatePart& part : result.Parts) {
    if (part.Name == QLatin1String("xl/sharedStrings.xml")) strings = &part;
    if (part.Name == QLatin1String("[Content_Types].xml")) hasContentTypes = true;
  }
  if (!hasContentTypes) Damaged(fileName, QStringLiteral("нет [Content_Types].xml"));
  const std::vector<QString> shared = WorkbookSharedStrings(strings != nullptr ? strings->Bytes : QByteArray(), fileName);
  for (TTemplatePart& part : result.Parts) {
    if (IsSheetPart(part.Name)) {
      result.Sheets.push_back(ReadSheet(part, shared, fileName));
    } else if (hadCalcChain && part.Name == QLatin1String("[Content_Types].xml")) {
      part.Bytes = WithoutCalcChain(part, "PartName", fileName);
    } else if (hadCalcChain && part.Name == QLatin1String("xl/_rels/workbook.xml.rels")) {
      part.Bytes = WithoutCalcChain(part, "Target", fileName);
    }
  }
  return result;
}

TWorkbookTemplate ReadWorkbookTemplate(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile()) throw EWorkbookError(QStringLiteral("Не найден шаблон отчета: ") + path);
  if (!file.open(QIODevice::ReadOnly))
    throw EWorkbookError(QStringLiteral("Не найден шаблон отчета: ") + path + QStringLiteral(" (") +
                         file.errorString() + QLatin1Char(')'));
  if (file.size() > TWorkbookLimits::MaxPackageBytes) Damaged(path, QStringLiteral("слишком большой файл"));
  return ParseWorkbookTemplate(file.read(TWorkbookLimits::MaxPackageBytes + 1), path);
}
