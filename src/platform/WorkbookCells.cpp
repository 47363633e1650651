// Writing a workbook from cells: the smallest package a spreadsheet program opens, texts inline.

#include "platform/WorkbookCells.h"

#include "platform/SafeFile.h"
#include "platform/WorkbookTemplate.h"
#include "platform/WorkbookXml.h"
#include "platform/WorkbookZip.h"

QString WorkbookSheetName(const QString& name, int number) {
  QString clean;
  for (QChar c : name)
    if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20) clean += c;
  clean = clean.left(31).trimmed();
  return clean.isEmpty() ? QStringLiteral("Лист") + QString::number(number) : clean;
}

int TCellWorkbook::AddSheet(const QString& name) {
  const QString base = WorkbookSheetName(name, int(sheets_.size()) + 1);
  QString unique = base;
  for (int n = 2;; ++n) {
    bool taken = false;
    for (const TSheet& sheet : sheets_) taken = taken || sheet.Name.compare(unique, Qt::CaseInsensitive) == 0;
    if (!taken) break;
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    unique = base.left(31 - suffix.size()) + suffix;
  }
  sheets_.push_back({unique, {}});
  return int(sheets_.size()) - 1;
}

void TCellWorkbook::SetText(int sheet, int row, int column, const QString& text) {
  if (sheet < 0 || sheet >= int(sheets_.size()) || row < 1 || row > TWorkbookLimits::MaxRow || column < 1 ||
      column > TWorkbookLimits::MaxColumn)
    throw EWorkbookError(QStringLiteral("Не удалось записать файл отчета: нет ячейки (%1, %2, %3)")
                             .arg(sheet)
                             .arg(row)
                             .arg(column));
  sheets_[std::size_t(sheet)].Rows[row][column] = text;
}

QString TCellWorkbook::Text(int sheet, int row, int column) const {
  if (sheet < 0 || sheet >= int(sheets_.size())) return {};
  const auto& rows = sheets_[std::size_t(sheet)].Rows;
  const auto r = rows.find(row);
  if (r == rows.end()) return {};
  const auto c = r->second.find(column);
  return c == r->second.end() ? QString() : c->second;
}

QByteArray TCellWorkbook::Bytes() const {
  const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const char* mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const char* relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const int count = std::max<int>(int(sheets_.size()), 1);  // a workbook needs a sheet

  std::string types = std::string(header) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/xl/workbook.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  std::string workbook = std::string(header) + "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs + "\"><sheets>";
  std::string workbookRels = std::string(header) +
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::vector<std::string> sheetTexts(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) {
    const std::string number = std::to_string(s + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + number +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    workbook += "<sheet name=\"";
    AppendXmlText(workbook, s < int(sheets_.size()) ? sheets_[std::size_t(s)].Name : QStringLiteral("Лист1"));
    workbook += "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
    workbookRels += "<Relationship Id=\"rId" + number +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                    "Target=\"worksheets/sheet" + number + ".xml\"/>";
    std::string& sheet = sheetTexts[std::size_t(s)];
    sheet = std::string(header) + "<worksheet xmlns=\"" + mainNs + "\"><sheetData>";
    if (s < int(sheets_.size()))
      for (const auto& [row, cells] : sheets_[std::size_t(s)].Rows) {
        sheet += "<row r=\"" + std::to_string(row) + "\">";
        for (const auto& [column, text] : cells) {
          sheet += "<c r=\"" + ColumnLetters(column - 1) + std::to_string(row) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
          AppendXmlText(sheet, text);
          sheet += "</t></is></c>";
        }
        sheet += "</row>";
      }
    sheet += "</sheetData></worksheet>";
  }
  types += "</Types>";
  workbook += "</sheets></workbook>";
  workbookRels += "</Relationships>";
  const std::string rootRels =
      std::string(header) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";

  std::vector<std::pair<QString, std::string_view>> parts = {
      {QStringLiteral("[Content_Types].xml"), types},
      {QStringLiteral("_rels/.rels"), rootRels},
      {QStringLiteral("xl/workbook.xml"), workbook},
      {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
  };
  for (int s = 0; s < count; ++s)
    parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1), sheetTexts[std::size_t(s)]);
  return ZipWorkbookParts(parts);
}

void TCellWorkbook::Save(const QString& path) const {
  const QByteArray bytes = Bytes();
  QString error;
  if (!TSafeFile::WriteWhole(path, bytes, &error))
    ThrowWorkbookWriteError(error);
}
