// Workbook template bytes: a user may edit or replace a template, so reading one must never crash,
// recurse without bound or allocate without bound, whatever the package holds; a template that was
// read must also fill and zip without crashing. The same bytes opened as a protocol sheet must take
// the protocol writer's finds, texts, fills, repeated rows and saving without crashing.
#include <cstddef>
#include <cstdint>

#include "platform/MemTable.h"
#include "platform/Workbook.h"
#include "platform/WorkbookSheet.h"

namespace {

/// What the protocol writer does to a template: keys found and replaced, key rows repeated, result
/// cells filled, cells reached to the right of a found one, and the one sheet saved.
void EditAsProtocol(const QByteArray& bytes) {
  TSheetWorkbook sheet = TSheetWorkbook::FromBytes(bytes);
  for (const char* key : {"##V##Number", "##DeviceName", "#.Date", "{{", "a"}) {
    const std::optional<TSheetCell> found = sheet.Find(QString::fromLatin1(key));
    if (!found) continue;
    sheet.RepeatRow(found->Row, 3);
    sheet.SetText(*found, QStringLiteral("1 <&> ]]> &#x41;"));
    TSheetCell next = TSheetWorkbook::Next(*found);
    sheet.SetNumber(next, 0.5);
    sheet.SetFillColor(next, 255);
    sheet.SetFillColor(TSheetWorkbook::Next(next), 16777215);
    (void)sheet.Text(next);
  }
  sheet.SetText({1, 1}, QStringLiteral("a"));
  (void)sheet.Bytes(QStringLiteral("Протокол"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const TWorkbookTemplate workbook = ParseWorkbookTemplate(bytes, QStringLiteral("fuzz.xlsx"));
    // Tables under the names the shipped templates and the seeds use, with a few rows each.
    static const char* names[] = {"EnergyDataCDS", "ComPowerDataCDS", "TechPowerDataCDS", "LossPowerDataCDS",
                                  "EventsDataCDS", "Rows", "Other", "Empty"};
    std::vector<TMemTable> tables;
    for (const char* name : names) {
      tables.emplace_back(QString::fromLatin1(name),
                          std::vector<TFieldDef>{{"Name", TFieldKind::String, 20}, {"TIME", TFieldKind::DateTime, 0}});
      for (int i = 0; i < 3; ++i) {
        tables.back().Append();
        tables.back().SetField("Name", QStringLiteral("<&\"x"));
        tables.back().SetField("TIME", 40000.5 + i);
        tables.back().Post();
      }
    }
    TWorkbookReport report;
    for (const TMemTable& table : tables) report.AddTable(&table);
    report.SetValue("Title", TWorkbookValue::FromText("t"));
    report.SetOutput("fuzz-out.xlsx");
    (void)report.Build(workbook);
  } catch (const EWorkbookError&) {
    // A damaged template is reported, not crashed on.
  }
  try {
    EditAsProtocol(bytes);
  } catch (const EWorkbookError&) {
    // The same.
  }
  return 0;
}
