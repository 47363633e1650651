// Reading a workbook template: the package through libzip, its parts bounded, the worksheets
// through TinyXML after a depth check.

#include "platform/WorkbookTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tinyxml.h>
#include <zip.h>

#include "platform/WorkbookXml.h"

namespace {

constexpr const char* CalcChainPart = "xl/calcChain.xml";
constexpr const char* DimensionMark = "ZOV-DIMENSION";
constexpr const char* RowsMark = "ZOV-ROWS";
constexpr const char* MergesMark = "ZOV-MERGES";

[[noreturn]] void Damaged(const QString& fileName, const QString& what) {
  throw EWorkbookError(QStringLiteral("Шаблон отчета поврежден: ") + fileName + QStringLiteral(" (") + what +
                       QLatin1Char(')'));
}

/// TinyXML's white-space condensing is a global switch; a template's texts keep their blanks, and
/// the switch is put back for the program's other XML files.
class TKeepWhiteSpace {
 public:
  TKeepWhiteSpace() : saved_(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
  ~TKeepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(saved_); }
  TKeepWhiteSpace(const TKeepWhiteSpace&) = delete;
  TKeepWhiteSpace& operator=(const TKeepWhiteSpace&) = delete;

 private:
  bool saved_;
};

/// The element's name without a namespace prefix.
std::string_view LocalName(const TiXmlNode* node) {
  std::string_view name = node->Value();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

TiXmlElement* Child(TiXmlNode* parent, std::string_view name) {
  for (TiXmlElement* e = parent->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    if (LocalName(e) == name) return e;
  return nullptr;
}

void Parse(TiXmlDocument& doc, const QByteArray& bytes, const QString& fileName, const QString& part) {
  const std::string text(bytes.constData(), std::size_t(bytes.size()));
  if (XmlElementDepth(text) > WorkbookMaxXmlDepth) Damaged(fileName, part + QStringLiteral(": слишком глубокая вложенность"));
  if (!IsWholeUtf8(text)) Damaged(fileName, part + QStringLiteral(": текст не в UTF-8"));
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error() || doc.RootElement() == nullptr)
    Damaged(fileName, part + QStringLiteral(": ") + QString::fromUtf8(doc.ErrorDesc()));
}

std::string Print(const TiXmlNode& node) {
  TiXmlPrinter printer;
  printer.SetStreamPrinting();
  node.Accept(&printer);
  return printer.Str();
}

/// The text of an <si> or <is> item: its <t>, or the <t> of each rich-text run (phonetic runs left out).
QString ItemText(TiXmlElement* item) {
  QString text;
  for (TiXmlElement* e = item->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (LocalName(e) == "t") {
      if (const char* t = e->GetText()) text += QString::fromUtf8(t);
    } else if (LocalName(e) == "r") {
      if (TiXmlElement* t = Child(e, "t"); t != nullptr && t->GetText() != nullptr)
        text += QString::fromUtf8(t->GetText());
    }
  }
  return text;
}

std::vector<QString> SharedStrings(const QByteArray& bytes, const QString& fileName) {
  std::vector<QString> strings;
  if (bytes.isNull()) return strings;
  TiXmlDocument doc;
  Parse(doc, bytes, fileName, QStringLiteral("xl/sharedStrings.xml"));
  for (TiXmlElement* si = doc.RootElement()->FirstChildElement(); si != nullptr; si = si->NextSiblingElement())
    if (LocalName(si) == "si") strings.push_back(ItemText(si));
  return strings;
}

bool ParseRange(std::string_view text, TTemplateRange& range) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    if (!ParseCellReference(text, range.FirstColumn, range.FirstRow)) return false;
    range.LastColumn = range.FirstColumn;
    range.LastRow = range.FirstRow;
    return true;
  }
  return ParseCellReference(text.substr(0, colon), range.FirstColumn, range.FirstRow) &&
         ParseCellReference(text.substr(colon + 1), range.LastColumn, range.LastRow) &&
         range.FirstColumn <= range.LastColumn && range.FirstRow <= range.LastRow;
}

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
    TiXmlElement* v = Child(c, "v");
    bool ok = false;
    const qulonglong index = v != nullptr && v->GetText() != nullptr ? QByteArray(v->GetText()).trimmed().toULongLong(&ok) : 0;
    if (!ok || index >= strings.size()) Damaged(fileName, part + QStringLiteral(": нет строки ячейки"));
    text = strings[std::size_t(index)];
    isText = true;
  } else if (t == "inlineStr") {
    if (TiXmlElement* is = Child(c, "is")) text = ItemText(is);
    isText = true;
  }
  if (isText && Child(c, "f") == nullptr) ClassifyText(cell, text);
  if (cell.Kind == TTemplateCell::TKind::Static) {
    c->RemoveAttribute("r");
    const std::string printed = Print(*c);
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
    if (LocalName(r) != "row") continue;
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
      if (LocalName(c) != "c") continue;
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
  Parse(doc, part.Bytes, fileName, part.Name);
  TiXmlElement* root = doc.RootElement();
  TiXmlElement* sheetData = Child(root, "sheetData");
  if (LocalName(root) != "worksheet" || sheetData == nullptr)
    Damaged(fileName, part.Name + QStringLiteral(": нет данных листа"));
  ReadRows(sheet, sheetData, strings, fileName);
  sheetData->Clear();
  sheetData->InsertEndChild(TiXmlComment(RowsMark));

  if (TiXmlElement* dimension = Child(root, "dimension")) {
    const char* ref = dimension->Attribute("ref");
    sheet.HasDimension = ref != nullptr && ParseRange(ref, sheet.DimensionRange);
    if (sheet.HasDimension)
      root->ReplaceChild(dimension, TiXmlComment(DimensionMark));
    else
      root->RemoveChild(dimension);
  }
  TiXmlElement* merges = Child(root, "mergeCells");
  if (merges != nullptr) {
    for (TiXmlElement* m = merges->FirstChildElement(); m != nullptr; m = m->NextSiblingElement()) {
      TTemplateRange range;
      const char* ref = m->Attribute("ref");
      if (LocalName(m) != "mergeCell" || ref == nullptr || !ParseRange(ref, range))
        Damaged(fileName, part.Name + QStringLiteral(": неверная объединенная область"));
      sheet.Merges.push_back(range);
    }
    root->ReplaceChild(merges, TiXmlComment(MergesMark));
  }
  CutAtMarks(sheet, Print(doc), fileName, merges != nullptr);
  return sheet;
}

