// What the tariff schedule query costs on a slow line.
//   BM_TariffQueryAt9600: "Запросить" of the whole schedule, 84 days (12 months x 7 day types) and 30
//   holidays, against the meter emulator program paced at 9600 baud, the meter's parameters already
//   read. Counters: requests, bytes both ways, their line time at 9600 baud (10 bits a byte), the bound
//   1.3 x (line time + 13 ms of the driver's pause per request), the wall time and its ratio to the bound.

#include <benchmark/benchmark.h>

#include <QListWidget>

#include "PacedQueryKit.h"
#include "panels/Tabletarifunit.h"

namespace {

void BM_TariffQueryAt9600(benchmark::State& state) {
  TPacedQuery line(26, 9600, {QStringLiteral("--holidays"), QStringLiteral("1:30")});
  if (line.Error() != nullptr) return state.SkipWithError(line.Error());
  line.meter->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  line.meter->ParamsReadTime = 1;
  line.meter->AccessLevel = 1;
  TTableTarifForm panel;
  panel.SetChannels(&line.list);
  line.Measure(state, 1.3, 13, [&panel] { panel.GetMonTarifButtonClick(); });
  state.counters["holidays"] = panel.HDayListBox->count();
}
BENCHMARK(BM_TariffQueryAt9600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
