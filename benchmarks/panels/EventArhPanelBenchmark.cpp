// What the journal panel and the monitoring chart cost.
//   BM_ShowJournal1000: the redraw of a two-stamp journal of 1000 records.
//   BM_ChartAppendAt20000: one more cycle on a monitoring chart that holds 20000 points: the point
//   appended and the chart repainted in a shown dialog.

#include <benchmark/benchmark.h>

#include <QChartView>
#include <QCoreApplication>
#include <QListWidget>

#include "../shell/MainWindowBenchmarkKit.h"
#include "PanelBenchmarkKit.h"
#include "panels/Analiz.h"
#include "panels/EventArhUnit.h"

namespace {

void BM_ShowJournal1000(benchmark::State& state) {
  TOneMeterList one;
  TSchZovSc* meter = one.meter;
  meter->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 3);
  for (int k = 0; k < 1000; ++k) {
    TEventRecExt record;
    record.Flags = TEventRecExt::Cp56Flag;
    record.EventTime = 45300 + k / 1440.0;
    meter->Journals[0].push_back(record);
  }
  TEventArhForm panel;
  panel.SetChannels(&one.list);
  panel.ArhTypeLBox->setCurrentRow(0);
  for (auto _ : state) panel.ShowJournal();
  state.counters["rows"] = 1000;
}
BENCHMARK(BM_ShowJournal1000)->Unit(benchmark::kMillisecond);

void BM_ChartAppendAt20000(benchmark::State& state) {
  BenchmarkWidgetApplication();
  TFormAnaliz dialog;
  TFormAnaliz::TCycleValues cycle{};
  for (int k = 0; k < 20000; ++k) {
    cycle.fill(220 + (k % 50) * 0.1);
    dialog.KeepCycle(cycle);
  }
  dialog.SelectQuantity(dialog.UACheckBox);
  dialog.show();
  QCoreApplication::processEvents();
  int k = 0;
  for (auto _ : state) {
    cycle.fill(220 + (k++ % 50) * 0.1);
    dialog.KeepCycle(cycle);
    dialog.UpdateChart();
    dialog.ChartMain->viewport()->repaint();
  }
  state.counters["points"] = static_cast<double>(dialog.RunValues().size());
}
BENCHMARK(BM_ChartAppendAt20000)->Unit(benchmark::kMillisecond);

}  // namespace