/// The part without the elements that name calcChain.xml in the attribute `attribute`.
QByteArray WithoutCalcChain(const TTemplatePart& part, const char* attribute, const QString& fileName) {
  TiXmlDocument doc;
  Parse(doc, part.Bytes, fileName, part.Name);
  TiXmlElement* root = doc.RootElement();
  for (TiXmlElement* e = root->FirstChildElement(); e != nullptr;) {
    TiXmlElement* next = e->NextSiblingElement();
    const char* value = e->Attribute(attribute);
    if (value != nullptr && std::string_view(value).ends_with("calcChain.xml")) root->RemoveChild(e);
    e = next;
  }
  const std::string printed = Print(doc);
  return QByteArray(printed.data(), qsizetype(printed.size()));
}

struct TZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::vector<TTemplatePart> ReadParts(const QByteArray& package, const QString& fileName, bool& hadCalcChain) {
  if (package.size() > TWorkbookLimits::MaxPackageBytes) Damaged(fileName, QStringLiteral("слишком большой файл"));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
  if (source == nullptr) Damaged(fileName, QString::fromUtf8(zip_error_strerror(&error)));
  zip_t* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (raw == nullptr) {
    zip_source_free(source);
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    Damaged(fileName, reason);
  }
  zip_error_fini(&error);
  const std::unique_ptr<zip_t, TZipCloser> archive(raw);
  const zip_int64_t count = zip_get_num_entries(raw, 0);
  if (count < 0 || count > TWorkbookLimits::MaxParts) Damaged(fileName, QStringLiteral("слишком много частей"));
  std::vector<TTemplatePart> parts;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(raw, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE))
      Damaged(fileName, QStringLiteral("нечитаемая часть"));
    const QString name = QString::fromUtf8(stat.name);
    if (name.endsWith(QLatin1Char('/'))) continue;  // a folder entry
    if (stat.size > zip_uint64_t(TWorkbookLimits::MaxPartBytes) ||
        (total += qint64(stat.size)) > TWorkbookLimits::MaxTotalBytes)
      Damaged(fileName, name + QStringLiteral(": слишком большая часть"));
    if (name == QLatin1String(CalcChainPart)) {
      hadCalcChain = true;
      continue;
    }
    for (const TTemplatePart& seen : parts)
      if (seen.Name == name) Damaged(fileName, name + QStringLiteral(": повторяется"));
    zip_file_t* file = zip_fopen_index(raw, zip_uint64_t(i), 0);
    if (file == nullptr) Damaged(fileName, name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(raw)));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    char extra = 0;
    const zip_int64_t got = stat.size > 0 ? zip_fread(file, bytes.data(), stat.size) : 0;
    const zip_int64_t more = got == zip_int64_t(stat.size) ? zip_fread(file, &extra, 1) : -1;
    zip_fclose(file);
    if (got != zip_int64_t(stat.size) || more != 0) Damaged(fileName, name + QStringLiteral(": нечитаемая часть"));
    parts.push_back({name, bytes});
  }
  return parts;
}

bool IsSheetPart(const QString& name) {
  static const QString prefix = QStringLiteral("xl/worksheets/");
  return name.startsWith(prefix) && name.endsWith(QLatin1String(".xml")) && name.indexOf(QLatin1Char('/'), prefix.size()) < 0;
}

}  // namespace

TWorkbookTemplate ParseWorkbookTemplate(const QByteArray& package, const QString& fileName) {
  const TKeepWhiteSpace keep;
  TWorkbookTemplate result;
  bool hadCalcChain = false;
  result.Parts = ReadParts(package, fileName, hadCalcChain);
  const TTemplatePart* strings = nullptr;
  bool hasContentTypes = false;
  for (TTemplatePart& part : result.Parts) {
    if (part.Name == QLatin1String("xl/sharedStrings.xml")) strings = &part;
    if (part.Name == QLatin1String("[Content_Types].xml")) hasContentTypes = true;
  }
  if (!hasContentTypes) Damaged(fileName, QStringLiteral("нет [Content_Types].xml"));
  const std::vector<QString> shared = SharedStrings(strings != nullptr ? strings->Bytes : QByteArray(), fileName);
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
