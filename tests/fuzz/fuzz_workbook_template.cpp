// Workbook template bytes: a user may edit or replace a template, so reading one must never crash,
// recurse without bound or allocate without bound, whatever the package holds; a template that was
// read must also fill and zip without crashing.
#include <cstddef>
#include <cstdint>

#include "platform/MemTable.h"
#include "platform/Workbook.h"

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
  return 0;
}
