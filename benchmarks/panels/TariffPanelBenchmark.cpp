// What the tariff schedule panel costs.
//   BM_ShowScheduleEveryHalfHour: the redraw of a day whose tariff changes every half-hour, 48 cells and
//   48 coloured blocks of the chart, with the panel shown on the chart tab.

#include <benchmark/benchmark.h>

#include <QTabWidget>

#include "PanelBenchmarkKit.h"
#include "panels/Tabletarifunit.h"

namespace {

void BM_ShowScheduleEveryHalfHour(benchmark::State& state) {
  TOneMeterList one;
  TSchZovSc* meter = one.meter;
  one.list.CurrentMeter = meter;
  TTariffBytes day{};
  for (int slot = 0; slot < TariffSlotCount; ++slot) day[std::size_t(slot)] = std::uint8_t(slot % 8);
  meter->Tariffs.StoreDaySchedule(1, 0, day, false);
  TTableTarifForm panel;
  panel.SetChannels(&one.list);
  panel.PageControl1->setCurrentIndex(1);
  for (auto _ : state) panel.ShowSchedule();
}
BENCHMARK(BM_ShowScheduleEveryHalfHour)->Unit(benchmark::kMillisecond);

}  // namespace
