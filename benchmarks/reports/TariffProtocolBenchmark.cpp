// The tariff protocol as the program makes it for the longest schedule a meter can hold (a tariff
// change every half-hour of every day type of every month: 4,032 lines): the schedule listed into the
// data module's table, the shipped form prepared over its pages and written to PDF.
#include <benchmark/benchmark.h>

#include "../BenchmarkApplication.h"
#include "model/TarifTbl.h"
#include "platform/ReportPainter.h"
#include "reports/SchSborDMUnit.h"

namespace {

void BM_LongestTariffProtocolToPdf(benchmark::State& state) {
  BenchmarkApplication();
  TSchSborDM module;
  TTarifTbl tariffs;
  TTariffBytes day{};
  for (int slot = 0; slot < TariffSlotCount; ++slot) day[std::size_t(slot)] = std::uint8_t(slot % 8);
  for (int month = 1; month <= 12; ++month)
    for (int dayType = 0; dayType < 7; ++dayType) tariffs.StoreDaySchedule(month, dayType, day, true);
  for (auto _ : state) {
    module.Element1List.clear();
    int lowest = 0;
    benchmark::DoNotOptimize(tariffs.CountTariffs(lowest));
    tariffs.ListSchedule(module.Element1List);
    module.BindUserDataSet(1, int(module.Element1List.size()));
    if (!module.frxReportProgrTrf->Prepare()) state.SkipWithError("preparation failed");
    benchmark::DoNotOptimize(ReportPdfBytes(module.frxReportProgrTrf->Prepared()));
  }
  state.counters["lines"] = double(module.Element1List.size());
  state.counters["pages"] = double(module.frxReportProgrTrf->Prepared().Pages.size());
}
BENCHMARK(BM_LongestTariffProtocolToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
