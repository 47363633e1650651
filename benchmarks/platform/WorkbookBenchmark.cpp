// What the workbook layer costs on a large band: a month of 30-minute slices for 100 meters,
// 150,000 rows of the commercial profile's 17 columns, filled into the shipped power template and
// written as a workbook. The peak resident memory of the process is reported with it.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <sys/resource.h>

#include "../BenchmarkApplication.h"
#include "platform/MemTable.h"
#include "platform/Workbook.h"

namespace {

constexpr int Rows = 150000;

TMemTable& Slices() {
  static TMemTable table("ComPowerDataCDS",
                         {{"TIME", TFieldKind::DateTime},        {"PERIOD", TFieldKind::Integer},
                          {"VALUE1", TFieldKind::Float},         {"VALUE_UNIT1", TFieldKind::Float},
                          {"VALUE2", TFieldKind::Float},         {"VALUE_UNIT2", TFieldKind::Float},
                          {"VALUE3", TFieldKind::Float},         {"VALUE_UNIT3", TFieldKind::Float},
                          {"VALUE4", TFieldKind::Float},         {"VALUE_UNIT4", TFieldKind::Float},
                          {"FLAG", TFieldKind::String, 10},      {"WINTER_SUMMER", TFieldKind::String, 5},
                          {"INTERINTEGR", TFieldKind::Integer},  {"VALUE_INDICATION1", TFieldKind::Float},
                          {"VALUE_INDICATION2", TFieldKind::Float}, {"VALUE_INDICATION3", TFieldKind::Float},
                          {"VALUE_INDICATION4", TFieldKind::Float}});
  if (table.RowCount() > 0) return table;
  table.Reserve(Rows);
  for (int i = 0; i < Rows; ++i) {
    table.Append();
    table.SetField("TIME", 45000 + (i % 1500) / 48.0);
    table.SetField("PERIOD", 30);
    table.SetField("INTERINTEGR", 30);
    for (int n = 1; n <= 4; ++n) {
      table.SetField(QString("VALUE%1").arg(n), 100 + i % 700);
      table.SetField(QString("VALUE_UNIT%1").arg(n), (100 + i % 700) * 0.0125);
      table.SetField(QString("VALUE_INDICATION%1").arg(n), 12345.6875 + i * 0.25);
    }
    table.SetField("FLAG", QString(i % 97 == 0 ? "Неполный" : ""));
    table.SetField("WINTER_SUMMER", QString("Зима"));
    table.Post();
  }
  return table;
}

void BM_WorkbookBand150000x17(benchmark::State& state) {
  BenchmarkApplication();
  TMemTable& slices = Slices();
  TMemTable energy("EnergyDataCDS", {{"NameEnergy", TFieldKind::String, 80}});
  TMemTable tech("TechPowerDataCDS", slices.Fields()), loss("LossPowerDataCDS", slices.Fields());
  QTemporaryDir dir;
  TWorkbookReport report;
  report.SetTemplate(QStringLiteral(ZOV_TEMPLATES "/TemplatePower.xlsx"));
  report.SetOutput(dir.filePath("band.xlsx"));
  for (const TMemTable* table : {&slices, &energy, &tech, &loss}) report.AddTable(table);
  for (auto _ : state) report.Run();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WorkbookBand150000x17)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
