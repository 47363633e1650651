// Reading a workbook package: the parts through libzip within the layer's bounds, a part through
// TinyXML after a depth and encoding check.

#include "platform/WorkbookParts.h"

#include <memory>
#include <tinyxml.h>
#include <zip.h>

#include "platform/WorkbookXml.h"

namespace {

struct TZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

void WorkbookDamaged(const QString& fileName, const QString& what) {
  throw EWorkbookError(QStringLiteral("Шаблон отчета поврежден: ") + fileName + QStringLiteral(" (") + what +
                       QLatin1Char(')'));
}

TKeepXmlWhiteSpace::TKeepXmlWhiteSpace() : saved_(TiXmlBase::IsWhiteSpaceCondensed()) {
  TiXmlBase::SetCondenseWhiteSpace(false);
}

TKeepXmlWhiteSpace::~TKeepXmlWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(saved_); }

std::string_view XmlLocalName(const TiXmlNode* node) {
  std::string_view name = node->Value();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

TiXmlElement* XmlChild(TiXmlNode* parent, std::string_view name) {
  for (TiXmlElement* e = parent->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    if (XmlLocalName(e) == name) return e;
  return nullptr;
}

void ParseWorkbookXml(TiXmlDocument& doc, const QByteArray& bytes, const QString& fileName, const QString& part) {
  const std::string text(bytes.constData(), std::size_t(bytes.size()));
  if (XmlElementDepth(text) > WorkbookMaxXmlDepth)
    WorkbookDamaged(fileName, part + QStringLiteral(": слишком глубокая вложенность"));
  if (!IsWholeUtf8(text)) WorkbookDamaged(fileName, part + QStringLiteral(": текст не в UTF-8"));
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error() || doc.RootElement() == nullptr)
    WorkbookDamaged(fileName, part + QStringLiteral(": ") + QString::fromUtf8(doc.ErrorDesc()));
}

std::string PrintWorkbookXml(const TiXmlNode& node) {
  TiXmlPrinter printer;
  printer.SetStreamPrinting();
  node.Accept(&printer);
  return printer.Str();
}

QString WorkbookItemText(TiXmlElement* item) {
  QString text;
  for (TiXmlElement* e = item->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (XmlLocalName(e) == "t") {
      if (const char* t = e->GetText()) text += QString::fromUtf8(t);
    } else if (XmlLocalName(e) == "r") {
      if (TiXmlElement* t = XmlChild(e, "t"); t != nullptr && t->GetText() != nullptr)
        text += QString::fromUtf8(t->GetText());
    }
  }
  return text;
}

std::vector<QString> WorkbookSharedStrings(const QByteArray& bytes, const QString& fileName) {
  std::vector<QString> strings;
  if (bytes.isNull()) return strings;
  TiXmlDocument doc;
  ParseWorkbookXml(doc, bytes, fileName, QStringLiteral("xl/sharedStrings.xml"));
  for (TiXmlElement* si = doc.RootElement()->FirstChildElement(); si != nullptr; si = si->NextSiblingElement())
    if (XmlLocalName(si) == "si") strings.push_back(WorkbookItemText(si));
  return strings;
}

bool ParseWorkbookRange(std::string_view text, TTemplateRange& range) {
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

std::vector<TTemplatePart> ReadWorkbookParts(const QByteArray& package, const QString& fileName, bool& hadCalcChain) {
  hadCalcChain = false;
  if (package.size() > TWorkbookLimits::MaxPackageBytes) WorkbookDamaged(fileName, QStringLiteral("слишком большой файл"));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
  if (source == nullptr) WorkbookDamaged(fileName, QString::fromUtf8(zip_error_strerror(&error)));
  zip_t* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (raw == nullptr) {
    zip_source_free(source);
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    WorkbookDamaged(fileName, reason);
  }
  zip_error_fini(&error);
  const std::unique_ptr<zip_t, TZipCloser> archive(raw);
  const zip_int64_t count = zip_get_num_entries(raw, 0);
  if (count < 0 || count > TWorkbookLimits::MaxParts) WorkbookDamaged(fileName, QStringLiteral("слишком много частей"));
  std::vector<TTemplatePart> parts;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(raw, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE))
      WorkbookDamaged(fileName, QStringLiteral("нечитаемая часть"));
    const QString name = QString::fromUtf8(stat.name);
    if (name.endsWith(QLatin1Char('/'))) continue;  // a folder entry
    if (stat.size > zip_uint64_t(TWorkbookLimits::MaxPartBytes) ||
        (total += qint64(stat.size)) > TWorkbookLimits::MaxTotalBytes)
      WorkbookDamaged(fileName, name + QStringLiteral(": слишком большая часть"));
    if (name == QLatin1String("xl/calcChain.xml")) {
      hadCalcChain = true;
      continue;
    }
    for (const TTemplatePart& seen : parts)
      if (seen.Name == name) WorkbookDamaged(fileName, name + QStringLiteral(": повторяется"));
    zip_file_t* file = zip_fopen_index(raw, zip_uint64_t(i), 0);
    if (file == nullptr) WorkbookDamaged(fileName, name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(raw)));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    char extra = 0;
    const zip_int64_t got = stat.size > 0 ? zip_fread(file, bytes.data(), stat.size) : 0;
    const zip_int64_t more = got == zip_int64_t(stat.size) ? zip_fread(file, &extra, 1) : -1;
    zip_fclose(file);
    if (got != zip_int64_t(stat.size) || more != 0) WorkbookDamaged(fileName, name + QStringLiteral(": нечитаемая часть"));
    parts.push_back({name, bytes});
  }
  return parts;
}
