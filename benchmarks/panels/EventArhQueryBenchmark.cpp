// What the journal query costs on a line.
//   BM_JournalQueryAt57600: "З&апросить" of all 48 journals of 10 records each, against the meter
//   emulator program paced at 57600 baud, the meter's parameters already read. Counters: requests,
//   bytes both ways, their line time at 57600 baud (10 bits a byte), the bound 1.2 x (line time + 13 ms
//   per request), the wall time and its ratio to the bound. No family has all 48: those the meter's
//   family lacks are refused without a request and named in the one warning box that ends the query.
//   BM_MonitorCycleBeyondExchange: what a pause-0 cycle of the "Анализ" monitoring costs beyond its
//   exchange (the progress window ended and restarted, the values kept): a run of 20 cycles against
//   the emulator program, less the same 20 instant-value reads in one session on the same line, per
//   cycle. Counter: beyond_exchange_ms (the bound is 5 ms).

#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QSpinBox>
#include <algorithm>
#include <chrono>

#include "PacedQueryKit.h"
#include "panels/Analiz.h"
#include "panels/EventArhUnit.h"

namespace {

void BM_JournalQueryAt57600(benchmark::State& state) {
  TPacedQuery line(27, 57600, {QStringLiteral("--journal-records"), QStringLiteral("1:10")});
  if (line.Error() != nullptr) return state.SkipWithError(line.Error());
  line.meter->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  line.meter->VoltageRatio = {1, 1};
  line.meter->CurrentRatio = {1, 1};
  line.meter->ParamsReadTime = 1;
  TEventArhForm panel;
  panel.SetChannels(&line.list);
  for (int row = 0; row < panel.ArhTypeLBox->count(); ++row)
    panel.ArhTypeLBox->item(row)->setCheckState(Qt::Checked);
  line.prompt.expected = QStringLiteral("Команда не поддерживается счетчиком");
  line.Measure(state, 1.2, 13, [&panel] { panel.QEventButtonClick(); });
  std::size_t records = 0;
  for (const auto& journal : line.meter->Journals) records += journal.size();
  state.counters["journals"] = panel.ArhTypeLBox->count();
  state.counters["records"] = static_cast<double>(records);
  state.counters["warning_boxes"] = line.prompt.expectedBoxes;
}
BENCHMARK(BM_JournalQueryAt57600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_MonitorCycleBeyondExchange(benchmark::State& state) {
  constexpr int Cycles = 20;
  TPacedQuery line(28, 57600, {});
  if (line.Error() != nullptr) return state.SkipWithError(line.Error());
  TSchZovSc& meter = *line.meter;
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  meter.VoltageRatio = {1, 1};
  meter.CurrentRatio = {1, 1};
  meter.ParamsReadTime = 1;
  TFormAnaliz dialog;
  dialog.Channels = &line.list;
  dialog.PauseCSpinEdit->setValue(0);
  dialog.CountQCSpinEdit->setValue(Cycles);
  // Pause 0 is announced with a box before the run: part of the user's path, not of a cycle.
  line.prompt.expected = QStringLiteral("Пауза между командами");
  dialog.show();
  using TClock = std::chrono::steady_clock;
  double monitoring = 0, exchange = 0;
  for (auto _ : state) {
    auto began = TClock::now();
    dialog.Button1Click();
    monitoring += std::chrono::duration<double, std::milli>(TClock::now() - began).count();
    if (dialog.RunValues().size() != std::size_t(Cycles)) return state.SkipWithError("the run stopped early");
    QString error;
    if (!line.list.OpenCurrentChannel()) return state.SkipWithError("the channel did not open");
    began = TClock::now();
    if (meter.OpenSession(error, false) != 0) return state.SkipWithError("no session");
    for (int k = 0; k < Cycles; ++k)
      if (!meter.ReadInstantValues(error)) return state.SkipWithError("an instant-value read failed");
    exchange += std::chrono::duration<double, std::milli>(TClock::now() - began).count();
  }
  if (line.prompt.boxes != 0) return state.SkipWithError(("a box: " + line.prompt.lastText).c_str());
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["cycle_ms"] = monitoring / runs / Cycles;
  state.counters["exchange_ms"] = exchange / runs / Cycles;
  state.counters["beyond_exchange_ms"] = (monitoring - exchange) / runs / Cycles;
}
BENCHMARK(BM_MonitorCycleBeyondExchange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
