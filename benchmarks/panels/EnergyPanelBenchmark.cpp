// What the energy panel costs.
//   BM_QueryAllOneTariff: "Запросить все" for the sum of tariffs against the meter emulator program on a
//   pseudo-terminal, its answers paced at 9600 baud, the meter's parameters already read. Counters: the
//   requests, the bytes both ways, their line time at 9600 baud (10 bits a byte), the bound of 1.2 x
//   (line time + 13 ms of prescribed pauses per request), the wall time and its ratio to that bound.
//   BM_ShowDaysInUnits: the redraw of the daily tab with 123 day records (245 data rows) in units.
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>

#include "PacedQueryKit.h"
#include "PanelBenchmarkKit.h"
#include "panels/EnergyUnit.h"
#include "platform/DateTime.h"

namespace {

constexpr int Com = 24;

/// A meter object identified as the emulator's default meter (family 2), ratios read.
void Identify(TSchZovSc& meter) {
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), 2, 3);
  meter.CurrentRatio = {40, 1};
  meter.VoltageRatio = {1, 1};
  meter.ParamsReadTime = 1;
}

void BM_QueryAllOneTariff(benchmark::State& state) {
  TPacedQuery line(Com, 9600, {});
  if (line.Error() != nullptr) return state.SkipWithError(line.Error());
  Identify(*line.meter);
  TEnergyForm panel;
  panel.SetChannels(&line.list);
  panel.CheckBoxQALL->setChecked(true);
  line.Measure(state, 1.2, 13, [&panel] { panel.QueryAll(); });
}
BENCHMARK(BM_QueryAllOneTariff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ShowDaysInUnits(benchmark::State& state) {
  TOneMeterList one(Com);
  TSchZovSc* meter = one.meter;
  Identify(*meter);
  const TDateTime today = EncodeDate(2024, 3, 9);
  for (int k = 0; k < 123; ++k) {
    TIntervalData day;
    day.Time = today - k;
    day.APlus = static_cast<std::uint32_t>(900000 - 700 * k);
    day.AMinus = static_cast<std::uint32_t>(1000 - k);
    day.RPlus = static_cast<std::uint32_t>(300000 - 200 * k);
    day.RMinus = static_cast<std::uint32_t>(500 - k);
    meter->DayEnergy[8].push_back(day);
  }
  TEnergyForm panel;
  panel.SetChannels(&one.list);
  panel.PageControl1->setCurrentWidget(panel.EnergyDaysTabSheet);
  for (auto _ : state) panel.ShowDays();
  state.counters["rows"] = panel.EnergDaysStringGrid->rowCount();
}
BENCHMARK(BM_ShowDaysInUnits)->Unit(benchmark::kMillisecond);

}  // namespace
